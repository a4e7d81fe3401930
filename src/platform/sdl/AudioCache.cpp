/*
 * Stores all synthesised clips in one file: a table of names, loop flags and sample counts,
 * followed by the samples of every clip as one packed block. Saving joins the samples in clip
 * order, and loading uses the counts in the table to cut the unpacked stream apart again, so table
 * and block must agree exactly. The key comes from the clip descriptions and the output format,
 * and it is checked before the table is read. The caller's clips are replaced only after the whole
 * block has been verified.
 */
#include "platform/sdl/AudioCache.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <zstd.h>

namespace nibbora::AudioCache {
namespace {

// "NBAUDIO" 0, format, key, clip count, per clip its name, loop flag and sample count, then
// every clip's samples packed as one block with its checksum.
constexpr char kMagic[8] = {'N', 'B', 'A', 'U', 'D', 'I', 'O', '\0'};
// Written to the header and hashed into the key, so raising it changes both.
constexpr uint32_t kFormat = 1;
// Far above the real clip set, so that a damaged count cannot make us allocate wildly.
constexpr uint32_t kMaxClips = 10000;
constexpr uint32_t kMaxName = 256;
// Applies to one clip's sample count and to the sum over all clips. 2^30 samples of two bytes are
// 2 GiB.
constexpr uint64_t kMaxSamples = uint64_t{1} << 30;

template <typename T> void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies with memcpy because a field may start at an unaligned address. The view advances only on
// success.
template <typename T> bool Get(std::string_view& in, T& value) {
    if (in.size() < sizeof value)
        return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}

} // namespace

DiskCache::Key MakeKey(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no entries, and the key then
    // covers only the format, rate and channels.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same files the same key on each run.
    std::sort(files.begin(), files.end());
    return DiskCache::MakeKey("audio", [&](const DiskCache::KeyWriter& write) {
        write(std::string_view(reinterpret_cast<const char*>(&kFormat), sizeof kFormat));
        const int rate = Synth::SampleRate;
        const int channels = Synth::Channels;
        write(std::string_view(reinterpret_cast<const char*>(&rate), sizeof rate));
        write(std::string_view(reinterpret_cast<const char*>(&channels), sizeof channels));
        for (const std::filesystem::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            // Only the file name is hashed, so moving the folder keeps the key.
            write(file.filename().string());
            write(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        }
    });
}

std::filesystem::path FileFor(const std::filesystem::path& directory, const DiskCache::Key& key) {
    return DiskCache::FileFor(directory, "audio", key);
}

bool Load(const std::filesystem::path& file, const DiskCache::Key& key, std::vector<Synth::Pcm>& clips,
          std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "no cached sound";
        return false;
    }
    // `rest`, and later the decompressor's input, point into this string, so it must stay alive
    // and unchanged until unpacking ends.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string_view rest(bytes);
    char magic[sizeof kMagic];
    uint32_t format = 0;
    DiskCache::Key stored{};
    uint32_t count = 0;
    if (!Get(rest, magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !Get(rest, format) ||
        format != kFormat || !Get(rest, stored) || stored != key) {
        why = "cached sound of other clips or another format";
        return false;
    }
    if (!Get(rest, count) || count > kMaxClips) {
        why = "cached sound is damaged";
        return false;
    }
    std::vector<Synth::Pcm> loaded(count);
    uint64_t total = 0;
    for (Synth::Pcm& clip : loaded) {
        uint32_t nameSize = 0;
        uint8_t loop = 0;
        uint64_t samples = 0;
        if (!Get(rest, nameSize) || nameSize > kMaxName || rest.size() < nameSize) {
            why = "cached sound is truncated";
            return false;
        }
        clip.name.assign(rest.substr(0, nameSize));
        rest.remove_prefix(nameSize);
        if (!Get(rest, loop) || !Get(rest, samples) || samples > kMaxSamples) {
            why = "cached sound is truncated";
            return false;
        }
        clip.loop = loop != 0;
        // Sized now, because the decompressor writes straight into these vectors.
        clip.samples.resize(samples);
        total += samples;
    }
    uint64_t packedSize = 0;
    // The packed block must fill the rest of the file exactly, so both a cut file and extra bytes
    // are refused.
    if (!Get(rest, packedSize) || packedSize != rest.size() || total > kMaxSamples) {
        why = "cached sound is truncated";
        return false;
    }
    // Unpacked straight into the clips, one after the other: no copy of the whole sound coexists
    // with them. The frame's checksum is checked as it ends.
    ZSTD_DCtx* context = ZSTD_createDCtx();
    ZSTD_inBuffer input{rest.data(), rest.size(), 0};
    // Starts non-zero so that the closing loop also runs when there are no samples to unpack.
    // ZSTD_decompressStream returns 0 once a frame is complete and flushed.
    size_t left = 1;
    bool good = context != nullptr;
    // The context carries the stream across clips: with clips of 3 and 2 samples, the first 6
    // bytes go to one and the next 4 to the other. An empty clip skips the inner loop.
    for (size_t i = 0; good && i < loaded.size(); ++i) {
        std::vector<int16_t>& samples = loaded[i].samples;
        ZSTD_outBuffer output{samples.data(), samples.size() * sizeof(int16_t), 0};
        while (good && output.pos < output.size) {
            // A call that neither reads nor writes means the input ended too soon.
            const size_t wrote = output.pos, read = input.pos;
            left = ZSTD_decompressStream(context, &output, &input);
            good = !ZSTD_isError(left) && (output.pos > wrote || input.pos > read);
        }
    }
    // Nothing may follow the last clip, and the frame (with its checksum) must be complete.
    while (good && left != 0) {
        // Room for a single byte: if it gets filled, the block holds more samples than the table
        // promised.
        char spare = 0;
        ZSTD_outBuffer output{&spare, 1, 0};
        const size_t read = input.pos;
        left = ZSTD_decompressStream(context, &output, &input);
        good = !ZSTD_isError(left) && output.pos == 0 && (left == 0 || input.pos > read);
    }
    ZSTD_freeDCtx(context);
    // Also refuses bytes left over after the end of the frame.
    if (!good || input.pos != input.size) {
        why = "cached sound is damaged";
        return false;
    }
    clips = std::move(loaded);
    return true;
}

bool Save(const std::filesystem::path& file, const DiskCache::Key& key, const std::vector<Synth::Pcm>& clips,
          std::string& why) {
    std::string out;
    out.append(kMagic, sizeof kMagic);
    Put(out, kFormat);
    Put(out, key);
    Put(out, static_cast<uint32_t>(clips.size()));
    std::vector<int16_t> all;
    for (const Synth::Pcm& clip : clips) {
        // Cut to the length Load accepts; the stored size is that of the cut name.
        const std::string name = clip.name.substr(0, kMaxName);
        Put(out, static_cast<uint32_t>(name.size()));
        out += name;
        Put(out, static_cast<uint8_t>(clip.loop ? 1 : 0));
        Put(out, static_cast<uint64_t>(clip.samples.size()));
        all.insert(all.end(), clip.samples.begin(), clip.samples.end());
    }
    std::string packed;
    if (!DiskCache::Pack(packed, all.data(), all.size() * sizeof(int16_t))) {
        why = "packing the sound failed";
        return false;
    }
    Put(out, static_cast<uint64_t>(packed.size()));
    out += packed;
    return DiskCache::WriteAtomically(file, out, why);
}

} // namespace nibbora::AudioCache
