#include "platform/SqliteDatabase.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

// Index
// [SECTION] Statements
// [SECTION] Opening and the corruption check
// [SECTION] Reading and committing

namespace nibbora {
namespace fs = std::filesystem;

namespace {

// [SECTION] Statements

// A prepared statement that finalizes itself; every key and value goes through Bind.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return rc == SQLITE_OK; }
    int PrepareCode() const { return rc; }
    sqlite3_stmt* Get() const { return statement; }

    int BindText(int index, const std::string& text) {
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    int BindValue(int index, const SqliteDatabase::Value& value) {
        struct Binder {
            Statement& self;
            int index;
            int operator()(int64_t v) const { return sqlite3_bind_int64(self.statement, index, v); }
            int operator()(double v) const { return sqlite3_bind_double(self.statement, index, v); }
            int operator()(const std::string& v) const { return self.BindText(index, v); }
            int operator()(const std::vector<unsigned char>& v) const {
                return sqlite3_bind_blob64(self.statement, index, v.data(), v.size(), SQLITE_TRANSIENT);
            }
        };
        return std::visit(Binder{*this, index}, value);
    }
    /// Runs a statement that returns no rows and makes it ready for the next bindings.
    int RunOnce() {
        const int stepCode = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return stepCode == SQLITE_DONE ? SQLITE_OK : stepCode;
    }

private:
    sqlite3_stmt* statement = nullptr;
    int rc = SQLITE_OK;
};

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The connection's message names the detail ("no such column: key"); the code's text the kind.
std::string ErrorText(sqlite3* db, int rc) {
    const std::string_view kind = sqlite3_errstr(rc);
    const std::string_view detail = db ? sqlite3_errmsg(db) : kind;
    return detail == kind ? std::string(kind) : fmt::format("{} ({})", detail, kind);
}

bool IsCorruptionCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Local time as YYYYMMDD-HHMMSS, so moved-aside files sort by when they were found.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    return fs::path(file.string() + suffix);
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// The companions SQLite keeps beside a database; they belong to it and travel with it.
constexpr const char* companionSuffixes[] = {"-wal", "-shm", "-journal"};

// Below this much free space a save cannot be trusted to land: its log needs a few pages.
constexpr uint64_t minimumFreeBytes = 64 * 1024;

bool IsDiskFull(const fs::path& dir) {
    struct statvfs info {};
    if (statvfs(dir.c_str(), &info) != 0)
        return false;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize < minimumFreeBytes;
}

bool IsDiskFullCode(sqlite3* db, int rc) {
    return (rc & 0xff) == SQLITE_FULL || (db != nullptr && sqlite3_system_errno(db) == ENOSPC);
}

// A path as the file: URI form wants it: every byte but the plain ones percent-encoded.
std::string UriPath(const fs::path& file) {
    std::string out;
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

} // namespace

void SqliteDatabase::CloseConnection::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

// [SECTION] Opening and the corruption check

SqliteDatabase::SqliteDatabase(fs::path file) : path(std::move(file)) {
    PrepareFile();
    std::string reason;
    OpenResult result = OpenResult::Unusable;
    if (problem == WriteProblem::DiskFull)
        reason = "the disk is full";
    else
        result = TryOpen(OpenMode::ReadWrite, reason);
    if (result == OpenResult::Corrupt) {
        if (!MoveAside()) {
            Log::Error("Store {} is corrupt ({}) and could not be moved aside; its values are kept in "
                       "memory for this run and the file is left as it is",
                       path.string(), reason);
            problem = WriteProblem::Unavailable;
            return;
        }
        Log::Error("Store {} is corrupt ({}); moved it aside to {} and started a fresh store", path.string(),
                   reason, movedAsidePath.string());
        result = TryOpen(OpenMode::ReadWrite, reason);
    }
    if (result == OpenResult::Opened)
        return;
    // Saves that cannot be written can still be read: the player keeps seeing them.
    if (problem == WriteProblem::None)
        problem = WriteProblem::ReadOnly;
    std::string readOnlyReason;
    if (OpenReadOnly(readOnlyReason)) {
        Log::Warn("Store {} cannot be written ({}); its values are read, and changes of this run are not kept",
                  path.string(), reason);
        return;
    }
    // A full disk stays the reason: it is what the player can mend.
    if (problem != WriteProblem::DiskFull)
        problem = WriteProblem::Unavailable;
    Log::Error("Store {} cannot be opened ({}; read-only: {}); its values are kept in memory for this run",
               path.string(), reason, readOnlyReason);
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::PrepareFile() {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode) && info.st_size == 0) {
            // SQLite takes an empty file for an empty store; a truncated save would look like a fresh
            // profile. Its write-ahead log, when there is one, still holds the values.
            struct stat wal {};
            if (lstat(WithSuffix(path, "-wal").c_str(), &wal) != 0 || wal.st_size == 0)
                Log::Warn("Store {} is an empty file (0 bytes): it holds no values, so every value starts at "
                          "its default",
                          path.string());
        }
        // Files an earlier build made with the umask's mode become private; SQLite gives the -wal
        // and -shm the mode of the database.
        if (S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) != 0) {
            chmod(path.c_str(), 0600);
            for (const char* suffix : companionSuffixes)
                chmod(WithSuffix(path, suffix).c_str(), 0600);
        }
    }
    if (IsDiskFull(path.parent_path())) {
        problem = WriteProblem::DiskFull;
        return;
    }
    if (!Exists(path)) {
        // Made here so that it is private from the start, whatever the umask.
        const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            close(fd);
    }
}

