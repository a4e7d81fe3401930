// UIManager: the tutorial layer (content/scenes/tutorial.json): text cards and small pictures in a
// sliding frame, the pointing hand, the focus box with its bobbing arrow and popup, the UFO guide
// mark and the push button lifted over the cards. Every place is taken from the widget or ball it
// points at, so a HUD laid out differently still gets its hand and boxes in the right spot.
//
// Index: [SECTION] Cards, Hand, Focus box, Guide mark, Push button, Queries

#include "presentation/UIManager.h"

#include "definitions/TextMaster.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "presentation/CanvasPointer.h"
#include "presentation/HudOps.h"
#include "presentation/ResourceManager.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nibbora {

using namespace hud;

namespace {
/// Card steps that show the Rainbow card with their own caption (tap the item, tap the blue
/// Nibbo, link the row) and the item lessons' caption-only step.
constexpr int rainbowItemStep = 90;
constexpr int rainbowBallStep = 91;
constexpr int rainbowRowStep = 92;
constexpr int itemLessonStep = 93;
constexpr int rainbowPicture = 13;

/// Sizes of the frame's back around a card, a small picture and a caption alone.
constexpr Point2 cardBackSize{660.0f, 500.0f};
constexpr Point2 smallBackSize{660.0f, 230.0f};
constexpr Point2 captionBackSize{660.0f, 120.0f};
/// Where the picture and the caption sit in the frame for each of those.
constexpr float cardPictureY = 50.0f;
constexpr float cardCaptionY = -166.0f;
constexpr float cardTapHintY = -216.0f;
constexpr float smallTapHintY = -140.0f;
constexpr float smallPictureY = 24.0f;
constexpr float smallCaptionY = -80.0f;

/// Half a second between the card's contents and the frame sliding in, and the slide out.
constexpr float frameSlideSeconds = 0.5f;
/// The frame waits this far above the screen while it is out.
constexpr float frameOutY = 1100.0f;

/// Seconds of the hand's drags and the spare room around a focused widget.
constexpr float shortDragSeconds = 1.5f;
constexpr float longDragSeconds = 2.5f;
constexpr float focusMargin = 18.0f;
constexpr float focusEdge = 4.0f;
constexpr float arrowGap = 56.0f;
constexpr float arrowBob = 15.0f;
constexpr float popupGap = 96.0f;
constexpr float popupTextLift = 14.0f;
/// A popup stays this far inside the screen's sides.
constexpr float popupHalfWidth = 175.0f;
constexpr float canvasHalfWidth = 360.0f;

struct FocusTarget {
    const char* widget; ///< the HUD widget the box frames; empty for the middle of the screen
    Point2 size;        ///< the box when the widget has no rect of its own
    const char* label;  ///< the popup's line
};

/// The ten focus boxes: what each frames and says.
const std::array<FocusTarget, 10>& FocusTargets() {
    static const std::array<FocusTarget, 10> targets = {{
        {"ScoreBlock", {170.0f, 150.0f}, "textTutoFocus0"},
        {"objLimitTurn", {150.0f, 150.0f}, "textTutoFocus1"},
        {"objItemUseButton1", {112.0f, 112.0f}, ""}, // its card says what to do
        {"objItemUseButton0", {112.0f, 112.0f}, "textTutorialFocusBox"},
        {"objItemUseButton1", {112.0f, 112.0f}, "textTutorialFocusBox"},
        {"objItemUseButton2", {112.0f, 112.0f}, "textTutorialFocusBox"},
        {"objItemUseButton3", {112.0f, 112.0f}, "textTutorialFocusBox"},
        {"GoalTray", {392.0f, 138.0f}, "textTutorialFocusBox"},
        {"objLimitTime", {150.0f, 150.0f}, "textTutoFocus8"},
        {"", {0.0f, 0.0f}, "textTutoFocusTimeMode"},
    }};
    return targets;
}

std::string CardCaptionName(int step, int picture) {
    if (step >= rainbowItemStep && step <= itemLessonStep) {
        return fmt::format("textTutoCard{}", step);
    }
    return fmt::format("textTutoCard{:02d}", picture);
}
} // namespace

