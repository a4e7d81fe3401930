#pragma once
// What the game asks of a games service: sign-in, leaderboards, achievements and one saved game
// by name. Every answer comes back as a callback on the main thread, never inside the call that
// asked for it: the owner calls Pump once a frame and due answers run there. The local service
// (services/local) is one; a networked one would sit behind the same calls.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nibbora {

/// Only Success counts as success; every other status is a failure.
enum class ServiceStatus { Success, NotSignedIn, NetworkError, NotFound, Failed };

const char* ServiceStatusName(ServiceStatus status);

/// A saved game as the service describes it. `lastModifiedUtc` is seconds since the epoch;
/// `exists` is false for a name opened before anything was ever committed under it.
struct SavedGameMetadata {
    std::string name;
    std::string description;
    int64_t lastModifiedUtc = 0;
    bool exists = false;
};

struct LeaderboardRow {
    int32_t rank = 0;
    std::string player;
    int64_t score = 0;
    bool isPlayer = false; ///< the signed-in player's own row
};

struct AchievementState {
    std::string id;
    bool unlocked = false;
};

class GameService {
public:
    virtual ~GameService() = default;

    /// Readies the service before a sign-in (idempotent).
    virtual void Activate() = 0;
    virtual bool IsSignedIn() const = 0;
    /// The signed-in player's display name; empty when nobody is signed in.
    virtual std::string PlayerName() const = 0;
    virtual void Authenticate(std::function<void(bool)> done) = 0;
    /// Signs the player out of the service at once; answers still on their way fail.
    virtual void SignOut() = 0;

    virtual void ReportScore(int64_t value, const std::string& boardId, std::function<void(bool)> done) = 0;
    virtual void ReportProgress(const std::string& achievementId, double percent,
                                std::function<void(bool)> done) = 0;
    /// Rows best first.
    virtual void LoadScores(const std::string& boardId,
                            std::function<void(ServiceStatus, std::vector<LeaderboardRow>)> done) = 0;
    virtual void LoadAchievements(std::function<void(ServiceStatus, std::vector<AchievementState>)> done) = 0;

    /// Opens the saved game of that name (a name never committed opens with exists false).
    /// Conflicts resolve to the newest committed version.
    virtual void OpenSavedGame(const std::string& name,
                               std::function<void(ServiceStatus, SavedGameMetadata)> done) = 0;
    virtual void CommitUpdate(const SavedGameMetadata& metadata, const std::string& description,
                              std::vector<uint8_t> bytes,
                              std::function<void(ServiceStatus, SavedGameMetadata)> done) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& metadata,
                                std::function<void(ServiceStatus, std::vector<uint8_t>)> done) = 0;

    /// Runs the answers that are due after `deltaSeconds` more have passed; an answer queued
    /// during this call waits for a later one.
    virtual void Pump(float deltaSeconds) = 0;
    /// Answers still on their way.
    virtual size_t PendingCount() const = 0;
};

} // namespace nibbora