SqliteDatabase::OpenResult SqliteDatabase::TryOpen(OpenMode mode, std::string& reason) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_NOFOLLOW;
    std::string name = path.string();
    if (mode == OpenMode::ReadWrite) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READONLY;
        if (mode == OpenMode::Immutable) {
            // A read-only place where the -shm cannot be made: read the file as it stands.
            flags |= SQLITE_OPEN_URI;
            name = "file:" + UriPath(path) + "?immutable=1";
        }
    }
    const int openCode = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, CloseConnection> db(raw);
    auto fail = [&](int rc) {
        reason = ErrorText(db.get(), rc);
        if (problem == WriteProblem::None && IsDiskFullCode(db.get(), rc))
            problem = WriteProblem::DiskFull;
        return IsCorruptionCode(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
    };
    if (openCode != SQLITE_OK)
        return fail(openCode);
    // SQLite quietly opens a file it may not write read-only; that is the read-only path's job.
    if (mode == OpenMode::ReadWrite && sqlite3_db_readonly(db.get(), "main") == 1) {
        reason = "the file cannot be written";
        return OpenResult::Unusable;
    }
    // A damaged file must reach the move-aside as it was found: no checkpoint when this closes.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), busyTimeoutMilliseconds);

    // The full check, not the quick one: a key index that disagrees with its rows passes the quick
    // check, and a save through it updates a row the next start cannot find (the value is lost).
    // The store is small, so the full check costs nothing a player would notice.
    const auto check = [&](std::string& verdict) {
        Statement statement(db.get(), "PRAGMA integrity_check(1)");
        if (!statement.Prepared())
            return statement.PrepareCode();
        const int stepCode = sqlite3_step(statement.Get());
        if (stepCode != SQLITE_ROW)
            return stepCode;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0));
        verdict = text ? text : "no answer";
        return SQLITE_OK;
    };
    {
        std::string verdict;
        if (const int rc = check(verdict); rc != SQLITE_OK)
            return fail(rc);
        if (verdict != "ok" && mode == OpenMode::ReadWrite && Exec(db.get(), "REINDEX") == SQLITE_OK) {
            // Only the index was wrong: it is rebuilt from the rows, and every value is kept.
            std::string after;
            if (const int rc = check(after); rc != SQLITE_OK)
                return fail(rc);
            if (after == "ok") {
                Log::Warn("Store {}: its key index disagreed with its rows ({}); rebuilt it from the rows",
                          path.string(), verdict);
                verdict = after;
            }
        }
        if (verdict != "ok") {
            reason = fmt::format("integrity_check: {}", verdict);
            return OpenResult::Corrupt;
        }
    }

    // A sound database holding some other table of our table's name is not a store we can read.
    // It is judged before anything is written to it.
    bool tableFound = false;
    {
        Statement find(db.get(), "SELECT 1 FROM sqlite_schema WHERE name = 'entries'");
        if (!find.Prepared())
            return fail(find.PrepareCode());
        const int stepCode = sqlite3_step(find.Get());
        if (stepCode != SQLITE_ROW && stepCode != SQLITE_DONE)
            return fail(stepCode);
        tableFound = stepCode == SQLITE_ROW;
        if (tableFound) {
            Statement shape(db.get(), "SELECT key, value FROM entries LIMIT 0");
            if (!shape.Prepared()) {
                const int rc = shape.PrepareCode();
                reason = fmt::format("not a store: {}", ErrorText(db.get(), rc));
                return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Corrupt : fail(rc);
            }
        }
    }

    if (mode != OpenMode::ReadWrite) {
        hasTable = tableFound;
        readOnly = true;
        connection = std::move(db);
        return OpenResult::Opened;
    }

    {
        Statement journal(db.get(), "PRAGMA journal_mode=WAL");
        if (!journal.Prepared())
            return fail(journal.PrepareCode());
        if (const int stepCode = sqlite3_step(journal.Get()); stepCode != SQLITE_ROW)
            return fail(stepCode);
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.Get(), 0));
        if (!mode || std::string_view(mode) != "wal")
            Log::Warn("Store {} runs in journal mode {} (WAL is not available here); saves stay atomic",
                      path.string(), mode ? mode : "unknown");
    }
    if (const int rc = Exec(db.get(), "PRAGMA synchronous=FULL"); rc != SQLITE_OK)
        return fail(rc);
    if (const int rc =
            Exec(db.get(), "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value)");
        rc != SQLITE_OK)
        return fail(rc);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    connection = std::move(db);
    return OpenResult::Opened;
}

