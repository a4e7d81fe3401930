// The star reward: a gift box opened each time enough new stars are held, with two drawn prizes.

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"
#include "presentation/AudioManager.h"
#include "presentation/ResourceManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

namespace {
// The popup's nodes and tweens may be null. This helper and Restart skip a missing one, so both
// sequences still run through to the button they show last.
void SetShown(Node* node, bool shown) {
    if (node != nullptr)
        node->SetActive(shown);
}

void Restart(Tween* tween) {
    if (tween != nullptr)
        tween->Restart();
}

// Maps a draw to a prize by cumulative limits, so the tests must stay in ascending order. Over
// draws 0 to 6199 the prizes 0 to 4 cover 200, 500, 1000, 2000 and 2500 values; a draw of 700 is
// the first to give prize 2.
int32_t PrizeOfFirstDraw(int32_t r) {
    if (r < 200)
        return 0;
    if (r < 700)
        return 1;
    if (r < 1700)
        return 2;
    if (r < 3700)
        return 3;
    return 4;
}

// Works like the first table but over 0 to 9199, with prize 5 filling three separate bands: 700 to
// 1199, 1700 to 3199 and 6200 upwards. Together they hold 5000 of the 9200 values.
int32_t PrizeOfSecondDraw(int32_t s) {
    if (s < 200)
        return 0;
    if (s < 700)
        return 1;
    if (s < 1200)
        return 5;
    if (s < 1700)
        return 2;
    if (s < 3200)
        return 5;
    if (s < 3700)
        return 3;
    if (s < 6200)
        return 4;
    return 5;
}

// Indexed by prize number, which is not the ItemType value. Prizes 4 and 5 are gold and have no
// entry, so a prize must be checked against 0 to 3 before it is used here.
constexpr ItemType prizeItems[] = {ItemType::Bomb, ItemType::Pallette, ItemType::Rainbow, ItemType::Hammer};
} // namespace

// Keeps the two prizes different by moving an equal second one down a number: draws 5000 and 5000
// give 4 and 3. Two zeros give 0 and -1, and -1 neither pays nor shows a card.
std::pair<int32_t, int32_t> PlayerInfoManager::StarRewardPrizes(int32_t firstDraw, int32_t secondDraw) {
    const int32_t first = PrizeOfFirstDraw(firstDraw);
    int32_t second = PrizeOfSecondDraw(secondDraw);
    if (second == first) {
        --second;
    }
    return {first, second};
}

void PlayerInfoManager::ShowStarRewardPopup() {
    if (starRewardCount < StarRewardThreshold(starRewardCountNum)) {
        return;
    }
    sequences.Start("PlayShowStarRewardPopup", PlayShowStarRewardPopup());
}

// Puts the popup back to a closed box before animating, since an earlier opening leaves the open
// sprite, the cards and the close button behind. The OK button appears after half a second; the
// close button waits for PlayOpenStarRewardPopup.
Sequence PlayerInfoManager::PlayShowStarRewardPopup() {
    SetShown(objStarRewardPopup, true);
    Restart(objStarRewardPopup != nullptr ? objStarRewardPopup->GetTween(TweenKind::Scale) : nullptr);
    SetShown(objStarRewardOKButton, false);
    SetShown(objStarRewardCloseButton, false);
    const ResourceManager* resources = ResourceManager::getInstance();
    if (imageStarRewardBox != nullptr && resources != nullptr) {
        imageStarRewardBox->image()->sprite = resources->starRewardBoxCloseSprite;
    }
    if (tweenScaleStarRewardBoxEffect != nullptr) {
        tweenScaleStarRewardBoxEffect->ResetToBeginning();
        tweenScaleStarRewardBoxEffect->Sample(1.0f);
        tweenScaleStarRewardBoxEffect->enabled = false;
    }
    Restart(tweenPositionRewardBox);
    for (size_t i = 0; i < imageStarRewardCards.size(); ++i) {
        for (Tween* tween : {tweenScaleStarRewardCards[i], tweenPositionStarRewardCards[i]}) {
            if (tween != nullptr) {
                tween->ResetToBeginning();
                tween->enabled = false;
            }
        }
        SetShown(imageStarRewardCards[i], false);
    }
    co_await WaitRealtime(0.3f);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlayGiftBoxInSE();
    co_await WaitRealtime(0.2f);
    SetShown(objStarRewardOKButton, true);
}

