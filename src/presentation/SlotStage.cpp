/*
 * Turns a step's saved stars and the menu's calls into the look of one map slot. Bind comes first,
 * since the other methods use node, imageSlot and imageBackStar without a null check. Init then
 * reads the progress record, and SetReadyStage opens a step that has no stars yet. RefreshBase
 * derives the base picture and the label's place from isUnlock and starCount, so a change to
 * either shows only after it has run.
 */
#include "presentation/SlotStage.h"

#include "definitions/DBManager.h"
#include "presentation/ResourceManager.h"
#include "profile/GameProgress.h"

#include <array>

namespace nibbora {

namespace {

// The goal a slot shows: the first of these the step's first mission has, else Score.
constexpr std::array<GoalType, 10> kGoalPriority = {
    GoalType::ClearAllStar, GoalType::Boss, GoalType::Drop, GoalType::Jelly, GoalType::Rock,
    GoalType::Special,      GoalType::UFO,  GoalType::Over, GoalType::Star,  GoalType::Combo};

// Null covers both a missing child and a child without an image; Bind reports the two alike.
UIImage* ImageOf(Node& parent, const char* name) {
    Node* child = parent.Find(name);
    return child != nullptr ? child->image() : nullptr;
}

} // namespace

// The goal icon is optional, so its absence is not an error. The click handler captures this, so
// the slot must keep its address for as long as the button can be clicked.
bool SlotStage::Bind(Node& slotNode, int32_t stage, int32_t step, std::string& error) {
    node = &slotNode;
    stageNum = stage;
    stepNum = step;
    buttonStageStart = slotNode.button();
    imageSlot = ImageOf(slotNode, "imageSlot");
    imageBackStar = ImageOf(slotNode, "imageBackStar");
    imageGoalIcon = ImageOf(slotNode, "imageGoalIcon");
    const char* missing = buttonStageStart == nullptr ? "a button"
                          : imageSlot == nullptr      ? "imageSlot"
                          : imageBackStar == nullptr  ? "imageBackStar"
                                                      : nullptr;
    if (missing != nullptr) {
        error = slotNode.Path() + " has no " + missing;
        return false;
    }
    buttonStageStart->onClick = [this] { OnClickedOpenPopupInfoButton(); };
    return true;
}

void SlotStage::Init(int32_t index) {
    isUnlock = false;
    const GameProgress* progress = GameProgress::getInstance();
    starCount = progress != nullptr ? progress->GetData(stageNum, stepNum) : 0;
    slotIndex = index;
    if (imageGoalIcon != nullptr && node->ActiveInHierarchy()) {
        // Stays true from the first Init with the slot shown, so a later Init on a hidden slot
        // skips the lookup but keeps the icon already chosen.
        isFirstSet = true;
        const DBManager* db = DBManager::getInstance();
        const ResourceManager* art = ResourceManager::getInstance();
        const GoalTypeSet* goals = db != nullptr ? db->GetGoalType(stageNum, stepNum, 0) : nullptr;
        if (goals != nullptr && !goals->empty() && art != nullptr) {
            GoalType shown = GoalType::Score;
            // The table's order decides, not the set's: a mission with both Star and Boss goals
            // shows Boss.
            for (const GoalType kind : kGoalPriority) {
                if (goals->contains(kind)) {
                    shown = kind;
                    break;
                }
            }
            const bool moreSteps = db->GetStepCount(stageNum, stepNum) > 1;
            imageGoalIcon->sprite =
                art->ClearTypeSprite(db->GetLimitType(stageNum, stepNum, 0), shown, moreSteps);
        }
    }
    if (imageGoalIcon != nullptr) {
        // An empty sprite means no lookup has succeeded yet, and the icon stays hidden rather than
        // blank.
        imageGoalIcon->node->SetActive(isFirstSet && !imageGoalIcon->sprite.empty());
    }
    SetGradeStar(starCount);
    // A step without stars comes out locked here, even when it is the next one to play;
    // SetReadyStage has to follow Init to open it.
    isUnlock = starCount > 0;
    RefreshBase();
}

void SlotStage::SetGradeStar(int32_t grade) {
    const ResourceManager* art = ResourceManager::getInstance();
    if (grade == 0) {
        imageBackStar->node->SetActive(false);
        RefreshBase();
        return;
    }
    // A grade outside 1 to 3, or a missing sprite table, leaves the back image as it was.
    if (grade < 1 || grade > 3 || art == nullptr) {
        return;
    }
    // Grade 2 takes the star sprite at index 1; a special step has one clear mark for all three
    // grades.
    imageBackStar->sprite = IsSpecial() ? art->slotStageSpecialClearSprite
                                        : art->slotStageStarSprites[static_cast<size_t>(grade - 1)];
    PlaceBackImage(!IsSpecial());
    imageBackStar->node->SetActive(true);
    RefreshBase();
}

void SlotStage::SetReadyStage() {
    if (const ResourceManager* art = ResourceManager::getInstance()) {
        // The same split as IsSpecial: 97 is the last ordinary stage.
        imageBackStar->sprite = stageNum > 97 ? art->slotStageSpecialOpenSprite : art->slotStageOpenSprite;
    }
    PlaceBackImage(false);
    imageBackStar->node->SetActive(true);
    isUnlock = true;
    RefreshBase();
}

void SlotStage::Reset() {
    SetGradeStar(0);
    isUnlock = false;
    RefreshBase();
}

void SlotStage::OnClickedOpenPopupInfoButton() {
    if (isUnlock && onOpenPopupInfo) {
        onOpenPopupInfo(stageNum, stepNum);
    }
}

void SlotStage::SetShown(bool shown) {
    node->SetActive(false);
    if (shown) {
        // Activation restarts the slot's animator: the appear animation plays again.
        node->SetActive(true);
    }
}

void SlotStage::PlaceBackImage(bool stars) {
    // Stars sit under the slot; an open marker or a clear mark is a halo around it.
    Node& back = *imageBackStar->node;
    back.SetLocalPosition(stars ? Point3{0.0f, -80.0f, 0.0f} : Point3{});
    if (UIRect* rect = back.rect()) {
        rect->size = stars ? Point2{136.0f, 64.0f} : Point2{150.0f, 150.0f};
    }
}

void SlotStage::RefreshBase() {
    // A locked slot's lock fills its face: the step's number moves under it.
    if (Node* label = node->Find("textStep")) {
        // Stars count as open here: a cleared step keeps its number in the middle even while
        // isUnlock is false.
        const bool locked = !isUnlock && starCount == 0;
        label->SetLocalPosition(locked ? Point3{0.0f, -78.0f, 0.0f} : Point3{0.0f, 2.0f, 0.0f});
    }
    // The base tells locked, open and cleared slots apart even without colour.
    if (IsSpecial()) {
        imageSlot->sprite = isUnlock || starCount > 0 ? "map_slot_special" : "map_slot_locked";
    } else if (starCount > 0) {
        imageSlot->sprite = "map_slot_cleared";
    } else {
        imageSlot->sprite = isUnlock ? "map_slot_normal" : "map_slot_locked";
    }
}

} // namespace nibbora
