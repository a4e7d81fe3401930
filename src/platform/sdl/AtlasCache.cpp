/*
 * Turns rasterised atlas pages, or one picture, into a single packed file and reads such a file
 * back into surfaces the caller has already allocated. A caller first hashes what the pixels
 * depend on into a key, derives the file path from it, and then hands the same key to loading or
 * saving. Loading walks the bytes in exactly the order saving put them down, so the two sides must
 * change together. Header values are compared with the caller's surfaces before any pixels are
 * unpacked. Nothing is kept between calls: the arguments and the file carry the whole state.
 */
#include "platform/sdl/AtlasCache.h"

#include "platform/sdl/DiskCache.h"

#include <SDL.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <zstd.h>

namespace nibbora::AtlasCache {
namespace {

// Index: [SECTION] Format, Key, Load, Save, Sprites

// [SECTION] Format
// "NBATLAS" 0, format, key, page count, then per page width, height and packed size, then the
// failures, then the packed pages in order. Each packed page carries its own checksum of the
// pixels (zstd's content checksum), checked as it is unpacked.
constexpr char kMagic[8] = {'N', 'B', 'A', 'T', 'L', 'A', 'S', '\0'};
// Raised whenever the layout of the file or of the pages changes.
constexpr uint32_t kFormat = 3;
// A sprite file: "NBSPRITE", format, key, width, height, packed size, the packed pixels.
constexpr char kSpriteMagic[8] = {'N', 'B', 'S', 'P', 'R', 'I', 'T', 'E'};
// Far above any real page set, so that a damaged count cannot make us allocate wildly.
constexpr uint32_t kMaxPages = 256;
// Limits for values read back from a file; a larger one is taken as damage.
constexpr uint32_t kMaxFailures = 100000;
// Save cuts each failure text to this many bytes, so a text it wrote stays within what Load
// accepts.
constexpr uint32_t kMaxText = 4096;

// What Load holds of a page until its packed bytes are read. It is filled field by field, in the
// order and widths Save writes.
struct PageHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t packedSize = 0;
};

// Both factors are widened before multiplying, so a large page cannot overflow int. A 2048 x 2048
// page gives 16,777,216 bytes. Callers test IsTight first, which also rules out a null page.
size_t PixelBytes(const SDL_Surface* page) {
    return static_cast<size_t>(page->w) * static_cast<size_t>(page->h) * 4u;
}

// The pages the atlas makes have no row padding; anything else is not cached.
bool IsTight(const SDL_Surface* page) {
    // Pixels are packed and unpacked as one block of width * height * 4 bytes, which holds only
    // without gaps between rows: a page 100 pixels wide needs a pitch of exactly 400.
    return page && page->format->format == SDL_PIXELFORMAT_ARGB8888 && page->pitch == page->w * 4;
}

// Appends the value's bytes as they lie in memory, in the machine's byte order. The argument's
// type sets the width in the file, so the casts at the calls are part of the format.
template <typename T> void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads fields one after another. Once a read fails the stream stays failed, so later non-empty
// reads fail too. The stream must outlive the reader.
class Reader {
public:
    explicit Reader(std::ifstream& in) : in(in) {}
    // A char array keeps its array type here, so one call reads a whole magic of eight bytes.
    template <typename T> bool Get(T& value) {
        return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
    }
    // The buffer is sized before anything is read, so callers must limit `size` first. Zero bytes
    // succeed without touching the stream.
    bool GetBytes(std::string& out, size_t size) {
        out.resize(size);
        return size == 0 || static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
    }

private:
    std::ifstream& in;
};

} // namespace

// [SECTION] Key

