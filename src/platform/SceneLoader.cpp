/*
 * Turns JSON scene text into a tree of nodes, collecting problems as messages instead of stopping
 * at the first one. LoadFile reads the bytes and hands them to LoadText, which parses them and
 * runs a Reader over the document; ReadNode then builds one node with its parts, tweens and
 * animator, and calls itself for the children. The Reader writes into the error list of the Scene
 * being built, so that Scene must outlive it. A path string grows with the descent and ends up in
 * the messages. Text with a syntax error gives one message and no tree, while a bad value inside a
 * parsed document costs just that value or the item holding it.
 */
#include "platform/SceneLoader.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

// Index: [SECTION] Reader basics, Values, Parts, Tweens, Animator, Nodes, Entry points

namespace nibbora::SceneLoader {

namespace {
using nlohmann::json;

// [SECTION] Reader basics

std::string EscapePointerToken(const std::string& key) {
    // A JSON pointer separates its tokens with '/', so a slash inside a key becomes ~1, and '~'
    // itself becomes ~0 to keep the two apart. Going one character at a time means no escape is
    // escaped again: "a/b~c" gives "a~1b~0c".
    std::string escaped;
    for (char c : key) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string Join(const std::string& path, const std::string& key) {
    // Only the key is escaped: the slashes already in the path are separators from earlier joins.
    // "/animator/states" joined with "In/Out" gives "/animator/states/In~1Out".
    return path + "/" + EscapePointerToken(key);
}
std::string Join(const std::string& path, size_t index) {
    // Digits need no escaping; the root's second child has the path "/children/1".
    return path + "/" + std::to_string(index);
}

// Pairs the spelling used in scene files with its enum value. The name is a bare pointer, so it
// must point to text that outlives the table; the tables here use string literals.
template <typename Enum> struct EnumName {
    const char* name;
    Enum value;
};

// Walks a parsed document and fills nodes from it. Each method takes the JSON value together with
// its path, and the path must be extended whenever a method descends, or messages point at the
// wrong place. Problems go through Error and reading continues; callers that need to know about a
// failure use a bool result, a null node or the growth of the error list.
class Reader {
public:
    Reader(std::string file, std::vector<std::string>& errors) : file(std::move(file)), errors(errors) {}

    void Error(const std::string& path, const std::string& message) {
        // The root's path is the empty string, shown as "/" so that the message has no empty
        // middle field.
        errors.push_back(fmt::format("{}: {}: {}", file, path.empty() ? "/" : path, message));
        // The message is passed as an argument, not as the format string, because it can quote
        // keys from the file and those may contain braces.
        Log::Error("{}", errors.back());
    }

    /// Reports the keys of `object` that the format does not know.
    void CheckKeys(const json& object, const std::string& path, std::initializer_list<const char*> known) {
        // Callers must run RequireObject first, since items() on an array would yield its indices
        // as keys. When a reader learns a new key, the key has to be added to its list too, or
        // valid files start to report it.
        for (const auto& item : object.items()) {
            const std::string& key = item.key();
            const bool isKnown =
                std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
            if (!isKnown) {
                // Reported at the path of the enclosing object, with the key in the message. The
                // key is otherwise ignored and the rest of the object is still read.
                Error(path, fmt::format("unknown key \"{}\"", key));
            }
        }
    }

    bool RequireObject(const json& value, const std::string& path, const char* what) {
        // On false the error is already recorded, so callers just return or skip the item without
        // adding a second message.
        if (!value.is_object()) {
            Error(path, fmt::format("{} must be an object", what));
            return false;
        }
        return true;
    }

    // [SECTION] Values
    // Each Read* leaves `out` unchanged when the key is absent or its value is bad (reported).

    void ReadFloat(const json& object, const std::string& path, const char* key, float& out) {
        if (auto it = object.find(key); it != object.end()) {
            // Whole numbers pass as well, so 1 and 1.0 are both accepted.
            if (it->is_number()) {
                out = it->get<float>();
            } else {
                Error(Join(path, key), fmt::format("{} must be a number", key));
            }
        }
    }

    void ReadNonNegative(const json& object, const std::string& path, const char* key, float& out) {
        // Reads into a copy that starts at the current value, so a rejected number never reaches
        // the field. With a field at 40, a value of -5 is reported and the field stays 40; an
        // absent key writes 40 back.
        float value = out;
        ReadFloat(object, path, key, value);
        if (value < 0.0f) {
            Error(Join(path, key), fmt::format("{} must not be negative", key));
            return;
        }
        out = value;
    }

    void ReadInt(const json& object, const std::string& path, const char* key, int& out) {
        if (auto it = object.find(key); it != object.end()) {
            // Tests how the number is written, not just its value: 3 is accepted, while 3.0 is
            // parsed as floating point and reported.
            if (it->is_number_integer()) {
                out = it->get<int>();
            } else {
                Error(Join(path, key), fmt::format("{} must be an integer", key));
            }
        }
    }

    void ReadBool(const json& object, const std::string& path, const char* key, bool& out) {
        if (auto it = object.find(key); it != object.end()) {
            if (it->is_boolean()) {
                out = it->get<bool>();
            } else {
                Error(Join(path, key), fmt::format("{} must be true or false", key));
            }
        }
    }

    void ReadString(const json& object, const std::string& path, const char* key, std::string& out) {
        if (auto it = object.find(key); it != object.end()) {
            if (it->is_string()) {
                out = it->get<std::string>();
            } else {
                Error(Join(path, key), fmt::format("{} must be a string", key));
            }
        }
    }

    /// An array of minCount..maxCount numbers.
    bool Numbers(const json& value, const std::string& path, const char* what, size_t minCount,
                 size_t maxCount, std::vector<float>& out) {
        // The shape is checked in full before anything is converted, so a single non-number
        // rejects the whole array and get<float>() below meets numbers only.
        const bool shaped =
            value.is_array() && value.size() >= minCount && value.size() <= maxCount &&
            std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
        if (!shaped) {
            // Equal limits get the shorter wording: 2 and 2 give "an array of 2 numbers", 3 and 4
            // give "an array of 3 to 4 numbers".
            Error(path,
                  minCount == maxCount
                      ? fmt::format("{} must be an array of {} numbers", what, minCount)
                      : fmt::format("{} must be an array of {} to {} numbers", what, minCount, maxCount));
            return false;
        }
        // Cleared only after the check, so a failed call leaves the caller's vector as it was, and
        // a reused vector does not keep earlier values.
        out.clear();
        for (const json& v : value) {
            out.push_back(v.get<float>());
        }
        return true;
    }

    void ReadPoint2(const json& object, const std::string& path, const char* key, Point2& out) {
        std::vector<float> v;
        // The find must come first in the condition: Numbers reports an error on a bad shape, and
        // an absent key is not an error.
        if (auto it = object.find(key); it != object.end() && Numbers(*it, Join(path, key), key, 2, 2, v)) {
            out = {v[0], v[1]};
        }
    }

    bool ReadColorValue(const json& value, const std::string& path, const char* what, Color& out) {
        // A string is taken as hex notation and anything else goes to the array check below, so a
        // number or an object ends in the message about 3 to 4 numbers.
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            // The length counts the '#': 7 for RRGGBB, 9 with alpha. The cast to unsigned char is
            // needed because isxdigit is undefined for negative values, which plain char can hold
            // for non-ASCII bytes.
            const bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                             std::all_of(text.begin() + 1, text.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            if (!hex) {
                Error(path, fmt::format("{} must be \"#RRGGBB\" or \"#RRGGBBAA\"", what));
                return false;
            }
            // Takes two hex digits starting at the given index. The digit check above is what
            // keeps stoi from throwing here.
            auto channel = [&](size_t at) {
                return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
            };
            // Channels start after the '#', at 1, 3, 5 and 7. "#FF8000" gives 255/255 = 1, 128/255
            // = about 0.502 and 0, with alpha 1 because the text has 7 characters.
            out = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
            return true;
        }
        std::vector<float> v;
        if (!Numbers(value, path, what, 3, 4, v)) {
            return false;
        }
        // Three numbers mean an opaque colour, as with the short hex form.
        out = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
        return true;
    }

    void ReadColor(const json& object, const std::string& path, const char* key, Color& out) {
        if (auto it = object.find(key); it != object.end()) {
            // The bool result can be dropped: on failure the colour is untouched and the error is
            // recorded.
            ReadColorValue(*it, Join(path, key), key, out);
        }
    }

    template <typename Enum>
    void ReadEnum(const json& object, const std::string& path, const char* key,
                  std::initializer_list<EnumName<Enum>> names, Enum& out) {
        // Looks the text up in the table by exact, case-sensitive comparison. An absent key leaves
        // the current value without a message.
        auto it = object.find(key);
        if (it == object.end()) {
            return;
        }
        if (it->is_string()) {
            for (const auto& entry : names) {
                if (it->get<std::string>() == entry.name) {
                    out = entry.value;
                    return;
                }
            }
        }
        // Reached both for a value that is not a string and for an unknown name, so either gets
        // the same message listing the choices, such as "Once, Loop, PingPong". A new table entry
        // shows up in it by itself.
        std::string choices;
        for (const auto& entry : names) {
            choices += choices.empty() ? entry.name : std::string(", ") + entry.name;
        }
        Error(Join(path, key), fmt::format("{} must be one of {}", key, choices));
    }

    // [SECTION] Parts

    void ReadSprite(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "sprite")) {
            return;
        }
        CheckKeys(value, path, {"sprite", "order", "color", "flipX", "size"});
        // The part is added before its values are read, so a sprite object with bad values still
        // yields a sprite part, with defaults in place of those values.
        SpriteRenderer& sprite = node.AddSpriteRenderer();
        ReadString(value, path, "sprite", sprite.sprite);
        ReadInt(value, path, "order", sprite.sortingOrder);
        ReadColor(value, path, "color", sprite.color);
        ReadBool(value, path, "flipX", sprite.flipX);
        ReadPoint2(value, path, "size", sprite.size);
    }

