/*
 * Answers sign-in, leaderboard, achievement and saved-game requests from a SQLite file in a local
 * directory, after a set delay. A request fixes its status when it is made, then Later queues a
 * closure that does the database work and calls back once Pump has run the delay down. A sign-in
 * or sign-out that changes the state raises generation; data requests remember the value they
 * started with and are refused if it has moved on. Writes go through WriteTransaction, reads
 * through a Statement alone.
 */
#include "services/local/LocalGameService.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace nibbora {

const char* ServiceStatusName(ServiceStatus status) {
    switch (status) {
    case ServiceStatus::Success:
        return "Success";
    case ServiceStatus::NotSignedIn:
        return "NotSignedIn";
    case ServiceStatus::NetworkError:
        return "NetworkError";
    case ServiceStatus::NotFound:
        return "NotFound";
    case ServiceStatus::Failed:
        return "Failed";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new status lacks its case.
    return "Failed";
}

// The inverse of ServiceStepName, so a new step needs its word in both. The match is exact and
// case-sensitive; an unknown word gives nullopt, which keeps it apart from an explicit "none".
std::optional<ServiceStep> ParseServiceStep(std::string_view text) {
    if (text == "none")
        return ServiceStep::None;
    if (text == "signin")
        return ServiceStep::SignIn;
    if (text == "open")
        return ServiceStep::Open;
    if (text == "commit")
        return ServiceStep::Commit;
    if (text == "read")
        return ServiceStep::Read;
    return std::nullopt;
}

const char* ServiceStepName(ServiceStep step) {
    switch (step) {
    case ServiceStep::None:
        return "none";
    case ServiceStep::SignIn:
        return "signin";
    case ServiceStep::Open:
        return "open";
    case ServiceStep::Commit:
        return "commit";
    case ServiceStep::Read:
        return "read";
    }
    return "none";
}

namespace {

// Runs at every opening, hence IF NOT EXISTS. The primary keys are what the ON CONFLICT and OR
// IGNORE clauses further down act on: one score per board and player, one row per unlocked
// achievement and player. Saved games are keyed by name alone, with no player.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, "
    "value INTEGER NOT NULL, PRIMARY KEY(board, player));"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT NOT NULL, player TEXT NOT NULL, "
    "PRIMARY KEY(id, player));"
    "CREATE TABLE IF NOT EXISTS saved_games(name TEXT PRIMARY KEY, description TEXT "
    "NOT NULL, data BLOB NOT NULL, modified INTEGER NOT NULL);";

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // A failed prepare leaves a null statement, which the bool operator reports. Binding to it
        // only returns an error code and finalising it does nothing, so callers may bind first and
        // test afterwards.
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            if (db != nullptr)
                Log::Error("cloud.sqlite: {}", sqlite3_errmsg(db));
            statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement != nullptr; }
    sqlite3_stmt* get() const { return statement; }
    void Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the argument need not live until Step.
        // Parameters are numbered from 1, result columns from 0.
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, int64_t value) { sqlite3_bind_int64(statement, index, value); }
    void Bind(int index, const std::vector<uint8_t>& bytes) {
        // An empty blob is still a blob, never NULL.
        static const uint8_t none = 0;
        // An empty vector may hand out a null pointer, which SQLite would bind as NULL and the
        // data column's NOT NULL would reject.
        sqlite3_bind_blob(statement, index, bytes.empty() ? &none : bytes.data(),
                          static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    int Step() { return statement ? sqlite3_step(statement) : SQLITE_ERROR; }
    std::string Text(int column) const {
        // A NULL column reads as an empty string, and text is taken up to its first zero byte.
        const auto* text = sqlite3_column_text(statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    }

private:
    sqlite3_stmt* statement = nullptr;
};

// Runs SQL that returns no rows of interest and may hold several statements, as the schema does.
// SQLite allocates the error message, so it is released with sqlite3_free.
bool Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error("cloud.sqlite: {}", message ? message : "error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// One write in BEGIN IMMEDIATE … COMMIT: another game on the same directory waits for it or
// is waited for, and a failed write leaves nothing behind.
template <typename Body> bool WriteTransaction(sqlite3* db, Body body) {
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the body. SQLite does not nest BEGIN, so a body must not call
    // WriteTransaction itself.
    if (db == nullptr || !Exec(db, "BEGIN IMMEDIATE"))
        return false;
    if (!body()) {
        Exec(db, "ROLLBACK");
        return false;
    }
    if (!Exec(db, "COMMIT")) {
        // A COMMIT that fails can leave the transaction open, and the next BEGIN on this
        // connection would then fail as well.
        Exec(db, "ROLLBACK");
        return false;
    }
    return true;
}

} // namespace

// A store that fails to open does not stop construction: db stays null and Refusal answers
// requests with NetworkError.
LocalGameService::LocalGameService(LocalGameServiceOptions givenOptions) : options(std::move(givenOptions)) {
    if (!OpenStore())
        Log::Warn("Games service: {} cannot be used; every request of this run fails",
                  (options.cloudDir / fileName).string());
}

LocalGameService::~LocalGameService() {
    // Every Statement in this code is a local and finalised by its scope, as sqlite3_close
    // requires. Answers still pending are dropped without their callbacks being called.
    if (db != nullptr)
        sqlite3_close(db);
}

bool LocalGameService::OpenStore() {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a directory that already
    // exists is no error.
    std::filesystem::create_directories(options.cloudDir, error);
    if (error) {
        Log::Error("Games service: cannot make {}: {}", options.cloudDir.string(), error.message());
        return false;
    }
    const std::string path = (options.cloudDir / fileName).string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log::Error("Games service: cannot open {}: {}", path, db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still returns a handle that has to be closed; closing null is
        // harmless. Resetting db matters because the other methods take a non-null db for a usable
        // store.
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=FULL") || !Exec(db, schema)) {
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    return true;
}

// Seconds since the Unix epoch, from the clock in the options when one is set. CommitUpdate stores
// this as the modification time.
int64_t LocalGameService::Now() const {
    if (options.clock)
        return options.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Closures run from Pump, after the caller's references are gone, so each one captures its
// arguments by value.
void LocalGameService::Later(std::function<void()> run) {
    pending.push_back({options.latencySeconds, generation, std::move(run)});
}

ServiceStatus LocalGameService::Refusal(ServiceStep step) const {
    // The order decides the answer: an offline service reports NetworkError even for the step that
    // is set to fail. Callers other than Authenticate test signedIn before they come here.
    if (options.offline || db == nullptr)
        return ServiceStatus::NetworkError;
    // Without the test for None, a failStep of None would equal the step passed by the board and
    // achievement requests and fail them all.
    if (step != ServiceStep::None && step == options.failStep)
        return ServiceStatus::Failed;
    return ServiceStatus::Success;
}

void LocalGameService::Pump(float deltaSeconds) {
    // Only what was queued before this call: an answer never runs in the frame that asked.
    const size_t count = pending.size();
    std::vector<std::function<void()>> due;
    std::vector<Answer> kept;
    for (size_t i = 0; i < count; ++i) {
        // With a latency of 0.5 and frames of 0.25 seconds the answer runs in the second Pump;
        // with a latency of 0 it runs in the next one.
        pending[i].remaining -= deltaSeconds;
        if (pending[i].remaining <= 0.0f)
            due.push_back(std::move(pending[i].run));
        else
            kept.push_back(std::move(pending[i]));
    }
    for (size_t i = count; i < pending.size(); ++i)
        kept.push_back(std::move(pending[i]));
    // Must be in place before the closures run: their callbacks may make new requests, which Later
    // appends to pending, and assigning it afterwards would throw those away.
    pending = std::move(kept);
    for (auto& run : due)
        run();
}

// [SECTION] Sign-in

void LocalGameService::Activate() {}

void LocalGameService::Authenticate(std::function<void(bool)> done) {
    const ServiceStatus status = Refusal(ServiceStep::SignIn);
    Later([this, status, done = std::move(done)] {
        // Signing in while already signed in succeeds but leaves generation alone, so data
        // requests still under way stay valid.
        if (status == ServiceStatus::Success && !signedIn) {
            signedIn = true;
            ++generation;
        }
        if (status != ServiceStatus::Success)
            Log::Info("Games service: sign-in failed ({})", ServiceStatusName(status));
        if (done)
            done(status == ServiceStatus::Success);
    });
}

void LocalGameService::SignOut() {
    if (!signedIn)
        return;
    signedIn = false;
    // Requests made while signed in now answer "not signed in".
    ++generation;
}

// [SECTION] Boards and achievements

void LocalGameService::ReportScore(int64_t value, const std::string& boardId,
                                   std::function<void(bool)> done) {
    const uint64_t madeIn = generation;
    const ServiceStatus status = signedIn ? Refusal(ServiceStep::None) : ServiceStatus::NotSignedIn;
    Later([this, madeIn, status, value, boardId, done = std::move(done)] {
        bool ok = status == ServiceStatus::Success && signedIn && madeIn == generation;
        if (ok) {
            // A board keeps each player's best.
            ok = WriteTransaction(db, [&] {
                // With 500 stored, a report of 300 keeps 500 and one of 800 replaces it. Both
                // count as success, so done(true) does not mean a new best.
                Statement insert(
                    db, "INSERT INTO scores(board, player, value) VALUES(?1, ?2, ?3) "
                        "ON CONFLICT(board, player) DO UPDATE SET value = max(value, excluded.value)");
                insert.Bind(1, boardId);
                insert.Bind(2, options.playerName);
                insert.Bind(3, value);
                return insert && insert.Step() == SQLITE_DONE;
            });
        }
        if (done)
            done(ok);
    });
}

void LocalGameService::ReportProgress(const std::string& achievementId, double percent,
                                      std::function<void(bool)> done) {
    const uint64_t madeIn = generation;
    const ServiceStatus status = signedIn ? Refusal(ServiceStep::None) : ServiceStatus::NotSignedIn;
    Later([this, madeIn, status, achievementId, percent, done = std::move(done)] {
        bool ok = status == ServiceStatus::Success && signedIn && madeIn == generation;
        // Progress below 100 percent is accepted and answered with true, but nothing is stored.
        if (ok && percent >= 100.0) {
            ok = WriteTransaction(db, [&] {
                // OR IGNORE makes a repeated unlock a success that changes nothing.
                Statement insert(db, "INSERT OR IGNORE INTO achievements(id, player) VALUES(?1, ?2)");
                insert.Bind(1, achievementId);
                insert.Bind(2, options.playerName);
                return insert && insert.Step() == SQLITE_DONE;
            });
        }
        if (done)
            done(ok);
    });
}

// Reads at once, without the delay or a sign-in check; LoadScores adds both. An unusable store
// gives an empty list.
std::vector<LeaderboardRow> LocalGameService::BoardRows(const std::string& boardId) const {
    std::vector<LeaderboardRow> rows;
    Statement select(db, "SELECT player, value FROM scores WHERE board = ?1 ORDER BY value DESC, player");
    if (!select)
        return rows;
    select.Bind(1, boardId);
    while (select.Step() == SQLITE_ROW) {
        LeaderboardRow row;
        // The rank is the row's place in the sorted result, so ties do not share one: two players
        // at 900 get ranks 1 and 2 in order of name.
        row.rank = static_cast<int32_t>(rows.size()) + 1;
        row.player = select.Text(0);
        row.score = sqlite3_column_int64(select.get(), 1);
        // Nobody is marked as the player while signed out, even if the name matches.
        row.isPlayer = signedIn && row.player == options.playerName;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Lists the ids held by the configured player name, whether or not that player is signed in.
std::vector<std::string> LocalGameService::UnlockedAchievements() const {
    std::vector<std::string> ids;
    Statement select(db, "SELECT id FROM achievements WHERE player = ?1 ORDER BY id");
    if (!select)
        return ids;
    select.Bind(1, options.playerName);
    while (select.Step() == SQLITE_ROW)
        ids.push_back(select.Text(0));
    return ids;
}

void LocalGameService::LoadScores(const std::string& boardId,
                                  std::function<void(ServiceStatus, std::vector<LeaderboardRow>)> done) {
    const uint64_t madeIn = generation;
    const ServiceStatus status = signedIn ? Refusal(ServiceStep::None) : ServiceStatus::NotSignedIn;
    Later([this, madeIn, status, boardId, done = std::move(done)] {
        // A request refused from the start keeps its own status, while one overtaken by a change
        // of generation becomes NotSignedIn. Unlike the two reports, the loads and saved-game
        // calls invoke done unchecked, so it must not be empty.
        if (status != ServiceStatus::Success || madeIn != generation)
            return done(status != ServiceStatus::Success ? status : ServiceStatus::NotSignedIn, {});
        // The rows are read when the answer runs, so scores written by answers earlier in the
        // queue are included.
        done(ServiceStatus::Success, BoardRows(boardId));
    });
}

void LocalGameService::LoadAchievements(
    std::function<void(ServiceStatus, std::vector<AchievementState>)> done) {
    const uint64_t madeIn = generation;
    const ServiceStatus status = signedIn ? Refusal(ServiceStep::None) : ServiceStatus::NotSignedIn;
    Later([this, madeIn, status, done = std::move(done)] {
        if (status != ServiceStatus::Success || madeIn != generation)
            return done(status != ServiceStatus::Success ? status : ServiceStatus::NotSignedIn, {});
        std::vector<AchievementState> states;
        // Only unlocked achievements are listed; one that is absent is still locked.
        for (std::string& id : UnlockedAchievements())
            states.push_back({std::move(id), true});
        done(ServiceStatus::Success, std::move(states));
    });
}

// [SECTION] Saved games

std::optional<SavedGameMetadata> LocalGameService::SavedGame(const std::string& name) const {
    // Fetches the metadata without the data blob. A missing row and a failed query both end in
    // nullopt.
    Statement select(db, "SELECT description, modified FROM saved_games WHERE name = ?1");
    if (!select)
        return std::nullopt;
    select.Bind(1, name);
    if (select.Step() != SQLITE_ROW)
        return std::nullopt;
    SavedGameMetadata metadata;
    metadata.name = name;
    metadata.description = select.Text(0);
    metadata.lastModifiedUtc = sqlite3_column_int64(select.get(), 1);
    metadata.exists = true;
    return metadata;
}

void LocalGameService::OpenSavedGame(const std::string& name,
                                     std::function<void(ServiceStatus, SavedGameMetadata)> done) {
    const uint64_t madeIn = generation;
    const ServiceStatus status = signedIn ? Refusal(ServiceStep::Open) : ServiceStatus::NotSignedIn;
    Later([this, madeIn, status, name, done = std::move(done)] {
        if (status != ServiceStatus::Success || madeIn != generation)
            return done(status != ServiceStatus::Success ? status : ServiceStatus::NotSignedIn, {});
        // An unknown name is a success with exists false and a time of 0. Opening creates no row;
        // only CommitUpdate does.
        SavedGameMetadata metadata = SavedGame(name).value_or(SavedGameMetadata{name, "", 0, false});
        done(ServiceStatus::Success, std::move(metadata));
    });
}

void LocalGameService::CommitUpdate(const SavedGameMetadata& metadata, const std::string& description,
                                    std::vector<uint8_t> bytes,
                                    std::function<void(ServiceStatus, SavedGameMetadata)> done) {
    const uint64_t madeIn = generation;
    const ServiceStatus status = signedIn ? Refusal(ServiceStep::Commit) : ServiceStatus::NotSignedIn;
    // Only the name is taken from the metadata. The commit replaces whatever is stored under it,
    // even if that has changed since it was opened.
    Later([this, madeIn, status, name = metadata.name, description, bytes = std::move(bytes),
           done = std::move(done)] {
        if (status != ServiceStatus::Success || madeIn != generation)
            return done(status != ServiceStatus::Success ? status : ServiceStatus::NotSignedIn, {});
        // Taken once, when the write happens, so the stored row and the metadata handed back carry
        // the same time.
        const int64_t now = Now();
        const bool ok = WriteTransaction(db, [&] {
            Statement upsert(
                db, "INSERT INTO saved_games(name, description, data, modified) VALUES(?1, ?2, ?3, ?4) "
                    "ON CONFLICT(name) DO UPDATE SET description = excluded.description, "
                    "data = excluded.data, modified = excluded.modified");
            upsert.Bind(1, name);
            upsert.Bind(2, description);
            upsert.Bind(3, bytes);
            upsert.Bind(4, now);
            return upsert && upsert.Step() == SQLITE_DONE;
        });
        // The rollback has kept the earlier save, if there was one.
        if (!ok)
            return done(ServiceStatus::Failed, {});
        done(ServiceStatus::Success, SavedGameMetadata{name, description, now, true});
    });
}

void LocalGameService::ReadBinaryData(const SavedGameMetadata& metadata,
                                      std::function<void(ServiceStatus, std::vector<uint8_t>)> done) {
    const uint64_t madeIn = generation;
    const ServiceStatus status = signedIn ? Refusal(ServiceStep::Read) : ServiceStatus::NotSignedIn;
    Later([this, madeIn, status, name = metadata.name, done = std::move(done)] {
        if (status != ServiceStatus::Success || madeIn != generation)
            return done(status != ServiceStatus::Success ? status : ServiceStatus::NotSignedIn, {});
        Statement select(db, "SELECT data FROM saved_games WHERE name = ?1");
        if (!select)
            return done(ServiceStatus::Failed, {});
        select.Bind(1, name);
        if (select.Step() != SQLITE_ROW)
            return done(ServiceStatus::Success, {}); // never committed: no bytes
        // SQLite returns a null pointer for an empty blob, hence the guard on the size below. The
        // pointer belongs to the statement, so the bytes are copied into a vector before select is
        // finalised. An empty save and one never committed look the same to the caller.
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(select.get(), 0));
        const int size = sqlite3_column_bytes(select.get(), 0);
        done(ServiceStatus::Success, std::vector<uint8_t>(data, data + (data ? size : 0)));
    });
}

} // namespace nibbora
