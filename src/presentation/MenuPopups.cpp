// The popups of the menu layer (content/scenes/popups.json): the stage information popup, the
// rank-mode select and information popups, the option popup's sound and login buttons, the exit,
// tip and update popups, the one operation that closes them all, and the queries the back key
// asks. The profile's own popups and top bar live in the same file and are bound here to the
// profile's fields.
//
// Index: [SECTION] Loading and binding, Stage info popup, Rank popups, Option popup, Other popups,
// Closing and queries

#include "definitions/DBManager.h"
#include "definitions/TextMaster.h"
#include "platform/ContentPaths.h"
#include "platform/DesktopShell.h"
#include "platform/Log.h"
#include "platform/SceneBinder.h"
#include "platform/SceneLoader.h"
#include "presentation/AudioManager.h"
#include "presentation/MenuManager.h"
#include "presentation/MenuRewards.h"
#include "presentation/ResourceManager.h"
#include "presentation/ServicePanel.h"
#include "presentation/UIManager.h"
#include "profile/GameProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"
#include "services/GameServiceManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace nibbora {

namespace {

PlayerInfoManager* Profile() {
    return PlayerInfoManager::getInstance();
}

// The helpers below accept null, so a widget that failed to bind is passed over and the rest of
// the popup still updates.
void SetShown(Node* node, bool shown) {
    if (node != nullptr) {
        node->SetActive(shown);
    }
}

// Labels and images are components, so these two overloads switch the node that carries them.
void SetShown(TextLabel* label, bool shown) {
    if (label != nullptr) {
        label->node->SetActive(shown);
    }
}

void SetShown(UIImage* image, bool shown) {
    if (image != nullptr) {
        image->node->SetActive(shown);
    }
}

// Asks for the state in the hierarchy instead of the node's own flag, so a popup under a hidden
// parent does not count as open. Null counts as hidden.
bool IsShown(const Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

void SetText(TextLabel* label, int32_t value) {
    if (label != nullptr) {
        label->text = fmt::format("{}", value);
    }
}

void SetSprite(UIImage* image, const std::string& sprite) {
    if (image != nullptr) {
        image->sprite = sprite;
    }
}

void Restart(Tween* tween) {
    if (tween != nullptr) {
        tween->Restart();
    }
}

// Sets y to 0 and keeps z, so the goal icons share one line whatever height the scene gave them.
void SetX(Node* node, float x) {
    if (node != nullptr) {
        node->SetLocalPosition({x, 0.0f, node->LocalPosition().z});
    }
}

const ResourceManager* Art() {
    return ResourceManager::getInstance();
}

} // namespace

// [SECTION] Loading and binding

void MenuManager::LoadPopups(Node& root) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + popupsSceneFile));
    // Load errors alone do not stop the method: as long as a root node came back, the readable
    // part of the scene is still used.
    for (const std::string& error : scene.errors) {
        bindErrors.push_back(error);
        Log::Error("{}", error);
    }
    if (scene.root == nullptr) {
        bindErrors.push_back(fmt::format("{}: the popups cannot be read", popupsSceneFile));
        Log::Error("{}", bindErrors.back());
        return;
    }
    Node& popups = root.AddChild(std::move(scene.root));
    // The touch blocks and the fades stay drawn over every popup.
    for (Node* over : {objTouchBlockBlack, objTouchBlockInvisible, objAllBlackFrame}) {
        if (over != nullptr && over->Parent() == &root) {
            over->SetParent(root);
        }
    }
    // The map's own buttons belong to its rank-mode area, which hides with the map.
    if (objRankGameFrame != nullptr && objMenuStageUI != nullptr) {
        objRankGameFrame->SetParent(*objMenuStageUI);
        if (Node* buttons = popups.Find("objMapButtons")) {
            buttons->SetParent(*objRankGameFrame);
        }
    }
    BindPopups(popups, bindErrors);
    WirePopupButtons(root);
}