    void ReadImage(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "image")) {
            return;
        }
        CheckKeys(value, path,
                  {"sprite", "color", "fill", "fillMethod", "fillOrigin", "clockwise", "raycastTarget", "solid"});
        UIImage& image = node.AddImage();
        ReadString(value, path, "sprite", image.sprite);
        ReadColor(value, path, "color", image.color);
        // Goes through a local so that an amount outside 0 to 1 is reported without touching the
        // image; the limits themselves are allowed.
        float fill = image.fillAmount;
        ReadFloat(value, path, "fill", fill);
        if (fill < 0.0f || fill > 1.0f) {
            Error(Join(path, "fill"), "fill must be between 0 and 1");
        } else {
            image.fillAmount = fill;
        }
        ReadEnum<FillMethod>(value, path, "fillMethod",
                             {{"None", FillMethod::None},
                              {"Horizontal", FillMethod::Horizontal},
                              {"Vertical", FillMethod::Vertical},
                              {"Radial360", FillMethod::Radial360}},
                             image.fillMethod);
        ReadInt(value, path, "fillOrigin", image.fillOrigin);
        ReadBool(value, path, "clockwise", image.fillClockwise);
        ReadBool(value, path, "raycastTarget", image.raycastTarget);
        ReadBool(value, path, "solid", image.solid);
        // An image needs a rect even when the node gives no size. ReadNode may already have added
        // one from size, pivot or clip, so this relies on AddRect keeping an existing rect.
        node.AddRect();
    }

    void ReadText(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "text")) {
            return;
        }
        CheckKeys(value, path,
                  {"text", "fontSize", "color", "align", "maxWidth", "code", "caption", "captionArgs",
                   "language", "bold", "outline", "outlineColor"});
        TextLabel& label = node.AddText();
        ReadString(value, path, "text", label.text);
        ReadNonNegative(value, path, "fontSize", label.fontSize);
        ReadColor(value, path, "color", label.color);
        ReadEnum<TextAlign>(
            value, path, "align",
            {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}},
            label.align);
        ReadNonNegative(value, path, "maxWidth", label.maxWidth);
        ReadInt(value, path, "code", label.textCode);
        ReadString(value, path, "caption", label.caption);
        if (const auto args = value.find("captionArgs"); args != value.end()) {
            if (!args->is_array()) {
                Error(path, "text.captionArgs must be a list of texts");
            } else {
                // Entries that are not strings are reported and left out, which moves later ones
                // forward: ["a", 3, "b"] ends as "a", "b".
                for (const json& arg : *args) {
                    if (arg.is_string()) {
                        label.captionArgs.push_back(arg.get<std::string>());
                    } else {
                        Error(path, "text.captionArgs holds a value that is not a text");
                    }
                }
            }
        }
        ReadString(value, path, "language", label.ownLanguage);
        // Must follow the read of ownLanguage, so that the label starts in the language its scene
        // names for it.
        label.language = label.ownLanguage;
        ReadBool(value, path, "bold", label.bold);
        ReadNonNegative(value, path, "outline", label.outline);
        ReadColor(value, path, "outlineColor", label.outlineColor);
        node.AddRect();
    }

    void ReadButton(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "button")) {
            return;
        }
        CheckKeys(value, path, {"interactable"});
        // The button is added whether or not the key is present; an empty object is enough to make
        // one.
        ReadBool(value, path, "interactable", node.AddButton().interactable);
    }

    void ReadCanvas(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "canvas")) {
            return;
        }
        CheckKeys(value, path, {"referenceResolution", "match"});
        CanvasScaler& canvas = node.AddCanvas();
        ReadPoint2(value, path, "referenceResolution", canvas.referenceResolution);
        ReadFloat(value, path, "match", canvas.matchWidthOrHeight);
    }

    void ReadParticles(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "particles")) {
            return;
        }
        CheckKeys(value, path, {"color", "count", "lifetime", "speed", "size", "playOnEnable"});
        ParticleBurst& burst = node.AddParticles();
        ReadColor(value, path, "color", burst.startColor);
        ReadInt(value, path, "count", burst.count);
        // ReadInt has no range check, so the sign is tested afterwards. Unlike a negative
        // lifetime, which keeps the default, a negative count ends as 0.
        if (burst.count < 0) {
            Error(Join(path, "count"), "count must not be negative");
            burst.count = 0;
        }
        ReadNonNegative(value, path, "lifetime", burst.lifetime);
        ReadFloat(value, path, "speed", burst.speed);
        ReadNonNegative(value, path, "size", burst.size);
        ReadBool(value, path, "playOnEnable", burst.playOnEnable);
    }

    // [SECTION] Tweens

    /// A tween value: a number (scale: all three axes), 1 to 4 numbers, or a colour for Color tweens.
    bool ReadTweenValue(const json& value, const std::string& path, const char* what, TweenKind kind,
                        Float4& out) {
        // Colour tweens are handled first because a string is valid for them alone, and a bare
        // number is not valid for them.
        if (kind == TweenKind::Color) {
            Color c;
            if (!ReadColorValue(value, path, what, c)) {
                return false;
            }
            out = {c.r, c.g, c.b, c.a};
            return true;
        }
        if (value.is_number()) {
            const float n = value.get<float>();
            // A bare number scales all three axes: 2 gives {2, 2, 2, 0} for Scale, but {2, 0, 0,
            // 0} for the other kinds that get here.
            out = kind == TweenKind::Scale ? Float4{n, n, n, 0.0f} : Float4{n, 0.0f, 0.0f, 0.0f};
            return true;
        }
        std::vector<float> v;
        if (!Numbers(value, path, what, 1, 4, v)) {
            return false;
        }
        // Missing components are filled with 1 for Scale and 0 otherwise, so [2, 3] becomes {2, 3,
        // 1, 1} for Scale and {2, 3, 0, 0} for Position. An array of one is therefore not the same
        // as a bare number: [2] scales x alone.
        v.resize(4, kind == TweenKind::Scale ? 1.0f : 0.0f);
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }

    void ReadTween(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "a tween")) {
            return;
        }
        CheckKeys(value, path,
                  {"kind", "from", "to", "duration", "delay", "curve", "style", "ignoreTimeScale", "group",
                   "name", "playing"});
        // Built as a local and handed to the node at the very end, so an early return leaves no
        // half-read tween behind.
        Tween tween;
        if (!value.contains("kind")) {
            Error(path, "kind is required");
            return;
        }
        // ReadEnum returns nothing, so a bad kind is noticed by the error count growing. The count
        // is taken after CheckKeys; otherwise a mere unknown key would discard the tween.
        const size_t errorsBefore = errors.size();
        ReadEnum<TweenKind>(value, path, "kind",
                            {{"Position", TweenKind::Position},
                             {"Scale", TweenKind::Scale},
                             {"Rotation", TweenKind::Rotation},
                             {"Alpha", TweenKind::Alpha},
                             {"Color", TweenKind::Color}},
                            tween.kind);
        if (errors.size() != errorsBefore) {
            return;
        }
        if (tween.kind == TweenKind::Scale || tween.kind == TweenKind::Alpha ||
            tween.kind == TweenKind::Color) {
            // For these kinds 1 is the neutral value, so a tween that gives just one end runs from
            // or to full size, opacity or colour. This must come after the kind is known and
            // before from and to are read, or it would overwrite them.
            tween.from = tween.to = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        for (const char* key : {"from", "to"}) {
            if (auto it = value.find(key); it != value.end()) {
                // Only the two names in the loop reach this, so the first letter is enough to pick
                // the field. A bad value keeps the default set above.
                ReadTweenValue(*it, Join(path, key), key, tween.kind, key[0] == 'f' ? tween.from : tween.to);
            }
        }
        ReadNonNegative(value, path, "duration", tween.duration);
        ReadNonNegative(value, path, "delay", tween.delay);
        if (auto it = value.find("curve"); it != value.end() && it->is_array()) {
            // An array holds the curve's samples, at least 2 and at most 256. The curve becomes
            // Custom only when they are valid, so Custom never goes with a rejected array; it also
            // cannot be chosen by name below.
            if (Numbers(*it, Join(path, "curve"), "curve", 2, 256, tween.samples)) {
                tween.curve = TweenCurve::Custom;
            }
        } else {
            ReadEnum<TweenCurve>(value, path, "curve",
                                 {{"Linear", TweenCurve::Linear},
                                  {"EaseIn", TweenCurve::EaseIn},
                                  {"EaseOut", TweenCurve::EaseOut},
                                  {"EaseInOut", TweenCurve::EaseInOut}},
                                 tween.curve);
        }
        ReadEnum<TweenStyle>(
            value, path, "style",
            {{"Once", TweenStyle::Once}, {"Loop", TweenStyle::Loop}, {"PingPong", TweenStyle::PingPong}},
            tween.style);
        ReadBool(value, path, "ignoreTimeScale", tween.ignoreTimeScale);
        ReadInt(value, path, "group", tween.group);
        ReadString(value, path, "name", tween.name);
        ReadBool(value, path, "playing", tween.enabled);
        node.AddTween(std::move(tween));
    }

    // [SECTION] Animator

    void ReadTrack(const json& value, const std::string& path, const std::string& property,
                   AnimationClip& clip) {
        // Static, so the table is set up once and shared by all calls. The names are the keys
        // allowed under "tracks" and must match the list in the error message below.
        static const std::initializer_list<EnumName<AnimatedProperty>> properties = {
            {"position", AnimatedProperty::Position},
            {"scale", AnimatedProperty::Scale},
            {"rotation", AnimatedProperty::Rotation},
            {"alpha", AnimatedProperty::Alpha},
            {"sprite", AnimatedProperty::Sprite}};
        auto found = std::find_if(properties.begin(), properties.end(),
                                  [&](const auto& p) { return property == p.name; });
        if (found == properties.end()) {
            Error(path, "a track must be one of position, scale, rotation, alpha, sprite");
            return;
        }
        if (!value.is_array()) {
            Error(path, "a track must be an array of keys");
            return;
        }
        // Gathers the valid keys in time order. A bad key is reported and skipped, so the track is
        // added to the clip even if none of its keys survive.
        AnimationTrack track;
        track.property = found->value;
        for (size_t i = 0; i < value.size(); ++i) {
            const json& key = value[i];
            const std::string keyPath = Join(path, i);
            AnimationKey parsed;
            // Sprite keys hold a name instead of numbers, so they need their own shape check; the
            // size test comes before the elements are accessed.
            if (track.property == AnimatedProperty::Sprite) {
                if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_string()) {
                    Error(keyPath, "a sprite key must be [time, \"sprite\"]");
                    continue;
                }
                parsed.time = key[0].get<float>();
                parsed.sprite = key[1].get<std::string>();
            } else {
                std::vector<float> v;
                if (!Numbers(key, keyPath, "a key", 2, 4, v)) {
                    continue;
                }
                parsed.time = v[0];
                // A scale key with one value applies it to all axes: [0.5, 2] gives {2, 2, 2, 0}
                // at time 0.5. For other properties the missing components are 0, so an alpha key
                // [0.5, 1] gives {1, 0, 0, 0}.
                const float fill = track.property == AnimatedProperty::Scale && v.size() == 2 ? v[1] : 0.0f;
                parsed.value = {v[1], v.size() > 2 ? v[2] : fill, v.size() > 3 ? v[3] : fill, 0.0f};
            }
            // Compares with the last key that was kept, so with times 0, 0.5, 0.3, 0.4 the last
            // two are both dropped. Equal times are allowed.
            if (!track.keys.empty() && parsed.time < track.keys.back().time) {
                Error(keyPath, "keys must be in time order");
                continue;
            }
            track.keys.push_back(std::move(parsed));
        }
        clip.tracks.push_back(std::move(track));
    }

    void ReadClip(const json& value, const std::string& path, AnimationClip& clip) {
        if (!RequireObject(value, path, "a state")) {
            return;
        }
        CheckKeys(value, path, {"duration", "loop", "tracks", "events"});
        ReadNonNegative(value, path, "duration", clip.duration);
        ReadBool(value, path, "loop", clip.loop);
        if (auto it = value.find("tracks");
            it != value.end() && RequireObject(*it, Join(path, "tracks"), "tracks")) {
            for (const auto& [property, track] : it->items()) {
                // The property name is both a path token and the choice of what the track
                // animates.
                ReadTrack(track, Join(Join(path, "tracks"), property), property, clip);
            }
        }
        if (auto it = value.find("events"); it != value.end()) {
            const std::string eventsPath = Join(path, "events");
            if (!it->is_array()) {
                Error(eventsPath, "events must be an array");
                // Returning here skips nothing else, because events are the last thing read; a
                // step added after them would be skipped.
                return;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                const json& event = (*it)[i];
                const std::string eventPath = Join(eventsPath, i);
                if (!RequireObject(event, eventPath, "an event")) {
                    continue;
                }
                CheckKeys(event, eventPath, {"time", "name"});
                AnimationEvent parsed;
                ReadFloat(event, eventPath, "time", parsed.time);
                ReadString(event, eventPath, "name", parsed.name);
                // An event with a missing or bad time or name is still kept, with the default for
                // that field.
                clip.events.push_back(std::move(parsed));
            }
        }
    }

    void ReadAnimator(const json& value, const std::string& path, Node& node) {
        if (!RequireObject(value, path, "animator")) {
            return;
        }
        CheckKeys(value, path, {"default", "ignoreTimeScale", "params", "states", "transitions"});
        Animator& animator = node.AddAnimator();
        ReadBool(value, path, "ignoreTimeScale", animator.ignoreTimeScale);
        // States are read before the default and the transitions, since both are checked against
        // the names collected here.
        if (auto it = value.find("states");
            it != value.end() && RequireObject(*it, Join(path, "states"), "states")) {
            for (const auto& [name, state] : it->items()) {
                // Indexing creates the state before its body is checked. A state whose body is not
                // an object is thus reported once and still counts as existing, so transitions to
                // it cause no further errors.
                ReadClip(state, Join(Join(path, "states"), name), animator.states[name]);
            }
        }
        if (auto it = value.find("params");
            it != value.end() && RequireObject(*it, Join(path, "params"), "params")) {
            for (const auto& [name, param] : it->items()) {
                if (param.is_boolean()) {
                    animator.defaultParams[name] = param.get<bool>();
                } else {
                    Error(Join(Join(path, "params"), name), "a parameter must be true or false");
                }
            }
        }
        // Captures the animator by reference, so it sees the states present at the time of the
        // call.
        auto namesState = [&](const std::string& state) { return animator.states.count(state) > 0; };
        ReadString(value, path, "default", animator.defaultState);
        // An empty name means no default was chosen and is not an error. An unknown one is
        // reported and cleared, so the animator is never left with a default state it does not
        // have.
        if (!animator.defaultState.empty() && !namesState(animator.defaultState)) {
            Error(Join(path, "default"), fmt::format("default names no state \"{}\"", animator.defaultState));
            animator.defaultState.clear();
        }
        if (auto it = value.find("transitions"); it != value.end()) {
            const std::string listPath = Join(path, "transitions");
            if (!it->is_array()) {
                Error(listPath, "transitions must be an array");
            } else {
                for (size_t i = 0; i < it->size(); ++i) {
                    ReadTransition((*it)[i], Join(listPath, i), animator, namesState);
                }
            }
        }
        // Runs last, once states, default parameters, default state and transitions are in place,
        // so the reset works from the complete setup.
        animator.Reset();
    }

    template <typename NamesState>
    void ReadTransition(const json& value, const std::string& path, Animator& animator,
                        const NamesState& namesState) {
        if (!RequireObject(value, path, "a transition")) {
            return;
        }
        CheckKeys(value, path, {"from", "param", "value", "to"});
        // Added to the animator only after both state names have been checked, so the list holds
        // no transition to a state that does not exist.
        AnimatorTransition transition;
        ReadString(value, path, "from", transition.from);
        ReadString(value, path, "param", transition.param);
        ReadBool(value, path, "value", transition.value);
        ReadString(value, path, "to", transition.to);
        // "*" is accepted as a source without a lookup; it has no such exception as a target
        // below. A transition without "from" is checked with the field's default value.
        if (transition.from != "*" && !namesState(transition.from)) {
            Error(Join(path, "from"), fmt::format("from names no state \"{}\"", transition.from));
            return;
        }
        if (!namesState(transition.to)) {
            Error(Join(path, "to"), fmt::format("to names no state \"{}\"", transition.to));
            return;
        }
        animator.transitions.push_back(std::move(transition));
    }

    // [SECTION] Nodes

    std::unique_ptr<Node> ReadNode(const json& value, const std::string& path) {
        // Null tells the caller that there is no node: a bad child is skipped, and a bad root
        // leaves the scene without a tree.
        if (!RequireObject(value, path, "a node")) {
            return nullptr;
        }
        CheckKeys(value, path, {"name",   "active", "template", "position",  "scale",     "rotation", "layer",
                                "alpha",  "size",   "pivot",    "clip",      "canvas",    "sprite",    "image",    "text",
                                "button", "tweens", "animator", "particles", "colliders", "children"});
        auto node = std::make_unique<Node>();
        ReadString(value, path, "name", node->name);
        ReadTransform(value, path, *node);
        ReadInt(value, path, "layer", node->layer);
        ReadFloat(value, path, "alpha", node->alpha);
        // Any one of the three keys makes a rect, with defaults for the others. This comes before
        // the parts, so a rect given here exists by the time an image or text asks for one.
        if (value.contains("size") || value.contains("pivot") || value.contains("clip")) {
            UIRect& rect = node->AddRect();
            ReadPoint2(value, path, "size", rect.size);
            ReadPoint2(value, path, "pivot", rect.pivot);
            ReadBool(value, path, "clip", rect.clip);
        }
        using PartReader = void (Reader::*)(const json&, const std::string&, Node&);
        // Maps a part's key to the method that reads it. Parts are added in the order of this
        // table, not in the order of the file. A new part needs an entry here and its key in the
        // CheckKeys list above.
        static const std::pair<const char*, PartReader> parts[] = {
            {"canvas", &Reader::ReadCanvas},      {"sprite", &Reader::ReadSprite},
            {"image", &Reader::ReadImage},        {"text", &Reader::ReadText},
            {"button", &Reader::ReadButton},      {"animator", &Reader::ReadAnimator},
            {"particles", &Reader::ReadParticles}};
        for (const auto& [key, reader] : parts) {
            if (auto it = value.find(key); it != value.end()) {
                (this->*reader)(*it, Join(path, key), *node);
            }
        }
        ReadList(value, path, "tweens",
                 [&](const json& item, const std::string& itemPath) { ReadTween(item, itemPath, *node); });
        if (auto it = value.find("colliders"); it != value.end()) {
            // Stores a copy, because the parsed document is a local of LoadText and is gone once
            // that returns. The content is not checked here.
            node->colliderData = std::make_shared<const json>(*it);
        }
        ReadList(value, path, "children", [&](const json& item, const std::string& itemPath) {
            // Children are built depth-first, and a child is complete before it is attached. One
            // that is not an object is left out while its siblings are still read.
            if (auto child = ReadNode(item, itemPath)) {
                node->AddChild(std::move(child));
            }
        });
        bool active = true;
        bool isTemplate = false;
        ReadBool(value, path, "active", active);
        ReadBool(value, path, "template", isTemplate);
        node->isTemplate = isTemplate;
        // Activity is set after the parts, tweens and children are attached. A template always
        // starts inactive, even with "active": true: true && !true is false.
        node->SetActive(active && !isTemplate);
        return node;
    }

    void ReadTransform(const json& value, const std::string& path, Node& node) {
        // One buffer serves both position and scale, which works because Numbers clears it before
        // filling.
        std::vector<float> v;
        if (auto it = value.find("position");
            it != value.end() && Numbers(*it, Join(path, "position"), "position", 2, 3, v)) {
            // Without a third number z is 0, so [3, 4] becomes (3, 4, 0).
            node.SetLocalPosition({v[0], v[1], v.size() > 2 ? v[2] : 0.0f});
        }
        if (auto it = value.find("scale"); it != value.end()) {
            if (it->is_number()) {
                const float s = it->get<float>();
                node.SetLocalScale({s, s, s});
            } else if (Numbers(*it, Join(path, "scale"), "scale", 2, 3, v)) {
                // Here a missing z is 1, the neutral scale, so [2, 3] becomes (2, 3, 1), while the
                // bare number 2 above gives (2, 2, 2).
                node.SetLocalScale({v[0], v[1], v.size() > 2 ? v[2] : 1.0f});
            }
        }
        float rotation = 0.0f;
        ReadFloat(value, path, "rotation", rotation);
        // Set even when the key is absent or bad, in which case the rotation is 0.
        node.SetLocalRotation(rotation);
    }

    template <typename ReadItem>
    void ReadList(const json& value, const std::string& path, const char* key, const ReadItem& readItem) {
        // Calls readItem for the elements in file order, passing the path of each. Elements are
        // not checked here; that is left to the callback, whose skipped items do not shift the
        // indices shown in later messages.
        auto it = value.find(key);
        if (it == value.end()) {
            return;
        }
        if (!it->is_array()) {
            Error(Join(path, key), fmt::format("{} must be an array", key));
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            readItem((*it)[i], Join(Join(path, key), i));
        }
    }

