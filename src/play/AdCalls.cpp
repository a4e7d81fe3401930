// The play's calls into the advertising manager and the review prompt. A scene built without
// an AdManager (a test that leaves it out) shows no ads, and its pacing counter reads 1, as
// before any interstitial.

#include "board/GameMaster.h"
#include "presentation/MenuRewards.h"
#include "services/AdManager.h"

namespace nibbora {

void GameMaster::AdHideBannerAD() {
    if (AdManager* ads = AdManager::getInstance())
        ads->HideBannerAD();
}
void GameMaster::AdShowBannerAD() {
    if (AdManager* ads = AdManager::getInstance())
        ads->ShowBannerAD();
}
void GameMaster::AdShowInterstitialAD() {
    if (AdManager* ads = AdManager::getInstance())
        ads->ShowInterstitialAD();
}
void GameMaster::AdShowInterstitialRankAD() {
    if (AdManager* ads = AdManager::getInstance())
        ads->ShowInterstitialRankAD();
}
int32_t GameMaster::AdGetAdCount() const {
    const AdManager* ads = AdManager::getInstance();
    return ads != nullptr ? ads->GetAdCount() : 1;
}

void GameMaster::MenuShowReviewPopup() {
    if (MenuRewards* rewards = MenuRewards::getInstance())
        rewards->ShowReviewPopup();
}

} // namespace nibbora
