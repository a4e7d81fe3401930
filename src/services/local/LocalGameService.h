#pragma once
// The games service of the desktop build: a local stand-in that behaves like a networked one.
// Leaderboards, achievements and saved games live in `cloud.sqlite` of a cloud directory
// (several profiles may share one: each is a player of its own on the boards, and they share
// the saved games as one account's devices would). Every read and write is one SQLite
// transaction with a busy timeout, so two games on one directory never corrupt it.
//
// Answers arrive `latencySeconds` later through Pump. Switches for tests and players without a
// network: offline (every request fails as a network error would) and one failing step.

#include "services/GameService.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

struct sqlite3;

namespace nibbora {

/// The requests a failure can be injected into.
enum class ServiceStep { None, SignIn, Open, Commit, Read };
/// "signin", "open", "commit", "read" (and "none"); nullopt for any other text.
std::optional<ServiceStep> ParseServiceStep(std::string_view text);
const char* ServiceStepName(ServiceStep step);

struct LocalGameServiceOptions {
    std::filesystem::path cloudDir;
    /// The player this game signs in as (a row of its own on every board).
    std::string playerName = "Player";
    float latencySeconds = 0.25f;
    bool offline = false;
    ServiceStep failStep = ServiceStep::None;
    /// Seconds since the epoch (UTC); the system clock when empty.
    std::function<int64_t()> clock;
};

class LocalGameService : public GameService {
public:
    static constexpr const char* fileName = "cloud.sqlite";

    explicit LocalGameService(LocalGameServiceOptions options);
    ~LocalGameService() override;
    LocalGameService(const LocalGameService&) = delete;
    LocalGameService& operator=(const LocalGameService&) = delete;

    void Activate() override;
    bool IsSignedIn() const override { return signedIn; }
    std::string PlayerName() const override { return signedIn ? options.playerName : std::string(); }
    void Authenticate(std::function<void(bool)> done) override;
    void SignOut() override;
    void ReportScore(int64_t value, const std::string& boardId, std::function<void(bool)> done) override;
    void ReportProgress(const std::string& achievementId, double percent,
                        std::function<void(bool)> done) override;
    void LoadScores(const std::string& boardId,
                    std::function<void(ServiceStatus, std::vector<LeaderboardRow>)> done) override;
    void LoadAchievements(std::function<void(ServiceStatus, std::vector<AchievementState>)> done) override;
    void OpenSavedGame(const std::string& name,
                       std::function<void(ServiceStatus, SavedGameMetadata)> done) override;
    void CommitUpdate(const SavedGameMetadata& metadata, const std::string& description,
                      std::vector<uint8_t> bytes,
                      std::function<void(ServiceStatus, SavedGameMetadata)> done) override;
    void ReadBinaryData(const SavedGameMetadata& metadata,
                        std::function<void(ServiceStatus, std::vector<uint8_t>)> done) override;
    void Pump(float deltaSeconds) override;
    size_t PendingCount() const override { return pending.size(); }

    // [SECTION] Switches
    void SetOffline(bool isOffline) { options.offline = isOffline; }
    bool IsOffline() const { return options.offline; }
    void SetFailStep(ServiceStep step) { options.failStep = step; }
    ServiceStep FailStep() const { return options.failStep; }
    const std::filesystem::path& CloudDir() const { return options.cloudDir; }
    /// False when cloud.sqlite could not be opened: every request then fails.
    bool IsStoreOpen() const { return db != nullptr; }

    // [SECTION] Direct reads, for the driver (no latency, no sign-in needed)
    std::vector<LeaderboardRow> BoardRows(const std::string& boardId) const;
    std::vector<std::string> UnlockedAchievements() const;
    std::optional<SavedGameMetadata> SavedGame(const std::string& name) const;

private:
    struct Answer {
        float remaining = 0.0f;
        uint64_t generation = 0; ///< sign-in generation the request was made in
        std::function<void()> run;
    };

    void Later(std::function<void()> run);
    /// Why a request made now must fail, or Success.
    ServiceStatus Refusal(ServiceStep step) const;
    bool OpenStore();
    int64_t Now() const;

    LocalGameServiceOptions options;
    sqlite3* db = nullptr;
    bool signedIn = false;
    uint64_t generation = 0;
    std::vector<Answer> pending;
};

} // namespace nibbora
