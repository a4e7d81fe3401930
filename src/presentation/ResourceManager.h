#pragma once
// The sprite table: every picture the code switches at run time, as sprite names, in single
// entries and in lists indexed by the game's enumerations. Filled from the art manifest's table
// when the scene loads, and never changed afterwards.
//
// Each field is named as the rules name it. A field the manifest lacks, or a list of the wrong
// length, is a load error naming the field; its missing entries hold the placeholder picture so
// that the game still runs and the hole is visible. Lists marked "authored" have the length the
// art gives them (at least one entry).
//
// Index: [SECTION] Board, HUD, Menu, Language pictures, Index rules, Loading

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"

#include <array>
#include <string>
#include <vector>

namespace nibbora {

class SpriteManifest;

class ResourceManager : public Behaviour {
public:
    using Sprite = std::string;

    // [SECTION] Board
    std::array<Sprite, 5> ballSprites;        ///< body of a colour ball, by BallType 0..4
    std::array<Sprite, 5> ballFrontSprites;   ///< closed eyes of a colour ball
    std::array<Sprite, 5> ballGlowSprites;    ///< highlight of a colour ball
    std::array<Sprite, 5> ballReleaseSprites; ///< carried by a colour's star flight
    std::array<Sprite, 5> ufoHitBallSprites;  ///< carried by a colour's flight into a UFO
    std::array<Sprite, 3> bombSprites;        ///< by BombType
    Sprite itemBombSprite;
    Sprite bombGlowSprite;
    Sprite ballLinkSprite;
    Sprite ballCoverA;                 ///< jelly cover, one layer left
    Sprite ballCoverB;                 ///< jelly cover, two or more layers left
    std::array<Sprite, 3> rockSprites; ///< by strength left 0, 1, 2
    Sprite seedBallSprite;
    std::array<Sprite, 9> flowerBallSprites;   ///< kind × 3 + growth − 1
    std::array<Sprite, 12> fruitsBallSprites;  ///< kind × 3 + growth − 1
    std::array<Sprite, 4> groundSprites;       ///< by drop letter (see GroundSprite); entry 0 unused
    Sprite seedGroundSprite;                   ///< ground marker of a delivered seed
    std::array<Sprite, 3> flowerGroundSprites; ///< ground marker of a delivered flower, by kind
    std::array<Sprite, 4> fruitsGroundSprites; ///< ground marker of a delivered fruit, by kind
    Sprite bossSprite;
    Sprite bossFrontSprite;
    Sprite bossGlowSprite;
    Sprite bossHitSprite;
    std::array<Sprite, 3> bossShieldSprites; ///< by shield size
    std::vector<Sprite> ballUFOSprites;      ///< authored; by UFO colour, clamped
    std::vector<Sprite> ballUFOFrontSprites; ///< authored; by UFO colour, clamped
    Sprite ballUFOGlowSprite;
    Sprite ballUFOCompSprite;
    std::array<Sprite, 10> countSprites; ///< digits 0–9 on the board

    // [SECTION] HUD
    std::array<Sprite, 10> comboCountSprites; ///< digits 0–9
    std::array<Sprite, 3> chainEffectSprites; ///< by KillEffectType
    std::array<Sprite, 3> iconBombBornSprite; ///< by bomb size
    std::array<Sprite, 7> getCoinSprites;     ///< spinning coin frames
    std::array<Sprite, 12> overGoalSprite;    ///< see OverGoalSprite
    Sprite overIconSprite;
    std::array<Sprite, 5> feverCountDownSprites; ///< shown from entry 4 down to 0
    std::array<Sprite, 4> itemEffectTexts;       ///< by ItemType
    std::array<Sprite, 4> itemIcons;             ///< by ItemType
    Sprite ufoStartMark;
    Sprite ufoCompMark;
    Sprite ufoHitMark;
    Sprite buttonJumpSpriteYellow; ///< push button, stages 1 to 10
    Sprite buttonJumpSpriteOrange; ///< push button, from stage 11
    Sprite handClickSmallSprite;
    Sprite handClickBigSprite;
    std::vector<Sprite> tutotialImage;      ///< authored
    std::vector<Sprite> tutotialSmallImage; ///< authored

    // [SECTION] Menu
    std::array<Sprite, 12> clearTypeTimeSprites; ///< see ClearTypeSprite
    std::array<Sprite, 12> clearTypeTurnSprites;
    std::array<Sprite, 3> slotStageStarSprites;
    Sprite slotStageOpenSprite;
    Sprite slotStageSpecialOpenSprite;
    Sprite slotStageSpecialClearSprite;
    Sprite bgmOnSprite;
    Sprite bgmOffSprite;
    Sprite SEOnSprite;
    Sprite SEOffSprite;
    Sprite LoginSprite;
    Sprite LogoutSprite;
    Sprite starRewardBoxCloseSprite;
    Sprite starRewardBoxOpenSprite;
    Sprite starRewardGoldSprite;
    Sprite coinIconSprite;
    Sprite playButtonEN;
    Sprite playButtonJP;
    Sprite playButtonKR;

