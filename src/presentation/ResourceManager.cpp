/*
 * Holds the game's pictures as sprite names and answers which one to show for a given state. One
 * table, Fields, ties each manifest key to its member; Load walks it to fill the members and then
 * checks the manifest for keys the table lacks. Gaps are filled with the placeholder name and
 * reported, so a faulty manifest still leaves something to draw. The lookup methods turn game
 * values into list positions and read what Load stored, so Load has to run before they give real
 * pictures.
 */
#include "presentation/ResourceManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SpriteManifest.h"

#include <algorithm>
#include <functional>
#include <span>
#include <tuple>

namespace nibbora {

// Set by Awake and cleared by OnDestroy; null outside that span, so callers of getInstance have to
// test it.
ResourceManager* ResourceManager::instance = nullptr;

namespace {

using Sprite = ResourceManager::Sprite;

// One field of the table: its name as the manifest spells it and how many pictures it holds.
struct Field {
    const char* name;
    int count; // -1 a single picture, 0 an authored list, N a list of N
    // One accessor is filled per field: fixed for counts -1 and N, authored for 0. Calling an
    // empty std::function throws, so count must be checked before choosing between them.
    std::function<std::span<Sprite>(ResourceManager&)> fixed;
    std::function<std::vector<Sprite>&(ResourceManager&)> authored;
};

// The field's own name is its key in the manifest, so it is spelled once, here.
#define NIBBORA_SINGLE(f)                                                                                    \
    Field {                                                                                                  \
#f, -1, [](ResourceManager & r) { return std::span<Sprite>(&r.f, 1); }, {}                           \
    }
// The length comes from the member's declared type, so resizing the array in the class changes
// what Load expects without an edit here.
#define NIBBORA_LIST(f)                                                                                      \
    Field {                                                                                                  \
#f, static_cast < int>(std::tuple_size_v <decltype(ResourceManager::f)>),                            \
            [](ResourceManager & r) { return std::span<Sprite>(r.f); }, {}                                   \
    }
// Gives the vector itself and not a span, because Load has to change its length.
#define NIBBORA_AUTHORED(f)                                                                                  \
    Field {                                                                                                  \
#f, 0, {}, [](ResourceManager & r) -> std::vector < Sprite>& { return r.f; }                         \
    }

// Built on the first call and shared afterwards. A member left out of this table is not filled by
// Load, and its manifest key is reported as unknown. The order here is also the order of the
// problems Load reports and of FieldShapes.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields{
        // Board
        NIBBORA_LIST(ballSprites),
        NIBBORA_LIST(ballFrontSprites),
        NIBBORA_LIST(ballGlowSprites),
        NIBBORA_LIST(ballReleaseSprites),
        NIBBORA_LIST(ufoHitBallSprites),
        NIBBORA_LIST(bombSprites),
        NIBBORA_SINGLE(itemBombSprite),
        NIBBORA_SINGLE(bombGlowSprite),
        NIBBORA_SINGLE(ballLinkSprite),
        NIBBORA_SINGLE(ballCoverA),
        NIBBORA_SINGLE(ballCoverB),
        NIBBORA_LIST(rockSprites),
        NIBBORA_SINGLE(seedBallSprite),
        NIBBORA_LIST(flowerBallSprites),
        NIBBORA_LIST(fruitsBallSprites),
        NIBBORA_LIST(groundSprites),
        NIBBORA_SINGLE(seedGroundSprite),
        NIBBORA_LIST(flowerGroundSprites),
        NIBBORA_LIST(fruitsGroundSprites),
        NIBBORA_SINGLE(bossSprite),
        NIBBORA_SINGLE(bossFrontSprite),
        NIBBORA_SINGLE(bossGlowSprite),
        NIBBORA_SINGLE(bossHitSprite),
        NIBBORA_LIST(bossShieldSprites),
        NIBBORA_AUTHORED(ballUFOSprites),
        NIBBORA_AUTHORED(ballUFOFrontSprites),
        NIBBORA_SINGLE(ballUFOGlowSprite),
        NIBBORA_SINGLE(ballUFOCompSprite),
        NIBBORA_LIST(countSprites),
        // HUD
        NIBBORA_LIST(comboCountSprites),
        NIBBORA_LIST(chainEffectSprites),
        NIBBORA_LIST(iconBombBornSprite),
        NIBBORA_LIST(getCoinSprites),
        NIBBORA_LIST(overGoalSprite),
        NIBBORA_SINGLE(overIconSprite),
        NIBBORA_LIST(feverCountDownSprites),
        NIBBORA_LIST(itemEffectTexts),
        NIBBORA_LIST(itemIcons),
        NIBBORA_SINGLE(ufoStartMark),
        NIBBORA_SINGLE(ufoCompMark),
        NIBBORA_SINGLE(ufoHitMark),
        NIBBORA_SINGLE(buttonJumpSpriteYellow),
        NIBBORA_SINGLE(buttonJumpSpriteOrange),
        NIBBORA_SINGLE(handClickSmallSprite),
        NIBBORA_SINGLE(handClickBigSprite),
        NIBBORA_AUTHORED(tutotialImage),
        NIBBORA_AUTHORED(tutotialSmallImage),
        // Menu
        NIBBORA_LIST(clearTypeTimeSprites),
        NIBBORA_LIST(clearTypeTurnSprites),
        NIBBORA_LIST(slotStageStarSprites),
        NIBBORA_SINGLE(slotStageOpenSprite),
        NIBBORA_SINGLE(slotStageSpecialOpenSprite),
        NIBBORA_SINGLE(slotStageSpecialClearSprite),
        NIBBORA_SINGLE(bgmOnSprite),
        NIBBORA_SINGLE(bgmOffSprite),
        NIBBORA_SINGLE(SEOnSprite),
        NIBBORA_SINGLE(SEOffSprite),
        NIBBORA_SINGLE(LoginSprite),
        NIBBORA_SINGLE(LogoutSprite),
        NIBBORA_SINGLE(starRewardBoxCloseSprite),
        NIBBORA_SINGLE(starRewardBoxOpenSprite),
        NIBBORA_SINGLE(starRewardGoldSprite),
        NIBBORA_SINGLE(coinIconSprite),
        NIBBORA_SINGLE(playButtonEN),
        NIBBORA_SINGLE(playButtonJP),
        NIBBORA_SINGLE(playButtonKR),
        // Language pictures
        NIBBORA_SINGLE(levelFailTextEN),
        NIBBORA_SINGLE(levelFailTextKR),
        NIBBORA_SINGLE(missionOutTextEN),
        NIBBORA_SINGLE(missionOutTextKR),
        NIBBORA_SINGLE(timeOutTextEN),
        NIBBORA_SINGLE(timeOutTextKR),
        NIBBORA_SINGLE(challengeTextEN),
        NIBBORA_SINGLE(challengeTextKR),
        NIBBORA_SINGLE(noLinkNibboTextEN),
        NIBBORA_SINGLE(noLinkNibboTextKR),
        NIBBORA_SINGLE(newRankModeOpenTextEN),
        NIBBORA_SINGLE(newRankModeOpenTextKR),
        NIBBORA_SINGLE(newRankModeTextEN),
        NIBBORA_SINGLE(newRankModeTextKR),
        NIBBORA_SINGLE(newStarTextEN),
        NIBBORA_SINGLE(newStarTextKR),
        NIBBORA_SINGLE(QuitGameTextEN),
        NIBBORA_SINGLE(QuitGameTextKR),
        NIBBORA_SINGLE(laterTextEN),
        NIBBORA_SINGLE(laterTextKR),
        NIBBORA_SINGLE(rateTextEN),
        NIBBORA_SINGLE(rateTextKR),
        NIBBORA_SINGLE(reviewTextEN),
        NIBBORA_SINGLE(reviewTextKR),
        NIBBORA_SINGLE(optionLangEN),
        NIBBORA_SINGLE(optionLangKR),
        NIBBORA_SINGLE(errorTextEN),
        NIBBORA_SINGLE(errorTextKR),
        NIBBORA_SINGLE(captionPlateSprite),
        NIBBORA_SINGLE(loadQuestionEN),
        NIBBORA_SINGLE(loadSuccessEN),
        NIBBORA_SINGLE(saveSuccessEN),
    };
    return fields;
}