// [SECTION] Cards

void UIManager::ShowTutoCaption(const std::string& name) {
    if (objTutorialCaptions == nullptr) {
        return;
    }
    for (const auto& child : objTutorialCaptions->Children()) {
        child->SetActive(child->name == name);
    }
}

const TextLabel* UIManager::ShownTutoCaption() const {
    if (objTutorialCaptions == nullptr || objGameTutorialFrame == nullptr || !objGameTutorialFrame->ActiveSelf()) {
        return nullptr;
    }
    for (const auto& child : objTutorialCaptions->Children()) {
        if (child->ActiveSelf() && child->text() != nullptr) {
            return child->text();
        }
    }
    return nullptr;
}

void UIManager::SlideTutoFrameIn(float restY) {
    // A card shown with a focus box at the top of the screen waits lower, clear of its popup.
    if (restY == tutoCardY && shownTutoFocus >= 0 && IsShown(transTutorialFocusBox) &&
        CanvasPositionOf(transTutorialFocusBox).y > 0.0f) {
        restY = tutoCardLowY;
    }
    for (Tween* tween : {tweenPosTutoIn, tweenPosTutoOut}) {
        if (tween != nullptr) {
            tween->enabled = false;
        }
    }
    if (tweenPosTutoIn != nullptr) {
        tweenPosTutoIn->from = {0.0f, frameOutY, 0.0f, 0.0f};
        tweenPosTutoIn->to = {0.0f, restY, 0.0f, 0.0f};
    }
    if (tweenPosTutoOut != nullptr) {
        tweenPosTutoOut->from = {0.0f, restY, 0.0f, 0.0f};
        tweenPosTutoOut->to = {0.0f, frameOutY, 0.0f, 0.0f};
    }
    Show(objGameTutorialFrame, true);
    Restart(tweenPosTutoIn);
}

void UIManager::ShowTutoObject(int step) {
    sequences.Stop("PlayHideTutoObject");
    sequences.Start("PlayShowTutoObject", PlayShowTutoObject(step));
}

Sequence UIManager::PlayShowTutoObject(int step) {
    const ResourceManager* art = ResourceManager::getInstance();
    shownTutoStep = step;
    shownTutoSmall = -1;
    // 1. The picture: the Rainbow steps share one; a number past the last picture shows the last.
    const bool hasPicture = step < itemLessonStep;
    const int picture = step >= rainbowItemStep && step <= rainbowRowStep ? rainbowPicture : step;
    int shownPicture = picture;
    if (art != nullptr && !art->tutotialImage.empty()) {
        shownPicture = std::clamp(picture, 0, static_cast<int>(art->tutotialImage.size()) - 1);
    }
    Show(imageTutorialText, hasPicture);
    if (hasPicture && art != nullptr && !art->tutotialImage.empty()) {
        SetSprite(imageTutorialText, art->tutotialImage[static_cast<size_t>(shownPicture)]);
    }
    SetLocalPosition(imageTutorialText, Point2{0.0f, cardPictureY});
    if (imageTutorialFrameBack != nullptr && imageTutorialFrameBack->node->rect() != nullptr) {
        imageTutorialFrameBack->node->rect()->size = hasPicture ? cardBackSize : captionBackSize;
    }
    SetLocalPosition(objTutorialCaptions, Point2{0.0f, hasPicture ? cardCaptionY : 0.0f});
    SetLocalPosition(textTutoTapToContinue, Point2{0.0f, cardTapHintY});
    ShowTutoCaption(CardCaptionName(step, shownPicture));
    SetActiveTutoTapHint(false);

    // 2. The hand, by step. Drags follow the lesson's row when the play has named one.
    Point2 rowFrom{-145.0f, -250.0f};
    Point2 rowTo{145.0f, -250.0f};
    Point2 longFrom{-275.0f, -250.0f};
    Point2 longTo{275.0f, -250.0f};
    if (hasTutorialHandRow) {
        rowFrom = longFrom = ChangeUIVector(tutorialHandRowFrom);
        rowTo = longTo = ChangeUIVector(tutorialHandRowTo);
    }
    switch (step) {
    case 0:
        StopTutorialHandClick();
        PlayTutorialHandMove(rowFrom, rowTo, shortDragSeconds);
        break;
    case 1:
    case 6:
    case 13:
    case rainbowRowStep:
        StopTutorialHandClick();
        PlayTutorialHandMove(longFrom, longTo, longDragSeconds);
        break;
    case 14:
    case 15:
        PlayTutorialHandMove(longFrom, longTo, longDragSeconds);
        break;
    case 2:
        // Tap the bomb: the play keeps the hand on it once it has landed.
        StopTutorialHandMove();
        PlayTutorialHandClick(hasTutorialHandRow ? rowFrom : Point2{0.0f, -265.0f});
        break;
    case 5:
        StopTutorialHandMove();
        PlayTutorialHandClick(CanvasPositionOf(NodeOf(buttonForce)));
        break;
    case rainbowItemStep:
        StopTutorialHandMove();
        PlayTutorialHandClick(CanvasPositionOf(objItemUseButton[static_cast<size_t>(ItemType::Rainbow)]));
        break;
    case 7:
    case 16:
    case rainbowBallStep:
    case itemLessonStep:
        HideTutorialHand();
        break;
    default:
        HideTutorialHand();
        SetActiveBlackFrame(true);
        break;
    }

    // 3-4. Half a second later the frame slides in.
    co_await WaitSeconds(frameSlideSeconds);
    SlideTutoFrameIn(hasPicture ? tutoCardY : tutoCaptionY);
}

