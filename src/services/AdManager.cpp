/*
 * Decides when banners, interstitials and rewarded videos may appear, and pays for the videos.
 * Init hands the network a set of callbacks; once it reports success, ads are loaded, the show
 * methods test the flags, and closing a full-screen ad loads its successor. A rewarded video's
 * purpose is copied into shownRequest when it is shown, and the reward event consumes it. That
 * event therefore has to arrive before the close event, which clears the purpose.
 */
#include "services/AdManager.h"

#include "board/GameMaster.h"
#include "platform/Log.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

AdManager* AdManager::instance = nullptr;

// [SECTION] Scene object

AdManager* AdManager::getInstance() {
    return instance;
}

void AdManager::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
}

void AdManager::Start() {
    // The ad-free setting is read before Init, so it is in place when the network starts
    // answering.
    if (const PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        isRemovedAds = profile->IsRemovedAds();
    }
    if (network != nullptr) {
        Init();
    }
}

void AdManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

// [SECTION] Start

void AdManager::Init() {
    // While this is false the show, hide and load methods do nothing, so requests made before the
    // network answers are dropped rather than queued.
    isInitAd = false;
    isFirstBanner = true;
    isLoadedBanner = false;
    // Starting at 1 lets the first paced interstitial through; 0 would skip it.
    adCount = 1;
    if (network == nullptr) {
        return;
    }
    AdNetworkEvents events;
    events.initialized = [this](bool success) { OnInitialized(success); };
    events.loaded = [this](AdPlacement placement) {
        if (placement == AdPlacement::Banner)
            isLoadedBanner = true;
    };
    events.opened = [this](AdPlacement placement) { OnOpened(placement); };
    // A failed opening is handled as a close: it releases the back key and loads a replacement.
    // Otherwise the key would stay blocked behind an ad that never appeared.
    events.openFailed = [this](AdPlacement placement) { OnClosed(placement); };
    events.closed = [this](AdPlacement placement) { OnClosed(placement); };
    events.rewardEarned = [this] { RewardedVideoAdRewardedEvent(); };
    network->Initialize(std::move(events));
}

void AdManager::OnInitialized(bool success) {
    if (!success) {
        Log::Warn("the ad network did not start; no ads this run");
        return;
    }
    // Must be set before the loads below, since LoadInterstitialAd and LoadRewardedAd test it.
    isInitAd = true;
    network->Load(AdPlacement::Banner);
    LoadInterstitialAd();
    LoadRewardedAd();
}

// [SECTION] Banner

void AdManager::ShowBannerAD() {
    if (!isRemovedAds && isInitAd && isLoadedBanner) {
        network->Show(AdPlacement::Banner);
    }
}

void AdManager::HideBannerAD() {
    // isRemovedAds is not tested here because SetRemoveAds raises it just before hiding the
    // banner; a test would leave that banner up.
    if (isInitAd) {
        network->Hide(AdPlacement::Banner);
    }
}

void AdManager::HideAllAds() {
    HideBannerAD();
}

Sequence AdManager::PlayHideFirstBanner() {
    // A banner the network opens by itself while the title shows is taken down, three times
    // over, in case it comes back.
    co_await NextFrame();
    HideBannerAD();
    co_await WaitRealtime(0.25f);
    HideBannerAD();
    co_await WaitRealtime(0.25f);
    HideBannerAD();
}

// [SECTION] Interstitials and videos

bool AdManager::IsReadyInterstitialAd() const {
    return !isRemovedAds && isInitAd && network->IsLoaded(AdPlacement::Interstitial);
}

bool AdManager::IsReadyRewardAd() const {
    return isInitAd && network->IsLoaded(AdPlacement::Rewarded);
}

void AdManager::LoadInterstitialAd() {
    if (isInitAd)
        network->Load(AdPlacement::Interstitial);
}

void AdManager::LoadRewardedAd() {
    if (isInitAd)
        network->Load(AdPlacement::Rewarded);
}

