/*
 * Picks a profile directory, creates it for its owner alone and guards it with a file lock. The
 * lock file lives inside the directory, so Create has to succeed before Lock::Acquire is called on
 * the same path. Failures are put into words for the caller, in Create's error argument or inside
 * the returned Lock.
 */
#include "platform/ProfileDir.h"

#include "platform/ContentPaths.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace nibbora::ProfileDir {
namespace fs = std::filesystem;

fs::path Choose(const std::string& overrideDir) {
    if (overrideDir.empty())
        return ContentPaths::DefaultProfileDir();
    std::error_code ec;
    const fs::path absolute = fs::absolute(overrideDir, ec);
    // A failed conversion falls back to the path as given instead of throwing.
    return ec ? fs::path(overrideDir) : absolute;
}

bool Create(const fs::path& dir, std::string& error) {
    // Each missing level is made here rather than by create_directories, whose parents would
    // take the umask's mode: saves and the store key must not be open to other users.
    fs::path partial;
    for (const fs::path& part : dir.lexically_normal()) {
        partial /= part;
        // The root needs no mkdir, and a trailing slash yields an empty last part: /a/b/ splits
        // into /, a, b and an empty part, so mkdir runs for /a and /a/b.
        if (part.empty() || part == partial.root_path())
            continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = fmt::format("Cannot create the profile directory {}: {}", partial.string(),
                                std::strerror(errno));
            return false;
        }
    }
    std::error_code ec;
    // mkdir also reports EEXIST for a plain file, so the finished path still has to prove it is a
    // directory.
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

Lock Lock::Acquire(const fs::path& dir) {
    Lock lock;
    const fs::path file = dir / fileName;
    // O_CLOEXEC keeps a program started from this process from inheriting the descriptor and with
    // it the lock.
    lock.fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A read-only profile can still be locked through a lock file an earlier run left.
    if (lock.fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        lock.fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lock.fd < 0) {
        lock.error = fmt::format("the lock file {} cannot be opened: {}", file.string(), std::strerror(errno));
        return lock;
    }
    if (flock(lock.fd, LOCK_EX | LOCK_NB) == 0) {
        lock.state = State::Held;
        return lock;
    }
    // close and the formatting below may change errno, so the reason is kept first.
    const int why = errno;
    close(lock.fd);
    lock.fd = -1;
    if (why == EWOULDBLOCK) {
        lock.state = State::Busy;
        lock.error = fmt::format("the game is already running for the profile {}", dir.string());
    } else {
        lock.error = fmt::format("the lock file {} cannot be locked: {}", file.string(), std::strerror(why));
    }
    return lock;
}

Lock::Lock(Lock&& other) noexcept
    : fd(std::exchange(other.fd, -1)), state(other.state), error(std::move(other.error)) {}

// Closing the old descriptor releases the lock held so far. The source is left with -1, so its
// destructor closes nothing.
Lock& Lock::operator=(Lock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0)
            close(fd);
        fd = std::exchange(other.fd, -1);
        state = other.state;
        error = std::move(other.error);
    }
    return *this;
}

Lock::~Lock() {
    if (fd >= 0)
        close(fd);
}

} // namespace nibbora::ProfileDir