void UIManager::ShowTutoSmallObject(int step) {
    sequences.Stop("PlayHideTutoObject");
    sequences.Start("PlayShowTutoObject", PlayShowTutoSmallObject(step));
}

Sequence UIManager::PlayShowTutoSmallObject(int index) {
    const ResourceManager* art = ResourceManager::getInstance();
    int shown = index;
    if (art != nullptr && !art->tutotialSmallImage.empty()) {
        shown = std::clamp(index, 0, static_cast<int>(art->tutotialSmallImage.size()) - 1);
        SetSprite(imageTutorialText, art->tutotialSmallImage[static_cast<size_t>(shown)]);
    }
    shownTutoSmall = shown;
    shownTutoStep = -1;
    Show(imageTutorialText, true);
    SetLocalPosition(imageTutorialText, Point2{0.0f, smallPictureY});
    if (imageTutorialFrameBack != nullptr && imageTutorialFrameBack->node->rect() != nullptr) {
        imageTutorialFrameBack->node->rect()->size = smallBackSize;
    }
    SetLocalPosition(objTutorialCaptions, Point2{0.0f, smallCaptionY});
    SetLocalPosition(textTutoTapToContinue, Point2{0.0f, smallTapHintY});
    ShowTutoCaption(fmt::format("textTutoSmall{}", shown));
    SetActiveTutoTapHint(false);
    HideTutorialHand();
    co_await WaitSeconds(frameSlideSeconds);
    SlideTutoFrameIn(tutoSmallY);
}

void UIManager::HideTutoObject() {
    sequences.Stop("PlayShowTutoObject");
    sequences.Start("PlayHideTutoObject", PlayHideTutoObject());
}

Sequence UIManager::PlayHideTutoObject() {
    if (tweenPosTutoIn != nullptr) {
        tweenPosTutoIn->enabled = false;
    }
    // Whatever the card asked of the player is over: the hand goes with it.
    HideTutorialHand();
    SetActiveTutoTapHint(false);
    if (IsShown(objGameTutorialFrame)) {
        Restart(tweenPosTutoOut);
    }
    shownTutoStep = -1;
    shownTutoSmall = -1;
    co_await WaitSeconds(frameSlideSeconds);
    Show(objGameTutorialFrame, false);
    SetActiveBlackFrame(false);
}

