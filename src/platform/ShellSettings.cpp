/*
 * Builds the settings in layers: built-in values first, then the shipped file, then the player's.
 * Each file is checked on a copy that replaces the settings only when every known key has the
 * right kind, so one file applies whole or not at all.
 */
#include "platform/ShellSettings.h"

#include "platform/ContentPaths.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace nibbora {

bool ShellSettings::ApplyFile(ShellSettings& settings, const std::filesystem::path& file) {
    std::error_code code;
    if (!std::filesystem::exists(file, code)) {
        // A missing file is normal and counts as success; the error code overload keeps a failed
        // lookup from throwing.
        return true;
    }
    std::ifstream in(file);
    // With exceptions off, bad text yields a discarded value, which the next test catches.
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (!in || data.is_discarded() || !data.is_object()) {
        Log::Error("{} is not a JSON object; its settings are left at their defaults", file.string());
        return false;
    }
    // A good storeLink followed by a numeric supportMail changes neither.
    ShellSettings read = settings;
    // Pairs each key with its member, so another plain string setting needs only one more pair.
    for (const auto& [key, field] : {std::pair{"storeLink", &ShellSettings::storeLink},
                                     std::pair{"supportMail", &ShellSettings::supportMail}}) {
        const auto value = data.find(key);
        if (value == data.end()) {
            continue;
        }
        if (!value->is_string()) {
            Log::Error("{}: \"{}\" must be a string; its settings are left at their defaults", file.string(), key);
            return false;
        }
        read.*field = value->get<std::string>();
    }
    if (const auto links = data.find("moreGameLinks"); links != data.end()) {
        // The list is replaced as a whole: six or eight links are refused, not filled up or cut.
        if (!links->is_array() || links->size() != read.moreGameLinks.size() ||
            !std::all_of(links->begin(), links->end(), [](const nlohmann::json& link) { return link.is_string(); })) {
            Log::Error("{}: \"moreGameLinks\" must list {} strings; its settings are left at their defaults",
                       file.string(), read.moreGameLinks.size());
            return false;
        }
        for (size_t i = 0; i < read.moreGameLinks.size(); ++i) {
            read.moreGameLinks[i] = (*links)[i].get<std::string>();
        }
    }
    settings = read;
    return true;
}

ShellSettings ShellSettings::Load(const std::filesystem::path& shipped, const std::filesystem::path& user) {
    ShellSettings settings;
    ApplyFile(settings, shipped);
    // Applied last so that the player's keys win, even when the shipped file was refused.
    ApplyFile(settings, user);
    return settings;
}

ShellSettings ShellSettings::LoadDefault() {
    return Load(ContentPaths::Content("settings.json"), ContentPaths::UserConfigDir() / "settings.json");
}

} // namespace nibbora