// Fills the menu's widget fields by name and lets the profile bind its own widgets from the same
// scene. Names that cannot be bound are added to the caller's list and do not end the binding.
void MenuManager::BindPopups(Node& popups, std::vector<std::string>& errors) {
    SceneBinder binder(*objCanvas, popupsSceneFile);
    // Binds numbered widgets: the name followed by 0, 1, 2 and so on up to the size of the field
    // array. Enlarging an array in the header therefore requires another numbered widget in the
    // scene.
    const auto bindArray = [&binder](const char* name, auto& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            binder.Bind(fmt::format("{}{}", name, i), fields[i]);
        }
    };
    // The same widget is bound twice, once as the node to show and hide and once for the position
    // tween that slides it in.
    binder.Bind("objInfoPopup", objInfoPopup);
    binder.Bind("objInfoPopup", tweenPositionPopupInfo, TweenKind::Position);
    binder.Bind("textStagePopupLevelNum", textStagePopupLevelNum);
    binder.Bind("textStagePopupStageNum", textStagePopupStageNum);
    bindArray("textScoreStar", textScoreStar);
    bindArray("objScoreStar", objScoreStar);
    binder.Bind("objInfoLimitTime", objInfoLimitTime);
    binder.Bind("objInfoLimitTurn", objInfoLimitTurn);
    binder.Bind("textLimitTimeCount", textLimitTimeCount);
    binder.Bind("textLimitTurnCount", textLimitTurnCount);
    binder.Bind("objInfoGoalStars", objInfoGoalStars);
    binder.Bind("objInfoGoalSpecials", objInfoGoalSpecials);
    binder.Bind("objInfoGoalScore", objInfoGoalScore);
    binder.Bind("objInfoGoalBoss", objInfoGoalBoss);
    binder.Bind("objInfoGoalRock", objInfoGoalRock);
    binder.Bind("objInfoGoalJelly", objInfoGoalJelly);
    binder.Bind("objInfoGoalDrop", objInfoGoalDrop);
    binder.Bind("objInfoGoalUFO", objInfoGoalUFO);
    binder.Bind("objInfoGoalOver", objInfoGoalOver);
    binder.Bind("objInfoGoalCombo", objInfoGoalCombo);
    bindArray("transSlotGoalStars", transSlotGoalStars);
    bindArray("transSlotGoalSpecials", transSlotGoalSpecials);
    binder.Bind("transSlotGoalBoss", transSlotGoalBoss);
    binder.Bind("transSlotGoalRock", transSlotGoalRock);
    binder.Bind("transSlotGoalJelly", transSlotGoalJelly);
    binder.Bind("transSlotGoalDrop", transSlotGoalDrop);
    binder.Bind("transSlotGoalUFO", transSlotGoalUFO);
    binder.Bind("transSlotGoalOver", transSlotGoalOver);
    bindArray("textGoalStarsCount", textGoalStarsCount);
    bindArray("textGoalSpecialsCount", textGoalSpecialsCount);
    binder.Bind("textGoalScoreCount", textGoalScoreCount);
    binder.Bind("textGoalBossCount", textGoalBossCount);
    binder.Bind("textGoalRockCount", textGoalRockCount);
    binder.Bind("textGoalJellyCount", textGoalJellyCount);
    binder.Bind("textGoalDropCount", textGoalDropCount);
    binder.Bind("textGoalUFOCount", textGoalUFOCount);
    binder.Bind("textGoalOverCount", textGoalOverCount);
    bindArray("objInfoStarAllClearMark", objInfoStarAllClearMark);
    binder.Bind("imageOverGoalInfo", imageOverGoalInfo);
    binder.Bind("imageGoalComboCountTen", imageGoalComboCountTen);
    binder.Bind("imageGoalComboCountOne", imageGoalComboCountOne);
    bindArray("objMissionInfoStepLock", objMissionInfoStepLock);
    bindArray("objMissionInfoStepMark", objMissionInfoStepMark);
    bindArray("objMissionInfoStepButtons", objMissionInfoStepButtons);
    bindArray("objMissionInfoCountImage", objMissionInfoCountImage);

    binder.Bind("objRankGameSelectPopup", objRankGameSelectPopup);
    binder.Bind("objRankGameSelectPopup", tweenPosRankGameSelect, TweenKind::Position);
    bindArray("objRankGameButtons", objRankGameButtons);
    bindArray("objRankGameFrames", objRankGameFrames);
    binder.Bind("objRankGamePopup", objRankGamePopup);
    binder.Bind("objRankGamePopup", tweenPositionPopupRankInfo, TweenKind::Position);
    binder.Bind("objRankGameTurn", objRankGameTurn);
    binder.Bind("objRankGameTime", objRankGameTime);
    binder.Bind("objRankGameSurvive", objRankGameSurvive);
    binder.Bind("objRankGameLink", objRankGameLink);
    binder.Bind("objRankGameCombo", objRankGameCombo);
    binder.Bind("textRankGameTurnBest", textRankGameTurnBest);
    binder.Bind("textRankGameTimeBest", textRankGameTimeBest);
    binder.Bind("textRankGameLevelBest", textRankGameLevelBest);
    binder.Bind("textRankGameLinkBest", textRankGameLinkBest);
    binder.Bind("textRankGameComboBest", textRankGameComboBest);

    binder.Bind("objOptionPopup", objOptionPopup);
    binder.Bind("ImageOptionLogin", ImageOptionLogin);
    binder.Bind("textOptionLogin", textOptionLogin);
    binder.Bind("ImageOptionMusic", ImageOptionMusic);
    binder.Bind("ImageOptionSE", ImageOptionSE);
    binder.Bind("btnOptionMotionCaption", textOptionMotion);
    binder.Bind("objExitGamePopup", objExitGamePopup);
    binder.Bind("objTipPopup", objTipPopup);
    binder.Bind("objUpdateGamePopup", objUpdateGamePopup);
    binder.Bind("textDebug", textDebug);
    binder.Bind("textstarRewardMain", textstarRewardMain);
    binder.Bind("objStarRewardIconMark", objStarRewardIconMark);
    // Errors are appended, so those already collected while loading the scene are kept.
    errors.insert(errors.end(), binder.Errors().begin(), binder.Errors().end());
    for (const std::string& error : binder.Errors()) {
        Log::Error("{}", error);
    }
    if (PlayerInfoManager* profile = Profile()) {
        const std::vector<std::string> profileErrors = profile->BindSceneWidgets(popups, popupsSceneFile);
        errors.insert(errors.end(), profileErrors.begin(), profileErrors.end());
        // The option popup is the menu's and the profile's at once.
        profile->objOptionPopup = objOptionPopup;
    }
}

