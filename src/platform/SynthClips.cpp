// The clip text of the synthesiser: note names, the notes string, clip and track fields with the
// field path of every error, clip lengths, and the loading of a folder of clip files. The
// rendering of clips to PCM is in Synth.cpp.
//
// Index:
//   [SECTION] Notes           note names and the notes string
//   [SECTION] Reading clips   JSON to descriptions, with the field path of every error
//   [SECTION] Lengths
//   [SECTION] Folder loading
#include "platform/Log.h"
#include "platform/Synth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace nibbora::Synth {
namespace {

using nlohmann::json;

// Thrown by Fail and caught per clip in ParseClips, which adds the source and makes a ClipError of
// it. One bad field thus ends its whole clip but not the file's other clips.
struct FieldError {
    std::string field;
    std::string message;
};

// Being noreturn lets callers go on as if the check had passed, and lets ReadWave end without a
// return value. The exception is not a std::exception, so it needs its own catch clause.
[[noreturn]] void Fail(const std::string& field, const std::string& message) {
    throw FieldError{field, message};
}

// The root clip has an empty path, so its fields read "tempo" rather than ".tempo", while nested
// ones read "tracks[1].envelope.attack".
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

} // namespace

// [SECTION] Notes

float NoteFrequency(std::string_view name) {
    // The shortest note is a letter and one octave digit. Failure is 0, which is also the value
    // for white noise in Note::frequencies, so a caller must test the result before storing it.
    if (name.size() < 2)
        return 0.0f;
    static constexpr int letterSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    // Only the letter may be in either case: "bb3" is B flat, since the first b is the letter and
    // the second the accidental. A capital B after the letter is not an accidental.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G')
        return 0.0f;
    int semitone = letterSemitones[letter - 'A'];
    size_t i = 1;
    // Accidentals add up, so "C##4" is two semitones above C4.
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    // At least one and at most two octave digits must be left: "C" followed by "#" alone fails
    // here, and so does "C100".
    if (i >= name.size() || i + 2 < name.size())
        return 0.0f;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0.0f;
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative)
        octave = -octave;
    // MIDI numbering puts C-1 at 0 and A4 at 69. For "Bb3" the semitone is 11 - 1 = 10, so midi is
    // 12 * 4 + 10 = 58, eleven semitones below A4, which gives about 233 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

namespace {

// Accepts the text only when all of it is one finite number. The value of out may have changed
// even when this returns false.
bool ParseFloat(std::string_view text, float& out) {
    // Without this test, empty text would pass the end check below as 0, because strtof stops
    // where it started.
    if (text.empty())
        return false;
    // strtof needs a terminating zero, which a piece of a token does not have.
    std::string copy(text);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    // Stopping short of the end means trailing characters, as in "1.5x". The finite test turns
    // away "inf", "nan" and numbers too large for a float.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// One token of the notes string: PITCH[+PITCH...][:BEATS][@VELOCITY].
Note ParseNoteToken(std::string_view token, float defaultBeats, const std::string& field) {
    Note note;
    note.beats = defaultBeats;
    std::string_view pitches = token;
    const size_t at = token.find('@');
    if (at != std::string_view::npos) {
        if (!ParseFloat(token.substr(at + 1), note.velocity) || note.velocity < 0.0f || note.velocity > 1.0f)
            Fail(field, "bad velocity in \"" + std::string(token) + "\" (want 0..1)");
        pitches = token.substr(0, at);
    }
    const size_t colon = pitches.find(':');
    if (colon != std::string_view::npos) {
        if (!ParseFloat(pitches.substr(colon + 1), note.beats) || note.beats <= 0.0f || note.beats > 256.0f)
            Fail(field, "bad length in \"" + std::string(token) + "\" (want beats above 0)");
        pitches = pitches.substr(0, colon);
    }
    // A rest keeps its beats and has no frequencies, so the renderer plays nothing and still moves
    // on in time. This matches the whole pitch part only: an "r" inside a chord is an unknown
    // note.
    if (pitches == "r" || pitches == "-")
        return note;
    size_t begin = 0;
    // The test is <= so that an empty pitch is still looked at: "C4+" leaves begin at 3 with size
    // 3, and the empty piece fails as an unknown note. After the last pitch, begin is size + 1 and
    // the loop ends.
    while (begin <= pitches.size()) {
        const size_t plus = std::min(pitches.find('+', begin), pitches.size());
        const std::string_view pitch = pitches.substr(begin, plus - begin);
        float frequency = 0.0f;
        // This case comes first because 0 is a valid result here, while from NoteFrequency it
        // means failure.
        if (pitch == "x")
            frequency = 0.0f;
        else if (std::isdigit(static_cast<unsigned char>(pitch.empty() ? 'a' : pitch[0]))) {
            if (!ParseFloat(pitch, frequency) || frequency < 10.0f || frequency > 20000.0f)
                Fail(field, "bad frequency \"" + std::string(pitch) + "\" in \"" + std::string(token) + "\"");
        } else if ((frequency = NoteFrequency(pitch)) <= 0.0f)
            Fail(field, "unknown note \"" + std::string(pitch) + "\" in \"" + std::string(token) + "\"");
        note.frequencies.push_back(frequency);
        begin = plus + 1;
    }
    return note;
}

// Splits on any whitespace, so a bar mark counts as one only when it stands alone. A string of
// nothing but bars fails like an empty one, while a string of rests is accepted.
std::vector<Note> ParseNotes(const std::string& text, float defaultBeats, const std::string& field) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|")
            continue;
        notes.push_back(ParseNoteToken(token, defaultBeats, field));
    }
    if (notes.empty())
        Fail(field, "no notes");
    return notes;
}