#undef NIBBORA_SINGLE
#undef NIBBORA_LIST
#undef NIBBORA_AUTHORED

} // namespace

// [SECTION] Index rules

const Sprite& ResourceManager::Placeholder() {
    // Static because callers receive a reference, which must stay valid after the call.
    static const Sprite placeholder = SpriteManifest::placeholderName;
    return placeholder;
}

// Only logs; handing out the placeholder is left to the caller.
void ResourceManager::ReportIndex(const char* what, int index) {
    Log::Error("ResourceManager: {} has no entry {}; showing the placeholder", what, index);
}

// Each kind takes three neighbouring entries and growth counts from 1, so kind 2 at growth 3 is 2
// * 3 + 3 - 1 = 8. Growth must stay within 1 to 3: growth 4 of kind 0 gives 3, which is the first
// picture of kind 1.
const Sprite& ResourceManager::FlowerBallSprite(int kind, int growth) const {
    return At(flowerBallSprites, kind * 3 + growth - 1);
}

// Same layout as the flowers: kind 1 at growth 1 is entry 3.
const Sprite& ResourceManager::FruitsBallSprite(int kind, int growth) const {
    return At(fruitsBallSprites, kind * 3 + growth - 1);
}

// Letters other than B and C, including an unknown one, get entry 1. Entry 0 is not reachable
// through this method.
const Sprite& ResourceManager::GroundSprite(char dropLetter) const {
    if (dropLetter == 'C')
        return groundSprites[3];
    if (dropLetter == 'B')
        return groundSprites[2];
    return groundSprites[1];
}