// Connects widget names to handlers. The search starts at the root and not at the popup scene,
// because LoadPopups has moved the map buttons out of that scene and under the rank-mode frame.
void MenuManager::WirePopupButtons(Node& root) {
    // A missing widget, or one without a button, is recorded as an error and the remaining buttons
    // are still wired. A handler set earlier on the same button is replaced.
    const auto wire = [this, &root](const std::string& name, std::function<void()> handler) {
        Node* widget = root.FindDeep(name);
        if (widget == nullptr || widget->button() == nullptr) {
            bindErrors.push_back(fmt::format("{}: {} is not a button", popupsSceneFile, name));
            Log::Error("{}", bindErrors.back());
            return;
        }
        widget->button()->onClick = std::move(handler);
    };
    // Wraps a profile method as a click handler. The profile is looked up at each click, so the
    // handler holds no pointer to it and does nothing while there is no profile.
    const auto profileCall = [](void (PlayerInfoManager::*call)()) {
        return [call] {
            if (PlayerInfoManager* profile = Profile()) {
                (profile->*call)();
            }
        };
    };
    // Goes straight to the profile and plays the step it already holds. OnClickedStartGame differs
    // in that it selects the ready slot first.
    wire("btnInfoStart", profileCall(&PlayerInfoManager::OnClickStageStartButton));
    wire("btnInfoClose", profileCall(&PlayerInfoManager::OnClickedCloseReadyInfoButton));
    for (int32_t i = 0; i < 3; ++i) {
        // The index is captured by value; a reference to the loop variable would dangle by the
        // time of the click.
        wire(fmt::format("objMissionInfoStepButtons{}", i), [this, i] { OnClickedMissionInfoStepButton(i); });
    }
    wire("objRankGameButtons0", [this] { OnClickRankTurnGameButton(); });
    wire("objRankGameButtons1", [this] { OnClickRankTimeGameButton(); });
    wire("objRankGameButtons2", [this] { OnClickRankSurviveGameButton(); });
    wire("objRankGameButtons3", [this] { OnClickRankComboGameButton(); });
    wire("objRankGameButtons4", [this] { OnClickRankOverGameButton(); });
    wire("btnRankGameSelectClose", [this] { OnClickClosePopupButton(); });
    wire("btnRankGameStart", [this] { OnClickStartRankGame(); });
    wire("btnRankGameClose", profileCall(&PlayerInfoManager::OnClickedCloseReadyInfoButton));
    wire("ImageOptionMusic", [this] { OnClickedOptionMusicButton(); });
    wire("ImageOptionSE", [this] { OnClickedOptionSEButton(); });
    wire("btnOptionMotion", [this] { OnClickedOptionMotionButton(); });
    wire("ImageOptionLogin", [this] { OnClickedOptionLoginButton(); });
    wire("btnOptionLanguage", [this] { OnClickedOpenLanguagePopup(); });
    // The save buttons belong to the service panel, so they are switched through it.
    // OnClickedCloseSavePopup is the matching way to hide them.
    wire("btnOptionSave", [] {
        if (ServicePanel* panel = ServicePanel::getInstance()) {
            panel->SetButtonsShown(true);
        }
    });
    // Closing has to come first, because the closing call hides the tip popup as well.
    wire("btnOptionTip", [this] {
        OnClickClosePopupButton();
        OnClickedShowTipPopupButton();
    });
    wire("btnOptionClose", [this] { OnClickClosePopupButton(); });
    wire("btnTipClose", [this] { OnClickClosePopupButton(); });
    wire("btnUpdateGame", [] {
        if (MenuRewards* rewards = MenuRewards::getInstance()) {
            rewards->OnClickedUpdateGameButton();
        }
    });
    wire("btnUpdateGameClose", [this] { OnClickClosePopupButton(); });
    wire("btnExitGameYes", [this] { OnClickedExitGameButton(); });
    wire("btnExitGameNo", [this] { OnClickedCloseQuitPopupButton(); });
    wire("btnOption", [this] { OnClickedOptionButton(); });
    wire("btnMoreGame", [this] { OnClickedMoreGameButton(); });
    wire("btnRankGame", [this] { OnClickedOpenRankGameSelectPopup(); });
    wire("btnStarReward", profileCall(&PlayerInfoManager::OnClickedGetStarReward));
    wire("btnGoldCharge", profileCall(&PlayerInfoManager::ShowChargePopup));
    wire("btnChargeVideo", profileCall(&PlayerInfoManager::OnClickedRewardToGoldButton));
    wire("btnChargeRankGame", profileCall(&PlayerInfoManager::OnClickedGoRankGame));
    wire("btnChargeClose", profileCall(&PlayerInfoManager::HideChargePopup));
    wire("btnItemRecharge", profileCall(&PlayerInfoManager::OnClickedReChargeButton));
    wire("btnItemAddClose", profileCall(&PlayerInfoManager::HideItemAddPopup));
    wire("btnErrorOK", profileCall(&PlayerInfoManager::OnClickedCloseErrorPopup));
    wire("btnRewardStepVideo", profileCall(&PlayerInfoManager::OnClickedRewardToGoldButton));
    wire("btnRewardStepClose", profileCall(&PlayerInfoManager::HideRewardStepPopup));
    wire("btnMoreGameClose", profileCall(&PlayerInfoManager::OnClickedCloseMoreGame));
    for (int32_t i = 0; i < PlayerInfoManager::moreGameCount; ++i) {
        wire(fmt::format("btnMoreGame{}", i), [i] {
            if (PlayerInfoManager* profile = Profile()) {
                profile->OnClickedMoreGameLink(i);
            }
        });
    }
}