// [SECTION] Reading clips

// Reads the fields of one JSON object, naming the full field path in every error and warning
// about keys it never read (a typo would otherwise silently fall back to a default).
class Fields {
public:
    // The object is held by reference and must outlive this reader; here it is part of the parsed
    // root in ParseClips. The body uses this->path because the parameter of that name has already
    // been moved from.
    Fields(const json& object, std::string path, std::string source)
        : object(object), path(std::move(path)), source(std::move(source)) {
        if (!object.is_object())
            Fail(this->path.empty() ? "(clip)" : this->path, "expected an object");
    }
    ~Fields() = default;
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // Asking does not mark the key as read; only Get does. A key that is tested but never fetched
    // is still reported by WarnUnread.
    bool Has(const char* key) const { return object.contains(key); }
    std::string Path(const char* key) const { return Join(path, key); }

    // Throws a JSON exception when the key is missing, so callers test Has first.
    const json& Get(const char* key) {
        used.insert(key);
        return object.at(key);
    }

    // The fallback is returned without a range check, so it may lie outside min..max. A key that
    // is present with null is an error, not a missing key.
    float Number(const char* key, float fallback, float min, float max) {
        if (!Has(key))
            return fallback;
        const json& value = Get(key);
        if (!value.is_number())
            Fail(Path(key), "expected a number");
        const float number = value.get<float>();
        // The limits are inclusive. A JSON number too large for a float turns infinite in the
        // conversion and is caught here.
        if (!std::isfinite(number) || number < min || number > max)
            Fail(Path(key), fmt::format("{} is outside {}..{}", value.dump(), min, max));
        return number;
    }

    bool Bool(const char* key, bool fallback) {
        if (!Has(key))
            return fallback;
        const json& value = Get(key);
        if (!value.is_boolean())
            Fail(Path(key), "expected true or false");
        return value.get<bool>();
    }

    std::string String(const char* key, const std::string& fallback) {
        if (!Has(key))
            return fallback;
        const json& value = Get(key);
        if (!value.is_string())
            Fail(Path(key), "expected a string");
        return value.get<std::string>();
    }

    // Call it after the last read of the object, or fields still to be read are reported as
    // unknown. It is a plain call rather than destructor work, so a clip that fails part way gives
    // no misleading warnings.
    void WarnUnread() const {
        for (const auto& [key, value] : object.items()) {
            if (!used.count(key))
                Log::Warn("{}: unknown field \"{}\" ignored", source, Join(path, key));
        }
    }

private:
    const json& object;
    std::string path;
    std::string source;
    std::set<std::string> used;
};

// The caller must have checked that "echo" is present. An empty object is enough to turn the echo
// on with these defaults; a delay of 0, which means no echo, cannot be given, but a mix of 0
// silences it.
Echo ReadEcho(Fields& parent, const std::string& source) {
    Fields fields(parent.Get("echo"), parent.Path("echo"), source);
    Echo echo;
    echo.delayBeats = fields.Number("delay", 0.5f, 0.01f, 16.0f);
    // Feedback stays below 1 so that the repeats die away and EchoTailSeconds divides by a
    // logarithm that is not zero.
    echo.feedback = fields.Number("feedback", 0.3f, 0.0f, 0.95f);
    echo.mix = fields.Number("mix", 0.3f, 0.0f, 1.0f);
    fields.WarnUnread();
    return echo;
}