Key MakeKey(const SpriteManifest& manifest, float rasterScale, int pageSize, int padding, float canvasScale) {
    return DiskCache::MakeKey("atlas", [&](const DiskCache::KeyWriter& write) {
        // The view points into the argument. A temporary lives until the end of the full
        // expression, which covers the write call but would not cover a stored view.
        const auto bytesOf = [](const auto& value) {
            return std::string_view(reinterpret_cast<const char*>(&value), sizeof value);
        };
        write(bytesOf(kFormat));
        // The exact bits of the scale are hashed, so even the smallest difference in scale counts
        // as other art.
        write(bytesOf(std::bit_cast<uint32_t>(rasterScale)));
        write(bytesOf(std::bit_cast<uint32_t>(canvasScale)));
        write(bytesOf(pageSize));
        write(bytesOf(padding));
        // Manifest order goes into the key as well, which keeps the indexes in a stored failure
        // list pointing at the same sprites.
        for (const SpriteInfo& sprite : manifest.sprites) {
            write(sprite.name);
            write(sprite.file);
            write(bytesOf(sprite.width));
            write(bytesOf(sprite.height));
            // Pictures loaded on demand leave the pages, so they change the layout.
            write(sprite.onDemand ? "\x01" : "\x00");
            write(sprite.canvas ? "\x01" : "\x00");
            // The pictures themselves: an edited SVG must never be drawn from an old raster.
            std::ifstream in(manifest.directory / sprite.file, std::ios::binary);
            // A file that cannot be opened leaves a marker instead of its bytes, so the key
            // changes once the picture becomes readable.
            if (!in) {
                write("\x01missing");
                continue;
            }
            write(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        }
    });
}

std::filesystem::path FileFor(const std::filesystem::path& directory, const Key& key) {
    return DiskCache::FileFor(directory, "atlas", key);
}

// The pixel size stands in for the scale, so two scales that lead to the same width and height
// share one file. The sprite's name is not hashed. The format number is shared with the atlas, so
// raising it retires both kinds of file.
Key MakeSpriteKey(const SpriteManifest& manifest, const SpriteInfo& sprite, int width, int height) {
    return DiskCache::MakeKey("sprite", [&](const DiskCache::KeyWriter& write) {
        const auto bytesOf = [](const auto& value) {
            return std::string_view(reinterpret_cast<const char*>(&value), sizeof value);
        };
        write(bytesOf(kFormat));
        write(bytesOf(width));
        write(bytesOf(height));
        write(sprite.file);
        std::ifstream in(manifest.directory / sprite.file, std::ios::binary);
        if (!in) {
            write("\x01missing");
            return;
        }
        write(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    });
}

std::filesystem::path SpriteFileFor(const std::filesystem::path& directory, const Key& key) {
    return DiskCache::FileFor(directory, "sprite", key);
}

// [SECTION] Load

bool Load(const std::filesystem::path& file, const Key& key, const std::vector<SDL_Surface*>& pages,
          Failures& failures, std::string& why) {
    // The checks run from cheap to costly, and each size is checked before it drives an
    // allocation. `failures` is assigned only on success.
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
    // Magic and format come before the key, because the bytes after them have a known layout only
    // in this format.
    if (!read.Get(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !read.Get(format) ||
        format != kFormat) {
        why = "not a cached atlas of this format";
        return false;
    }
    if (!read.Get(storedKey) || storedKey != key) {
        why = "cached atlas of other art";
        return false;
    }
    // Equality with pages.size() is what lets the loops below index `pages` by the stored count.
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
        // IsTight must stay first: it guards the dereferences after it. ZSTD_compressBound is the
        // most that packing this many bytes can need, so a larger packed size means damage and is
        // refused before a buffer of that size is made.
        if (!IsTight(pages[i]) || h.width != static_cast<uint32_t>(pages[i]->w) ||
            h.height != static_cast<uint32_t>(pages[i]->h) ||
            h.packedSize > ZSTD_compressBound(PixelBytes(pages[i]))) {
            why = "cached atlas page " + std::to_string(i) + " has another size";
            return false;
        }
    }
    uint32_t failureCount = 0;
    if (!read.Get(failureCount) || failureCount > kMaxFailures) {
        why = "cached atlas is damaged";
        return false;
    }
    // Collected aside, so that a page found damaged later leaves the caller's list untouched.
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
    // All packed pages are read here in file order, so the threads below never share the stream.
    std::vector<std::string> packed(pageCount);
    for (size_t i = 0; i < pageCount; ++i) {
        if (!read.GetBytes(packed[i], headers[i].packedSize)) {
            why = "cached atlas is truncated";
            return false;
        }
    }
    // The pages unpack side by side: a warm start waits for the slowest page only.
    std::vector<char> good(pageCount, 0);
    // The flags are chars because vector<bool> packs neighbours into shared bytes, which threads
    // could not write independently.
    std::vector<std::thread> unpackers;
    for (size_t i = 0; i < pageCount; ++i) {
        // `i` is captured by value since the loop moves on while the thread runs. Each thread
        // writes only its own page and its own flag.
        unpackers.emplace_back([&, i] {
            good[i] = DiskCache::Unpack(pages[i]->pixels, PixelBytes(pages[i]), packed[i]) ? 1 : 0;
        });
    }
    // Every thread is joined before a flag is read or the function returns: they refer to locals
    // here, and destroying an unjoined std::thread ends the program.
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
    // The file is built in memory and written once at the end, so a page that cannot be packed
    // returns before the disk is touched.
    std::string head;
    head.append(kMagic, sizeof kMagic);
    Put(head, kFormat);
    Put(head, key);
    Put(head, static_cast<uint32_t>(pages.size()));
    // Packed sizes belong in the header, ahead of all pixel data, so the packed pages wait here
    // until the header is complete.
    std::vector<std::string> packedPages;
    for (const SDL_Surface* page : pages) {
        if (!IsTight(page)) {
            why = "an atlas page has row padding";
            return false;
        }
        std::string packed;
        if (!DiskCache::Pack(packed, page->pixels, PixelBytes(page))) {
            why = "packing an atlas page failed";
            return false;
        }
        Put(head, static_cast<uint32_t>(page->w));
        Put(head, static_cast<uint32_t>(page->h));
        Put(head, static_cast<uint64_t>(packed.size()));
        packedPages.push_back(std::move(packed));
    }
    Put(head, static_cast<uint32_t>(failures.size()));
    for (const auto& [index, text] : failures) {
        // A text of 5000 bytes is stored as its first 4096, and the stored size is that of the cut
        // text.
        const std::string kept = text.substr(0, kMaxText);
        Put(head, index);
        Put(head, static_cast<uint32_t>(kept.size()));
        head += kept;
    }

    for (const std::string& packed : packedPages)
        head += packed;
    return DiskCache::WriteAtomically(file, head, why);
}

// [SECTION] Sprites

bool LoadSprite(const std::filesystem::path& file, const Key& key, SDL_Surface* picture, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "not cached";
        return false;
    }
    Reader read(in);
    char magic[sizeof kSpriteMagic];
    uint32_t format = 0;
    Key storedKey{};
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t packedSize = 0;
    if (!read.Get(magic) || std::memcmp(magic, kSpriteMagic, sizeof kSpriteMagic) != 0 || !read.Get(format) ||
        format != kFormat || !read.Get(storedKey) || storedKey != key) {
        why = "cached picture of other art";
        return false;
    }
    // Evaluation runs left to right, so the three fields are read in file order before they are
    // compared with the picture.
    if (!IsTight(picture) || !read.Get(width) || !read.Get(height) || !read.Get(packedSize) ||
        width != static_cast<uint32_t>(picture->w) || height != static_cast<uint32_t>(picture->h) ||
        packedSize > ZSTD_compressBound(PixelBytes(picture))) {
        why = "cached picture has another size";
        return false;
    }
    std::string packed;
    if (!read.GetBytes(packed, packedSize) ||
        !DiskCache::Unpack(picture->pixels, PixelBytes(picture), packed)) {
        why = "cached picture is damaged";
        return false;
    }
    return true;
}

// With a single picture the packed size is known before the header is built, so header and pixels
// go into one string in the order LoadSprite reads them.
bool SaveSprite(const std::filesystem::path& file, const Key& key, const SDL_Surface* picture,
                std::string& why) {
    if (!IsTight(picture)) {
        why = "the picture has row padding";
        return false;
    }
    std::string packed;
    if (!DiskCache::Pack(packed, picture->pixels, PixelBytes(picture))) {
        why = "packing the picture failed";
        return false;
    }
    std::string bytes(kSpriteMagic, sizeof kSpriteMagic);
    Put(bytes, kFormat);
    Put(bytes, key);
    Put(bytes, static_cast<uint32_t>(picture->w));
    Put(bytes, static_cast<uint32_t>(picture->h));
    Put(bytes, static_cast<uint64_t>(packed.size()));
    bytes += packed;
    return DiskCache::WriteAtomically(file, bytes, why);
}

} // namespace nibbora::AtlasCache