void PlayerInfoManager::OnClickedOpenStarReward() {
    SetShown(objStarRewardOKButton, false);
    SetShown(objStarRewardCloseButton, false);
    UseStarReward();
}

std::optional<std::pair<int32_t, int32_t>> PlayerInfoManager::UseStarReward() {
    if (starRewardCount < StarRewardThreshold(starRewardCountNum)) {
        return std::nullopt;
    }
    // The first draw has its own statement because C++ does not fix the order in which function
    // arguments are evaluated.
    const int32_t firstDraw = starRewardRandom.Next(6200);
    return UseStarRewardWithDraws(firstDraw, starRewardRandom.Next(9200));
}

std::optional<std::pair<int32_t, int32_t>> PlayerInfoManager::UseStarRewardWithDraws(int32_t firstDraw,
                                                                                     int32_t secondDraw) {
    // Read before starRewardCountNum goes up, because the threshold depends on that count. The
    // same value is then subtracted, so surplus stars carry over: 23 held against a threshold of
    // 20 leaves 3.
    const int32_t threshold = StarRewardThreshold(starRewardCountNum);
    if (starRewardCount < threshold) {
        return std::nullopt;
    }
    const std::pair<int32_t, int32_t> prizes = StarRewardPrizes(firstDraw, secondDraw);
    {
        // The stars spent and both prizes are one moment.
        std::optional<LocalSettings::SaveBatch> batch;
        // The batch lives until the end of this block, so the counter, the stars and both prizes
        // must be written inside it. With no current settings the prizes are still granted.
        if (LocalSettings* settings = LocalSettings::Current())
            batch.emplace(*settings);
        ++starRewardCountNum;
        if (LocalSettings* settings = LocalSettings::Current())
            settings->Set(StoreKeys::starRewardNum, starRewardCountNum);
        SetStarReward(starRewardCount - threshold);
        for (const int32_t prize : {prizes.first, prizes.second}) {
            if (prize >= 0 && prize <= 3) {
                AddItemCount(prizeItems[prize], 1);
            } else if (prize == 4 || prize == 5) {
                AddGold(200);
            }
        }
    }
    Log::Info("star reward opened: prizes {} and {}", prizes.first, prizes.second);
    // The prizes are already granted here; the sequence only displays them.
    sequences.Start("PlayOpenStarRewardPopup", PlayOpenStarRewardPopup(prizes.first, prizes.second));
    return prizes;
}

Sequence PlayerInfoManager::PlayOpenStarRewardPopup(int32_t item1, int32_t item2) {
    co_await WaitRealtime(0.2f);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlayGiftBoxOpenSE();
    const ResourceManager* resources = ResourceManager::getInstance();
    if (imageStarRewardBox != nullptr && resources != nullptr) {
        imageStarRewardBox->image()->sprite = resources->starRewardBoxOpenSprite;
    }
    Restart(tweenScaleStarRewardBoxEffect);
    for (size_t i = 0; i < imageStarRewardCards.size(); ++i) {
        const int32_t prize = i == 0 ? item1 : item2;
        Node* icon = imageStarRewardCardIcons[i];
        // Skipping also leaves out the card's 0.2 second pause, so the close button comes sooner.
        if (prize < 0 || prize > 5) {
            // Nothing was granted for this card: it shows no prize rather than an old one.
            continue;
        }
        if (icon != nullptr && resources != nullptr) {
            if (prize <= 3) {
                icon->image()->sprite = resources->itemIcons[static_cast<size_t>(prizeItems[prize])];
                icon->SetLocalPosition({0.0f, 20.0f, 0.0f});
            } else {
                icon->image()->sprite = resources->starRewardGoldSprite;
                icon->SetLocalPosition({0.0f, 0.0f, 0.0f});
            }
            // Sized after the sprite is assigned, because the native size comes from the sprite.
            icon->SetNativeSize();
        }
        SetShown(imageStarRewardCards[i], true);
        Restart(tweenScaleStarRewardCards[i]);
        Restart(tweenPositionStarRewardCards[i]);
        co_await WaitRealtime(0.2f);
    }
    co_await WaitRealtime(0.8f);
    SetShown(objStarRewardCloseButton, true);
}

} // namespace nibbora