// [SECTION] Stage info popup

void MenuManager::OnClickPopupInfoButton() {
    const PlayerInfoManager* profile = Profile();
    if (profile == nullptr || profile->stageNum > DataMaster::stageCount) {
        return;
    }
    SetAllBlackFrame(false);
    SetActiveRankGameFrame(false);
    SetShown(objBackgroundBlack, true);
    SetShown(objInfoPopup, true);
    Restart(tweenPositionPopupInfo);
    SetMissionInfoButtonMark(0);
    SetMissionInfoFrameUI(0);
}

// Switches the open popup to another mission of the same step. The popup stays up and its tween is
// not restarted.
void MenuManager::OnClickedMissionInfoStepButton(int32_t index) {
    SetActiveMissionStepTutoArrow(false);
    SetMissionInfoButtonMark(index);
    SetMissionInfoFrameUI(index);
}

// Marks one tab and clears the others; an index outside the array clears them all.
void MenuManager::SetMissionInfoButtonMark(int32_t index) {
    for (size_t i = 0; i < objMissionInfoStepMark.size(); ++i) {
        SetShown(objMissionInfoStepMark[i], static_cast<int32_t>(i) == index);
    }
}

// Gives x positions centred on 0, closer together as the row grows: 150 apart for two or three
// icons, 120 for four and 100 for five. More than five icons all get 0, and a negative n gives an
// empty list. The result has one entry per icon, which lets the caller index it alongside its row.
std::vector<float> MenuManager::GoalIconPositions(int32_t n) {
    switch (n) {
    case 1:
        return {0.0f};
    case 2:
        return {-75.0f, 75.0f};
    case 3:
        return {-150.0f, 0.0f, 150.0f};
    case 4:
        return {-180.0f, -60.0f, 60.0f, 180.0f};
    case 5:
        return {-200.0f, -100.0f, 0.0f, 100.0f, 200.0f};
    default:
        return std::vector<float>(static_cast<size_t>(std::max(n, 0)), 0.0f);
    }
}

