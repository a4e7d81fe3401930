#include "platform/sdl/AtlasCache.h"

#include <SDL.h>
#include <sodium.h>
#include <unistd.h>
#include <zstd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace nibbora::AtlasCache {
namespace {

// Index: [SECTION] Format, Key, Load, Save

// [SECTION] Format
// "NBATLAS" 0, format, key, page count, then per page width, height and packed size, then the
// failures, then the packed pages in order. Each packed page carries its own checksum of the
// pixels (zstd's content checksum), checked as it is unpacked.
constexpr char kMagic[8] = {'N', 'B', 'A', 'T', 'L', 'A', 'S', '\0'};
// Raised whenever the layout of the file or of the pages changes.
constexpr uint32_t kFormat = 2;
// Fast packing: the pages are mostly transparent, and a start must not wait on the packer.
constexpr int kPackLevel = 1;
// Far above any real page set, so that a damaged count cannot make us allocate wildly.
constexpr uint32_t kMaxPages = 256;
constexpr uint32_t kMaxFailures = 100000;
constexpr uint32_t kMaxText = 4096;

struct PageHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t packedSize = 0;
};

size_t PixelBytes(const SDL_Surface* page) {
    return static_cast<size_t>(page->w) * static_cast<size_t>(page->h) * 4u;
}

// The pages the atlas makes have no row padding; anything else is not cached.
bool IsTight(const SDL_Surface* page) {
    return page && page->format->format == SDL_PIXELFORMAT_ARGB8888 && page->pitch == page->w * 4;
}

// Packs with the content checksum on, so that unpacking proves the pixels are the ones written.
size_t Pack(std::string& out, const void* pixels, size_t size) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (!context)
        return static_cast<size_t>(-1);
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kPackLevel);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    out.assign(ZSTD_compressBound(size), '\0');
    const size_t n = ZSTD_compress2(context, out.data(), out.size(), pixels, size);
    ZSTD_freeCCtx(context);
    if (!ZSTD_isError(n))
        out.resize(n);
    return n;
}

// A packed page must unpack to exactly its pixels and say it has a checksum (which zstd checks).
bool Unpack(void* pixels, size_t size, const std::string& packed) {
    // The frame header descriptor follows the 4-byte magic; its bit 2 is the checksum flag.
    constexpr uint8_t kChecksumFlag = 0x04;
    if (packed.size() < 5 || (static_cast<uint8_t>(packed[4]) & kChecksumFlag) == 0)
        return false;
    const size_t n = ZSTD_decompress(pixels, size, packed.data(), packed.size());
    return !ZSTD_isError(n) && n == size;
}

template <typename T> void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class Reader {
public:
    explicit Reader(std::ifstream& in) : in(in) {}
    template <typename T> bool Get(T& value) {
        return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
    }
    bool GetBytes(std::string& out, size_t size) {
        out.resize(size);
        return size == 0 || static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
    }

private:
    std::ifstream& in;
};

} // namespace

std::filesystem::path DefaultDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "nibbora";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "nibbora";
    return {};
}

// [SECTION] Key

Key MakeKey(const SpriteManifest& manifest, float rasterScale, int pageSize, int padding) {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof(Key));
    const auto mix = [&](const void* data, size_t size) {
        crypto_generichash_update(&state, static_cast<const unsigned char*>(data), size);
    };
    const auto mixText = [&](const std::string& text) {
        const uint64_t size = text.size();
        mix(&size, sizeof size);
        mix(text.data(), text.size());
    };
    mixText("nibbora-atlas");
    mixText(NIBBORA_VERSION);
    mix(&kFormat, sizeof kFormat);
    const uint32_t scaleBits = std::bit_cast<uint32_t>(rasterScale);
    mix(&scaleBits, sizeof scaleBits);
    mix(&pageSize, sizeof pageSize);
    mix(&padding, sizeof padding);
    for (const SpriteInfo& sprite : manifest.sprites) {
        mixText(sprite.name);
        mixText(sprite.file);
        mix(&sprite.width, sizeof sprite.width);
        mix(&sprite.height, sizeof sprite.height);
        // The pictures themselves: an edited SVG must never be drawn from an old raster.
        std::ifstream in(manifest.directory / sprite.file, std::ios::binary);
        if (!in) {
            mixText("\x01missing");
            continue;
        }
        mixText(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    Key key{};
    crypto_generichash_final(&state, key.data(), key.size());
    return key;
}

std::filesystem::path FileFor(const std::filesystem::path& directory, const Key& key) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "atlas-";
    for (size_t i = 0; i < 12; ++i) {
        name += kHex[key[i] >> 4];
        name += kHex[key[i] & 15];
    }
    return directory / (name + ".bin");
}