// Entry 2 serves every hp of 2 or more, and zero or negative hp shares entry 0, so no hp can leave
// the list.
const Sprite& ResourceManager::RockSprite(int hp) const {
    return rockSprites[hp <= 0 ? 0 : hp == 1 ? 1 : 2];
}

const Sprite& ResourceManager::OverGoalSprite(int line) const {
    return overGoalSprite[line >= 5 && line <= 15 ? static_cast<size_t>(line - 4) : 0];
}

const Sprite& ResourceManager::ClearTypeSprite(LimitType limit, GoalType mainGoal,
                                               bool hasMoreMissionSteps) const {
    // Both lists share one layout: the main goal's enum value is the position, and entry 11 is
    // kept for stages with further mission steps, whatever their goal. Reordering GoalType would
    // shift the pictures.
    const auto& list = limit == LimitType::Time ? clearTypeTimeSprites : clearTypeTurnSprites;
    return At(list, hasMoreMissionSteps ? 11 : static_cast<int>(mainGoal));
}

// With three pictures, 7 becomes 2 and -1 becomes 0. An empty list also gives 0, though it has no
// such entry, so a caller must test for empty before indexing. That early answer also keeps
// std::clamp from getting an upper bound below its lower one, which is undefined.
int ResourceManager::ClampUfoIndex(int index) const {
    const int last = static_cast<int>(ballUFOSprites.size()) - 1;
    return last < 0 ? 0 : std::clamp(index, 0, last);
}

const Sprite& ResourceManager::BallUFOSprite(int index) const {
    return ballUFOSprites.empty() ? Placeholder() : ballUFOSprites[static_cast<size_t>(ClampUfoIndex(index))];
}

const Sprite& ResourceManager::BallUFOFrontSprite(int index) const {
    if (ballUFOFrontSprites.empty())
        return Placeholder();
    // Clamped against its own length and not through ClampUfoIndex, since the two UFO lists are
    // authored separately and may differ in length.
    const int last = static_cast<int>(ballUFOFrontSprites.size()) - 1;
    return ballUFOFrontSprites[static_cast<size_t>(std::clamp(index, 0, last))];
}