// Fills the stage popup for one mission of the profile's step. It first updates scores, limits,
// goal panels and tabs, then gathers the icons in use into a row and spaces them at the end. It
// changes nothing when the profile or the database is missing.
void MenuManager::SetMissionInfoFrameUI(int32_t missionStep) {
    const PlayerInfoManager* profile = Profile();
    const DBManager* db = DBManager::getInstance();
    if (profile == nullptr || db == nullptr) {
        return;
    }
    const int32_t stage = profile->stageNum;
    const int32_t step = profile->stepNum;

    // Star scores: a third, two thirds and the whole of the step's maximum, halves to even.
    const int32_t maxScore = db->GetMaxScore(stage, step, missionStep);
    const float m = static_cast<float>(maxScore);
    SetText(textScoreStar[0], static_cast<int32_t>(std::nearbyint(m * 0.33f)));
    SetText(textScoreStar[1], static_cast<int32_t>(std::nearbyint(m * 0.66f)));
    SetText(textScoreStar[2], maxScore);
    const GameProgress* progress = GameProgress::getInstance();
    // Stars are kept per step, not per mission, so they stay the same on each tab. Two stars light
    // the first two icons.
    const int32_t stars = progress != nullptr ? progress->GetData(stage, step) : 0;
    for (size_t i = 0; i < objScoreStar.size(); ++i) {
        SetShown(objScoreStar[i], static_cast<int32_t>(i) < stars);
    }
    SetText(textStagePopupLevelNum, stage);
    SetText(textStagePopupStageNum, step);

    // A step with neither limit hides both panels; its value is still written, to the turn label.
    const LimitType limit = db->GetLimitType(stage, step, missionStep);
    SetShown(objInfoLimitTime, limit == LimitType::Time);
    SetShown(objInfoLimitTurn, limit == LimitType::Turn);
    SetText(limit == LimitType::Time ? textLimitTimeCount : textLimitTurnCount,
            db->GetLimitValue(stage, step, missionStep));

    const GoalTypeSet* goals = db->GetGoalType(stage, step, missionStep);
    // A step without a goal set counts as having none of the goals, so the goal panels are hidden.
    const auto has = [goals](GoalType type) { return goals != nullptr && goals->contains(type); };
    SetShown(objInfoGoalStars, has(GoalType::Star) || has(GoalType::ClearAllStar));
    SetShown(objInfoGoalSpecials, has(GoalType::Special));
    SetShown(objInfoGoalScore, has(GoalType::Score));
    SetShown(objInfoGoalBoss, has(GoalType::Boss));
    SetShown(objInfoGoalRock, has(GoalType::Rock));
    SetShown(objInfoGoalJelly, has(GoalType::Jelly));
    SetShown(objInfoGoalDrop, has(GoalType::Drop));
    SetShown(objInfoGoalUFO, has(GoalType::UFO));
    SetShown(objInfoGoalOver, has(GoalType::Over));
    SetShown(objInfoGoalCombo, has(GoalType::Combo));

    // Mission tabs: c further missions after the first.
    const int32_t c = db->GetStepCount(stage, step);
    for (size_t i = 0; i < objMissionInfoStepLock.size(); ++i) {
        SetShown(objMissionInfoStepLock[i], static_cast<int32_t>(i) >= c);
    }
    // The count images are indexed by the button loop, so that array must be at least as long as
    // the button array.
    for (size_t i = 0; i < objMissionInfoStepButtons.size(); ++i) {
        SetShown(objMissionInfoStepButtons[i], static_cast<int32_t>(i) <= c);
        SetShown(objMissionInfoCountImage[i], static_cast<int32_t>(i) == c);
    }

    // The goal icons in laying-out order: colours, bomb sizes, then boss to over.
    std::vector<Node*> row;
    // An absent list is replaced by a default one, so the loops below need no separate test for
    // missing data.
    const ColourList starGoals = db->GetStarGoalList(stage, step, missionStep).value_or(ColourList{});
    const ColourList clearStars = db->GetClearStarList(stage, step, missionStep).value_or(ColourList{});
    // True when no colour in the clear list is 0. The icon at index 5 then stands for the whole
    // set and the single colour icons are hidden.
    const bool allColours =
        std::none_of(clearStars.begin(), clearStars.end(), [](int32_t v) { return v == 0; });
    for (size_t j = 0; j < starGoals.size(); ++j) {
        // A colour appears if it has a count or must be cleared. With goals 10, 0, 0 and clear
        // flags 0, 1, 0, the first icon shows the number 10, the second shows the clear mark
        // without a number, and the third is hidden. The labels of a hidden icon are not updated.
        const bool shown = !allColours && !(starGoals[j] < 1 && clearStars[j] < 1);
        SetShown(transSlotGoalStars[j], shown);
        if (!shown) {
            continue;
        }
        SetShown(textGoalStarsCount[j], starGoals[j] > 0);
        SetText(textGoalStarsCount[j], starGoals[j]);
        SetShown(objInfoStarAllClearMark[j], clearStars[j] >= 1);
        row.push_back(transSlotGoalStars[j]);
    }
    SetShown(transSlotGoalStars[5], allColours);
    const BombList specials = db->GetSpecialGoalList(stage, step, missionStep).value_or(BombList{});
    // Sizes with a count of 0 are hidden and stay out of the row, so they leave no gap in it.
    for (size_t i = 0; i < specials.size(); ++i) {
        SetShown(transSlotGoalSpecials[i], specials[i] > 0);
        if (specials[i] > 0) {
            SetText(textGoalSpecialsCount[i], specials[i]);
            row.push_back(transSlotGoalSpecials[i]);
        }
    }
    SetText(textGoalScoreCount, db->GetGoalScore(stage, step, missionStep));
    if (has(GoalType::Combo)) {
        const int32_t combo = db->GetComboGoalCount(stage, step, missionStep);
        const ResourceManager* art = Art();
        const auto digit = [art](int32_t d) {
            return art != nullptr ? ResourceManager::At(art->comboCountSprites, d) : std::string();
        };
        // Below ten the single digit stands in the tens place, as on the HUD.
        SetShown(imageGoalComboCountTen, true);
        // 27 shows 2 and 7. The tens digit is clamped to 9 to stay within the digit sprites. The
        // ones image is switched on again here because an earlier mission with a single digit may
        // have hidden it.
        if (combo > 9) {
            SetShown(imageGoalComboCountOne, true);
            SetSprite(imageGoalComboCountTen, digit(std::clamp(static_cast<int32_t>(combo * 0.1f), 0, 9)));
            SetSprite(imageGoalComboCountOne, digit(combo % 10));
        } else {
            SetShown(imageGoalComboCountOne, false);
            // Adding 10 before the second remainder keeps the sprite index between 0 and 9 even
            // for a negative count: -3 becomes 7.
            SetSprite(imageGoalComboCountTen, digit(((combo % 10) + 10) % 10));
        }
    }
    // Writes the number in every case, but adds the icon to the row only if the mission has that
    // goal. The icon's visibility is not touched here, since the goal panels were switched above.
    // The order of the calls below is the order of the icons from left to right.
    const auto counted = [&row, &has](GoalType type, Node* icon, TextLabel* label, int32_t value) {
        SetText(label, value);
        if (has(type)) {
            row.push_back(icon);
        }
    };
    counted(GoalType::Boss, transSlotGoalBoss, textGoalBossCount, db->GetBossCount(stage, step, missionStep));
    counted(GoalType::Rock, transSlotGoalRock, textGoalRockCount,
            db->GetRockGoalCount(stage, step, missionStep));
    counted(GoalType::Jelly, transSlotGoalJelly, textGoalJellyCount,
            db->GetJellyGoalCount(stage, step, missionStep));
    counted(GoalType::Drop, transSlotGoalDrop, textGoalDropCount,
            db->GetDropGoalCount(stage, step, missionStep));
    const ColourList ufos = db->GetUFOGoalList(stage, step, missionStep).value_or(ColourList{});
    // The popup has one UFO label, so the counts per colour are added up: 2, 0 and 3 show as 5.
    int32_t ufoSum = 0;
    for (const int32_t count : ufos) {
        ufoSum += count;
    }
    counted(GoalType::UFO, transSlotGoalUFO, textGoalUFOCount, ufoSum);
    counted(GoalType::Over, transSlotGoalOver, textGoalOverCount, db->GetOverGoal(stage, step, missionStep));
    if (has(GoalType::Over) && imageOverGoalInfo != nullptr) {
        const int32_t line = db->GetOverCount(stage, step, missionStep);
        if (const ResourceManager* art = Art()) {
            imageOverGoalInfo->sprite =
                ResourceManager::At(art->overGoalSprite, line >= 5 && line <= 15 ? line - 4 : 0);
        }
        // The size is set after the sprite, since the native size depends on the picture in use.
        imageOverGoalInfo->node->SetNativeSize();
    }

    // The spacing depends on the number of icons, so it can be worked out only once the row is
    // complete. Two colours and a rock goal make three icons, placed at -150, 0 and 150.
    const std::vector<float> xs = GoalIconPositions(static_cast<int32_t>(row.size()));
    for (size_t i = 0; i < row.size(); ++i) {
        SetX(row[i], xs[i]);
    }
}

