#include "profile/LocalSettings.h"

#include "platform/Log.h"

#include <algorithm>
#include <vector>

namespace nibbora {

namespace {

// Live settings, oldest first; the newest is current.
std::vector<LocalSettings*>& LiveSettings() {
    static std::vector<LocalSettings*> live;
    return live;
}

// Journal keys in the protected store: the value before the batch, or the mark of a key the
// batch created.
constexpr std::string_view undoPrefix = "SaveBatchUndo.";
constexpr std::string_view absentPrefix = "SaveBatchAbsent.";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsItem(ItemType type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < CountOf<ItemType>();
}

} // namespace

LocalSettings::LocalSettings(const std::filesystem::path& profileDir)
    : plain(profileDir), sealed(profileDir) {
    RecoverCutShortMoment();
    LiveSettings().push_back(this);
}

LocalSettings::~LocalSettings() {
    if (openBatches > 0)
        Save();
    auto& live = LiveSettings();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

LocalSettings* LocalSettings::Current() {
    return LiveSettings().empty() ? nullptr : LiveSettings().back();
}

// [SECTION] Plain store

int32_t LocalSettings::Get(const PlainKey<int32_t>& key) const {
    return plain.GetInt(key.name, key.defaultValue);
}

float LocalSettings::Get(const PlainKey<float>& key) const {
    return plain.GetFloat(key.name, key.defaultValue);
}

std::string LocalSettings::Get(const PlainKey<std::string_view>& key) const {
    return plain.GetString(key.name, key.defaultValue);
}

void LocalSettings::Set(const PlainKey<int32_t>& key, int32_t value) {
    plain.SetInt(key.name, value);
    SaveUnlessBatched();
}

void LocalSettings::Set(const PlainKey<float>& key, float value) {
    plain.SetFloat(key.name, value);
    SaveUnlessBatched();
}

void LocalSettings::Set(const PlainKey<std::string_view>& key, std::string_view value) {
    plain.SetString(key.name, value);
    SaveUnlessBatched();
}

int32_t LocalSettings::GetStageStar(int32_t stageKey) const {
    return plain.GetInt(StoreKeys::StageStarKey(stageKey), StoreKeys::stageStarDefault);
}

void LocalSettings::SetStageStar(int32_t stageKey, int32_t stars) {
    plain.SetInt(StoreKeys::StageStarKey(stageKey), stars);
    SaveUnlessBatched();
}

int32_t LocalSettings::GetReviewCheck(int32_t stageNum) const {
    return plain.GetInt(StoreKeys::ReviewCheckKey(stageNum), StoreKeys::reviewCheckDefault);
}

void LocalSettings::SetReviewCheck(int32_t stageNum, int32_t value) {
    plain.SetInt(StoreKeys::ReviewCheckKey(stageNum), value);
    SaveUnlessBatched();
}

// [SECTION] Protected store

int32_t LocalSettings::Get(const ProtectedKey& key) const {
    return sealed.GetInt(key.name, key.defaultValue);
}

void LocalSettings::Set(const ProtectedKey& key, int32_t value) {
    RememberSealed(key.name);
    sealed.SetInt(key.name, value);
    SaveUnlessBatched();
}

int32_t LocalSettings::ItemCount(ItemType type) const {
    if (!IsItem(type))
        return 0;
    return Get(StoreKeys::itemCounts[static_cast<size_t>(type)]);
}

void LocalSettings::SetItemCount(ItemType type, int32_t count) {
    if (IsItem(type)) {
        const std::string_view name = StoreKeys::itemCounts[static_cast<size_t>(type)].name;
        RememberSealed(name);
        sealed.SetInt(name, count);
    }
    SaveUnlessBatched();
}

// [SECTION] Saving

bool LocalSettings::Save() {
    if (!sealedBefore.empty()) {
        return SaveJournalled();
    }
    // Both run even when the first fails: each store keeps its own changes pending.
    const bool sealedSaved = sealed.Save();
    const bool plainSaved = plain.Save();
    return sealedSaved && plainSaved;
}

void LocalSettings::RememberSealed(std::string_view key) {
    if (openBatches == 0 || sealedBefore.contains(key))
        return;
    sealedBefore.emplace(std::string(key),
                         sealed.HasKey(key) ? std::optional<int32_t>(sealed.GetInt(key)) : std::nullopt);
}

bool LocalSettings::SaveJournalled() {
    std::map<std::string, std::optional<int32_t>, std::less<>> before;
    before.swap(sealedBefore);
    // Without both files there is nothing to keep in step: a store in memory loses its part anyway.
    const bool journal = plain.IsPersistent() && sealed.IsPersistent();
    const int32_t moment = plain.GetInt(momentKey, 0) + 1;
    if (journal) {
        for (const auto& [key, value] : before) {
            if (value)
                sealed.SetInt(std::string(undoPrefix) + key, *value);
            else
                sealed.SetInt(std::string(absentPrefix) + key, 1);
        }
        sealed.SetInt(momentKey, moment);
    }
    const bool sealedSaved = sealed.Save();
    if (journal && sealedSaved)
        plain.SetInt(momentKey, moment);
    const bool plainSaved = plain.Save();
    if (journal) {
        // The journal has done its work once the plain save landed; the next protected save
        // drops it (until then a restart finds both numbers equal and ignores it).
        for (const auto& [key, value] : before)
            sealed.DeleteKey(std::string(value ? undoPrefix : absentPrefix) + key);
    }
    return sealedSaved && plainSaved;
}

void LocalSettings::RecoverCutShortMoment() {
    if (!plain.IsPersistent() || !sealed.IsPersistent())
        return;
    const int32_t sealedMoment = sealed.GetInt(momentKey, 0);
    const int32_t plainMoment = plain.GetInt(momentKey, 0);
    // Exactly one ahead: killed between the two saves. Anything else (a plain store started
    // afresh after damage) is no cut-short batch, and the protected values stand.
    const bool cutShort = sealedMoment == plainMoment + 1;
    std::vector<std::string> journalKeys;
    for (const auto& [key, value] : sealed.AllValues()) {
        if (StartsWith(key, undoPrefix)) {
            if (cutShort)
                sealed.SetInt(key.substr(undoPrefix.size()), value);
            journalKeys.push_back(key);
        } else if (StartsWith(key, absentPrefix)) {
            if (cutShort)
                sealed.DeleteKey(key.substr(absentPrefix.size()));
            journalKeys.push_back(key);
        }
    }
    if (!cutShort && journalKeys.empty())
        return;
    for (const std::string& key : journalKeys)
        sealed.DeleteKey(key);
    if (cutShort) {
        sealed.SetInt(momentKey, plainMoment);
        Log::Warn("The last save of several values was cut short; gold and items are back to before it");
    }
    sealed.Save();
}

void LocalSettings::SaveUnlessBatched() {
    if (openBatches == 0)
        Save();
}

LocalSettings::SaveBatch::SaveBatch(LocalSettings& settings) : settings(settings) {
    ++settings.openBatches;
}

LocalSettings::SaveBatch::~SaveBatch() {
    if (--settings.openBatches == 0)
        settings.Save();
}

} // namespace nibbora
