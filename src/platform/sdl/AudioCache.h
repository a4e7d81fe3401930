#pragma once
// The synthesised clips kept on disk between runs, so that a warm start skips the synthesiser.
// Keyed by the build and the bytes of every clip description of the folder; a file that is
// missing, stale or damaged answers false and the caller synthesises as if there were no cache.

#include "platform/Synth.h"
#include "platform/sdl/DiskCache.h"

#include <filesystem>
#include <string>
#include <vector>

namespace nibbora::AudioCache {

/// The key of the clips of `folder` (its *.json files, by name and bytes).
DiskCache::Key MakeKey(const std::filesystem::path& folder);
std::filesystem::path FileFor(const std::filesystem::path& directory, const DiskCache::Key& key);

/// The clips of the file, or false with the reason.
bool Load(const std::filesystem::path& file, const DiskCache::Key& key, std::vector<Synth::Pcm>& clips,
          std::string& why);
/// Writes the clips under the key, atomically.
bool Save(const std::filesystem::path& file, const DiskCache::Key& key, const std::vector<Synth::Pcm>& clips,
          std::string& why);

} // namespace nibbora::AudioCache
