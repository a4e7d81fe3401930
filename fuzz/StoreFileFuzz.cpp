// libFuzzer target for the store loaders: a preference store and a protected store file made of
// the input, either as the raw bytes of the file or as rows of any key and any value written into
// a sound file. Opening must never crash, every key must read, and once a save says it worked the
// reopened store must hold what was written.

#include "platform/PrefsStore.h"
#include "platform/ProtectedStore.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

using namespace nibbora;
namespace fs = std::filesystem;

namespace {

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        // Memory-backed when the machine has it: every save syncs, and a disk makes that slow.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "nibbora-store-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

void ClearWorkDir() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(WorkDir(), ec))
        fs::remove_all(entry.path(), ec);
}

// Takes bytes from the front of the input.
struct Reader {
    std::string_view rest;
    size_t Byte() {
        if (rest.empty())
            return 0;
        const auto b = static_cast<unsigned char>(rest.front());
        rest.remove_prefix(1);
        return b;
    }
    std::string_view Take(size_t count) {
        const std::string_view part = rest.substr(0, count);
        rest.remove_prefix(part.size());
        return part;
    }
};

// Rows of any key, storage class and value, written with SQLite itself into a sound file.
void WriteRows(const fs::path& file, Reader& in) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
    for (int row = 0; row < 32 && !in.rest.empty(); ++row) {
        const std::string_view key = in.Take(in.Byte() % 24);
        const size_t kind = in.Byte() % 5;
        const std::string_view value = in.Take(in.Byte() % 48);
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int64_t number = 0;
        for (const char c : value.substr(0, 8))
            number = (number << 8) | static_cast<unsigned char>(c);
        switch (kind) {
        case 0: sqlite3_bind_int64(insert, 2, number); break;
        case 1: sqlite3_bind_double(insert, 2, static_cast<double>(number) / 7.0); break;
        case 2: sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
        case 3: sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
        default: sqlite3_bind_null(insert, 2); break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

template <typename Store> void ReadEveryKey(const Store& store) {
    for (const auto& [key, value] : store.AllValues()) {
        (void)value;
        if (!store.HasKey(key))
            std::abort();
        (void)store.GetInt(key, -1);
    }
}

void CheckPrefs(const fs::path& dir) {
    bool saved = false;
    {
        PrefsStore store(dir);
        ReadEveryKey(store);
        for (const auto& [key, value] : store.AllValues()) {
            (void)value;
            (void)store.GetFloat(key, -1.0f);
            (void)store.GetString(key, "none");
        }
        store.SetInt("Gold", 41);
        store.SetString("LastSaveTime", "12:34");
        saved = store.Save();
    }
    PrefsStore reopened(dir);
    ReadEveryKey(reopened);
    if (saved && (reopened.GetInt("Gold", 0) != 41 || reopened.GetString("LastSaveTime") != "12:34"))
        std::abort();
}

void CheckProtected(const fs::path& dir) {
    bool saved = false;
    {
        ProtectedStore store(dir);
        ReadEveryKey(store);
        store.SetInt("Gold", 140);
        saved = store.Save();
    }
    ProtectedStore reopened(dir);
    ReadEveryKey(reopened);
    if (saved && reopened.GetInt("Gold", 0) != 140)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(WorkDir(), ec);
    });
    setenv(ProtectedStore::keyVariable, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearWorkDir();
    Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
    const bool asRows = in.Byte() % 2 == 1;
    for (const char* name : {PrefsStore::fileName, ProtectedStore::fileName}) {
        const fs::path file = WorkDir() / name;
        if (asRows) {
            WriteRows(file, in);
        } else {
            std::ofstream out(file, std::ios::binary);
            out << in.rest;
        }
    }
    CheckPrefs(WorkDir());
    CheckProtected(WorkDir());
    return 0;
}