    // [SECTION] Language pictures (English first, every other language the second)
    Sprite levelFailTextEN, levelFailTextKR;
    Sprite missionOutTextEN, missionOutTextKR;
    Sprite timeOutTextEN, timeOutTextKR; ///< the continue offer's caption on time steps
    Sprite challengeTextEN, challengeTextKR;
    Sprite noLinkNibboTextEN, noLinkNibboTextKR;
    Sprite newRankModeOpenTextEN, newRankModeOpenTextKR;
    Sprite newRankModeTextEN, newRankModeTextKR;
    Sprite newStarTextEN, newStarTextKR;
    Sprite QuitGameTextEN, QuitGameTextKR;
    Sprite laterTextEN, laterTextKR;
    Sprite rateTextEN, rateTextKR;
    Sprite reviewTextEN, reviewTextKR;
    Sprite optionLangEN, optionLangKR;
    Sprite errorTextEN, errorTextKR;
    Sprite captionPlateSprite; ///< caption-free: other languages draw the caption over it as text
    Sprite loadQuestionEN;     ///< English only
    Sprite loadSuccessEN;
    Sprite saveSuccessEN;

    // [SECTION] Index rules
    // Out-of-range indexes give the placeholder picture (and a logged error), never a crash.

    /// flowerBallSprites[kind × 3 + growth − 1], growth 1..3.
    const Sprite& FlowerBallSprite(int kind, int growth) const;
    /// fruitsBallSprites[kind × 3 + growth − 1], growth 1..3.
    const Sprite& FruitsBallSprite(int kind, int growth) const;
    /// The floor by the step's drop letter: 'C' → entry 3, 'B' → entry 2, any other → entry 1.
    const Sprite& GroundSprite(char dropLetter) const;
    /// rockSprites[0] for hp 0, [1] for 1, [2] for 2 or more.
    const Sprite& RockSprite(int hp) const;
    /// overGoalSprite[line − 4] for an over line from 5 to 15, else entry 0.
    const Sprite& OverGoalSprite(int line) const;
    /// The slot goal icon: the Time or Turn list by limit; entry = the main goal's value (0..10),
    /// or 11 for a step with further mission steps.
    const Sprite& ClearTypeSprite(LimitType limit, GoalType mainGoal, bool hasMoreMissionSteps) const;
    /// The UFO colour index clamped to the UFO lists (0 when they are empty).
    int ClampUfoIndex(int index) const;
    const Sprite& BallUFOSprite(int index) const;
    const Sprite& BallUFOFrontSprite(int index) const;
    /// Korean takes the second picture of a pair and every other language the first. Only the
    /// picture: a screen shows a pair through LanguagePicture::Apply, which gives the other
    /// languages their own caption over captionPlateSprite.
    static const Sprite& ByLanguage(LanguageType language, const Sprite& english, const Sprite& korean);
    /// playButtonJP for Japanese, playButtonKR for Korean, playButtonEN otherwise.
    const Sprite& PlayButton(LanguageType language) const;
    /// Entry `index` of any of the lists above, or the placeholder outside it.
    template <typename List> static const Sprite& At(const List& list, int index);

    // [SECTION] Loading

    /// Fills every field from the manifest's table. Returns (and logs) one message per problem,
    /// naming the field: "ResourceManager.bossSprite: missing from sprites.json". Missing entries
    /// hold the placeholder. Fields the table has but the sprite table does not know are reported too.
    std::vector<std::string> Load(const SpriteManifest& manifest);

    /// Every field name with the number of entries it wants (0 for an authored list, -1 single).
    static std::vector<std::pair<std::string, int>> FieldShapes();

    // [SECTION] Scene object
    /// The one the main scene built (or a test's stand-in, set when it wakes); null
    /// outside a scene. A thin accessor: the scene checks at build time that it is there.
    static ResourceManager* getInstance();
    static ResourceManager* instance;
    void Awake() override;
    void OnDestroy() override;

private:
    static const Sprite& Placeholder();
    static void ReportIndex(const char* what, int index);
};

template <typename List> const ResourceManager::Sprite& ResourceManager::At(const List& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        ReportIndex("sprite list", index);
        return Placeholder();
    }
    return list[static_cast<size_t>(index)];
}

} // namespace nibbora
