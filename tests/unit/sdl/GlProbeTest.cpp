#include "platform/sdl/GlProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace nibbora {
namespace {

struct RendererName {
    const char* name;
    bool software;
};

class SoftwareGlTest : public testing::TestWithParam<RendererName> {};

TEST_P(SoftwareGlTest, GivenARendererName_WhenAsked_ThenOnlyCpuRasterisersCountAsSoftware) {
    EXPECT_EQ(IsSoftwareGl(GetParam().name), GetParam().software) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SoftwareGlTest,
    testing::Values(RendererName{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, RendererName{"softpipe", true},
                    RendererName{"Software Rasterizer", true}, RendererName{"Mesa X11 swrast", true},
                    RendererName{"Google SwiftShader", true}, RendererName{"Microsoft Basic Render Driver", true},
                    // A GPU's name may carry its shader compiler's version.
                    RendererName{"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
                    RendererName{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                    RendererName{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false}, RendererName{"", false}));

TEST(GlProbeTest, GivenNoDisplayWithOpenGl_WhenFinishing_ThenTheAnswerIsEmptyAndComesAtOnce) {
    // The dummy video driver has no OpenGL: the child gives up, the answer is empty (the
    // accelerated renderer is then tried as before), and nobody waits for the time limit.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    GlProbe probe = GlProbe::Start();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(probe.Finish(20.0), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(probe.Finish(20.0), "");
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
} // namespace nibbora
