#pragma once
// The profile directory, where the stores and the key file live: $XDG_DATA_HOME/nibbora
// (default ~/.local/share/nibbora), or the directory given with --profile.

#include <filesystem>
#include <string>

namespace nibbora::ProfileDir {

/// The directory to use: overrideDir made absolute when it is not empty, else the default.
std::filesystem::path Choose(const std::string& overrideDir);

/// Makes sure dir exists, creating it and any missing parents with mode 0700 (an existing
/// directory keeps its mode). False, with a message in error, when it is not a usable directory.
bool Create(const std::filesystem::path& dir, std::string& error);

/// One game per profile: an advisory lock (flock) on a lock file of the profile directory, held
/// while the Lock lives and dropped by the system when the process ends, however it ends.
class Lock {
public:
    enum class State {
        Held,        ///< this process holds the profile
        Busy,        ///< another process holds it: the game is already running there
        Unavailable, ///< no lock can be taken (a read-only profile without a lock file)
    };
    static constexpr const char* fileName = "game.lock";

    /// Tries once, without waiting. dir must exist.
    static Lock Acquire(const std::filesystem::path& dir);
    Lock(Lock&& other) noexcept;
    Lock& operator=(Lock&& other) noexcept;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();

    State GetState() const { return state; }
    /// Why the lock is Busy or Unavailable, in words.
    const std::string& Error() const { return error; }

private:
    Lock() = default;
    int fd = -1;
    State state = State::Unavailable;
    std::string error;
};

} // namespace nibbora::ProfileDir