// [SECTION] Load

bool Load(const std::filesystem::path& file, const Key& key, const std::vector<SDL_Surface*>& pages,
          Failures& failures, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "no cached atlas";
        return false;
    }
    Reader read(in);
    char magic[sizeof kMagic];
    uint32_t format = 0;
    Key storedKey{};
    uint32_t pageCount = 0;
    if (!read.Get(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !read.Get(format) ||
        format != kFormat) {
        why = "not a cached atlas of this format";
        return false;
    }
    if (!read.Get(storedKey) || storedKey != key) {
        why = "cached atlas of other art";
        return false;
    }
    if (!read.Get(pageCount) || pageCount > kMaxPages || pageCount != pages.size()) {
        why = "cached atlas has another page count";
        return false;
    }
    std::vector<PageHeader> headers(pageCount);
    for (size_t i = 0; i < pageCount; ++i) {
        PageHeader& h = headers[i];
        if (!read.Get(h.width) || !read.Get(h.height) || !read.Get(h.packedSize)) {
            why = "cached atlas is truncated";
            return false;
        }
        if (!IsTight(pages[i]) || h.width != static_cast<uint32_t>(pages[i]->w) ||
            h.height != static_cast<uint32_t>(pages[i]->h) || h.packedSize > ZSTD_compressBound(PixelBytes(pages[i]))) {
            why = "cached atlas page " + std::to_string(i) + " has another size";
            return false;
        }
    }
    uint32_t failureCount = 0;
    if (!read.Get(failureCount) || failureCount > kMaxFailures) {
        why = "cached atlas is damaged";
        return false;
    }
    Failures loaded;
    for (uint32_t i = 0; i < failureCount; ++i) {
        uint32_t index = 0;
        uint32_t size = 0;
        std::string text;
        if (!read.Get(index) || !read.Get(size) || size > kMaxText || !read.GetBytes(text, size)) {
            why = "cached atlas is truncated";
            return false;
        }
        loaded.emplace_back(index, std::move(text));
    }
    std::vector<std::string> packed(pageCount);
    for (size_t i = 0; i < pageCount; ++i) {
        if (!read.GetBytes(packed[i], headers[i].packedSize)) {
            why = "cached atlas is truncated";
            return false;
        }
    }
    // The pages unpack side by side: a warm start waits for the slowest page only.
    std::vector<char> good(pageCount, 0);
    std::vector<std::thread> unpackers;
    for (size_t i = 0; i < pageCount; ++i) {
        unpackers.emplace_back([&, i] {
            good[i] = Unpack(pages[i]->pixels, PixelBytes(pages[i]), packed[i]) ? 1 : 0;
        });
    }
    for (std::thread& unpacker : unpackers)
        unpacker.join();
    for (size_t i = 0; i < pageCount; ++i) {
        if (!good[i]) {
            why = "cached atlas page " + std::to_string(i) + " is damaged";
            return false;
        }
    }
    failures = std::move(loaded);
    return true;
}

// [SECTION] Save

bool Save(const std::filesystem::path& file, const Key& key, const std::vector<SDL_Surface*>& pages,
          const Failures& failures, std::string& why) {
    std::string head;
    head.append(kMagic, sizeof kMagic);
    Put(head, kFormat);
    Put(head, key);
    Put(head, static_cast<uint32_t>(pages.size()));
    std::vector<std::string> packedPages;
    for (const SDL_Surface* page : pages) {
        if (!IsTight(page)) {
            why = "an atlas page has row padding";
            return false;
        }
        std::string packed;
        const size_t n = Pack(packed, page->pixels, PixelBytes(page));
        if (ZSTD_isError(n)) {
            why = std::string("packing an atlas page failed: ") + ZSTD_getErrorName(n);
            return false;
        }
        Put(head, static_cast<uint32_t>(page->w));
        Put(head, static_cast<uint32_t>(page->h));
        Put(head, static_cast<uint64_t>(n));
        packedPages.push_back(std::move(packed));
    }
    Put(head, static_cast<uint32_t>(failures.size()));
    for (const auto& [index, text] : failures) {
        const std::string kept = text.substr(0, kMaxText);
        Put(head, index);
        Put(head, static_cast<uint32_t>(kept.size()));
        head += kept;
    }

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // A name no other writer uses: this process and a random part.
    std::random_device random;
    const std::filesystem::path temporary =
        file.parent_path() /
        ("." + file.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(random()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        for (const std::string& packed : packedPages)
            out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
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
        why = "cannot rename the cached atlas into " + file.string();
        return false;
    }
    return true;
}

} // namespace nibbora::AtlasCache