void UIManager::ClearTutoObject() {
    sequences.Stop("PlayShowTutoObject");
    sequences.Stop("PlayHideTutoObject");
    HideTutorialHand();
    SetActiveTutoTapHint(false);
    Show(objGameTutorialFrame, false);
    shownTutoStep = -1;
    shownTutoSmall = -1;
}

void UIManager::SetActiveTutorialFrame(bool isOn) {
    // A pause hides the layer with the frame; shown again, it comes back as it was.
    Show(objTutorialLayer, isOn);
}

void UIManager::SetActiveTutoTapHint(bool isOn) {
    Show(textTutoTapToContinue, isOn);
}

// [SECTION] Hand

void UIManager::SetTutorialHandRow(Point2 fromPos, Point2 toPos) {
    hasTutorialHandRow = true;
    tutorialHandRowFrom = fromPos;
    tutorialHandRowTo = toPos;
}

void UIManager::PlayTutorialHandMove(Point2 from, Point2 to, float duration) {
    Show(imageTutorialHand, true);
    if (tweenPosTutorialHand == nullptr) {
        SetLocalPosition(imageTutorialHand, to - handFingertip);
        return;
    }
    if (imageTutorialHand != nullptr) {
        imageTutorialHand->node->SetLocalRotation(0.0f);
    }
    const Point2 start = from - handFingertip;
    const Point2 end = to - handFingertip;
    tweenPosTutorialHand->from = {start.x, start.y, 0.0f, 0.0f};
    tweenPosTutorialHand->to = {end.x, end.y, 0.0f, 0.0f};
    tweenPosTutorialHand->duration = duration;
    tweenPosTutorialHand->style = TweenStyle::Loop;
    tweenPosTutorialHand->Restart();
}

void UIManager::StopTutorialHandMove() {
    if (tweenPosTutorialHand != nullptr) {
        tweenPosTutorialHand->enabled = false;
    }
}

void UIManager::PointTutorialHand(Point2 pos) {
    Show(imageTutorialHand, true);
    // The hand reaches up from below, except to the bottom bar's buttons, which it taps from
    // above (turned over) so that it stays on the screen.
    const bool isFromAbove = pos.y < handFromAboveY;
    if (imageTutorialHand != nullptr) {
        imageTutorialHand->node->SetLocalRotation(isFromAbove ? 180.0f : 0.0f);
    }
    const Point2 tip = isFromAbove ? Point2{-handFingertip.x, -handFingertip.y} : handFingertip;
    SetLocalPosition(imageTutorialHand, pos - tip);
}

void UIManager::PlayTutorialHandClick(Point2 pos) {
    PointTutorialHand(pos);
    Restart(tweenScaleTutorialHand);
}

void UIManager::SetPositionTutorialHandClick(Point2 pos) {
    PointTutorialHand(pos);
}

void UIManager::StopTutorialHandClick() {
    if (tweenScaleTutorialHand != nullptr) {
        tweenScaleTutorialHand->enabled = false;
    }
    SetUniformScale(imageTutorialHand, 1.0f);
}

void UIManager::HideTutorialHand() {
    StopTutorialHandMove();
    PlayTutorialHandClick(handParkPos);
    StopTutorialHandClick();
    Show(imageTutorialHand, false);
}

bool UIManager::IsTutorialHandShown() const {
    return imageTutorialHand != nullptr && imageTutorialHand->node->ActiveInHierarchy();
}

Point2 UIManager::TutorialHandTarget() const {
    if (imageTutorialHand == nullptr) {
        return handParkPos;
    }
    const bool isFromAbove = imageTutorialHand->node->LocalRotation() != 0.0f;
    const Point2 tip = isFromAbove ? Point2{-handFingertip.x, -handFingertip.y} : handFingertip;
    return CanvasPositionOf(imageTutorialHand->node) + tip;
}

// [SECTION] Focus box