private:
    std::string file;
    // A reference to the list of the Scene in LoadText, so messages land there directly and
    // nothing has to be copied back at the end.
    std::vector<std::string>& errors;
};

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest says where.
std::string ParseErrorText(const json::parse_error& error) {
    std::string text = error.what();
    // The prefix is removed only when the text really begins with '[', so a "] " further inside an
    // unprefixed message is left alone. Adding 2 drops the bracket and the space as well.
    if (auto end = text.find("] "); end != std::string::npos && text.front() == '[') {
        text.erase(0, end + 2);
    }
    return text;
}
} // namespace

// [SECTION] Entry points

Scene LoadText(const std::string& text, const std::string& fileName) {
    Scene scene;
    scene.file = fileName;
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        // There is no JSON pointer in this message, since without a parsed document there is no
        // path to name; the parser's text gives the position instead.
        scene.errors.push_back(fmt::format("{}: {}", fileName, ParseErrorText(error)));
        Log::Error("{}", scene.errors.back());
        return scene;
    }
    Reader reader(fileName, scene.errors);
    // The empty path stands for the whole document. The root may be null even though parsing
    // succeeded, for example when the text is just [], so callers need to check it.
    scene.root = reader.ReadNode(document, "");
    return scene;
}

Scene LoadFile(const std::filesystem::path& path) {
    const std::string fileName = path.filename().string();
    // Binary mode passes the bytes on unchanged, without line-end translation on Windows.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that could not be opened leaves the stream in a failed state, so the copy is skipped
    // and the check below reports it.
    if (in) {
        text << in.rdbuf();
    }
    // Tests the input stream, not the text buffer. Copying an empty file sets the fail state on
    // the buffer alone, so an empty file goes on to LoadText and is reported there as a parse
    // error.
    if (!in) {
        Scene scene;
        scene.file = fileName;
        scene.errors.push_back(fmt::format("{}: cannot read {}", fileName, path.string()));
        Log::Error("{}", scene.errors.back());
        return scene;
    }
    return LoadText(text.str(), fileName);
}

} // namespace nibbora::SceneLoader
