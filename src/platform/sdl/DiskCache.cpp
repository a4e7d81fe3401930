/*
 * Turns the inputs of a cached result into a file name, packs the result's bytes, and puts them on
 * disk in one step. MakeKey hashes what its caller feeds together with the build, FileFor makes a
 * name from part of that hash, and Pack and WriteAtomically produce and store the contents. Unpack
 * reverses Pack, but needs the unpacked size from its caller. ForgetOtherBuilds compares the same
 * build stamp with a mark kept in the directory, and clears files whose keys can no longer come
 * up.
 */
#include "platform/sdl/DiskCache.h"

#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>
#include <zstd.h>

namespace nibbora::DiskCache {
namespace {

// Fast packing: a start must not wait on the packer, and the data is mostly silence or
// transparency.
constexpr int kPackLevel = 1;

// The executable's size and modification time: a rebuilt game has its own caches.
std::string BuildStamp() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "unknown";
    const auto size = std::filesystem::file_size(exe, ec);
    const auto time = std::filesystem::last_write_time(exe, ec);
    // The time is a raw tick count of the file clock. It is compared for equality and never shown
    // as a date, so its epoch does not matter.
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

} // namespace

std::filesystem::path DefaultDirectory() {
    // A value that is empty or relative is passed over, since a relative one would move the cache
    // with the working directory. HOME is then tried under the same rule.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "nibbora";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "nibbora";
    return {};
}

Key MakeKey(std::string_view kind, const std::function<void(const KeyWriter&)>& feed) {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    // Taken once per process, at the first key, so the keys of one run agree even if the
    // executable is replaced on disk while it runs.
    static const std::string stamp = BuildStamp();
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof(Key));
    const KeyWriter write = [&](std::string_view bytes) {
        // The length goes in before the bytes, so the borders between pieces count: "ab" then "c"
        // hashes differently from "a" then "bc", though the joined bytes are the same.
        const uint64_t size = bytes.size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&size), sizeof size);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    // The kind is part of the hash, so two kinds of result fed with identical bytes still get
    // different keys. Changing the order of these writes changes every key.
    write(kind);
    write(NIBBORA_VERSION);
    write(stamp);
    feed(write);
    Key key{};
    crypto_generichash_final(&state, key.data(), key.size());
    return key;
}

std::filesystem::path FileFor(const std::filesystem::path& directory, std::string_view prefix,
                              const Key& key) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(prefix);
    name += '-';
    // Twelve of the 32 key bytes make the 24 digits, high half first: 0x3f becomes "3f". Keys that
    // agree in those twelve bytes share a file.
    for (size_t i = 0; i < 12; ++i) {
        name += kHex[key[i] >> 4];
        name += kHex[key[i] & 15];
    }
    return directory / (name + ".bin");
}

bool Pack(std::string& out, const void* data, size_t size) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (!context)
        return false;
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kPackLevel);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    // The bound is the largest size zstd can need for this input, so packing cannot run out of
    // room. The string is cut to the real length afterwards; on failure it holds no usable data.
    out.assign(ZSTD_compressBound(size), '\0');
    const size_t n = ZSTD_compress2(context, out.data(), out.size(), data, size);
    ZSTD_freeCCtx(context);
    if (ZSTD_isError(n))
        return false;
    out.resize(n);
    return true;
}

bool Unpack(void* out, size_t size, std::string_view packed) {
    // The frame header descriptor follows the 4-byte magic; its bit 2 is the checksum flag.
    constexpr uint8_t kChecksumFlag = 0x04;
    // zstd verifies a checksum only when the frame carries one, so a frame without it is refused
    // here. A descriptor of 0x24 passes (0x24 & 0x04 is 4), 0x20 does not. The length test comes
    // first because packed[4] is read.
    if (packed.size() < 5 || (static_cast<uint8_t>(packed[4]) & kChecksumFlag) == 0)
        return false;
    const size_t n = ZSTD_decompress(out, size, packed.data(), packed.size());
    // Data longer than `size` is a zstd error and shorter data fails the comparison. The output
    // may be partly written when this returns false.
    return !ZSTD_isError(n) && n == size;
}

void ForgetOtherBuilds(const std::filesystem::path& directory) {
    if (directory.empty()) {
        return;
    }
    const std::filesystem::path mark = directory / "build";
    const std::string current = std::string(NIBBORA_VERSION) + "\n" + BuildStamp() + "\n";
    {
        std::ifstream in(mark, std::ios::binary);
        // A missing mark reads as an empty string, which never equals the current one, so a
        // directory without a mark is swept too.
        const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (stored == current) {
            return;
        }
    }
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool ours = name.size() > 4 && name.ends_with(".bin") &&
                          (name.starts_with("atlas-") || name.starts_with("sprite-") || name.starts_with("audio-"));
        // Errors on a single entry have their own codes: `ec` ends the loop, so sharing it would
        // let one stubborn file stop the sweep.
        std::error_code kindError;
        if (ours && it->is_regular_file(kindError)) {
            std::error_code removeError;
            std::filesystem::remove(it->path(), removeError);
        }
    }
    // The mark is written after the sweep. A run cut short midway leaves the old mark, and the
    // next start sweeps again.
    std::string why;
    (void)WriteAtomically(mark, current, why);
}

bool WriteAtomically(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // A name no other writer uses: this process and a random part.
    std::random_device random;
    // The temporary sits beside its target because a rename is atomic only within one file system.
    // Its leading dot and its ending also keep it from matching the names ForgetOtherBuilds
    // removes.
    const std::filesystem::path temporary =
        file.parent_path() /
        ("." + file.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(random()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that an error in writing buffered bytes, such as a full
        // disk, is seen before the rename. The test also catches a file that never opened.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            why = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        why = "cannot rename into " + file.string();
        return false;
    }
    return true;
}

} // namespace nibbora::DiskCache
