// Reduced motion on the HUD: the fever frame's glow and border, which pulse several times a
// second, stay steadily lit instead.

#include "unit/presentation/HudTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace nibbora::test {
namespace {

/// The distinct alphas the fever glow and border are drawn with over one second of fever.
std::set<float> FeverAlphas(bool reducedMotion) {
    HudScene hud;
    EXPECT_NE(hud.ui, nullptr);
    hud.ui->reducedMotion = reducedMotion;
    hud.ui->SetActiveFeverCountUI(true);
    std::set<float> alphas;
    for (int frame = 0; frame < 60; ++frame) {
        hud.engine.RunFrames(1);
        for (const char* name : {"FeverGlow", "FeverBorder"}) {
            alphas.insert(hud.Find(name)->WorldAlpha());
        }
    }
    return alphas;
}

TEST(HudMotion, GivenFeverTime_WhenMotionIsReduced_ThenTheGlowAndBorderStayLitInsteadOfPulsing) {
    EXPECT_GT(FeverAlphas(false).size(), 4u) << "they pulse with full motion";
    EXPECT_EQ(FeverAlphas(true), (std::set<float>{1.0f}));
}

} // namespace
} // namespace nibbora::test
