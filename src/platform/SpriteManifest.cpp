/*
 * Parses JSON text into a SpriteManifest and gathers readable messages instead of throwing on bad
 * input. LoadFile reads the bytes and hands them to LoadText, which drives a Reader bound to the
 * manifest being built. The order matters: top-level settings come first because ReadSprite
 * consults them, then sprites, then the table, whose names are looked up among the accepted
 * sprites. ReadSprite returns its result for LoadText to store, while errors and table entries go
 * straight into the manifest. Find and WorldSize then serve lookups on the finished manifest.
 */
#include "platform/SpriteManifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace nibbora {
namespace {

using json = nlohmann::json;

// Art files stay inside the art folder: a manifest entry cannot reach elsewhere on the disk.
bool IsSafeRelativePath(const std::string& file) {
    if (file.empty())
        return false;
    const std::filesystem::path path(file);
    // The three tests differ on Windows: "C:art.svg" has a root name and "/art.svg" a root
    // directory, yet neither is absolute there.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    // Compares whole components, so "a..b/c.svg" passes, while "a/../b.svg" is refused even though
    // it would stay inside.
    for (const auto& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

// Holds references only, so the manifest and the file name must outlive it.
struct Reader {
    SpriteManifest& manifest;
    const std::string& fileName;

    void Error(const std::string& where, const std::string& message) {
        manifest.errors.push_back(fileName + ": " + where + ": " + message);
    }

    std::optional<int> PositiveInt(const json& record, const char* key, const std::string& where) {
        const auto it = record.find(key);
        // The range is tested before rounding, so 0.6 is refused rather than becoming 1, and the
        // cast to int cannot overflow.
        if (it == record.end() || !it->is_number() || it->get<double>() < 1.0 || it->get<double>() > 8192.0) {
            Error(where + "/" + key, "must be a number from 1 to 8192");
            return std::nullopt;
        }
        // Rounds halves up: 95.5 gives 96, 95.4 gives 95.
        return static_cast<int>(it->get<double>() + 0.5);
    }

    std::optional<SpriteInfo> ReadSprite(const json& record, const std::string& where) {
        if (!record.is_object()) {
            Error(where, "must be an object");
            return std::nullopt;
        }
        SpriteInfo sprite;
        const auto name = record.find("name");
        if (name == record.end() || !name->is_string() || name->get<std::string>().empty()) {
            Error(where + "/name", "must be a non-empty string");
            return std::nullopt;
        }
        sprite.name = name->get<std::string>();
        // Find sees only sprites LoadText has already stored, so a name whose earlier record was
        // rejected can still be taken by a later one.
        if (manifest.Find(sprite.name)) {
            Error(where + "/name", "\"" + sprite.name + "\" is defined twice; the first one is kept");
            return std::nullopt;
        }
        const auto file = record.find("file");
        // The type test must precede get, which throws when the value is not a string.
        if (file == record.end() || !file->is_string() || !IsSafeRelativePath(file->get<std::string>())) {
            Error(where + "/file", "must be a path inside the art folder");
            return std::nullopt;
        }
        sprite.file = file->get<std::string>();
        // Both sizes are read before either is tested, so a record with two bad sizes reports both
        // at once.
        const auto width = PositiveInt(record, "width", where);
        const auto height = PositiveInt(record, "height", where);
        if (!width || !height)
            return std::nullopt;
        sprite.width = *width;
        sprite.height = *height;
        // Pivot, border and onDemand are optional: a missing one is silent, and a malformed one
        // costs a message but not the sprite.
        if (const auto pivot = record.find("pivot"); pivot != record.end()) {
            if (pivot->is_array() && pivot->size() == 2 && (*pivot)[0].is_number() && (*pivot)[1].is_number())
                sprite.pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
            else
                Error(where + "/pivot", "must be [x, y]; the centre is used");
        }
        if (const auto border = record.find("border"); border != record.end()) {
            bool valid = border->is_array() && border->size() == 4;
            for (size_t i = 0; valid && i < 4; ++i)
                valid = (*border)[i].is_number() && (*border)[i].get<double>() >= 0.0;
            if (valid) {
                for (size_t i = 0; i < 4; ++i)
                    sprite.border[i] = static_cast<int>((*border)[i].get<double>() + 0.5);
                // Checked on the rounded margins, left with right and bottom with top. For a width
                // of 96, 48 + 48 passes and 49 + 48 does not; one failing axis clears all four
                // margins.
                if (sprite.border[0] + sprite.border[2] > sprite.width ||
                    sprite.border[1] + sprite.border[3] > sprite.height) {
                    Error(where + "/border", "is larger than the sprite; it is ignored");
                    sprite.border = {};
                }
            } else {
                Error(where + "/border", "must be [left, bottom, right, top] of numbers >= 0; it is ignored");
            }
        }
        const std::string folder = sprite.file.substr(0, sprite.file.find('/'));
        // Without a slash, substr returned the whole file name, so a top-level file called "hud"
        // would match a folder "hud" but for this test. Only the first component counts:
        // "hud/icons/a.svg" is looked up as "hud".
        sprite.canvas = sprite.file.find('/') != std::string::npos &&
                        std::find(manifest.canvasFolders.begin(), manifest.canvasFolders.end(), folder) !=
                            manifest.canvasFolders.end();
        // Zero has to be excluded explicitly, since every area is >= 0. With a limit of 250000,
        // 500 x 500 qualifies and 500 x 499 does not.
        sprite.onDemand = manifest.onDemandArea > 0 &&
                          static_cast<int64_t>(sprite.width) * sprite.height >= manifest.onDemandArea;
        // Runs after the size rule so that the record wins both ways: false keeps even a large
        // sprite off on-demand loading.
        if (const auto onDemand = record.find("onDemand"); onDemand != record.end()) {
            if (onDemand->is_boolean())
                sprite.onDemand = onDemand->get<bool>();
            else
                Error(where + "/onDemand", "must be true or false; the size decides");
        }
        return sprite;
    }

    void ReadTableEntry(const std::string& field, const json& value) {
        const std::string where = "/table/" + field;
        SpriteTableEntry entry;
        if (value.is_string()) {
            entry.names.push_back(value.get<std::string>());
        } else if (value.is_array()) {
            // Kept apart from the name count, so a list of one is still a list; an empty list is
            // accepted with no names.
            entry.isList = true;
            for (size_t i = 0; i < value.size(); ++i) {
                if (value[i].is_string()) {
                    entry.names.push_back(value[i].get<std::string>());
                } else {
                    Error(where + "/" + std::to_string(i), "must be a sprite name; the placeholder is used");
                    // Fills the slot to keep later positions: ["a", 5, "c"] still has "c" at index
                    // 2.
                    entry.names.push_back(SpriteManifest::placeholderName);
                }
            }
        } else {
            Error(where, "must be a sprite name or a list of sprite names");
            return;
        }
        for (size_t i = 0; i < entry.names.size(); ++i) {
            const std::string& name = entry.names[i];
            // The placeholder is exempt, otherwise a replaced list item would be reported twice.
            // An unknown name is reported but stays in the entry, so looking it up later gives
            // null.
            if (name != SpriteManifest::placeholderName && !manifest.Find(name))
                Error(entry.isList ? where + "/" + std::to_string(i) : where,
                      "no sprite named \"" + name + "\"");
        }
        manifest.table[field] = std::move(entry);
    }
};

} // namespace

SpriteManifest SpriteManifest::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SpriteManifest manifest;
        manifest.directory = path.parent_path();
        manifest.errors.push_back(path.string() + ": cannot be read");
        return manifest;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path.filename().string(), path.parent_path());
}