Wave ReadWave(const std::string& name, const std::string& field) {
    static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                                         {"square", Wave::Square},
                                                         {"triangle", Wave::Triangle},
                                                         {"saw", Wave::Saw},
                                                         {"noise", Wave::Noise}};
    for (const auto& [text, wave] : waves) {
        if (name == text)
            return wave;
    }
    Fail(field, "unknown wave \"" + name + "\" (want sine, square, triangle, saw or noise)");
}

// Reads in an order that matters in one place: "beats" has to be known before the notes string is
// parsed. Any failure leaves by exception, so no half-read track is returned.
Track ReadTrack(const json& value, const std::string& path, const std::string& source) {
    Fields fields(value, path, source);
    Track track;
    // The result is dropped, but the read marks the key as known and still insists on a string.
    fields.String("name", ""); // a label for the reader only
    track.wave = ReadWave(fields.String("wave", "sine"), fields.Path("wave"));
    track.duty = fields.Number("duty", 0.5f, 0.05f, 0.95f);
    track.volume = fields.Number("volume", 0.5f, 0.0f, 2.0f);
    track.pan = fields.Number("pan", 0.0f, -1.0f, 1.0f);
    const float octave = fields.Number("octave", 0.0f, -4.0f, 4.0f);
    const float transpose = fields.Number("transpose", 0.0f, -48.0f, 48.0f);
    const float detune = fields.Number("detune", 0.0f, -100.0f, 100.0f);
    // The shifts add up in octaves: octave 1 with transpose 7 gives 2^(1 + 7/12), about 3 times
    // the written frequency. White noise has frequency 0 and is not moved by the scale.
    track.pitchScale = std::exp2(octave + transpose / 12.0f + detune / 1200.0f);
    if (fields.Has("envelope")) {
        Fields env(fields.Get("envelope"), fields.Path("envelope"), source);
        // The fallbacks are the defaults of Envelope itself, so a file may give just one of the
        // four values.
        track.envelope.attack = env.Number("attack", track.envelope.attack, 0.0f, 10.0f);
        track.envelope.decay = env.Number("decay", track.envelope.decay, 0.0f, 10.0f);
        track.envelope.sustain = env.Number("sustain", track.envelope.sustain, 0.0f, 1.0f);
        track.envelope.release = env.Number("release", track.envelope.release, 0.0f, 10.0f);
        env.WarnUnread();
    }
    track.gate = fields.Number("gate", 1.0f, 0.0f, 1.0f);
    track.slide = fields.Number("slide", 0.0f, -60.0f, 60.0f);
    track.slideTime = fields.Number("slideTime", 0.0f, 0.0f, 30.0f);
    if (fields.Has("vibrato")) {
        Fields vibrato(fields.Get("vibrato"), fields.Path("vibrato"), source);
        track.vibratoRate = vibrato.Number("rate", 5.0f, 0.0f, 40.0f);
        track.vibratoDepth = vibrato.Number("depth", 0.2f, 0.0f, 12.0f);
        vibrato.WarnUnread();
    }
    track.lowpass = fields.Number("lowpass", 0.0f, 0.0f, 20000.0f);
    track.highpass = fields.Number("highpass", 0.0f, 0.0f, 20000.0f);
    if (fields.Has("echo"))
        track.echo = ReadEcho(fields, source);
    track.startBeats = fields.Number("start", 0.0f, 0.0f, 1024.0f);
    const float defaultBeats = fields.Number("beats", 1.0f, 0.001f, 256.0f);
    // A fraction is cut off, so 2.7 plays twice; the lower limit of 1 keeps the result from
    // becoming 0.
    track.repeat = static_cast<int>(fields.Number("repeat", 1.0f, 1.0f, 64.0f));
    if (!fields.Has("notes"))
        Fail(fields.Path("notes"), "missing");
    const json& notes = fields.Get("notes");
    if (!notes.is_string())
        Fail(fields.Path("notes"), "expected a string of notes such as \"C4:1 E4:0.5 r:0.5\"");
    track.notes = ParseNotes(notes.get<std::string>(), defaultBeats, fields.Path("notes"));
    fields.WarnUnread();
    return track;
}

