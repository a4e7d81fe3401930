#include "profile/LocalSettings.h"

#include <algorithm>
#include <vector>

namespace nibbora {

namespace {

// Live settings, oldest first; the newest is current.
std::vector<LocalSettings*>& LiveSettings() {
    static std::vector<LocalSettings*> live;
    return live;
}

bool IsItem(ItemType type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < CountOf<ItemType>();
}

} // namespace

LocalSettings::LocalSettings(const std::filesystem::path& profileDir)
    : plain(profileDir), sealed(profileDir) {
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
    sealed.SetInt(key.name, value);
    SaveUnlessBatched();
}

int32_t LocalSettings::ItemCount(ItemType type) const {
    if (!IsItem(type))
        return 0;
    return Get(StoreKeys::itemCounts[static_cast<size_t>(type)]);
}

void LocalSettings::SetItemCount(ItemType type, int32_t count) {
    if (IsItem(type))
        sealed.SetInt(StoreKeys::itemCounts[static_cast<size_t>(type)].name, count);
    SaveUnlessBatched();
}

// [SECTION] Saving

bool LocalSettings::Save() {
    // Both run even when the first fails: each store keeps its own changes pending.
    const bool sealedSaved = sealed.Save();
    const bool plainSaved = plain.Save();
    return sealedSaved && plainSaved;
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
