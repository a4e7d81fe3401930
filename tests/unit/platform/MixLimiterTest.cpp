// The output's master limiter: what it leaves alone, and that nothing it gives reaches full scale.
#include "platform/MixLimiter.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

TEST(MixLimiter, GivenLevelsBelowTheKnee_WhenLimited_ThenTheyPassUnchanged) {
    for (float x : {0.0f, 0.1f, -0.5f, MixLimiter::Knee, -MixLimiter::Knee})
        EXPECT_FLOAT_EQ(MixLimiter::SoftLimit(x), x);
}

TEST(MixLimiter, GivenRisingLevelsPastFullScale_WhenLimited_ThenTheyRiseSmoothlyAndStayBelowIt) {
    float previous = MixLimiter::SoftLimit(MixLimiter::Knee);
    // 2: the loudest a headroom mix can give back.
    for (float x = MixLimiter::Knee + 0.001f; x <= 2.0f; x += 0.001f) {
        const float y = MixLimiter::SoftLimit(x);
        EXPECT_GE(y, previous) << x;
        EXPECT_LT(y - previous, 0.0011f) << "a kink at " << x;
        EXPECT_LT(y, 1.0f) << x;
        EXPECT_FLOAT_EQ(MixLimiter::SoftLimit(-x), -y);
        previous = y;
    }
}

TEST(MixLimiter, GivenTheHeadroomMix_WhenLimited_ThenQuietSoundsComeBackAtTheirLevelAndTheLoudestDoNotWrap) {
    // A sound at 0.3 of full scale mixed at the headroom share comes out at 0.3 again.
    const short quiet = static_cast<short>(0.3f * MixLimiter::MixHeadroom * 32768.0f);
    EXPECT_NEAR(MixLimiter::LimitMixed(quiet) / 32767.0, 0.3, 0.001);
    EXPECT_GT(MixLimiter::LimitMixed(32767), 30000);
    EXPECT_LT(MixLimiter::LimitMixed(-32768), -30000);
}

} // namespace
} // namespace nibbora
