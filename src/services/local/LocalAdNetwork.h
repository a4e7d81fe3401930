#pragma once
// The ad network of a desktop build: no outside service, only sponsor cards in the game's own
// art. An ad "loads" after `loadSeconds` (or fails to, with `fill` off, and tries again after
// `retrySeconds`); an interstitial or a rewarded video is a full-screen card over the HUD that
// counts down, then offers its close button; Escape (the back key) closes it at any time. The
// card blocks every click behind it and runs on unscaled time, so it plays over a panel shown
// at time scale 0. A rewarded card pays (rewardEarned) only when its countdown ran out.
//
// It is a behaviour of the main scene; `cardParent` (the HUD canvas) must be set before the
// first Show. Events are queued and delivered from Update in a later frame.

#include "platform/AdNetwork.h"
#include "platform/Behaviour.h"

#include <array>
#include <optional>
#include <vector>

namespace nibbora {

class Node;

class LocalAdNetwork : public Behaviour, public AdNetwork {
public:
    /// Seconds (unscaled) a start, a load and a retry after no fill take.
    float initSeconds = 0.2f;
    float loadSeconds = 1.0f;
    float retrySeconds = 3.0f;
    /// Seconds a card counts down before its close button shows: interstitial, rewarded.
    float interstitialSeconds = 3.0f;
    float rewardedSeconds = 5.0f;
    /// Off: every load fails (no fill), as a network with nothing to show.
    bool fill = true;
    Node* cardParent = nullptr;

    // AdNetwork
    void Initialize(AdNetworkEvents events) override;
    bool IsInitialized() const override { return initialized; }
    void Load(AdPlacement placement) override;
    bool IsLoaded(AdPlacement placement) const override;
    void Show(AdPlacement placement) override;
    void Hide(AdPlacement placement) override;

    /// Closes the shown card (its close button and the back key do this); before the end of
    /// its countdown a rewarded card pays nothing.
    void CloseCard();
    bool IsCardShown() const;
    bool IsBannerShown() const;
    /// Ads shown (opened) so far, by placement.
    int32_t ShownCount(AdPlacement placement) const { return shownCounts[Index(placement)]; }
    /// Seconds the card still counts down; 0 when it ran out or none is shown.
    float CardSecondsLeft() const { return cardShown ? cardLeft : 0.0f; }

    void Update() override;
    void OnDestroy() override;

    static constexpr const char* cardName = "objSponsorCard";
    static constexpr const char* closeButtonName = "btnSponsorClose";
    static constexpr const char* countdownName = "textSponsorCountdown";
    static constexpr const char* bannerName = "objSponsorBanner";

private:
    struct Pending {
        double due = 0.0;
        int64_t afterFrame = 0;
        std::function<void()> deliver;
    };
    enum class LoadState { None, Loading, Loaded };
    static size_t Index(AdPlacement placement) { return static_cast<size_t>(placement); }
    void Queue(float seconds, std::function<void()> deliver);
    void Deliver();
    void AdvanceLoads(float dt);
    void AdvanceCard(float dt);
    void BuildWidgets();
    void RefreshCountdown();

    AdNetworkEvents events;
    bool initialized = false;
    bool initializing = false;
    std::array<LoadState, adPlacementCount> loads{};
    std::array<float, adPlacementCount> loadLeft{};
    std::array<int32_t, adPlacementCount> shownCounts{};
    std::vector<Pending> pending;
    Node* card = nullptr;
    Node* closeButton = nullptr;
    Node* countdown = nullptr;
    Node* banner = nullptr;
    bool cardShown = false;
    AdPlacement cardPlacement = AdPlacement::Interstitial;
    float cardLeft = 0.0f;
    bool cardRanOut = false;
};

} // namespace nibbora