bool SqliteDatabase::OpenReadOnly(std::string& reason) {
    if (!Exists(path)) {
        reason = "there is no file";
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        reason = "a directory stands in its place";
        return false;
    }
    for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::Immutable}) {
        const OpenResult result = TryOpen(mode, reason);
        if (result == OpenResult::Opened)
            return true;
        if (result == OpenResult::Corrupt)
            return false;
    }
    return false;
}

bool SqliteDatabase::MoveAside() {
    const std::string stamp = TimeStamp();
    fs::path target;
    for (int counter = 0; counter < 1000 && target.empty(); ++counter) {
        const fs::path candidate =
            WithSuffix(path, ".corrupt-" + stamp + (counter ? "-" + std::to_string(counter) : std::string()));
        bool free = !Exists(candidate);
        for (const char* suffix : companionSuffixes)
            free = free && !Exists(WithSuffix(candidate, suffix));
        if (free)
            target = candidate;
    }
    if (target.empty())
        return false;

    // Companions first and the database last, so a failure part-way can be undone and never
    // leaves the fresh database beside an old write-ahead log it would replay.
    std::vector<std::pair<fs::path, fs::path>> moves;
    for (const char* suffix : companionSuffixes)
        if (Exists(WithSuffix(path, suffix)))
            moves.emplace_back(WithSuffix(path, suffix), WithSuffix(target, suffix));
    moves.emplace_back(path, target);
    for (size_t i = 0; i < moves.size(); ++i) {
        std::error_code ec;
        fs::rename(moves[i].first, moves[i].second, ec);
        if (ec) {
            Log::Error("Could not move {} to {}: {}", moves[i].first.string(), moves[i].second.string(),
                       ec.message());
            for (size_t undo = i; undo-- > 0;)
                fs::rename(moves[undo].second, moves[undo].first, ec);
            return false;
        }
    }
    movedAsidePath = target;
    return true;
}

// [SECTION] Reading and committing

std::vector<SqliteDatabase::Row> SqliteDatabase::LoadRows() {
    std::vector<Row> rows;
    if (!connection || !hasTable)
        return rows;
    Statement select(connection.get(), "SELECT key, value FROM entries");
    if (!select.Prepared()) {
        Log::Error("Could not read store {}: {}", path.string(),
                   ErrorText(connection.get(), select.PrepareCode()));
        return rows;
    }
    int stepCode;
    while ((stepCode = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.Get();
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER:
            rows.push_back({std::move(key), static_cast<int64_t>(sqlite3_column_int64(s, 1))});
            break;
        case SQLITE_FLOAT:
            rows.push_back({std::move(key), sqlite3_column_double(s, 1)});
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            rows.push_back(
                {std::move(key), std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)))});
            break;
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(s, 1));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(s, 1));
            rows.push_back({std::move(key), std::vector<unsigned char>(bytes, bytes + size)});
            break;
        }
        default:
            Log::Warn("Store {}: skipped key \"{}\" holding no value", path.string(), key);
            break;
        }
    }
    if (stepCode != SQLITE_DONE)
        Log::Error("Store {}: reading stopped after {} rows: {}", path.string(), rows.size(),
                   ErrorText(connection.get(), stepCode));
    return rows;
}

bool SqliteDatabase::Commit(bool clearFirst, const std::vector<Change>& changes) {
    if (!connection)
        return false;
    if (readOnly) {
        if (!reportedReadOnlyCommit)
            Log::Warn("Store {} is read-only this run ({}); changes are not written", path.string(),
                      problem == WriteProblem::DiskFull ? "the disk is full" : "it cannot be written");
        reportedReadOnlyCommit = true;
        return false;
    }
    sqlite3* db = connection.get();
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && clearFirst)
        rc = Exec(db, "DELETE FROM entries");
    if (rc == SQLITE_OK) {
        Statement upsert(db, "INSERT INTO entries(key, value) VALUES(?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Statement erase(db, "DELETE FROM entries WHERE key = ?1");
        rc = !upsert.Prepared() ? upsert.PrepareCode() : erase.PrepareCode();
        for (size_t i = 0; rc == SQLITE_OK && i < changes.size(); ++i) {
            const Change& change = changes[i];
            Statement& statement = change.value ? upsert : erase;
            rc = statement.BindText(1, change.key);
            if (rc == SQLITE_OK && change.value)
                rc = statement.BindValue(2, *change.value);
            if (rc == SQLITE_OK)
                rc = statement.RunOnce();
        }
    }
    if (rc == SQLITE_OK)
        rc = Exec(db, "COMMIT");
    if (rc == SQLITE_OK)
        return true;
    const std::string error = IsDiskFullCode(db, rc) ? "the disk is full" : ErrorText(db, rc);
    if (!sqlite3_get_autocommit(db))
        Exec(db, "ROLLBACK");
    Log::Error("Could not save store {}: {}; the changes are kept for the next save", path.string(), error);
    return false;
}

} // namespace nibbora
