#pragma once
// Which OpenGL the display offers, asked in a child process. Where OpenGL is drawn on the CPU
// (a software rasteriser: a desktop without a GPU driver, a virtual display), the accelerated
// renderer only adds a shader compiler and its libraries (about 90 MB resident, never unloaded)
// to what SDL's own software renderer does as well; a child asks, so that the game itself never
// loads them to find out.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace nibbora {

/// True for the renderer names of OpenGL drawn on the CPU ("llvmpipe (LLVM 15.0.6, 256 bits)",
/// "softpipe", "Software Rasterizer", ...); false for a GPU's and for an empty name.
bool IsSoftwareGl(std::string_view renderer);

class GlProbe {
public:
    /// Forks the child that opens a hidden OpenGL window and reports GL_RENDERER. Call it
    /// before the process starts threads: the child runs on a copy of the caller.
    static GlProbe Start();
    GlProbe() = default;
    GlProbe(GlProbe&& other) noexcept;
    GlProbe& operator=(GlProbe&& other) noexcept;
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;
    /// Ends the child if it is still running.
    ~GlProbe();

    /// The child's answer, waiting at most `seconds`; empty when it had none (no OpenGL, no
    /// display, a driver that hangs). Only the first call waits.
    std::string Finish(double seconds);

private:
    void Stop();
    pid_t child = -1;
    int fd = -1;
    std::string answer;
};

} // namespace nibbora
