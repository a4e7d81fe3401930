#pragma once
// What the caches under $XDG_CACHE_HOME/nibbora share: a key hashed from everything a cached
// result depends on, packing with a checksum that unpacking checks, and files that appear
// whole or not at all (written to a temporary name of their own, then renamed).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nibbora::DiskCache {

using Key = std::array<uint8_t, 32>;

/// $XDG_CACHE_HOME/nibbora (default ~/.cache/nibbora); empty when neither is set.
std::filesystem::path DefaultDirectory();

/// Feeds bytes into a key.
using KeyWriter = std::function<void(std::string_view bytes)>;
/// The key of what `feed` writes, together with the build (version, and the size and time of
/// the running executable, so that a rebuilt game never reads a cache of an older one).
Key MakeKey(std::string_view kind, const std::function<void(const KeyWriter&)>& feed);

/// "<prefix>-<24 hex digits of the key>.bin" in directory.
std::filesystem::path FileFor(const std::filesystem::path& directory, std::string_view prefix,
                              const Key& key);

/// Packs bytes with a content checksum; false when packing fails.
bool Pack(std::string& out, const void* data, size_t size);
/// Unpacks exactly `size` bytes that carry a good checksum; false otherwise.
bool Unpack(void* out, size_t size, std::string_view packed);

/// Every key names the build, so a cache written by another build is never read again: when
/// the directory's "build" mark names another build, its cache files (atlas-, sprite-, audio-
/// *.bin) are removed and the mark is rewritten. Other files are left alone.
void ForgetOtherBuilds(const std::filesystem::path& directory);

/// Writes the bytes to `file` atomically (a temporary of this process, then a rename). False
/// with the reason in `why`; nothing is left behind.
bool WriteAtomically(const std::filesystem::path& file, const std::string& bytes, std::string& why);

} // namespace nibbora::DiskCache