// [SECTION] Rank popups

void MenuManager::OnClickedOpenRankGameSelectPopup() {
    // Closing comes first because it hides this popup and the background too and ends by showing
    // the rank-mode frame; the lines after it undo that for the popup being opened.
    OnClickClosePopupButton();
    SetShown(objBackgroundBlack, true);
    SetActiveRankGameFrame(false);
    SetShown(objRankGameSelectPopup, true);
    Restart(tweenPosRankGameSelect);
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayRankPopupOpenSE();
    }
    // Each special slot on the map stands for one mode, and the smaller of the two counts keeps
    // the index inside both lists. The frames are indexed by the same loop, so there must be at
    // least as many of them as buttons.
    const size_t unlocked = std::min<size_t>(objRankGameButtons.size(), slotSpecialStage.size());
    for (size_t i = 0; i < unlocked; ++i) {
        SetShown(objRankGameFrames[i], false);
        SetShown(objRankGameButtons[i], true);
    }
    // The arrow has done its work once the popup is open. InitStageSlots shows it again when
    // another special step is cleared for the first time.
    SetShown(objRankGameButtonArrow, false);
}

namespace {
// Stage 99 marks a mode chosen from this popup, while the special steps on the map use 98. The
// step numbers mean the same modes in both, as the switch in OnClickPopupItemButton shows.
void SelectRankMode(int32_t step) {
    if (PlayerInfoManager* profile = Profile()) {
        profile->InitStageInfo(99, step);
        profile->SetItemUnlock(99, step);
    }
}
} // namespace

// This handler and the four after it pair a step with its mode: 1 Turn, 2 Time, 3 Survive, 4
// Combo, 5 Over. The pairs must agree with OnClickPopupItemButton, or the popup would describe a
// different mode from the one that starts.
void MenuManager::OnClickRankTurnGameButton() {
    SelectRankMode(1);
    OpenRankGameInfo(RankGameType::Turn);
}

void MenuManager::OnClickRankTimeGameButton() {
    SelectRankMode(2);
    OpenRankGameInfo(RankGameType::Time);
}

void MenuManager::OnClickRankSurviveGameButton() {
    SelectRankMode(3);
    OpenRankGameInfo(RankGameType::Survive);
}

void MenuManager::OnClickRankComboGameButton() {
    SelectRankMode(4);
    OpenRankGameInfo(RankGameType::Combo);
}

void MenuManager::OnClickRankOverGameButton() {
    SelectRankMode(5);
    OpenRankGameInfo(RankGameType::Over);
}

// Shared by the rank select popup and the special steps on the map. It shows the panel of one mode
// with its best result, but does not touch the dark background, which both callers have already
// switched on. It does not choose the step either; that must already be in the profile.
void MenuManager::OpenRankGameInfo(RankGameType type) {
    SetShown(objRankGameSelectPopup, false);
    SetShown(objRankGamePopup, true);
    SetShown(objRankGameTurn, type == RankGameType::Turn);
    SetShown(objRankGameTime, type == RankGameType::Time);
    SetShown(objRankGameSurvive, type == RankGameType::Survive);
    // The Over mode uses the widgets named Link, here and for its best score below.
    SetShown(objRankGameLink, type == RankGameType::Over);
    SetShown(objRankGameCombo, type == RankGameType::Combo);
    if (const PlayerInfoManager* profile = Profile()) {
        switch (type) {
        case RankGameType::Turn:
            SetText(textRankGameTurnBest, profile->rankGameTurnMaxScore);
            break;
        case RankGameType::Time:
            SetText(textRankGameTimeBest, profile->rankGameTimeMaxScore);
            break;
        case RankGameType::Survive:
            SetText(textRankGameLevelBest, profile->rankGameSurvivalMaxLevel);
            break;
        case RankGameType::Over:
            SetText(textRankGameLinkBest, profile->rankGameOverMaxScore);
            break;
        case RankGameType::Combo:
            SetText(textRankGameComboBest, profile->rankGameComboMaxScore);
            break;
        case RankGameType::End:
            break;
        }
    }
    Restart(tweenPositionPopupRankInfo);
}

// Starts a mode only if the profile holds a special or rank step and no switch is running, so a
// second click during the change has no effect.
void MenuManager::OnClickStartRankGame() {
    PlayerInfoManager* profile = Profile();
    if (profile == nullptr || (profile->stageNum != 98 && profile->stageNum != 99) || IsSwitching()) {
        return;
    }
    // As for a map step: no back key from here until the play has started.
    profile->isBackKeyBlock = true;
    SetWaitFrameInvisible(true);
    sequences.Start("PlayChangeGameMode", PlayChangeGameMode());
}

// [SECTION] Option popup

void MenuManager::OnClickedOptionButton() {
    OnClickClosePopupButton();
    SetShown(objBackgroundBlack, true);
    SetActiveRankGameFrame(false);
    SetOptionLoginButton();
    SetOptionMusicButtonSprite();
    SetOptionSEButtonSprite();
    SetOptionMotionCaption();
    if (PlayerInfoManager* profile = Profile()) {
        profile->ShowOptionPopup();
    }
}