void AdManager::ShowInterstitialAD() {
    if (isRemovedAds || !isInitAd) {
        return;
    }
    // With no other change to adCount, calls alternate: the first shows an ad and sets 0, the
    // second sets 1 and returns, the third shows again. When no ad is ready the count is
    // untouched, so the next call tries again.
    if (adCount == 0) {
        adCount = 1;
        return;
    }
    if (IsReadyInterstitialAd()) {
        adCount = 0;
        // Blocked before Show, so a failure reported during that call finds the block in place and
        // can undo it.
        BlockBackKey(true);
        network->Show(AdPlacement::Interstitial);
    } else {
        LoadInterstitialAd();
    }
}

void AdManager::ShowInterstitialRankAD() {
    if (isRemovedAds || !isInitAd) {
        return;
    }
    if (IsReadyInterstitialAd()) {
        BlockBackKey(true);
        network->Show(AdPlacement::Interstitial);
    } else {
        LoadInterstitialAd();
    }
}

void AdManager::ShowRewardAD() {
    if (!isInitAd) {
        return;
    }
    if (IsReadyRewardAd()) {
        // Copied because SetAdRequestType may change adRequestType while the video is running.
        shownRequest = adRequestType;
        BlockBackKey(true);
        network->Show(AdPlacement::Rewarded);
    } else {
        LoadRewardedAd();
    }
}

void AdManager::OnOpened(AdPlacement placement) {
    if (placement == AdPlacement::Banner && isFirstBanner) {
        isFirstBanner = false;
        sequences.Start("PlayHideFirstBanner", PlayHideFirstBanner());
    }
}

// Banners return early because they never block the back key.
void AdManager::OnClosed(AdPlacement placement) {
    if (placement == AdPlacement::Banner) {
        return;
    }
    BlockBackKey(false);
    if (placement == AdPlacement::Rewarded) {
        // Whatever happens later, this video has paid or never will.
        shownRequest = AdRequestType::End;
        LoadRewardedAd();
    } else {
        LoadInterstitialAd();
    }
}

void AdManager::BlockBackKey(bool on) {
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    // Repeated calls with the same value must do nothing. A second true would save our own block
    // as the earlier state, and closing the ad would then leave the back key blocked.
    if (profile == nullptr || on == isShowingFullScreen) {
        return;
    }
    // The card takes the back key for its own close; the menus behind it must not see it.
    isShowingFullScreen = on;
    if (on) {
        backKeyWasBlocked = profile->IsBackKeyBlock();
        profile->SetIsBackKeyBlock(true);
    } else {
        profile->SetIsBackKeyBlock(backKeyWasBlocked);
    }
}

void AdManager::SetRemoveAds(bool on) {
    isRemovedAds = on;
    if (on) {
        HideAllAds();
    }
}

// [SECTION] Reward

void AdManager::RewardedVideoAdRewardedEvent() {
    // Taken and cleared at once, so a second reward event for the same video finds End and pays
    // nothing.
    const AdRequestType request = shownRequest;
    shownRequest = AdRequestType::End;
    GameMaster* game = GameMaster::getInstance();
    if (game != nullptr) {
        game->MenuSetWaitFrameBlack(false);
    }
    switch (request) {
    case AdRequestType::ContinueGame: {
        const UIManager* ui = UIManager::getInstance();
        if (game == nullptr || ui == nullptr || !ui->IsActivedContinuePopup()) {
            Log::Warn("a continue video ended after its panel closed; it pays nothing");
            return;
        }
        game->Continue();
        ++rewardsPaid;
        return;
    }
    case AdRequestType::HeartCharge:
        if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
            profile->HideRewardStepPopup();
            profile->HideChargePopup();
            profile->AddGold(rewardGold);
            ++rewardsPaid;
        }
        return;
    case AdRequestType::End:
        Log::Warn("a video reward arrived with no video asked for; it pays nothing");
        return;
    }
}

} // namespace nibbora
