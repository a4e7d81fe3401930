/*
 * Finds the content directory by trying a fixed list of places, and works out the per-user
 * directories from the environment. The content search runs once and its result is kept; the user
 * directories are read anew on each call.
 */
#include "platform/ContentPaths.h"

#include "platform/Log.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace nibbora::ContentPaths {
namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool HasContent(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir / "scenes", ec);
}

fs::path FindContent() {
    // The override is taken as given, without the check for a scenes directory; a variable set to
    // nothing counts as unset.
    if (const char* env = std::getenv("NIBBORA_CONTENT_DIR"); env && *env)
        return fs::path(env);
    const fs::path exeDir = ExecutableDir();
    // Installed layout first, then the build tree's link to the sources.
    for (const fs::path& candidate : {exeDir / "../share/nibbora", exeDir / "content", exeDir / "../content",
                                      fs::path(NIBBORA_SOURCE_CONTENT), fs::path(NIBBORA_INSTALL_CONTENT)}) {
        if (HasContent(candidate))
            return fs::weakly_canonical(candidate);
    }
    Log::Error("Content directory not found next to {} nor at {}", exeDir.string(), NIBBORA_SOURCE_CONTENT);
    return fs::path(NIBBORA_SOURCE_CONTENT);
}

fs::path HomeBased(const char* xdgVariable, const char* fallback) {
    // The XDG rules say that relative paths in these variables must be ignored, hence the fallback
    // to HOME.
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "nibbora";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / fallback / "nibbora";
}

} // namespace

const fs::path& ContentDir() {
    // The search runs on the first call; changing NIBBORA_CONTENT_DIR afterwards has no effect.
    static const fs::path dir = FindContent();
    return dir;
}

fs::path Content(const std::string& relative) { return ContentDir() / relative; }

fs::path DefaultProfileDir() { return HomeBased("XDG_DATA_HOME", ".local/share"); }

fs::path UserConfigDir() { return HomeBased("XDG_CONFIG_HOME", ".config"); }

} // namespace nibbora::ContentPaths