void UIManager::ShowTutoFocusObject(int step) {
    Show(transTutorialFocusBox, true);
    shownTutoFocus = step;
    const auto& targets = FocusTargets();
    if (step < 0 || step >= static_cast<int>(targets.size())) {
        // An unknown box keeps its place and shows the new-item line.
        if (objTutoFocusHints != nullptr) {
            for (const auto& child : objTutoFocusHints->Children()) {
                child->SetActive(false);
            }
        }
        Show(textTutorialFocusBox, true);
        SetFocusBoxText(TextCode::NewItem);
        return;
    }
    const FocusTarget& target = targets[static_cast<size_t>(step)];
    Node* widget = target.widget[0] != '\0' && node != nullptr ? node->FindDeep(target.widget) : nullptr;
    // The time limit shows on the move display's place on time steps, and the other way round.
    if (widget != nullptr && !widget->ActiveInHierarchy() && (step == 1 || step == 8)) {
        if (Node* other = node->FindDeep(step == 1 ? "objLimitTime" : "objLimitTurn")) {
            widget = other;
        }
    }
    const bool isMiddle = widget == nullptr;
    const Point2 centre = isMiddle ? Point2{0.0f, 150.0f} : CanvasPositionOf(widget);
    Point2 size = target.size;
    if (widget != nullptr && widget->rect() != nullptr) {
        size = widget->rect()->size;
    }
    size = size + Point2{focusMargin * 2.0f, focusMargin * 2.0f};
    // A box at the screen's side is narrowed to stay on it, keeping its outer edge at the side.
    const float overflow = std::fabs(centre.x) + size.x * 0.5f - (canvasHalfWidth - focusEdge);
    Point2 boxCentre = centre;
    if (overflow > 0.0f) {
        size.x -= overflow;
        boxCentre.x -= std::copysign(overflow * 0.5f, centre.x);
    }
    SetLocalPosition(transTutorialFocusBox, boxCentre);
    if (transTutorialFocusBox->rect() != nullptr) {
        transTutorialFocusBox->rect()->size = isMiddle ? Point2{} : size;
    }
    if (UIImage* box = transTutorialFocusBox->image()) {
        box->color.a = isMiddle ? 0.0f : 1.0f;
    }

    // Widgets in the top half are pointed at from below, the others from above.
    const bool isTop = centre.y > 0.0f;
    Show(objFocusArrow, !isMiddle);
    if (objFocusArrow != nullptr) {
        const float reach = size.y * 0.5f + arrowGap;
        objFocusArrow->SetLocalPosition({centre.x - boxCentre.x, isTop ? -reach : reach, 0.0f});
    }
    SetFocusArrowPos(isTop);

    // The popup sits past the arrow, kept on the screen.
    const std::string label = target.label;
    Show(imageNewItemPopup, !label.empty());
    if (imageNewItemPopup != nullptr) {
        float y = 0.0f;
        if (!isMiddle) {
            const float reach = size.y * 0.5f + arrowGap + popupGap;
            y = isTop ? -reach : reach;
        }
        const float limit = canvasHalfWidth - popupHalfWidth;
        const float x = std::clamp(centre.x, -limit, limit) - boxCentre.x;
        imageNewItemPopup->SetLocalPosition({x, y, 0.0f});
    }
    // The bubble's tail points at the box: turned over when the popup is under it.
    const bool isTurnedOver = isTop && !isMiddle;
    if (imageNewItemPopupBack != nullptr) {
        imageNewItemPopupBack->node->SetLocalScale({1.0f, isTurnedOver ? -1.0f : 1.0f, 1.0f});
    }
    // The lines sit in the bubble's body, away from its tail.
    for (Node* lines : {NodeOf(textTutorialFocusBox), objTutoFocusHints}) {
        SetLocalPosition(lines, Point2{0.0f, isTurnedOver ? -popupTextLift : popupTextLift});
    }
    Show(textTutorialFocusBox, label == "textTutorialFocusBox");
    if (objTutoFocusHints != nullptr) {
        for (const auto& child : objTutoFocusHints->Children()) {
            child->SetActive(child->name == label);
        }
    }
    // Box 7 explains the over line in place of announcing an item.
    SetFocusBoxText(step == 7 ? TextCode::ConnectMore : TextCode::NewItem);
}

