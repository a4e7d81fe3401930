#pragma once
// A small synthesiser: the game's music and sound effects are text (content/audio/*.json) that is
// rendered to 44.1 kHz stereo PCM once at start. Pure code with no device, so it runs and is tested
// headless; the SDL audio device turns the PCM into mixer chunks.
//
// File format. A file holds one clip object, or {"clips": [clip, ...]} for several.
//
// Clip fields (all optional but "tracks"):
//   "name"      the clip's name; default the file name without ".json" (required inside "clips")
//   "tempo"     beats per minute, default 120
//   "loop"      true for music that repeats: the clip is exactly its length, and what rings past
//               the end (releases, echoes) sounds again at its start, so the seam is inaudible
//   "length"    length in beats; default the end of the longest track. A clip that does not loop
//               adds the ring-out of its last notes (the longest release, the echo's fade)
//   "volume"    master gain, default 0.8
//   "lowpass", "highpass"  master filter cut-offs in Hz
//   "echo"      master echo {"delay": beats, "feedback": 0..0.95, "mix": 0..1}
//   "variants"  {"count": N, "transpose": semitones}: N clips named name0 .. name{N-1}, clip i
//               transposed by i x semitones (the rising pops of a chain, the combo steps)
//   "tracks"    [track, ...], mixed together
//
// Track fields (all optional but "notes"):
//   "name"      a label for whoever reads the file
//   "wave"      sine | square | triangle | saw | noise, default sine. Noise changes its value at
//               twice the note's frequency (higher notes are brighter); the pitch "x" is white noise
//   "duty"      pulse width of square, 0.05..0.95, default 0.5
//   "volume"    0..2, default 0.5;  "pan" -1 (left) .. 1 (right), default 0
//   "octave", "transpose" (semitones), "detune" (cents)  pitch shifts
//   "envelope"  {"attack": s, "decay": s, "sustain": 0..1, "release": s},
//               default {0.005, 0.1, 0.7, 0.1}; a note starts from silence and rises over attack
//   "gate"      share of each note's length before its release starts, 0..1, default 1
//   "slide"     semitones the pitch moves during each note, default 0
//   "slideTime" seconds the slide takes, then the pitch holds; default the note's sounding length
//   "vibrato"   {"rate": Hz, "depth": semitones}
//   "lowpass", "highpass", "echo"  as for the clip, on this track only
//   "start"     beats of silence before the first note, default 0
//   "beats"     the length of a note that gives none, default 1
//   "repeat"    how many times the notes play, default 1
//   "notes"     a string of notes played one after another, separated by spaces:
//                 PITCH[:BEATS][@VELOCITY]
//               PITCH is a note name (C4, F#3, Bb5; A4 = 440 Hz), a frequency in Hz (440), "x"
//               (noise), or "r" / "-" for a rest. Pitches joined with "+" sound together
//               (C4+E4+G4:2). VELOCITY is 0..1, default 1. "|" marks a bar and is skipped.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora::Synth {

inline constexpr int SampleRate = 44100;
inline constexpr int Channels = 2;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    // The shortest attack and release played, in seconds, whatever the file says: a note that
    // starts or stops at full level clicks. Clip lengths count a release at least this long.
    static constexpr float MinAttack = 0.001f;
    static constexpr float MinRelease = 0.002f;

    float attack = 0.005f; // seconds from silence to full level
    float decay = 0.1f;    // seconds from full level down to sustain
    float sustain = 0.7f;  // level held until the note's release
    float release = 0.1f;  // seconds from the level at note-off down to silence
};

struct Echo {
    float delayBeats = 0.0f; // 0: no echo
    float feedback = 0.0f;
    float mix = 0.0f;
};

struct Note {
    std::vector<float> frequencies; // empty for a rest; 0 means white noise
    float beats = 1.0f;
    float velocity = 1.0f;
};

struct Track {
    Wave wave = Wave::Sine;
    float duty = 0.5f;
    float volume = 0.5f;
    float pan = 0.0f;
    float pitchScale = 1.0f; // octave, transpose and detune folded together
    Envelope envelope;
    float gate = 1.0f;
    float slide = 0.0f;
    float slideTime = 0.0f; // 0: the whole note
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    float lowpass = 0.0f;  // 0: off
    float highpass = 0.0f; // 0: off
    Echo echo;
    float startBeats = 0.0f;
    int repeat = 1;
    std::vector<Note> notes;

    /// Beats from the clip's start to the end of this track's last note.
    float EndBeats() const;
};

struct ClipDescription {
    std::string name;
    std::string source; // the file it came from, for messages
    float tempo = 120.0f;
    bool loop = false;
    float lengthBeats = 0.0f; // 0: the longest track
    float volume = 0.8f;
    float lowpass = 0.0f;
    float highpass = 0.0f;
    Echo echo;
    std::vector<Track> tracks;

    float SecondsPerBeat() const { return 60.0f / tempo; }
    /// The clip's length in beats: "length" when given, else the end of its longest track.
    float Beats() const;
    /// The rendered length in seconds: the beats, plus the ring-out when the clip does not loop.
    float Seconds() const;
};

/// Rendered sound: interleaved stereo 16-bit samples at SampleRate.
struct Pcm {
    std::string name;
    bool loop = false;
    std::vector<int16_t> samples;

    size_t Frames() const { return samples.size() / Channels; }
    float Seconds() const { return static_cast<float>(Frames()) / SampleRate; }
};

/// A clip that could not be read: the file, the field (a JSON path such as "tracks[1].notes")
/// and what was wrong.
struct ClipError {
    std::string source;
    std::string field;
    std::string message;

    std::string ToString() const;
};

struct ParseResult {
    std::vector<ClipDescription> clips;
    std::vector<ClipError> errors;
};

/// Reads the clip text of one file. A bad clip becomes an error and the file's other clips are
/// still returned; variants are expanded into their clips.
ParseResult ParseClips(std::string_view jsonText, const std::string& source);

/// Reads every *.json file of a folder in name order, logging each error (with file and field)
/// and going on. A clip name given twice keeps the first and logs the second.
ParseResult LoadClipFolder(const std::filesystem::path& folder);

/// Renders a clip. Deterministic: the same description gives the same samples on every run.
Pcm Render(const ClipDescription& clip);

/// Renders many clips on up to `threads` worker threads (0: the machine's cores, at most 8).
/// The result is what Render gives for each, in the same order.
std::vector<Pcm> RenderAll(const std::vector<ClipDescription>& clips, unsigned threads = 0);

/// The frequency of a note name such as "A4", "C#5" or "Bb3"; 0 when the name is not a note.
float NoteFrequency(std::string_view name);

} // namespace nibbora::Synth