SpriteManifest SpriteManifest::LoadText(const std::string& text, const std::string& fileName,
                                        const std::filesystem::path& directory) {
    SpriteManifest manifest;
    manifest.directory = directory;
    Reader reader{manifest, fileName};
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches; an empty file ends there too.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        manifest.errors.push_back(fileName + ": not a JSON object");
        return manifest;
    }
    if (const auto ppu = root.find("pixelsPerUnit"); ppu != root.end()) {
        // Zero must not get through, because WorldSize divides by this value.
        if (ppu->is_number() && ppu->get<double>() > 0.0)
            manifest.pixelsPerUnit = ppu->get<float>();
        else
            reader.Error("/pixelsPerUnit", "must be a positive number; 100 is used");
    }
    if (const auto area = root.find("onDemandArea"); area != root.end()) {
        // The range is checked as 64-bit before narrowing to int. A value written as 2.0 is a
        // float in JSON terms and is refused.
        if (area->is_number_integer() && area->get<int64_t>() >= 0 && area->get<int64_t>() <= INT32_MAX)
            manifest.onDemandArea = area->get<int>();
        else
            reader.Error("/onDemandArea",
                         "must be a whole number of pixels >= 0; nothing is loaded on demand by size");
    }
    if (const auto folders = root.find("canvasFolders"); folders != root.end()) {
        bool valid = folders->is_array();
        // One item that is not a string drops the whole list, as the vector conversion below would
        // throw on it.
        for (size_t i = 0; valid && i < folders->size(); ++i)
            valid = (*folders)[i].is_string();
        if (valid)
            manifest.canvasFolders = folders->get<std::vector<std::string>>();
        else
            reader.Error("/canvasFolders",
                         "must be a list of folder names; every picture is rasterised at the world's scale");
    }
    const auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_array()) {
        reader.Error("/sprites", "must be a list");
    } else {
        for (size_t i = 0; i < sprites->size(); ++i) {
            if (auto sprite = reader.ReadSprite((*sprites)[i], "/sprites/" + std::to_string(i))) {
                // Must come before push_back: size() is then the new sprite's position, and the
                // name is copied before the move empties it. If record 1 is rejected, record 2 is
                // stored at position 1, while its messages still say /sprites/2.
                manifest.index.emplace(sprite->name, manifest.sprites.size());
                manifest.sprites.push_back(std::move(*sprite));
            }
        }
    }
    if (const auto table = root.find("table"); table != root.end()) {
        if (table->is_object()) {
            for (const auto& [field, value] : table->items())
                reader.ReadTableEntry(field, value);
        } else {
            reader.Error("/table", "must be an object");
        }
    }
    // Catches misspelt settings at the top level only; a new top-level key must be added to this
    // list or it is reported.
    for (const auto& [key, value] : root.items()) {
        if (key != "pixelsPerUnit" && key != "onDemandArea" && key != "canvasFolders" && key != "sprites" &&
            key != "table")
            reader.Error("/" + key, "unknown key");
    }
    return manifest;
}

// The pointer goes into the sprites vector, so adding sprites can invalidate it, and reordering
// them would leave the index pointing at the wrong ones.
const SpriteInfo* SpriteManifest::Find(const std::string& name) const {
    const auto it = index.find(name);
    return it == index.end() ? nullptr : &sprites[it->second];
}

Point2 SpriteManifest::WorldSize(const SpriteInfo& sprite) const {
    // At 100 pixels per unit, a 96 x 48 sprite measures 0.96 x 0.48.
    return {static_cast<float>(sprite.width) / pixelsPerUnit,
            static_cast<float>(sprite.height) / pixelsPerUnit};
}

} // namespace nibbora