// Every language but Korean gets the English picture. The result refers to one of the arguments,
// so passing a temporary string would leave it dangling.
const Sprite& ResourceManager::ByLanguage(LanguageType language, const Sprite& english,
                                          const Sprite& korean) {
    return language == LanguageType::Korean ? korean : english;
}

// Unlike ByLanguage, this has a Japanese picture too; the remaining languages fall back to
// English.
const Sprite& ResourceManager::PlayButton(LanguageType language) const {
    if (language == LanguageType::Japanese)
        return playButtonJP;
    if (language == LanguageType::Korean)
        return playButtonKR;
    return playButtonEN;
}

// [SECTION] Loading

std::vector<std::string> ResourceManager::Load(const SpriteManifest& manifest) {
    std::vector<std::string> problems;
    // Each problem goes both to the log and to the returned list, so a caller may ignore the
    // result without losing it.
    const auto problem = [&](const std::string& text) {
        problems.push_back("ResourceManager." + text);
        Log::Error("ResourceManager.{}", text);
    };
    for (const Field& field : Fields()) {
        const auto entry = manifest.table.find(field.name);
        const std::vector<std::string> none;
        // An absent entry is treated as an empty list, so the code below fills its slots with
        // placeholders without a case of its own. A wrong shape is likewise only reported, and
        // whatever names it has are still used.
        const std::vector<std::string>& names = entry == manifest.table.end() ? none : entry->second.names;
        if (entry == manifest.table.end())
            problem(std::string(field.name) + ": missing from sprites.json");
        else if (entry->second.isList != (field.count >= 0))
            problem(std::string(field.name) + (field.count < 0 ? ": must be one sprite name, not a list"
                                                               : ": must be a list of sprite names"));
        // An authored list takes whatever length the manifest gives.
        if (field.count == 0) {
            std::vector<Sprite>& list = field.authored(*this);
            list = names;
            if (list.empty()) {
                // An absent entry was already reported above, so this avoids a second message for
                // the same cause.
                if (entry != manifest.table.end())
                    problem(std::string(field.name) + ": the list is empty");
                // Keeps the list non-empty, so the clamped UFO lookups have an entry to return
                // after Load.
                list.push_back(Placeholder());
            }
            continue;
        }
        const std::span<Sprite> slots = field.fixed(*this);
        const size_t wanted = slots.size();
        // The count is compared for lists only; a single picture is covered by the shape check
        // above.
        if (entry != manifest.table.end() && field.count > 0 && names.size() != wanted)
            problem(std::string(field.name) + ": " + std::to_string(names.size()) + " sprites, " +
                    std::to_string(wanted) + " wanted");
        // Every slot is written, so a repeated Load leaves no old name behind. A list of 12 given
        // 10 names gets placeholders in slots 10 and 11; given 14, the last two names are ignored.
        for (size_t i = 0; i < wanted; ++i)
            slots[i] = i < names.size() ? names[i] : Placeholder();
    }
    // The reverse check: a misspelt key shows up here as unknown, while the field it was meant for
    // is reported as missing above.
    for (const auto& [name, entry] : manifest.table) {
        const bool known =
            std::any_of(Fields().begin(), Fields().end(), [&](const Field& f) { return name == f.name; });
        if (!known)
            problem(name + ": no such entry in the sprite table (a typo?)");
    }
    return problems;
}

// Counts are passed on in the table's own coding: -1 for a single picture, 0 for an authored list,
// N for a fixed one.
std::vector<std::pair<std::string, int>> ResourceManager::FieldShapes() {
    std::vector<std::pair<std::string, int>> shapes;
    for (const Field& field : Fields())
        shapes.emplace_back(field.name, field.count);
    return shapes;
}

// [SECTION] Scene object

ResourceManager* ResourceManager::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

// The first object to wake keeps the role; a later one does not replace it.
void ResourceManager::Awake() {
    if (!instance)
        instance = this;
}

// The test lets a second object be destroyed without unregistering the first.
void ResourceManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

} // namespace nibbora
