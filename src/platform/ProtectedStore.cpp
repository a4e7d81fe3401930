/*
 * Keeps integers in memory and mirrors them to an SQLite file, each encrypted on its own. Opening
 * runs in a fixed order: libsodium starts, the key comes from the environment or the key file, and
 * after that the database is created and its rows are decrypted. If an earlier step fails, the
 * database stays null and the store goes on in memory. Setting and deleting change the map and
 * note the name in dirtyKeys; Save turns those names into sealed values or deletions and commits
 * them together. The names are cleared after a successful commit, so a failed one can be retried.
 */
#include "platform/ProtectedStore.h"

#include "platform/Log.h"
#include "platform/SqliteDatabase.h"

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Index
// [SECTION] Key material
// [SECTION] Sealing
// [SECTION] The store

namespace nibbora {
namespace fs = std::filesystem;

// Passed around by unique_ptr, so handing the key on moves a pointer and leaves no second copy of
// the bytes to wipe.
struct StoreKeyMaterial {
    unsigned char bytes[ProtectedStore::keyBytes] = {};
    // The optimiser may drop a plain memset on memory about to be freed; sodium_memzero is made to
    // survive that.
    ~StoreKeyMaterial() { sodium_memzero(bytes, sizeof bytes); }
};

namespace {

using KeyPointer = std::unique_ptr<StoreKeyMaterial>;

// The header gives the size as a plain number so that it need not include sodium.h; this ties the
// two together.
static_assert(ProtectedStore::keyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// [SECTION] Key material

bool SodiumReady() {
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure. The
    // static runs it once and keeps the answer for later stores.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string SystemError(int error) {
    return std::strerror(error);
}

// Decodes the key from text and returns null, with a reason in error, unless the whole string is
// used.
KeyPointer KeyFromVariable(const char* hex, std::string& error) {
    const size_t length = std::strlen(hex);
    auto key = std::make_unique<StoreKeyMaterial>();
    size_t decoded = 0;
    const char* end = nullptr;
    // sodium_hex2bin stops at the first character that is not hexadecimal and can still return 0,
    // so the byte count and the end pointer are checked too. With 64 characters and a "g" at index
    // 10, it decodes 5 bytes and stops at hex + 10, and the key is refused.
    const bool valid =
        length == 2 * ProtectedStore::keyBytes &&
        sodium_hex2bin(key->bytes, ProtectedStore::keyBytes, hex, length, nullptr, &decoded, &end) == 0 &&
        decoded == ProtectedStore::keyBytes && end == hex + length;
    if (!valid) {
        // Only the length is reported: the value itself is secret even when malformed.
        error = fmt::format(
            "{} must be {} hexadecimal characters ({} bytes of key material); it has {} characters "
            "or characters that are not hexadecimal",
            ProtectedStore::keyVariable, 2 * ProtectedStore::keyBytes, ProtectedStore::keyBytes, length);
        return nullptr;
    }
    return key;
}

// One read may return less than asked: if 20 of 32 bytes arrive, the next call asks for 12 at
// offset 20. End of file before size bytes counts as failure, so a key is never accepted half
// filled.
bool ReadAll(int fd, unsigned char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Continues after a short write in the same way; true means that the system took every byte, not
// that they are on disk, which is why the caller runs fsync afterwards.
bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Owns one descriptor and closes it on every return path. A negative number from a failed open is
// allowed and is not closed. Copying is barred because two owners would close the same number
// twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0)
            close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

// Opens first and then examines the descriptor with fstat, so the checks and the read concern the
// same file even if the name is replaced meanwhile. The reasons start with "it" because the caller
// puts them after the file name.
KeyPointer ReadKeyFile(const fs::path& file, std::string& error) {
    // O_NOFOLLOW refuses a link even if one replaced the file after any earlier check;
    // O_NONBLOCK keeps a FIFO planted under the name from hanging the start.
    FileDescriptor fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        error = errno == ELOOP ? std::string("it is a symbolic link") : SystemError(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) {
        error = SystemError(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        return nullptr;
    }
    if (info.st_uid != geteuid()) {
        error = "it belongs to another user";
        return nullptr;
    }
    // The mask covers the group and other bits: 0640 & 077 is 040 and is refused, while 0600 and
    // 0400 both give 0 and pass.
    if ((info.st_mode & 077) != 0) {
        error = fmt::format("group or others may use it (mode {:04o}, expected 0600)", info.st_mode & 07777);
        return nullptr;
    }
    if (info.st_size != static_cast<off_t>(ProtectedStore::keyBytes)) {
        error = fmt::format("it holds {} bytes instead of {}", info.st_size, ProtectedStore::keyBytes);
        return nullptr;
    }
    auto key = std::make_unique<StoreKeyMaterial>();
    if (!ReadAll(fd.Get(), key->bytes, ProtectedStore::keyBytes)) {
        error = "it could not be read in full";
        return nullptr;
    }
    return key;
}

// Flushes the directory entry, since fsync on a file need not make its new name survive a power
// loss. A failure is ignored: the key file is already usable in this run.
void SyncDirectory(const fs::path& dir) {
    FileDescriptor fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        fsync(fd.Get());
}

// The key is written to a private temporary file and published with link(), which never
// replaces an existing name: a crash mid-write cannot leave a short key file behind, and when
// two instances race, the one that links second reads the winner's key.
KeyPointer CreateKeyFile(const fs::path& file, std::string& error) {
    // The temporary file sits beside the final one because link cannot cross file systems.
    // IsLeftoverKeyFile parses this name, so the two patterns must change together.
    const fs::path temporary = file.parent_path() / fmt::format(".{}.{}-{:08x}", file.filename().string(),
                                                                getpid(), randombytes_random());
    auto key = std::make_unique<StoreKeyMaterial>();
    randombytes_buf(key->bytes, ProtectedStore::keyBytes);
    {
        // O_EXCL makes an existing name an error, so another instance's temporary file is never
        // written over. The inner scope closes the descriptor before the file is published.
        FileDescriptor fd(
            open(temporary.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600));
        if (fd.Get() < 0) {
            error = fmt::format("it could not be created: {}", SystemError(errno));
            return nullptr;
        }
        // The umask may only have taken bits away, but the owner must be able to read it back.
        const bool written = fchmod(fd.Get(), 0600) == 0 &&
                             WriteAll(fd.Get(), key->bytes, ProtectedStore::keyBytes) && fsync(fd.Get()) == 0;
        if (!written) {
            // The message is built before unlink, which may change errno.
            error = fmt::format("it could not be written: {}", SystemError(errno));
            unlink(temporary.c_str());
            return nullptr;
        }
    }
    const int linked = link(temporary.c_str(), file.c_str());
    // Kept for the same reason: the unlink that follows runs whether or not the link was made.
    const int linkError = errno;
    unlink(temporary.c_str());
    if (linked != 0) {
        // Another instance published first. The key generated here is dropped and wiped, and the
        // one on disk is used, so both seal with the same bytes.
        if (linkError == EEXIST)
            return ReadKeyFile(file, error);
        error = fmt::format("it could not be created: {}", SystemError(linkError));
        return nullptr;
    }
    SyncDirectory(file.parent_path());
    Log::Info("Created the protected store key file {}", file.string());
    return key;
}

// A temporary key file is linked and unlinked within one start; one still there is what a kill
// in between left, and it holds key material. Names: ".store.key.<pid>-<8 hex digits>".
bool IsLeftoverKeyFile(const std::string& name, const fs::path& file) {
    const std::string prefix = fmt::format(".{}.", ProtectedStore::keyFileName);
    if (name.rfind(prefix, 0) != 0)
        return false;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    // For "4321-0a1b2c3d" the dash is at 4 and 13 - 4 - 1 leaves the 8 digits required. A dash at
    // 0 would leave no process number for std::stol to convert.
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 8)
        return false;
    const std::string pidText = rest.substr(0, dash);
    // Nine digits reach at most 999999999, which fits a 32-bit pid_t, so the conversion below
    // cannot overflow.
    if (pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos ||
        rest.find_first_not_of("0123456789abcdef", dash + 1) != std::string::npos)
        return false;
    // lstat looks at the entry itself, so a symbolic link with a matching name is left alone.
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // A writer still alive may be about to link it: its file is young and its process running.
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    // Signal 0 delivers nothing and just tests whether the process exists. ESRCH means that it
    // does not; EPERM means that it does but belongs to someone else, so the file stays.
    const bool writerGone = pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
    // Process numbers are reused, so a live process with this number need not be the writer. After
    // more than 60 seconds the file counts as left over whatever kill reported.
    const bool old = std::time(nullptr) - info.st_mtime > 60;
    return writerGone || old;
}

void RemoveLeftoverKeyFiles(const fs::path& profileDir) {
    std::error_code ec;
    // The error_code overloads end the loop on a failed open or step instead of throwing, so an
    // unreadable directory does not stop the store from opening.
    for (fs::directory_iterator it(profileDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsLeftoverKeyFile(name, it->path()))
            continue;
        if (unlink(it->path().c_str()) == 0)
            Log::Info("Removed {}, a temporary key file left by an interrupted start", it->path().string());
        else
            Log::Warn("Could not remove {}, a temporary key file left by an interrupted start: {}",
                      it->path().string(), SystemError(errno));
    }
}

// Leftovers are cleared first, even when the variable supplies the key, because they hold key
// material either way.
KeyPointer LoadKeyMaterial(const fs::path& profileDir) {
    RemoveLeftoverKeyFiles(profileDir);
    std::string error;
    // A variable that is set but malformed ends in null and does not fall back to the key file,
    // which could seal values with a key the user did not choose.
    if (const char* hex = std::getenv(ProtectedStore::keyVariable); hex && *hex) {
        KeyPointer key = KeyFromVariable(hex, error);
        if (!key)
            Log::Error(
                "Protected store key refused: {}. Protected values are kept in memory only for this run; "
                "the store file is left untouched",
                error);
        return key;
    }
    const fs::path file = profileDir / ProtectedStore::keyFileName;
    // lstat also finds a dangling link, which ReadKeyFile then refuses. A new key is made just for
    // ENOENT; after another error an existing key might be there, unseen.
    struct stat info {};
    KeyPointer key;
    if (lstat(file.c_str(), &info) == 0)
        key = ReadKeyFile(file, error);
    else if (errno == ENOENT)
        key = CreateKeyFile(file, error);
    else
        error = SystemError(errno);
    if (!key)
        Log::Error(
            "Protected store key file {} refused: {}. Fix it (it must be a 32-byte file of yours with mode "
            "0600) or set {}; protected values are kept in memory only for this run and the store file is "
            "left untouched",
            file.string(), error, ProtectedStore::keyVariable);
    return key;
}

// [SECTION] Sealing

// Plain form of a sealed value: a format byte, then the integer in little-endian order. The
// format byte leaves room for other value types without a new file.
constexpr unsigned char formatInt32 = 1;
constexpr size_t plainBytes = 5;
constexpr size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// 24 bytes of nonce, 5 of plain form and 16 of authentication tag make 45 for each value.
constexpr size_t sealedBytes = nonceBytes + plainBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Lays out the nonce first, then the ciphertext with its tag. The name is authenticated but not
// stored in the result, so Open must be given the same name.
std::vector<unsigned char> Seal(const StoreKeyMaterial& key, std::string_view name, int32_t value) {
    unsigned char plain[plainBytes] = {formatInt32};
    // Shifting the unsigned form gives defined bytes for negative values too: 1000 becomes E8 03
    // 00 00 and -2 becomes FE FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        plain[1 + i] = static_cast<unsigned char>(bits >> (8 * i));
    std::vector<unsigned char> sealed(sealedBytes);
    randombytes_buf(sealed.data(), nonceBytes);
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + nonceBytes, &cipherLength, plain, plainBytes,
                                               reinterpret_cast<const unsigned char*>(name.data()),
                                               name.size(), nullptr, sealed.data(), key.bytes);
    sodium_memzero(plain, sizeof plain);
    return sealed;
}

// Reverses Seal, and returns nothing for a wrong length, a failed tag or an unknown format byte.
// The caller cannot tell these apart.
std::optional<int32_t> Open(const StoreKeyMaterial& key, std::string_view name,
                            const std::vector<unsigned char>& sealed) {
    // The exact length has to be checked first: a blob shorter than the nonce would make the
    // subtraction below wrap around, and a longer one could overrun plain.
    if (sealed.size() != sealedBytes)
        return std::nullopt;
    unsigned char plain[plainBytes] = {};
    unsigned long long plainLength = 0;
    const bool opened =
        crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain, &plainLength, nullptr, sealed.data() + nonceBytes, sealed.size() - nonceBytes,
            reinterpret_cast<const unsigned char*>(name.data()), name.size(), sealed.data(), key.bytes) == 0;
    std::optional<int32_t> value;
    if (opened && plainLength == plainBytes && plain[0] == formatInt32) {
        uint32_t bits = 0;
        for (size_t i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(plain[1 + i]) << (8 * i);
        value = static_cast<int32_t>(bits);
    }
    // Reached whether or not the value opened, so the plain bytes do not stay on the stack.
    sodium_memzero(plain, sizeof plain);
    return value;
}

} // namespace

// [SECTION] The store

ProtectedStore::ProtectedStore(const fs::path& profileDir) : filePath(profileDir / fileName) {
    // Has to come before any key work, since creating a key file draws random bytes from
    // libsodium.
    if (!SodiumReady()) {
        Log::Error("libsodium could not start; protected values are kept in memory only for this run");
        return;
    }
    key = LoadKeyMaterial(profileDir);
    if (!key)
        return;
    database = std::make_unique<SqliteDatabase>(filePath);
    Load();
}

// Defined here because unique_ptr needs the complete StoreKeyMaterial to destroy it, and the
// header just declares that type.
ProtectedStore::~ProtectedStore() = default;

// Sorts the rows into opened and failed first and judges the key afterwards, because the key-check
// record may turn up after other rows.
void ProtectedStore::Load() {
    // The key-check record tells a wrong key from altered values: it is sealed like any value.
    std::optional<bool> keyCheckOpens;
    std::vector<std::string> failed;
    size_t rows = 0;
    for (const SqliteDatabase::Row& row : database->LoadRows()) {
        // A row that does not hold a blob gives null here and is counted with the values that fail
        // to open.
        const auto* sealed = std::get_if<std::vector<unsigned char>>(&row.value);
        std::optional<int32_t> value = sealed ? Open(*key, row.key, *sealed) : std::nullopt;
        if (row.key == keyCheckName) {
            // An empty optional never equals the number, so a record that does not open gives
            // false; the outer optional stays empty when there is no such row.
            keyCheckOpens = value == keyCheckValue;
            continue;
        }
        ++rows;
        if (value)
            values.emplace(row.key, *value);
        else
            failed.push_back(row.key);
    }
    // A store written before the record existed: the key is right when any value opens.
    const bool wrongKey = keyCheckOpens ? !*keyCheckOpens : rows > 0 && values.empty();
    if (wrongKey) {
        values.clear();
        keyRefused = true;
        Log::Error("Protected store {} was sealed with other key material than this run's ({} or the key file "
                   "{} changed): gold, items and the ad-free setting read as their defaults and nothing is "
                   "written to it this run, so the saved values come back with the right key",
                   filePath.string(), keyVariable, keyFileName);
        // Returning here leaves unreadableKeys empty and keyCheckPending false; keyRefused alone
        // is what blocks Save.
        return;
    }
    keyCheckPending = !keyCheckOpens.has_value();
    for (std::string& name : failed) {
        Log::Error(
            "Protected store {}: the value of \"{}\" does not open (altered, copied from another key, or "
            "sealed with other key material); it reads as the default until it is written again",
            filePath.string(), name);
        unreadableKeys.insert(std::move(name));
    }
}

int32_t ProtectedStore::GetInt(std::string_view name, int32_t defaultValue) const {
    const auto it = values.find(name);
    return it == values.end() ? defaultValue : it->second;
}

// Marks the name dirty even when the value is unchanged, so the next save seals it again with a
// new nonce.
void ProtectedStore::SetInt(std::string_view name, int32_t value) {
    if (const auto it = values.find(name); it != values.end())
        it->second = value;
    else
        values.emplace(std::string(name), value);
    // The new value will replace the unreadable bytes, so the name no longer counts as failed.
    if (const auto it = unreadableKeys.find(name); it != unreadableKeys.end())
        unreadableKeys.erase(it);
    dirtyKeys.emplace(name);
}

bool ProtectedStore::HasKey(std::string_view name) const {
    return values.find(name) != values.end();
}

void ProtectedStore::DeleteKey(std::string_view name) {
    bool found = false;
    if (const auto it = values.find(name); it != values.end()) {
        values.erase(it);
        found = true;
    }
    if (const auto it = unreadableKeys.find(name); it != unreadableKeys.end()) {
        unreadableKeys.erase(it);
        found = true;
    }
    // Deleting an unknown name leaves nothing to save. A known one stays in dirtyKeys without an
    // entry in values, which Save reads as a deletion.
    if (found)
        dirtyKeys.emplace(name);
}

bool ProtectedStore::Save() {
    // The key-check record does not count as a change, so a new store gets it along with its first
    // real one.
    if (dirtyKeys.empty())
        return true;
    if (!IsPersistent()) {
        // The warning appears once per store, but each such call still returns false and keeps its
        // dirty names.
        if (!reportedMemoryOnly)
            Log::Warn("Protected store {} is {} this run; changes are not written", filePath.string(),
                      database && database->IsOpen() ? "read-only" : "in memory only");
        reportedMemoryOnly = true;
        return false;
    }
    std::vector<SqliteDatabase::Change> changes;
    changes.reserve(dirtyKeys.size() + 1);
    // The record goes into the same commit as the values, so later runs can check the key against
    // what was written with it.
    if (keyCheckPending)
        changes.push_back({keyCheckName, Seal(*key, keyCheckName, keyCheckValue)});
    for (const std::string& name : dirtyKeys) {
        const auto it = values.find(name);
        if (it == values.end())
            changes.push_back({name, std::nullopt});
        else
            changes.push_back({name, Seal(*key, name, it->second)});
    }
    // On failure dirtyKeys and keyCheckPending stay as they are, so the next call builds the same
    // changes again.
    if (!database->Commit(false, changes))
        return false;
    dirtyKeys.clear();
    keyCheckPending = false;
    return true;
}

bool ProtectedStore::IsPersistent() const {
    // The order matters: database is null when there is no key, and the tests stop before using
    // it.
    return key && database && database->IsWritable() && !keyRefused;
}

SqliteDatabase::WriteProblem ProtectedStore::Problem() const {
    // Without key material the file is never opened: that is told by IsPersistent() alone.
    return database ? database->Problem() : SqliteDatabase::WriteProblem::None;
}

} // namespace nibbora