// Picks picture and label from the current sign-in state. Without a service the player counts as
// signed out, and without a profile the label is in English.
void MenuManager::SetOptionLoginButton() {
    const GameServiceManager* service = GameServiceManager::getInstance();
    const bool signedIn = service != nullptr && service->Authenticated();
    if (const ResourceManager* art = Art()) {
        SetSprite(ImageOptionLogin, signedIn ? art->LogoutSprite : art->LoginSprite);
    }
    const TextMaster* texts = TextMaster::getInstance();
    const PlayerInfoManager* profile = Profile();
    if (textOptionLogin != nullptr && texts != nullptr) {
        textOptionLogin->text =
            texts->GetLoginLabel(profile != nullptr ? profile->langType : LanguageType::English, signedIn);
    }
}

// Reads the state from AudioManager and keeps no copy, so the picture follows changes made
// elsewhere the next time it is refreshed. If the audio or the sprites are missing, the old
// picture stays.
void MenuManager::SetOptionMusicButtonSprite() {
    const AudioManager* audio = AudioManager::getInstance();
    const ResourceManager* art = Art();
    if (audio != nullptr && art != nullptr) {
        SetSprite(ImageOptionMusic, audio->IsMusicOn() ? art->bgmOnSprite : art->bgmOffSprite);
    }
}

void MenuManager::SetOptionSEButtonSprite() {
    const AudioManager* audio = AudioManager::getInstance();
    const ResourceManager* art = Art();
    if (audio != nullptr && art != nullptr) {
        SetSprite(ImageOptionSE, audio->IsSEOn() ? art->SEOnSprite : art->SEOffSprite);
    }
}

// Changes the setting first and then redraws the button from what AudioManager reports.
void MenuManager::OnClickedOptionMusicButton() {
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->ChangeMusicVolume();
    }
    SetOptionMusicButtonSprite();
}

void MenuManager::OnClickedOptionSEButton() {
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->ChangeSEVolume();
    }
    SetOptionSEButtonSprite();
}

// Stores the caption key even when no text is found for it; in that case the label keeps its
// previous words.
void MenuManager::SetOptionMotionCaption() {
    const UIManager* ui = UIManager::getInstance();
    const TextMaster* texts = TextMaster::getInstance();
    if (textOptionMotion == nullptr || ui == nullptr) {
        return;
    }
    // The caption key follows the state, so a later language change shows the same state.
    textOptionMotion->caption = ui->reducedMotion ? "PopupMotionOn" : "PopupMotionOff";
    const PlayerInfoManager* profile = Profile();
    const std::string* text =
        texts != nullptr
            ? texts->GetCaption(textOptionMotion->caption, profile != nullptr ? profile->langType : LanguageType::English)
            : nullptr;
    if (text != nullptr) {
        textOptionMotion->text = *text;
    }
}

void MenuManager::OnClickedOptionMotionButton() {
    UIManager* ui = UIManager::getInstance();
    if (ui == nullptr) {
        return;
    }
    ui->reducedMotion = !ui->reducedMotion;
    // The choice is stored as 1 or 0. Without settings the switch still takes effect in UIManager,
    // but nothing is stored.
    if (LocalSettings* settings = Settings()) {
        settings->Set(StoreKeys::reducedMotion, ui->reducedMotion ? 1 : 0);
    }
    SetOptionMotionCaption();
}

void MenuManager::OnClickedOptionLoginButton() {
    // The service panel keeps "LoginLog" and the toasts; without one the service is asked alone.
    if (ServicePanel* panel = ServicePanel::getInstance()) {
        panel->OnClickedLoginButton();
    } else if (GameServiceManager* service = GameServiceManager::getInstance()) {
        if (service->Authenticated()) {
            service->SignOut();
        } else {
            service->LoginGameService(0);
        }
    }
    // The button is redrawn from the state the service reports right after the call, whichever way
    // the request went.
    SetOptionLoginButton();
}

// [SECTION] Other popups

void MenuManager::ShowErrorPopup() {
    // Closing also hides the error popup, so it has to run before the profile shows it.
    OnClickClosePopupButton();
    SetShown(objBackgroundBlack, true);
    SetActiveRankGameFrame(false);
    if (PlayerInfoManager* profile = Profile()) {
        profile->ShowErrorPopup();
    }
}

// Does not close other popups itself; the tip button in the option popup does that before calling
// here.
void MenuManager::OnClickedShowTipPopupButton() {
    SetShown(objBackgroundBlack, true);
    SetShown(objTipPopup, true);
}

void MenuManager::OnClickedCloseSavePopup() {
    if (ServicePanel* panel = ServicePanel::getInstance()) {
        panel->SetButtonsShown(false);
    }
}

void MenuManager::OnClickedCloseReviewPopup() {
    if (MenuRewards* rewards = MenuRewards::getInstance()) {
        rewards->OnClickedCloseReviewPopup();
    }
}

// Leaves other popups as they are and puts the exit question up together with the dark background.
void MenuManager::ShowExitGamePopup() {
    SetShown(objBackgroundBlack, true);
    SetActiveRankGameFrame(false);
    SetShown(objExitGamePopup, true);
}

void MenuManager::OnClickedExitGameButton() {
    // The popup is closed before asking the shell to quit, so without a shell the player is simply
    // back on the map.
    OnClickClosePopupButton();
    if (shell != nullptr) {
        shell->Quit();
    }
}

