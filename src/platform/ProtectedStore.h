#pragma once
// The protected preference store: integer values under string keys, each sealed with
// XChaCha20-Poly1305 (libsodium) in protected.sqlite of the profile directory. The key name is
// the associated data, so a sealed value copied under another key does not open; every write
// seals with a fresh random nonce, stored in front of the ciphertext.
//
// Key material, read once at open:
//  - NIBBORA_STORE_KEY in the environment: 64 hexadecimal characters (32 bytes; empty counts as
//    unset); or else
//  - the key file store.key of the profile directory: 32 random bytes, created once with mode
//    0600. A key file that is a link, not a regular file, not ours, open to group or others, or
//    not 32 bytes long is refused.
// Without usable key material (refused file, bad variable) the store never touches its file:
// it works in memory for this run with every value at its default, logs one error saying how to
// fix it and IsPersistent() is false. The sealed values on disk stay intact for the next run.
// Key material that is well formed but not the store's (its key-check record does not open) is
// treated the same way: one error, defaults, nothing written, so a wrong key never re-seals a
// value. A store file that cannot be written (read-only place, full disk) is still read.
//
// Temporary key files left by a start killed while creating the key file are removed at open.
//
// A value that fails to open (tampered, copied, sealed with other key material) is logged by key
// name, reads as the default, and its sealed bytes stay in the file until that key is next
// written or deleted. Logs never hold key material or plain values.

#include "platform/SqliteDatabase.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace nibbora {

// 32 bytes of key material, wiped when destroyed; defined where it is used.
struct StoreKeyMaterial;

class ProtectedStore {
public:
    static constexpr const char* fileName = "protected.sqlite";
    static constexpr const char* keyFileName = "store.key";
    static constexpr const char* keyVariable = "NIBBORA_STORE_KEY";
    /// Bytes of key material: what XChaCha20-Poly1305 takes.
    static constexpr size_t keyBytes = 32;
    /// The row sealed with a known value at the first save: when it does not open, the key
    /// material is not the store's, and the store stays read-only for the run.
    static constexpr const char* keyCheckName = "_KeyCheck";
    static constexpr int32_t keyCheckValue = 0x4e42424b;

    /// Reads the key material and opens (or creates) fileName in profileDir, which must exist.
    explicit ProtectedStore(const std::filesystem::path& profileDir);
    /// Wipes the key material. Does not save.
    ~ProtectedStore();
    ProtectedStore(const ProtectedStore&) = delete;
    ProtectedStore& operator=(const ProtectedStore&) = delete;

    /// The value under key, or defaultValue when the key is absent or its value failed to open.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    /// Sets key in memory; it is sealed and written at the next Save().
    void SetInt(std::string_view key, int32_t value);
    /// True when key holds a value that opened.
    bool HasKey(std::string_view key) const;
    /// Removes key, including a value that failed to open, at the next Save().
    void DeleteKey(std::string_view key);

    /// Seals and commits every change since the last successful Save() in one transaction; true
    /// when the disk now matches memory. A failed save is logged and its changes stay pending.
    bool Save();

    /// Every key whose value opened, with its plain value, sorted by key.
    std::map<std::string, int32_t, std::less<>> AllValues() const { return values; }

    /// False when there is no usable key material, the key material is not the store's, or the
    /// file cannot be written: changes last for this run only.
    bool IsPersistent() const;
    /// True when the key-check record did not open: every value reads as its default.
    bool IsKeyRefused() const { return keyRefused; }
    /// Why the file cannot be written (read-only place, full disk), as the file reports it.
    SqliteDatabase::WriteProblem Problem() const;
    const std::filesystem::path& FilePath() const { return filePath; }

private:
    void Load();

    std::filesystem::path filePath;
    std::unique_ptr<StoreKeyMaterial> key;
    std::unique_ptr<SqliteDatabase> database;
    std::map<std::string, int32_t, std::less<>> values;
    // Keys whose stored bytes failed to open; left on disk until written or deleted.
    std::set<std::string, std::less<>> unreadableKeys;
    std::set<std::string, std::less<>> dirtyKeys;
    bool reportedMemoryOnly = false;
    bool keyRefused = false;
    // A store without the key-check record gets it with its next save.
    bool keyCheckPending = false;
};

} // namespace nibbora