// One clip object; with "variants" it stands for several clips.
std::vector<ClipDescription> ReadClip(const json& value, const std::string& path, const std::string& source,
                                      const std::string& defaultName) {
    Fields fields(value, path, source);
    ClipDescription clip;
    clip.source = source;
    clip.name = fields.String("name", defaultName);
    // Catches a name given as "" and an empty default name.
    if (clip.name.empty())
        Fail(fields.Path("name"), "missing");
    clip.tempo = fields.Number("tempo", 120.0f, 20.0f, 400.0f);
    clip.loop = fields.Bool("loop", false);
    // A given length of 0 reads the same as no length: Beats then uses the longest track.
    clip.lengthBeats = fields.Number("length", 0.0f, 0.0f, 4096.0f);
    clip.volume = fields.Number("volume", 0.8f, 0.0f, 2.0f);
    clip.lowpass = fields.Number("lowpass", 0.0f, 0.0f, 20000.0f);
    clip.highpass = fields.Number("highpass", 0.0f, 0.0f, 20000.0f);
    if (fields.Has("echo"))
        clip.echo = ReadEcho(fields, source);
    // 0 stands for no "variants" object. A given count is at least 1, so a count of 1 still
    // renames the clip to name0.
    int variantCount = 0;
    float variantTranspose = 0.0f;
    if (fields.Has("variants")) {
        Fields variants(fields.Get("variants"), fields.Path("variants"), source);
        variantCount = static_cast<int>(variants.Number("count", 1.0f, 1.0f, 64.0f));
        variantTranspose = variants.Number("transpose", 1.0f, -24.0f, 24.0f);
        variants.WarnUnread();
    }
    if (!fields.Has("tracks"))
        Fail(fields.Path("tracks"), "missing");
    const json& tracks = fields.Get("tracks");
    if (!tracks.is_array() || tracks.empty())
        Fail(fields.Path("tracks"), "expected a list of tracks");
    for (size_t i = 0; i < tracks.size(); ++i)
        clip.tracks.push_back(ReadTrack(tracks[i], fmt::format("{}[{}]", fields.Path("tracks"), i), source));
    fields.WarnUnread();
    if (clip.Beats() <= 0.0f)
        Fail(fields.Path("tracks"), "the clip has no length");
    // Needs tempo, loop, echo and tracks to be set already. The limit includes the ring-out, and
    // one check covers all variants because transposing changes no length. It also bounds the
    // buffers that Render allocates from Seconds.
    if (clip.Seconds() > 120.0f)
        Fail(fields.Path("length"), fmt::format("{:.1f} s is longer than two minutes", clip.Seconds()));

    if (variantCount == 0)
        return {clip};
    std::vector<ClipDescription> expanded;
    for (int i = 0; i < variantCount; ++i) {
        ClipDescription variant = clip;
        // With variants, the plain name itself is not defined. Render seeds its noise from the
        // clip name, so a renamed clip also gets different noise.
        variant.name = clip.name + std::to_string(i);
        // Variant 0 keeps the written pitch. With a transpose of 2, variant 3 is 6 semitones up, a
        // scale of about 1.414.
        const float scale = std::exp2(static_cast<float>(i) * variantTranspose / 12.0f);
        for (Track& track : variant.tracks)
            track.pitchScale *= scale;
        expanded.push_back(std::move(variant));
    }
    return expanded;
}

// Drops the folder and the last extension only: "music/a.b.json" becomes "a.b".
std::string StemOf(const std::string& source) {
    return std::filesystem::path(source).stem().string();
}

} // namespace

std::string ClipError::ToString() const {
    return field.empty() ? fmt::format("{}: {}", source, message)
                         : fmt::format("{}: field \"{}\": {}", source, field, message);
}

// Reports through the result and logs no errors itself; LoadClipFolder does that. Repeated clip
// names are not looked for here.
ParseResult ParseClips(std::string_view jsonText, const std::string& source) {
    ParseResult result;
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::parse_error& error) {
        result.errors.push_back({source, "", fmt::format("not valid JSON ({})", error.what())});
        return result;
    }
    // ReadClip finishes before anything is added, so the clips list stays as it was when it
    // throws. The second catch takes errors raised by the JSON library, which know no field, and
    // reports the path of the clip instead.
    auto readOne = [&](const json& value, const std::string& path, const std::string& defaultName) {
        try {
            for (ClipDescription& clip : ReadClip(value, path, source, defaultName))
                result.clips.push_back(std::move(clip));
        } catch (const FieldError& error) {
            result.errors.push_back({source, error.field, error.message});
        } catch (const json::exception& error) {
            result.errors.push_back({source, path, error.what()});
        }
    };
    if (root.is_object() && root.contains("clips")) {
        const json& clips = root["clips"];
        if (!clips.is_array()) {
            result.errors.push_back({source, "clips", "expected a list of clips"});
            return result;
        }
        for (size_t i = 0; i < clips.size(); ++i) {
            // Several clips cannot share the file's name, so each needs its own. An entry that is
            // not an object is reported as nameless too.
            const bool named = clips[i].is_object() && clips[i].contains("name");
            if (!named) {
                result.errors.push_back({source, fmt::format("clips[{}].name", i), "missing"});
                continue;
            }
            readOne(clips[i], fmt::format("clips[{}]", i), "");
        }
    } else {
        // Any other root ends up here; a list, for example, fails in Fields as "(clip)": "expected
        // an object".
        readOne(root, "", StemOf(source));
    }
    return result;
}

