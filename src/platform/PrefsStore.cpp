/*
 * Puts a typed in-memory map in front of a SQLite file. Opening loads the rows, narrowing 64-bit
 * integers and doubles to 32 bits; getters then read the map through Find. Setters go through Put,
 * which changes the map and marks the key dirty. Save builds its changes from the dirty keys and
 * the map's current values, and forgets them only after the commit succeeds.
 */
#include "platform/PrefsStore.h"

#include "platform/Log.h"
#include "platform/SqliteDatabase.h"

#include <cmath>
#include <limits>
#include <vector>

namespace nibbora {

namespace {

// A missing key and a value of another type both give nullptr, which is how the getters come to
// return the default.
template <typename T, typename Map> const T* Find(const Map& values, std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

SqliteDatabase::Value ToStored(const PrefsStore::Value& value) {
    struct Convert {
        SqliteDatabase::Value operator()(int32_t v) const { return static_cast<int64_t>(v); }
        // Every float fits a double exactly, so a finite value reads back unchanged after Load
        // narrows it.
        SqliteDatabase::Value operator()(float v) const { return static_cast<double>(v); }
        SqliteDatabase::Value operator()(const std::string& v) const { return v; }
    };
    return std::visit(Convert{}, value);
}

} // namespace

PrefsStore::PrefsStore(const std::filesystem::path& profileDir)
    : filePath(profileDir / fileName), database(std::make_unique<SqliteDatabase>(filePath)) {
    // Loaded values are not marked dirty, so a Save right after opening writes nothing.
    Load();
}

PrefsStore::~PrefsStore() = default;

void PrefsStore::Load() {
    for (SqliteDatabase::Row& row : database->LoadRows()) {
        if (const auto* integer = std::get_if<int64_t>(&row.value)) {
            if (*integer < std::numeric_limits<int32_t>::min() ||
                *integer > std::numeric_limits<int32_t>::max()) {
                Log::Warn("Store {}: skipped key \"{}\": integer out of range", filePath.string(), row.key);
                continue;
            }
            values.emplace(std::move(row.key), static_cast<int32_t>(*integer));
        } else if (const auto* real = std::get_if<double>(&row.value)) {
            // A finite double beyond float's range (an edited file) has no float to become.
            if (std::isfinite(*real) && std::abs(*real) > std::numeric_limits<float>::max()) {
                Log::Warn("Store {}: skipped key \"{}\": number out of range", filePath.string(), row.key);
                continue;
            }
            // Infinity passes the check above and stays infinity as a float.
            values.emplace(std::move(row.key), static_cast<float>(*real));
        } else if (auto* text = std::get_if<std::string>(&row.value)) {
            values.emplace(std::move(row.key), std::move(*text));
        } else {
            Log::Warn("Store {}: skipped key \"{}\": binary value", filePath.string(), row.key);
        }
    }
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const int32_t* value = Find<int32_t>(values, key);
    return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(values, key);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(values, key);
    return value ? *value : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    Put(key, value);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL, so it would silently read back as the default next run.
    if (std::isnan(value)) {
        Log::Warn("Store {}: refused NaN for key \"{}\"", filePath.string(), key);
        return;
    }
    Put(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void PrefsStore::Put(std::string_view key, Value value) {
    const auto it = values.find(key);
    if (it == values.end())
        values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // Marked even when the value is unchanged. The set holds a key once, so ten Sets before a Save
    // make one change carrying the last value.
    dirtyKeys.emplace(key);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end())
        return;
    values.erase(it);
    // The key must stay dirty after leaving the map, since that combination is what Save turns
    // into a deletion.
    dirtyKeys.emplace(key);
}

void PrefsStore::DeleteAll() {
    values.clear();
    // The clear covers earlier changes, so only keys touched afterwards need entries. DeleteAll
    // followed by SetInt("a", 1) leaves the flag and one dirty key.
    dirtyKeys.clear();
    clearPending = true;
}

bool PrefsStore::Save() {
    // With nothing pending the result is true even when the database is not open.
    if (dirtyKeys.empty() && !clearPending)
        return true;
    if (!database->IsOpen()) {
        // The warning appears once per store, but each such Save returns false and keeps its
        // changes pending.
        if (!reportedMemoryOnly)
            Log::Warn("Store {} is in memory only this run; changes are not written", filePath.string());
        reportedMemoryOnly = true;
        return false;
    }
    std::vector<SqliteDatabase::Change> changes;
    changes.reserve(dirtyKeys.size());
    for (const std::string& key : dirtyKeys) {
        const auto it = values.find(key);
        if (it == values.end())
            changes.push_back({key, std::nullopt});
        else
            changes.push_back({key, ToStored(it->second)});
    }
    // Returning before the resets below keeps the flag and the keys, so the next Save tries the
    // whole set again.
    if (!database->Commit(clearPending, changes))
        return false;
    dirtyKeys.clear();
    clearPending = false;
    return true;
}

bool PrefsStore::IsPersistent() const {
    return database->IsWritable();
}

SqliteDatabase::WriteProblem PrefsStore::Problem() const {
    return database->Problem();
}

} // namespace nibbora
