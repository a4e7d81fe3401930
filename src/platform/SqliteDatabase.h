#pragma once
// One store file on disk: a SQLite table of key → value rows, shared by the plain and the
// protected preference store.
//
// Opening runs the checks every store needs: WAL journal, synchronous=FULL, a busy timeout and
// PRAGMA integrity_check (a key index that disagrees with its rows is rebuilt from the rows). A
// file that is not a database, fails the check or lacks our table is moved
// aside with its -wal, -shm and -journal files as "<name>.corrupt-YYYYMMDD-HHMMSS[-N]" and a
// fresh file starts, so the game always starts. A file that cannot be opened for writing (a
// read-only directory or mount, a full disk) is opened read-only instead: every value is read,
// nothing is written, and IsWritable() is false with the reason in Problem(). A file that cannot
// be read at all (a directory in its place, a missing directory) is left untouched and IsOpen()
// is false: the owner then keeps its values in memory for this run.
//
// A new store file is created with mode 0600 and SQLite gives its -wal and -shm the same mode; a
// zero-length file is logged (it holds nothing, and a store is never empty by accident).
//
// Keys and values are always bound as statement parameters, never written into SQL text.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace nibbora {

class SqliteDatabase {
public:
    /// A stored value keeps its SQLite storage class: INTEGER, REAL, TEXT or BLOB.
    using Value = std::variant<int64_t, double, std::string, std::vector<unsigned char>>;
    struct Row {
        std::string key;
        Value value;
    };
    /// One pending change: a value to write under key, or nullopt to delete the key's row.
    struct Change {
        std::string key;
        std::optional<Value> value;
    };

    /// How long a save waits for another connection's write lock before it fails, in
    /// milliseconds: long enough to ride out a second game instance's save.
    static constexpr int busyTimeoutMilliseconds = 5000;

    /// Opens (creating it when missing) the store file at path; see the class comment for what
    /// happens to a corrupt or unusable file. Errors are logged, never thrown.
    explicit SqliteDatabase(std::filesystem::path path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// Why a store cannot be written: nothing is wrong, the place is read-only, or the disk is full.
    enum class WriteProblem { None, ReadOnly, DiskFull, Unavailable };

    /// False when the file could not be read; LoadRows then returns nothing and Commit fails.
    bool IsOpen() const { return connection != nullptr; }
    /// True when the file is open and changes can be committed.
    bool IsWritable() const { return IsOpen() && !readOnly; }
    /// Why the file cannot be written (None when it can).
    WriteProblem Problem() const { return problem; }
    const std::filesystem::path& Path() const { return path; }
    /// Where a corrupt file was moved at open; empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAsidePath; }

    /// Every stored row. Rows holding NULL are skipped with a log line naming the key.
    std::vector<Row> LoadRows();
    /// Applies every change in one BEGIN IMMEDIATE … COMMIT, after deleting all rows when
    /// clearFirst. All or nothing: on failure the transaction is rolled back, the SQLite error is
    /// logged and false is returned, so the caller keeps its changes for the next try.
    bool Commit(bool clearFirst, const std::vector<Change>& changes);

private:
    struct CloseConnection {
        void operator()(sqlite3* db) const;
    };
    enum class OpenResult { Opened, Corrupt, Unusable };
    enum class OpenMode { ReadWrite, ReadOnly, Immutable };

    void PrepareFile();
    OpenResult TryOpen(OpenMode mode, std::string& reason);
    bool OpenReadOnly(std::string& reason);
    bool MoveAside();

    std::filesystem::path path;
    std::filesystem::path movedAsidePath;
    std::unique_ptr<sqlite3, CloseConnection> connection;
    bool readOnly = false;
    WriteProblem problem = WriteProblem::None;
    // False when a file opened read-only lacks our table: it then holds no rows.
    bool hasTable = true;
    bool reportedReadOnlyCommit = false;
};

} // namespace nibbora
