/*
 * Learns the OpenGL renderer's name from a forked child, and tells names of CPU renderers from the
 * rest. Start leaves the child writing its answer into a pipe and returns at once, so the caller
 * can do other work before Finish collects the name within a time limit. The pipe's end marks a
 * whole answer; anything less counts as none. Finish and the destructor both end in Stop, which
 * closes the pipe and reaps the child.
 */
#include "platform/sdl/GlProbe.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace nibbora {
namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER
// Small enough for a pipe to take in one write, so the child does not block on a parent that has
// yet to read.
constexpr size_t kMaxAnswer = 256;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Runs in the child: a hidden window is never mapped, so nothing shows.
std::string AskGlRenderer() {
    // Nothing is torn down on any path here, because the child exits as soon as the answer is
    // written.
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return {};
    SDL_Window* window =
        SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return {};
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // glGetString needs a current context; creating the context above made it current.
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

} // namespace

bool IsSoftwareGl(std::string_view renderer) {
    const std::string name = Lower(renderer);
    // Mesa's CPU drivers, and the names other systems give theirs. A GPU's name may mention
    // LLVM too (its shader compiler), so the word alone says nothing.
    for (std::string_view cpu : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader",
                                 "microsoft basic render driver", "gdi generic"}) {
        if (name.find(cpu) != std::string::npos)
            return true;
    }
    return false;
}

GlProbe GlProbe::Start() {
    GlProbe probe;
    int fds[2];
    // A failed pipe or fork leaves a probe with no descriptor, and Finish then returns an empty
    // answer without waiting.
    if (pipe(fds) != 0)
        return probe;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return probe;
    }
    if (pid == 0) {
        close(fds[0]);
        const std::string name = AskGlRenderer().substr(0, kMaxAnswer);
        ssize_t written = write(fds[1], name.data(), name.size());
        (void)written;
        // No exit handlers: they belong to the parent's copy of the process.
        _exit(0);
    }
    // The parent must drop its copy of the write end. While it stayed open, the read in Finish
    // would never see the end of the pipe.
    close(fds[1]);
    probe.child = pid;
    probe.fd = fds[0];
    return probe;
}

// The source is left with -1 in both fields, so its destructor neither closes the descriptor nor
// kills the child that now belong to this object.
GlProbe::GlProbe(GlProbe&& other) noexcept
    : child(std::exchange(other.child, -1)), fd(std::exchange(other.fd, -1)), answer(std::move(other.answer)) {}

GlProbe& GlProbe::operator=(GlProbe&& other) noexcept {
    if (this != &other) {
        Stop();
        child = std::exchange(other.child, -1);
        fd = std::exchange(other.fd, -1);
        answer = std::move(other.answer);
    }
    return *this;
}

GlProbe::~GlProbe() { Stop(); }

std::string GlProbe::Finish(double seconds) {
    // Stop has cleared the descriptor after the first call, so later calls return the stored
    // answer.
    if (fd < 0)
        return answer;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::string read;
    std::array<char, 128> buffer{};
    bool complete = false;
    // The test includes the limit because a full answer needs one more read to see the end: 256
    // bytes arrive as 128 and 128, and the third read returns 0.
    while (read.size() <= kMaxAnswer) {
        // Worked out anew each round, so answers in pieces share one deadline. Less than a
        // millisecond left counts as none.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0)
            break;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        read.append(buffer.data(), static_cast<size_t>(n));
    }
    // Half an answer (the child killed midway) is no answer.
    answer = complete ? read : std::string();
    Stop();
    return answer;
}

void GlProbe::Stop() {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    // The test matters for kill as well: a pid of -1 would address every process the user may
    // signal.
    if (child > 0) {
        int status = 0;
        // Zero means the child is still running. It is killed and then waited for, since a child
        // that is never waited for stays behind as a zombie.
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        child = -1;
    }
}

} // namespace nibbora
