#pragma once
// The plain preference store: integer, float and string values under string keys, kept in
// prefs.sqlite of the profile directory and written to disk only by an explicit Save().
//
// Values are read into memory when the store opens; Get never touches the disk. Each key holds
// one typed value: reading it as another type returns the caller's default (an int written and
// read as a float or a string gives the default), and a Set of another type replaces it. A
// corrupt file is moved aside at open and a fresh store starts; a file that cannot be written is
// read and kept as it is (IsPersistent() false, Problem() says why); a file that cannot be opened
// at all leaves the store working in memory for this run (logged).

#include "platform/SqliteDatabase.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace nibbora {

class PrefsStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    /// The store's file name inside the profile directory.
    static constexpr const char* fileName = "prefs.sqlite";

    /// Opens (or creates) fileName in profileDir, which must exist. Never throws for a bad file.
    explicit PrefsStore(const std::filesystem::path& profileDir);
    /// Closing does not save: changes since the last Save() are dropped, as with the engine's store.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The value under key when it holds that type, else defaultValue.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Sets key in memory; the disk changes at the next Save(). A NaN float cannot be stored
    /// and is refused with a warning, leaving the key as it was.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// True when key holds a value of any type.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Commits every change since the last successful Save() in one transaction; true when the
    /// disk now matches memory. A failed save is logged and its changes stay pending for the next.
    bool Save();

    /// Every key with its typed value, sorted by key (for the headless driver's dump).
    std::map<std::string, Value, std::less<>> AllValues() const { return values; }

    /// False when the file could not be opened or cannot be written: changes last for this run only.
    bool IsPersistent() const;
    /// Why the file cannot be written (read-only place, full disk, unusable file).
    SqliteDatabase::WriteProblem Problem() const;
    /// The store file; beside it, any moved-aside corrupt copies.
    const std::filesystem::path& FilePath() const { return filePath; }

private:
    void Put(std::string_view key, Value value);
    void Load();

    std::filesystem::path filePath;
    std::unique_ptr<SqliteDatabase> database;
    std::map<std::string, Value, std::less<>> values;
    // Keys changed or deleted since the last Save(); a deleted key is one missing from values.
    std::set<std::string, std::less<>> dirtyKeys;
    bool clearPending = false;
    bool reportedMemoryOnly = false;
};

} // namespace nibbora
