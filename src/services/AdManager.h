#pragma once
// Advertising: a banner on the menu and the result screens, paced interstitials between plays
// and rewarded videos the player asks for (gold, a continue). It speaks to an AdNetwork (the
// local sponsor cards on the desktop); without one (--no-ads) the network never starts and
// every request is ignored. The ad-free setting turns banners and interstitials off; rewarded
// videos stay. A manager of the main scene reached through getInstance.

#include "definitions/DataMaster.h"
#include "platform/AdNetwork.h"
#include "platform/Behaviour.h"

#include <cstdint>

namespace nibbora {

class AdManager : public Behaviour {
public:
    /// Gold a rewarded video for gold pays.
    static constexpr int32_t rewardGold = 200;

    AdRequestType adRequestType = AdRequestType::HeartCharge;
    bool isInitAd = false;
    bool isRemovedAds = false;
    bool isFirstBanner = true;
    bool isLoadedBanner = false;
    int32_t adCount = 1;

    /// The network must outlive the manager; null: no ads in this run.
    explicit AdManager(AdNetwork* network) : network(network) {}

    static AdManager* instance;
    static AdManager* getInstance();
    void Awake() override;
    /// Starts the network (Init) when there is one; the title of the menu does it later too.
    void Start() override;
    void OnDestroy() override;

    /// Resets the counters and starts the network; its answer arrives in a later frame.
    void Init();
    void ShowBannerAD();
    void HideBannerAD();
    void HideAllAds();
    /// Paced: the moment after a shown interstitial is skipped (adCount 0 → 1).
    void ShowInterstitialAD();
    /// Unpaced: shown whenever one is ready; adCount untouched.
    void ShowInterstitialRankAD();
    /// Shows a rewarded video paying for adRequestType as it was when asked.
    void ShowRewardAD();
    void SetAdRequestType(AdRequestType type) { adRequestType = type; }
    void SetRemoveAds(bool on);
    bool IsReadyInterstitialAd() const;
    bool IsReadyRewardAd() const;
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void AddAdCount() { ++adCount; }
    int32_t GetAdCount() const { return adCount; }
    void InitAdCount() { adCount = 0; }
    /// Pays the reward of the video that ran to its end. A continue is paid only while the
    /// continue panel it was asked from is still open; a late one pays nothing.
    void RewardedVideoAdRewardedEvent();

    /// Rewards paid (a continue or the gold) since the scene was built.
    int32_t RewardsPaid() const { return rewardsPaid; }
    bool HasNetwork() const { return network != nullptr; }
    bool IsVideoShowing() const { return isShowingFullScreen; }

private:
    void OnInitialized(bool success);
    void OnClosed(AdPlacement placement);
    void OnOpened(AdPlacement placement);
    void BlockBackKey(bool on);
    Sequence PlayHideFirstBanner();

    AdNetwork* network = nullptr;
    AdRequestType shownRequest = AdRequestType::End;
    bool isShowingFullScreen = false;
    bool backKeyWasBlocked = false;
    int32_t rewardsPaid = 0;
};

} // namespace nibbora
