#include "platform/ProfileDir.h"

#include "platform/ContentPaths.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace nibbora::ProfileDir {
namespace fs = std::filesystem;

fs::path Choose(const std::string& overrideDir) {
    if (overrideDir.empty())
        return ContentPaths::DefaultProfileDir();
    std::error_code ec;
    const fs::path absolute = fs::absolute(overrideDir, ec);
    return ec ? fs::path(overrideDir) : absolute;
}

bool Create(const fs::path& dir, std::string& error) {
    // Each missing level is made here rather than by create_directories, whose parents would
    // take the umask's mode: saves and the store key must not be open to other users.
    fs::path partial;
    for (const fs::path& part : dir.lexically_normal()) {
        partial /= part;
        if (part.empty() || part == partial.root_path())
            continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = fmt::format("Cannot create the profile directory {}: {}", partial.string(),
                                std::strerror(errno));
            return false;
        }
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = fmt::format("The profile directory {} is not a directory", dir.string());
        return false;
    }
    if (access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error =
            fmt::format("The profile directory {} is not writable: {}", dir.string(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace nibbora::ProfileDir
