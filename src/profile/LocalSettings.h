#pragma once
// Everything the game remembers on this device: the plain preference store and the protected
// store of one profile directory, read and written through the typed keys of StoreKeys.h.
//
// Every Set saves at once (the protected store and then the plain store), so no write waits for
// a later save; a SaveBatch groups several writes into one save of each store, for changes that
// must land together or not at all (a clear's records, a refill bought with gold).
//
// The two stores are two files, so a batch that changed protected values journals them: the
// protected store's save also holds the values they had before and the batch's number, and the
// plain store's save then records that number. A run that finds the protected store one batch
// ahead was killed between the two saves and puts the protected values back, so a moment is
// kept whole or not at all. Gold, the item counts and the
// ad-free setting live in the protected store only: that copy is the one the game reads, and a
// value there that fails to open reads as its default (the store logs it).
//
// The main scene's bootstrap creates one for the profile directory before the managers; they
// reach it through Current(), as they reach the engine. Tests create one on a temporary
// directory.

#include "definitions/DataMaster.h"
#include "platform/PrefsStore.h"
#include "platform/ProtectedStore.h"
#include "profile/StoreKeys.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nibbora {

class LocalSettings {
public:
    /// Opens both stores in profileDir, which must exist (ProfileDir::Create). A store that
    /// cannot be opened works in memory for this run (it logs why); the game always starts.
    explicit LocalSettings(const std::filesystem::path& profileDir);
    /// Saves what a still-open SaveBatch held back; stops being current.
    ~LocalSettings();
    LocalSettings(const LocalSettings&) = delete;
    LocalSettings& operator=(const LocalSettings&) = delete;

    /// The newest live LocalSettings, or null.
    static LocalSettings* Current();

    // [SECTION] Plain store
    int32_t Get(const PlainKey<int32_t>& key) const;
    float Get(const PlainKey<float>& key) const;
    std::string Get(const PlainKey<std::string_view>& key) const;
    void Set(const PlainKey<int32_t>& key, int32_t value);
    void Set(const PlainKey<float>& key, float value);
    void Set(const PlainKey<std::string_view>& key, std::string_view value);

    /// "Stage_{0}_Star" of a stage key (default 0).
    int32_t GetStageStar(int32_t stageKey) const;
    void SetStageStar(int32_t stageKey, int32_t stars);
    /// "ReviewCheck_{0}" of a stage number (default 0).
    int32_t GetReviewCheck(int32_t stageNum) const;
    void SetReviewCheck(int32_t stageNum, int32_t value);

    // [SECTION] Protected store
    int32_t Get(const ProtectedKey& key) const;
    void Set(const ProtectedKey& key, int32_t value);

    int32_t Gold() const { return Get(StoreKeys::gold); }
    void SetGold(int32_t gold) { Set(StoreKeys::gold, gold); }
    /// The stored count of an item; 0 for a type outside Hammer..Bomb.
    int32_t ItemCount(ItemType type) const;
    /// Stores the count of an item; a type outside Hammer..Bomb stores nothing but still saves.
    void SetItemCount(ItemType type, int32_t count);
    /// The ad-free setting is on when "RemoveAds" holds 1.
    bool IsRemovedAds() const { return Get(StoreKeys::removeAds) == 1; }

    // [SECTION] Saving

    /// Saves both stores now; false when a store could not write (it logged why and keeps the
    /// changes for the next save).
    bool Save();

    /// While one lives, Sets change memory only; the outermost one saves when it ends.
    class SaveBatch {
    public:
        explicit SaveBatch(LocalSettings& settings);
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        LocalSettings& settings;
    };

    /// Read-only views for the headless driver's dump and for tests; write through Set.
    const PrefsStore& Plain() const { return plain; }
    const ProtectedStore& Protected() const { return sealed; }
    /// The plain store itself, for the window layer, which keeps its fullscreen choice there under
    /// StoreKeys::windowFullscreen and saves the store when it writes it.
    PrefsStore& PlainStore() { return plain; }

    /// The plain key and protected key holding the number of the last batch that journalled.
    static constexpr std::string_view momentKey = "SaveBatchMoment";

private:
    void SaveUnlessBatched();
    /// Inside a batch: the value a protected key had before its first write (none: absent).
    void RememberSealed(std::string_view key);
    /// A batch cut short between the two saves of an earlier run is undone; journal keys go.
    void RecoverCutShortMoment();
    bool SaveJournalled();

    PrefsStore plain;
    ProtectedStore sealed;
    int openBatches = 0;
    std::map<std::string, std::optional<int32_t>, std::less<>> sealedBefore;
};

} // namespace nibbora