void UIManager::SetFocusBoxText(TextCode code) {
    if (textTutorialFocusBox == nullptr) {
        return;
    }
    textTutorialFocusBox->textCode = static_cast<int>(code);
    if (const TextMaster* texts = TextMaster::getInstance()) {
        const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        textTutorialFocusBox->text = texts->GetText(code, profile != nullptr ? profile->langType : LanguageType::English);
    }
}

void UIManager::SetFocusArrowPos(bool isDownPos) {
    if (objFocusArrow == nullptr) {
        return;
    }
    // The arrow's picture points down: turned over, it points up at a box above it.
    objFocusArrow->SetLocalRotation(isDownPos ? 180.0f : 0.0f);
    const Point3 at = objFocusArrow->LocalPosition();
    if (tweenPositionFocusArrow != nullptr) {
        tweenPositionFocusArrow->from = {at.x, at.y, 0.0f, 0.0f};
        tweenPositionFocusArrow->to = {at.x, at.y - arrowBob, 0.0f, 0.0f};
        tweenPositionFocusArrow->Restart();
    }
}

void UIManager::HideTutoFocusObject() {
    Show(transTutorialFocusBox, false);
    shownTutoFocus = -1;
}

// [SECTION] Guide mark

void UIManager::SetActiveHelpMark(bool isOn, int index) {
    Show(imageUFOHelpMark, isOn);
    if (!isOn) {
        return;
    }
    const ResourceManager* art = ResourceManager::getInstance();
    if (art == nullptr) {
        return;
    }
    const Sprite* marks[] = {&art->ufoStartMark, &art->ufoCompMark, &art->ufoHitMark};
    if (index >= 0 && index < 3) {
        SetSprite(imageUFOHelpMark, *marks[index]);
    } else if (imageUFOHelpMark != nullptr) {
        imageUFOHelpMark->SetNativeSize();
    }
}

void UIManager::SetTargetHelpMark(Point2 pos) {
    if (imageUFOHelpMark != nullptr && IsShown(imageUFOHelpMark)) {
        SetLocalPosition(imageUFOHelpMark->node, ChangeUIVector(pos + Point2{0.0f, 0.9f}));
    }
}

// [SECTION] Push button

void UIManager::MoveFrontDepthForceButton() {
    Node* button = NodeOf(buttonForce);
    if (button == nullptr || objTutorialLayer == nullptr || isForceButtonLifted) {
        return;
    }
    forceButtonHomePos = button->LocalPosition();
    const Point3 world = button->WorldPosition();
    button->SetParent(*objTutorialLayer);
    button->SetWorldPosition(world);
    isForceButtonLifted = true;
}

void UIManager::MoveDefaultDepthForceButton() {
    Node* button = NodeOf(buttonForce);
    if (button == nullptr || objBotFrame == nullptr || !isForceButtonLifted) {
        return;
    }
    button->SetParent(*objBotFrame);
    button->SetLocalPosition(forceButtonHomePos);
    isForceButtonLifted = false;
}

// [SECTION] Queries

Point2 UIManager::CanvasPositionOf(const Node* widget) const {
    if (widget == nullptr || node == nullptr) {
        return {};
    }
    const Point3 at = widget->WorldPosition() - node->WorldPosition();
    return at.XY();
}

bool UIManager::IsTutorialButtonAt(Point2 screenPixels) const {
    const Engine* engine = Engine::Current();
    if (engine == nullptr || node == nullptr || objTutorialLayer == nullptr || !objTutorialLayer->ActiveInHierarchy()) {
        return false;
    }
    const Point2 point = CanvasPointer::ScreenToCanvas(*node, screenPixels, engine->camera.screenSize);
    for (const char* name : {"objTutoFrameButton", "objTutoboxButton"}) {
        const Node* button = objTutorialLayer->FindDeep(name);
        if (button != nullptr && button->ActiveInHierarchy() && CanvasPointer::ButtonAt(*node, point) == button->button()) {
            return true;
        }
    }
    return false;
}

} // namespace nibbora
