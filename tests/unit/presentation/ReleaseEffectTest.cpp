// The flying star: pictures and flight times by kind, and the coin's spin.

#include "presentation/ReleaseEffect.h"

#include "unit/presentation/HudTestSupport.h"

#include <gtest/gtest.h>

namespace nibbora::test {
namespace {

// Takes a star straight from the pool, bypassing the HUD's own call. The result is null when there
// is no star or it lacks the behaviour, so callers check it before use.
ReleaseEffect* TakeStar(HudScene& hud) {
    Node* star = hud.ui->starPool->Pop();
    return star != nullptr ? star->GetBehaviour<ReleaseEffect>() : nullptr;
}

TEST(ReleaseEffect, GivenEachKindWhenItFliesThenItCarriesItsPictureForItsTime) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    const ResourceManager& art = *hud.art;
    struct Case {
        BallType type;
        BombType bomb;
        bool isUfoHit;
        std::string pick;
        std::string picture;
        float seconds;
    };
    // Ball pictures are indexed by type, and a UFO hit only switches to another list at the same
    // index. A bomb with BombType::End shows the item bomb, and a non-empty pick replaces the seed
    // picture of a drop. Bombs fly for 0.4 seconds, the others for 0.8.
    const std::vector<Case> cases = {
        {BallType::Red, BombType::End, false, "", art.ballReleaseSprites[2], 0.8f},
        {BallType::Red, BombType::End, true, "", art.ufoHitBallSprites[2], 0.8f},
        {BallType::Bomb, BombType::BombM, false, "", art.bombSprites[1], 0.4f},
        {BallType::Bomb, BombType::End, false, "", art.itemBombSprite, 0.4f},
        {BallType::Drop, BombType::End, false, "", art.seedBallSprite, 0.8f},
        {BallType::Drop, BombType::End, false, art.flowerBallSprites[0], art.flowerBallSprites[0], 0.8f},
        {BallType::UFO, BombType::End, false, "", art.ballUFOCompSprite, 0.8f},
        {BallType::Over, BombType::End, false, "", art.overIconSprite, 0.8f},
    };
    for (const Case& c : cases) {
        ReleaseEffect* star = TakeStar(hud);
        ASSERT_NE(star, nullptr);
        star->ShowReleaseEffect(hud.ui->starPool, c.type, {0, 0}, {0, 300}, c.bomb, c.isUfoHit, c.pick);
        EXPECT_EQ(star->imageBall->sprite, c.picture) << static_cast<int>(c.type);
        EXPECT_FLOAT_EQ(star->tweenPos->duration, c.seconds) << static_cast<int>(c.type);
        // The extra 0.05 seconds is three frames, so an 0.8 second flight gets 51 frames and has
        // surely landed.
        hud.Run(c.seconds + 0.05f);
        EXPECT_FALSE(star->IsFlying()) << "back in the pool on arrival";
    }
}

TEST(ReleaseEffect, GivenABombSizeOutsideTheListWhenItFliesThenThePictureIsKept) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    ReleaseEffect* star = TakeStar(hud);
    ASSERT_NE(star, nullptr);
    // This flight puts the green picture, entry 1, on the star, which gives the next call a known
    // picture to keep.
    star->ShowReleaseEffect(hud.ui->starPool, BallType::Green, {0, 0}, {0, 100}, BombType::End, false, "");
    // 7 is neither a listed bomb size nor End, so no picture is chosen and the green one stays.
    star->ShowReleaseEffect(hud.ui->starPool, BallType::Bomb, {0, 0}, {0, 100}, static_cast<BombType>(7),
                            false, "");
    EXPECT_EQ(star->imageBall->sprite, hud.art->ballReleaseSprites[1]);
}

TEST(ReleaseEffect, GivenACoinAfterABombWhenItFliesThenItSpinsFromFrameZeroForTheBombsTime) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    ReleaseEffect* star = TakeStar(hud);
    ASSERT_NE(star, nullptr);
    // The bomb goes first so that the coin takes over a star with another picture on it and a
    // flight time of 0.4 seconds.
    star->ShowReleaseEffect(hud.ui->starPool, BallType::Bomb, {0, 0}, {0, 100}, BombType::BombS, false, "");
    star->ShowGetCoinEffect(hud.ui->starPool, {0, 0}, {0, -600});
    const auto& frames = hud.art->getCoinSprites;
    EXPECT_EQ(star->imageBall->sprite, frames[0]);
    EXPECT_FLOAT_EQ(star->tweenPos->duration, 0.4f);
    // No frame has run yet, so this is the starting point: the coin begins coinRise above the y of
    // 0 it was given.
    EXPECT_FLOAT_EQ(star->node->LocalPosition().y, ReleaseEffect::coinRise);
    std::vector<std::string> seen;
    // Only changes of picture are kept. The 20 frames end before the flight of 24 frames does, so
    // the coin is still spinning throughout.
    for (int frame = 0; frame < 20 && star->IsFlying(); ++frame) {
        if (seen.empty() || seen.back() != star->imageBall->sprite) {
            seen.push_back(star->imageBall->sprite);
        }
        hud.engine.RunFrames(1);
    }
    ASSERT_GE(seen.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        // The modulo lets the spin wrap around to frame 0 when the list has fewer than eight
        // pictures.
        EXPECT_EQ(seen[i], frames[i % frames.size()]) << i;
    }
    hud.Run(0.3f);
    EXPECT_FALSE(star->IsFlying());
}

TEST(ReleaseEffect, GivenABombFlightWhenItLandsThenTheBoardHearsOfItsSize) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    std::vector<BombType> hits;
    hud.ui->handlers.hitBossBomb = [&hits](BombType bomb) { hits.push_back(bomb); };
    hud.ui->ShowReleaseEffect(BallType::Bomb, {0, 0}, nullptr, BombType::BombL, "");
    // The red ball is the counterexample: it lands within the same second but must not add a hit.
    hud.ui->ShowReleaseEffect(BallType::Red, {0, 0}, nullptr, BombType::End, "");
    hud.Run(1.0f);
    EXPECT_EQ(hits, std::vector<BombType>{BombType::BombL});
}

TEST(ReleaseEffect, GivenFlightsInTheAirWhenTheHudResetsThenEveryStarIsBackInThePool) {
    HudScene hud;
    ASSERT_NE(hud.ui, nullptr);
    for (int i = 0; i < 10; ++i) {
        hud.ui->ShowReleaseEffect(BallType::Blue, {0, 0}, nullptr, BombType::End, "");
        hud.ui->ShowScoreUpUI({0, 0}, 10);
    }
    // Twelve frames are too few for a flight of 0.8 seconds to land, so Init meets stars that are
    // still in the air.
    hud.Run(0.2f);
    hud.ui->Init();
    // An exact match with the pool's count rules out both a star that was lost and one that was
    // put back twice.
    EXPECT_EQ(hud.ui->starPool->stackPool.size(), static_cast<size_t>(UIManager::starPoolCount));
    EXPECT_EQ(hud.ui->scoreUpEffectPool->stackPool.size(),
              static_cast<size_t>(UIManager::scoreUpEffectPoolCount));
    EXPECT_TRUE(hud.ui->releaseEffectList.empty());
}

} // namespace
} // namespace nibbora::test