void MenuManager::OnClickedCloseQuitPopupButton() {
    OnClickClosePopupButton();
}

void MenuManager::OnClickedClearDebugButton() {
    if (textDebug != nullptr) {
        textDebug->text.clear();
    }
}

// Writes the progress as "12 /20". The mark appears once the threshold is reached, so 20 of 20
// already shows it.
void MenuManager::SetStarRewardText(int32_t count, int32_t threshold) {
    if (textstarRewardMain != nullptr) {
        textstarRewardMain->text = fmt::format("{} /{}", count, threshold);
    }
    SetShown(objStarRewardIconMark, count >= threshold);
}

// [SECTION] Closing and queries

void MenuManager::OnClickClosePopupButton() {
    PlayerInfoManager* profile = Profile();
    if (profile != nullptr) {
        profile->ShowHeartUI();
        profile->HideErrorPopup();
    }
    for (Node* popup :
         {objBackgroundBlack, objAllBlackFrame, objInfoPopup, objRankGameSelectPopup, objUpdateGamePopup,
          objRankGamePopup, objExitGamePopup, objOptionPopup, objTipPopup}) {
        SetShown(popup, false);
    }
    // The reward popups, the save buttons and the profile's popups are closed through their
    // owners, each skipped when its owner is absent.
    if (MenuRewards* rewards = MenuRewards::getInstance()) {
        rewards->ClosePopups();
    }
    OnClickedCloseSavePopup();
    if (profile != nullptr) {
        profile->HideOptionPopup();
        profile->HideItemAddPopup();
        profile->HideRewardStepPopup();
        profile->HideStarRewardPopup();
    }
    SetActiveRankGameFrame(true);
}

// True if at least one of the listed popups is visible. It reads the nodes and the owners
// directly, so there is no separate flag to keep in step when a popup is shown or hidden. An owner
// that does not exist counts as having nothing open.
bool MenuManager::IsActivedPopup() const {
    const ServicePanel* panel = ServicePanel::getInstance();
    const PlayerInfoManager* profile = Profile();
    return IsShown(objInfoPopup) || IsShown(objUpdateGamePopup) || IsActivedRewardPopup() ||
           IsActivedEventPopup() || IsShown(objRankGamePopup) || IsShown(objExitGamePopup) ||
           IsShown(objRankGameSelectPopup) || IsShown(objOptionPopup) ||
           (panel != nullptr && panel->AreButtonsShown()) || IsShown(objTipPopup) ||
           (profile != nullptr && (profile->IsActivedErrorPopup() || profile->IsActivedChargePopup()));
}

// The reward and event queries are answered by MenuRewards; without it both are false.
bool MenuManager::IsActivedRewardPopup() const {
    const MenuRewards* rewards = MenuRewards::getInstance();
    return rewards != nullptr && rewards->IsActivedRewardPopup();
}

bool MenuManager::IsActivedExitPopup() const {
    return IsShown(objExitGamePopup);
}

bool MenuManager::IsActivedInfoPopup() const {
    return IsShown(objInfoPopup);
}

bool MenuManager::IsActivedRankGamePopup() const {
    return IsShown(objRankGamePopup);
}

bool MenuManager::IsActivedEventPopup() const {
    const MenuRewards* rewards = MenuRewards::getInstance();
    return rewards != nullptr && rewards->IsActivedEventPopup();
}

// Lists visible popups by node name: the menu's first, then the profile's, the reward popups and
// last the save buttons. It covers more than IsActivedPopup, such as the unlock popup and the
// language popup. A new popup has to be added to the lists here to be reported.
std::vector<std::string> MenuManager::OpenPopupNames() const {
    std::vector<std::string> names;
    const PlayerInfoManager* profile = Profile();
    const MenuRewards* rewards = MenuRewards::getInstance();
    const ServicePanel* panel = ServicePanel::getInstance();
    // Entries may be null when a widget was not bound; IsShown treats those as hidden, so their
    // names are not read.
    std::vector<const Node*> popups = {objUnlockModePopup, objInfoPopup,    objRankGameSelectPopup,
                                       objRankGamePopup,   objOptionPopup,  objTipPopup,
                                       objUpdateGamePopup, objExitGamePopup};
    if (profile != nullptr) {
        for (const Node* popup :
             {profile->objOptionLangPopup, profile->objChargePopup, profile->objItemAddPopup,
              profile->objMoreGameFrame, profile->objRewardStepPopup, profile->objErrorPopup,
              profile->objStarRewardPopup}) {
            popups.push_back(popup);
        }
    }
    if (rewards != nullptr) {
        for (const Node* popup :
             {rewards->objDailyRewardPopup, rewards->objDailyRewardResultPopup, rewards->objEventPopup}) {
            popups.push_back(popup);
        }
    }
    for (const Node* popup : popups) {
        // A name already in the list is skipped, so a popup reached through two fields, or two
        // nodes with the same name, appear once.
        if (IsShown(popup) && std::find(names.begin(), names.end(), popup->name) == names.end()) {
            names.push_back(popup->name);
        }
    }
    // The save popup is represented by the service panel's buttons and not by a node in these
    // lists, so its name is added by hand.
    if (panel != nullptr && panel->AreButtonsShown()) {
        names.push_back("objSavePopup");
    }
    return names;
}

} // namespace nibbora