// [SECTION] Lengths

namespace {

// The time until the echoes fall 40 dB below the first one (under the mix, quieter still); the
// clip's last 5 ms fade out over what is left. Capped so a long feedback stays bounded.
float EchoTailSeconds(const Echo& echo, float secondsPerBeat) {
    // The same test as in ApplyEffects, so a tail is added only when an echo is rendered.
    if (echo.delayBeats <= 0.0f || echo.mix <= 0.0f)
        return 0.0f;
    const float delay = echo.delayBeats * secondsPerBeat;
    // Solves feedback^n = 0.01 for n. Feedback 0.3 gives 3.8, rounded up to 4; with a delay of 0.5
    // beats at tempo 120 that is 4 * 0.25 = 1 second. Without feedback there is one repeat, and
    // log(0) is avoided.
    const float repeats = echo.feedback > 0.0f ? std::ceil(std::log(0.01f) / std::log(echo.feedback)) : 1.0f;
    return std::min(delay * repeats, 4.0f);
}

} // namespace

// Rests count, also at the end, while the silence before the first note counts once. Start 2 with
// notes of 1 and 0.5 beats played 3 times ends at 2 + 4.5 = 6.5.
float Track::EndBeats() const {
    float beats = 0.0f;
    for (const Note& note : notes)
        beats += note.beats;
    return startBeats + beats * static_cast<float>(repeat);
}

float ClipDescription::Beats() const {
    // A given length wins even when the tracks run longer. Render then wraps the surplus to the
    // start of a looping clip and cuts it from a one-shot.
    if (lengthBeats > 0.0f)
        return lengthBeats;
    float beats = 0.0f;
    for (const Track& track : tracks)
        beats = std::max(beats, track.EndBeats());
    return beats;
}

// Render sizes its buffers from this value, so a change here changes where sounds are cut or
// wrapped.
float ClipDescription::Seconds() const {
    const float body = Beats() * SecondsPerBeat();
    if (loop)
        return body;
    float ringOut = 0.0f;
    // Tracks sound together, so the longest tail counts, not the sum. The release minimum must
    // match the one the renderer uses, or the last note would be cut.
    for (const Track& track : tracks)
        ringOut = std::max(ringOut, std::max(track.envelope.release, Envelope::MinRelease) +
                                        EchoTailSeconds(track.echo, SecondsPerBeat()));
    // The master echo runs over the finished mix, so its tail comes after those of the tracks.
    // Four beats at tempo 120, a release of 0.1 s and a master tail of 1 s give 3.1 s.
    return body + ringOut + EchoTailSeconds(echo, SecondsPerBeat());
}

// [SECTION] Folder loading

ParseResult LoadClipFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    ParseResult all;
    std::error_code ec;
    std::vector<fs::path> files;
    // The error_code forms report failure without throwing. An error part way through also ends
    // the loop, and the files found so far are then given up.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    }
    if (ec) {
        all.errors.push_back({folder.string(), "", "cannot read the folder: " + ec.message()});
        Log::Error("Audio clips: {}", all.errors.back().ToString());
        return all;
    }
    // Directory order is unspecified; sorting makes the winner of a repeated name the same on
    // every run.
    std::sort(files.begin(), files.end());
    std::set<std::string> names;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // This catches a file that did not open. An empty file passes and comes back from
        // ParseClips as invalid JSON.
        if (!in) {
            all.errors.push_back({file.string(), "", "cannot read the file"});
            Log::Error("Audio clips: {}; skipped", all.errors.back().ToString());
            continue;
        }
        ParseResult one = ParseClips(text.str(), file.string());
        for (ClipError& error : one.errors) {
            Log::Error("Audio clips: {}; clip skipped", error.ToString());
            all.errors.push_back(std::move(error));
        }
        for (ClipDescription& clip : one.clips) {
            // The set spans all files, so it also finds repeats within one file and variant names
            // such as "pop1" that match a clip written out elsewhere.
            if (!names.insert(clip.name).second) {
                all.errors.push_back(
                    {file.string(), "name", "clip \"" + clip.name + "\" is already defined"});
                Log::Error("Audio clips: {}; skipped", all.errors.back().ToString());
                continue;
            }
            all.clips.push_back(std::move(clip));
        }
    }
    return all;
}

} // namespace nibbora::Synth
