// The tutorial scripts: timed sequences that place their own balls, show the overlays of the
// HUD's tutorial layer (cards, hand, focus boxes) and wait until the player has done what they
// show. Every script advances by one number, tutorialStep, which the board (chains, blasts,
// items, the push) and the two tutorial buttons raise. Full tutorials replace a step's start
// sequence; the small ones run beside it.
//
// Index: [SECTION] Starting a script, Tutorial rows, Waiting and the hand, Full tutorials,
// Cards beside the start, Item lessons, HUD calls

#include "board/GameMaster.h"
#include "platform/Log.h"
#include "play/PlayAccess.h"

#include <algorithm>
#include <functional>

namespace nibbora {

using namespace play;

namespace {
/// Steps at which the picture cards, the item lessons and the other lessons start.
constexpr int32_t pictureCardStep = 90;
constexpr int32_t itemLessonStep = 25;
constexpr int32_t itemCaptionCard = 93;
/// The item lessons point at a ball of the fill after the first ones (those under the cards).
constexpr int32_t itemLessonBallNum = 16;
constexpr int32_t tutorialBossHp = 55;
constexpr int32_t finishDamage = 999;
constexpr int32_t finishScore = 1500;

bool IsLiving(const Ball* ball) {
    return ball != nullptr && !ball->isDead && ball->node->ActiveInHierarchy();
}

float StartBannerDelay(LimitType type) {
    return type == LimitType::Turn ? 0.0f : 1.0f;
}
} // namespace

// [SECTION] Starting a script

bool GameMaster::RunTutorialScript(TutorialScript script) {
    std::function<Sequence()> make;
    switch (script.number) {
    case 1:
        make = [this] { return PlayTutorial1(); };
        break;
    case 3:
        make = [this] { return PlayTutorial3(); };
        break;
    case 4:
        make = [this] { return PlayTutorial4(); };
        break;
    case 5:
        make = [this] { return PlayPictureCard(5, 9, -1); };
        break;
    case 6:
        make = [this] { return PlayPictureCard(6, 10, -1); };
        break;
    case 7: {
        // Seeds, flowers or fruits: the step's drop letter chose seedTypeNum.
        const int32_t picture = special.seedTypeNum == 1 ? 23 : special.seedTypeNum == 2 ? 24 : 11;
        make = [this, picture] { return PlayPictureCard(7, picture, -1); };
        break;
    }
    case 8:
        make = [this] { return PlayPictureCard(8, 12, 3); };
        break;
    case 9:
        make = [this] { return PlayPictureCard(9, 1, 0); };
        break;
    case 10:
        make = [this] { return PlayPictureCard(10, 3, 2); };
        break;
    case 11:
        make = [this] { return PlayPictureCard(11, 4, 1); };
        break;
    case 12:
        make = [this] { return PlayTutorial12(); };
        break;
    case 14:
        if (script.argument != 0 && script.argument != 2 && script.argument != 3) {
            Log::Warn("item lesson for item {} is not in the game", script.argument);
            return false;
        }
        make = [this, item = static_cast<ItemType>(script.argument)] { return PlayTutorial14(item); };
        break;
    case 16:
        make = [this] { return PlayTutorial16(); };
        break;
    case 17:
        make = [this] { return PlayTutorial17(); };
        break;
    case 20:
        make = [this] { return PlayPictureCard(20, 20, -1); };
        break;
    case 21:
        make = [this] { return PlayPictureCard(21, 21, -1); };
        break;
    case 22:
        make = [this] { return PlayTutorial22(); };
        break;
    case 24:
        make = [this, picture = script.argument] { return PlayTutorial24(picture); };
        break;
    case 27:
        make = [this] { return PlayTutorial27(); };
        break;
    default:
        Log::Warn("tutorial script {} is not in the game", script.number);
        return false;
    }
    // A card beside the start sequence never replaces a running lesson (1-1 starts the start
    // sequence under its own lesson).
    const bool isFull = script.number == 1 || script.number == 3 || script.number == 4 || script.number == 12 ||
                        script.number == 16;
    const std::string name = isFull ? "PlayTutorial" : "PlayTutorialCard";
    sequences.Stop(name);
    sequences.Start(name, make());
    return true;
}

// [SECTION] Tutorial rows

Sequence GameMaster::CreateTutorialBalls(int32_t count) {
    tutorial.row.clear();
    // Balls dropped overlapping push each other apart when they land, sometimes out of reach of
    // the chain: the row is laid out a ball's width apart, centred, so it lands as one line.
    const float startX = -tutorialRowGap * static_cast<float>(count - 1) * 0.5f;
    for (int32_t i = 0; i < count; ++i) {
        if (Ball* ball = CreateTypeBall(BallType::Yellow)) {
            ball->transform->SetLocalPosition({startX + tutorialRowGap * static_cast<float>(i), specialSpawnY, 0.0f});
            tutorial.row.push_back(ball);
        }
        co_await NextFrame();
    }
}

Sequence GameMaster::CreateTutorialUFONBalls(int32_t count) {
    tutorial.row.clear();
    // Laid out as the plain rows are (the UFO among them), so the row lands as one line.
    const float gap = tutorialRowGap;
    const float startX = -gap * static_cast<float>(count) * 0.5f;
    // With four the UFO comes third, with three last; it has as many points as the row has balls.
    const int32_t ufoIndex = count == 4 ? 2 : count == 3 ? 3 : -1;
    BallHandle ufo;
    int32_t placed = 0;
    for (int32_t i = 0; placed < count || i == ufoIndex; ++i) {
        const Point3 at{startX + gap * static_cast<float>(i), specialSpawnY, 0.0f};
        if (i == ufoIndex) {
            goals.ufoHpMax = count;
            ufo = CreateUFOBall(static_cast<int32_t>(BallType::Yellow));
            if (ufo) {
                ufo->transform->SetLocalPosition(at);
                tutorial.row.push_back(ufo);
            }
        } else {
            if (Ball* ball = CreateTypeBall(BallType::Yellow)) {
                ball->transform->SetLocalPosition(at);
                tutorial.row.push_back(ball);
            }
            ++placed;
        }
        co_await NextFrame();
    }
    if (!ufo) {
        co_return;
    }
    // The guide mark shows where the UFO went once the row has landed.
    co_await WaitSeconds(0.5f + ufoHelpMarkDelaySeconds);
    UIManager* ui = Hud();
    if (ui == nullptr) {
        co_return;
    }
    ui->SetActiveHelpMark(true, 0);
    for (int32_t step = 0; step < helpMarkSteps; ++step) {
        if (IsLiving(ufo)) {
            ui->SetTargetHelpMark(ufo->Position());
        }
        co_await WaitSeconds(helpMarkStepSeconds);
    }
    ui->SetActiveHelpMark(false, 0);
}

Sequence GameMaster::CreateItemTutorialBalls(int32_t count) {
    (void)count; // one row is all the Rainbow lesson has
    tutorial.row.clear();
    struct Place {
        BallType type;
        float x;
    };
    // Eight balls do not fit one line: the first red is dropped above the others and settles on
    // them, so the row stays one chain of red, the blue and yellow.
    static constexpr std::array<Place, 8> places = {{{BallType::Red, -2.05f},
                                                     {BallType::Red, -2.4f},
                                                     {BallType::Red, -1.7f},
                                                     {BallType::Red, -1.0f},
                                                     {BallType::Blue, 0.0f},
                                                     {BallType::Yellow, 1.0f},
                                                     {BallType::Yellow, 1.7f},
                                                     {BallType::Yellow, 2.4f}}};
    for (const Place& place : places) {
        if (Ball* ball = CreateTypeBall(place.type)) {
            ball->transform->SetLocalPosition({place.x, specialSpawnY, 0.0f});
            tutorial.row.push_back(ball);
        }
        co_await NextFrame();
    }
}

// [SECTION] Waiting and the hand

void GameMaster::PointHandAt(Ball* ball) {
    UIManager* ui = Hud();
    if (ui == nullptr || ball == nullptr) {
        return;
    }
    ui->SetPositionTutorialHandClick(ui->ChangeUIVector(ball->Position()));
}

void GameMaster::AimHandAtRow() {
    UIManager* ui = Hud();
    const Ball* first = nullptr;
    const Ball* last = nullptr;
    for (const BallHandle& handle : tutorial.row) {
        const Ball* ball = handle;
        if (!IsLiving(ball)) {
            continue;
        }
        if (first == nullptr || ball->Position().x < first->Position().x) {
            first = ball;
        }
        if (last == nullptr || ball->Position().x > last->Position().x) {
            last = ball;
        }
    }
    if (ui != nullptr && first != nullptr && last != nullptr) {
        ui->SetTutorialHandRow(first->Position(), last->Position());
    }
}

Sequence GameMaster::WaitTutorialStepAbove(int32_t value, std::function<Ball*()> pick) {
    while (tutorial.tutorialStep <= value) {
        if (pick) {
            // The target is held by handle: once it popped (or its ball came back as another),
            // the hand moves on to the next one the lesson wants touched.
            Ball* target = tutorial.handTarget;
            if (!IsLiving(target)) {
                target = pick();
                tutorial.handTarget = target;
            }
            PointHandAt(target);
        }
        co_await WaitSeconds(tutorialPollSeconds);
    }
    tutorial.handTarget = nullptr;
}

Ball* GameMaster::FindTutorialBomb() const {
    for (Ball* ball : board.ballList) {
        if (IsLiving(ball) && ball->ballType == BallType::Bomb) {
            return ball;
        }
    }
    return nullptr;
}

Ball* GameMaster::FindItemLessonBall() const {
    Ball* fallback = nullptr;
    for (Ball* ball : board.ballList) {
        if (!IsLiving(ball) || !ball->IsColour()) {
            continue;
        }
        if (ball->ballNum > itemLessonBallNum) {
            return ball;
        }
        fallback = fallback != nullptr ? fallback : ball;
    }
    return fallback;
}

void GameMaster::ShowTutoFrameButton() {
    if (objTutoFrameButton != nullptr) {
        objTutoFrameButton->SetActive(true);
    }
    if (UIManager* ui = Hud()) {
        ui->SetActiveTutoTapHint(true);
    }
}

void GameMaster::ShowTutoboxButton() {
    if (items.objTutoboxButton == nullptr) {
        if (UIManager* ui = Hud(); ui != nullptr && ui->node != nullptr) {
            items.objTutoboxButton = ui->node->FindDeep("objTutoboxButton");
        }
    }
    if (items.objTutoboxButton != nullptr) {
        items.objTutoboxButton->SetActive(true);
    }
}

// [SECTION] Full tutorials

void GameMaster::BeginLessonBoard(int32_t step) {
    // A lesson's board: fresh flags, nothing to press but what the lesson shows.
    Init();
    if (UIManager* ui = Hud()) {
        ui->SetActiveForceButton(false);
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            ui->SetItemButton(i, false);
        }
    }
    tutorial.tutorialStep = step;
    flags.isTuturialMission = true;
}

Sequence GameMaster::PlayTutorial1() {
    // 1. An empty container whose balls are not replaced; nothing but the lesson to press.
    BeginLessonBoard(0);
    flags.isEnableRebornBall = false;
    UIManager* ui = Hud();
    co_await WaitSeconds(0.5f);

    // 2. Three to link.
    co_await CreateTutorialBalls(3);
    PlayGameMusic();
    flags.isPlayable = true;
    flags.isGameMode = true;
    StartScoreCounter();
    co_await WaitSeconds(1.0f);
    AimHandAtRow();
    HudShowTutoObject(0);

    // 3. Six leave a bomb, and the bomb is tapped.
    co_await WaitTutorialStepAbove(0);
    HudHideTutoObject();
    co_await CreateTutorialBalls(6);
    co_await WaitSeconds(1.0f);
    AimHandAtRow();
    HudShowTutoObject(1);
    co_await WaitTutorialStepAbove(1);
    HudHideTutoObject();
    co_await CreateTutorialBalls(6);
    co_await WaitSeconds(0.5f);
    HudShowTutoObject(2);
    co_await WaitTutorialStepAbove(2, [this] { return FindTutorialBomb(); });

    // 4. The real step starts under the lesson: the start sequence runs on its own and the
    // lesson goes on beside it (stopping every sequence here would end this one).
    flags.isWaitGameOver = true;
    HudHideTutoObject();
    co_await WaitSeconds(1.0f);
    flags.isTuturialMission = false;
    flags.isPlayable = false;
    if (ui != nullptr) {
        ui->Init();
    }
    sequences.Start("StartProcess", StartProcess());
    flags.isTuturialMission = true;
    flags.isWaitGameOver = true;
    co_await WaitSeconds(1.5f);

    // 5. The score and the moves, one box each.
    flags.isWaitGameOver = false;
    HudShowTutoFocusObject(0);
    co_await WaitSeconds(1.0f);
    ShowTutoboxButton();
    co_await WaitTutorialStepAbove(3);
    HudShowTutoFocusObject(1);
    co_await WaitSeconds(1.0f);
    ShowTutoboxButton();
    co_await WaitTutorialStepAbove(4);
    HudHideTutoFocusObject();
    flags.isTuturialMission = false;
    co_await WaitSeconds(0.5f);
    if (ui != nullptr) {
        ui->ShowStartUI(0.0f);
    }
}

Sequence GameMaster::PlayTutorial12() {
    // 1-2. The Rainbow lesson's own row, with the timer held while it is taught.
    BeginLessonBoard(21);
    flags.isEnableRebornBall = false;
    UIManager* ui = Hud();
    tutorial.isTimerFrozen = true;
    flags.isPlayable = true;
    flags.isGameMode = true;
    PlayGameMusic();
    StartTimeCounter();
    StartScoreCounter();
    co_await CreateItemTutorialBalls(1);
    co_await WaitSeconds(1.5f);

    // 3. A Rainbow to learn with, its button and the box around it.
    constexpr int rainbow = static_cast<int>(ItemType::Rainbow);
    if (PlayerInfoManager* profile = Profile();
        profile != nullptr && mode.isNewStageClear && profile->ItemCount(ItemType::Rainbow) <= 0) {
        profile->AddItemCount(ItemType::Rainbow, 1);
    }
    HudShowTutoObject(pictureCardStep);
    if (ui != nullptr) {
        ui->SetItemButton(rainbow, true);
    }
    ResetItemCountText();
    if (ui != nullptr) {
        // The free mark goes on the item being taught.
        ui->SetActiveItemFreeImage(rainbow, true);
    }
    HudShowTutoFocusObject(2);

    // 4. The Rainbow is chosen: now the blue ball.
    co_await WaitTutorialStepAbove(21);
    if (ui != nullptr) {
        ui->SetActiveItemFreeImage(rainbow, false);
    }
    HudHideTutoFocusObject();
    HudHideTutoObject();
    co_await WaitSeconds(0.5f);
    HudShowTutoObject(pictureCardStep + 1);
    co_await WaitTutorialStepAbove(22, [this]() -> Ball* {
        for (Ball* ball : tutorial.row) {
            if (IsLiving(ball) && ball->ballType == BallType::Blue) {
                return ball;
            }
        }
        return nullptr;
    });

    // 5. The whole row through the new link ball.
    HudHideTutoObject();
    co_await WaitSeconds(0.5f);
    AimHandAtRow();
    HudShowTutoObject(pictureCardStep + 2);
    co_await WaitTutorialStepAbove(23);

    // 6. The bomb the chain left goes off by itself.
    HudHideTutoObject();
    co_await WaitSeconds(0.5f);
    if (Ball* bomb = FindTutorialBomb()) {
        SetBombArea(bomb);
        board.bombList.push_back(bomb);
        BombPlay();
    }
    co_await WaitSeconds(1.5f);

    // 7. The step itself.
    flags.isTuturialMission = false;
    flags.isPlayable = false;
    if (ui != nullptr) {
        ui->Init();
    }
    sequences.Start("StartProcess", StartProcess());
    co_await WaitSeconds(2.0f);
    HudShowTutoSmallObject(0);
}

Sequence GameMaster::PlayTutorial4() {
    // 1-2. Seven to link beside the boss.
    BeginLessonBoard(9);
    flags.isEnableRebornBall = false;
    co_await WaitSeconds(0.5f);
    co_await CreateTutorialBalls(7);
    co_await WaitSeconds(0.5f);
    goals.bossHp = tutorialBossHp;
    if (Ball* boss = CreateBossBall()) {
        board.ballList.push_back(boss);
    }
    flags.isPlayable = true;
    flags.isGameMode = true;
    PlayGameMusic();
    StartScoreCounter();
    co_await WaitSeconds(1.5f);

    // 3. The chain next to the boss.
    AimHandAtRow();
    HudShowTutoObject(6);
    co_await WaitTutorialStepAbove(9);
    HudHideTutoObject();

    // 4. Three rounds of three bombs, small to large, each set off by the player.
    int32_t doneAt = 12;
    for (BombType size : {BombType::BombS, BombType::BombM, BombType::BombL}) {
        for (float x : {-tutorialRowGap, 0.0f, tutorialRowGap}) {
            if (Ball* bomb = CreateBomb(Point2{}, size)) {
                bomb->transform->SetLocalPosition({x, specialSpawnY, 0.0f});
            }
        }
        co_await WaitSeconds(1.5f);
        HudShowTutoObject(7);
        co_await WaitTutorialStepAbove(doneAt, [this] { return FindTutorialBomb(); });
        HudHideTutoObject();
        doneAt += 3;
    }
    co_await WaitSeconds(1.0f);

    // 5. The boss goes and the step is cleared.
    HitBoss(finishDamage);
    flags.isTuturialMission = false;
    AddScore(finishScore);
    CheckCompleteAllGoal();
}

Sequence GameMaster::PlayTutorial16() {
    // 1-2. A UFO at the end of three.
    BeginLessonBoard(28);
    flags.isEnableRebornBall = false;
    goals.leftUFO = 3;
    goals.ufoCountAll = 3;
    co_await WaitSeconds(0.5f);
    sequences.Start("CreateTutorialUFONBalls", CreateTutorialUFONBalls(3));
    flags.isPlayable = true;
    flags.isGameMode = true;
    PlayGameMusic();
    StartScoreCounter();
    co_await WaitSeconds(1.5f);

    // 3. Through the UFO, then a UFO in the middle of four.
    AimHandAtRow();
    HudShowTutoObject(14);
    co_await WaitTutorialStepAbove(28);
    HudHideTutoObject();
    co_await WaitSeconds(1.5f);
    sequences.Start("CreateTutorialUFONBalls", CreateTutorialUFONBalls(4));
    co_await WaitSeconds(1.5f);
    AimHandAtRow();
    HudShowTutoObject(15);
    co_await WaitTutorialStepAbove(29);
    HudHideTutoObject();
    co_await WaitSeconds(1.5f);

    // 4. A strong UFO and one bomb of each size beside it.
    goals.ufoHpMax = 9;
    if (Ball* ufo = CreateUFOBall(static_cast<int32_t>(BallType::Yellow))) {
        ufo->transform->SetLocalPosition({0.0f, specialSpawnY, 0.0f});
    }
    co_await WaitSeconds(0.5f);
    const std::array<std::pair<float, BombType>, 3> bombsToPlace = {
        {{-tutorialRowGap, BombType::BombS}, {0.0f, BombType::BombM}, {tutorialRowGap, BombType::BombL}}};
    for (const auto& [x, size] : bombsToPlace) {
        if (Ball* bomb = CreateBomb(Point2{}, size)) {
            bomb->transform->SetLocalPosition({x, specialSpawnY + 1.0f, 0.0f});
        }
    }
    co_await WaitSeconds(1.5f);
    HudShowTutoObject(16);
    co_await WaitTutorialStepAbove(32, [this] { return FindTutorialBomb(); });
    HudHideTutoObject();
    co_await WaitSeconds(0.5f);

    // 5. The last UFO goes and the step is cleared.
    for (Ball* ball : board.ballList) {
        if (IsLiving(ball) && ball->ballType == BallType::UFO && ball->hp > 0) {
            DamageToUFO(ball, finishDamage);
            break;
        }
    }
    flags.isTuturialMission = false;
    AddScore(finishScore);
    CheckCompleteAllGoal();
}

Sequence GameMaster::PlayTutorial3() {
    // 1-2. A normal fill, with the push as the only thing to press.
    BeginLessonBoard(7);
    SetBallTypePercent();
    UIManager* ui = Hud();
    // The seconds of a time step wait for the lesson.
    tutorial.isTimerFrozen = true;
    co_await WaitSeconds(0.5f);
    CreateBalls();
    PlayGameMusic();
    flags.isPlayable = true;
    flags.isGameMode = true;
    StartTimeCounter();
    StartScoreCounter();
    co_await WaitSeconds(2.0f);

    // 3. The push is lifted over the dimmed board; the move it costs is given first.
    ++limit.leftTurn;
    if (ui != nullptr) {
        ui->DrawLeftTurn(limit.leftTurn);
        ui->SetJumpButtonUI(StageNum());
        ui->SetActiveBlackFrame(true);
        ui->MoveFrontDepthForceButton();
        ui->SetActiveForceButton(true);
    }
    HudShowTutoObject(5);

    // 4. Pushed: back to normal play.
    co_await WaitTutorialStepAbove(7);
    if (ui != nullptr) {
        ui->MoveDefaultDepthForceButton();
        ui->SetActiveBlackFrame(false);
    }
    HudHideTutoObject();
    co_await WaitSeconds(1.0f);
    flags.isTuturialMission = false;
    tutorial.isTimerFrozen = false;
    if (ui != nullptr) {
        ui->ShowMissionPlayInfo(mode.missionStep);
    }
    co_await WaitSeconds(2.5f);

    // 5. The start banner and every button of the step.
    if (ui != nullptr) {
        ui->ShowStartUI(0.0f);
        ui->SetActiveForceButton(true);
        const PlayerInfoManager* profile = Profile();
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            ui->SetItemButton(i, profile != nullptr && profile->IsItemUnlock(static_cast<ItemType>(i)));
        }
    }
    ResetItemCountText();
    if (mode.goalTypes.contains(GoalType::ClearAllStar)) {
        if (objClearAllBlockTop != nullptr) {
            objClearAllBlockTop->SetActive(false);
        }
        if (objClearAllBlock != nullptr) {
            objClearAllBlock->SetActive(true);
        }
        if (AudioManager* audio = Audio()) {
            audio->PlayColorLightSE();
        }
        co_await WaitSeconds(0.5f);
        if (objClearAllBlockTop != nullptr) {
            objClearAllBlockTop->SetActive(true);
        }
    }
}

// [SECTION] Cards beside the start

Sequence GameMaster::PlayPictureCard(int32_t number, int32_t picture, int32_t smallPicture) {
    UIManager* ui = Hud();
    tutorial.tutorialStep = pictureCardStep;
    co_await WaitSeconds(0.59f);
    if (number == 5 && ui != nullptr) {
        // The items card: the buttons stay off until it is read.
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            ui->SetItemButton(i, false);
        }
    }
    HudShowTutoObject(picture);
    if (ui != nullptr) {
        if (number == 9) {
            ui->HideTutorialHand();
        }
        ui->SetActiveBlackFrame(true);
    }
    co_await WaitSeconds(2.0f);
    ShowTutoFrameButton();
    co_await WaitTutorialStepAbove(pictureCardStep);
    HudHideTutoObject();
    if (ui != nullptr) {
        ui->SetActiveBlackFrame(false);
    }
    co_await WaitSeconds(0.5f);
    if (ui != nullptr) {
        ui->ShowStartUI(StartBannerDelay(mode.limitType));
    }
    if (number == 5 && ui != nullptr) {
        const PlayerInfoManager* profile = Profile();
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            ui->SetItemButton(i, profile != nullptr && profile->IsItemUnlock(static_cast<ItemType>(i)));
        }
        ResetItemCountText();
    }
    if (smallPicture >= 0) {
        co_await WaitSeconds(0.5f);
        HudShowTutoSmallObject(smallPicture);
    }
}

Sequence GameMaster::PlayTutorial24(int32_t smallPicture) {
    co_await WaitSeconds(1.0f);
    if (UIManager* ui = Hud()) {
        ui->SetActiveBlackFrame(false);
    }
    co_await WaitSeconds(0.5f);
    if (UIManager* ui = Hud()) {
        ui->ShowStartUI(StartBannerDelay(mode.limitType));
    }
    HudShowTutoSmallObject(smallPicture);
}

Sequence GameMaster::PlayTutorial17() {
    tutorial.tutorialStep = 33;
    co_await WaitSeconds(0.45f);
    HudShowTutoFocusObject(7);
    HudShowTutoObject(17);
    co_await WaitSeconds(1.0f);
    ShowTutoboxButton();
    if (UIManager* ui = Hud()) {
        ui->SetActiveTutoTapHint(true);
    }
    co_await WaitTutorialStepAbove(33);
    HudHideTutoFocusObject();
    HudHideTutoObject();
    flags.isTuturialMission = false;
    co_await WaitSeconds(0.5f);
    if (UIManager* ui = Hud()) {
        ui->ShowStartUI(0.0f);
    }
    HudShowTutoSmallObject(4);
}

Sequence GameMaster::PlayTutorial22() {
    // A time step whose clock waits for the two panels; it stays a time step all along.
    tutorial.tutorialStep = 35;
    tutorial.isTimerFrozen = true;
    co_await WaitSeconds(0.59f);
    HudShowTutoFocusObject(8);
    co_await WaitSeconds(1.0f);
    ShowTutoboxButton();
    co_await WaitTutorialStepAbove(35);
    HudHideTutoFocusObject();
    HudShowTutoObject(22);
    if (UIManager* ui = Hud()) {
        ui->SetActiveBlackFrame(true);
    }
    co_await WaitSeconds(2.0f);
    ShowTutoFrameButton();
    co_await WaitTutorialStepAbove(36);
    HudHideTutoObject();
    if (UIManager* ui = Hud()) {
        ui->SetActiveBlackFrame(false);
    }
    tutorial.isTimerFrozen = false;
    // The full time starts now.
    ResetTimer();
    co_await WaitSeconds(0.5f);
    if (UIManager* ui = Hud()) {
        ui->ShowStartUI(StartBannerDelay(mode.limitType));
    }
    HudShowTutoSmallObject(6);
}

Sequence GameMaster::PlayTutorial27() {
    tutorial.tutorialStep = pictureCardStep;
    flags.isTuturialMission = true;
    co_await WaitSeconds(1.25f);
    HudShowTutoFocusObject(9);
    co_await WaitSeconds(1.5f);
    HudHideTutoFocusObject();
    flags.isTuturialMission = false;
    // The notice held a running board; one still starting is opened by its start sequence.
    flags.isPlayable = flags.isPlayable || flags.isGameMode;
    co_await WaitSeconds(0.5f);
    if (UIManager* ui = Hud()) {
        ui->ShowStartUI(StartBannerDelay(mode.limitType));
    }
}

// [SECTION] Item lessons

Sequence GameMaster::PlayTutorial14(ItemType item) {
    UIManager* ui = Hud();
    const int index = static_cast<int>(item);
    // 1. The box around the item's button.
    tutorial.tutorialStep = itemLessonStep;
    flags.isTuturialMission = true;
    co_await WaitSeconds(0.485f);
    // The item being taught is on its button, whatever the map has unlocked so far.
    if (ui != nullptr) {
        ui->SetItemButton(index, true);
    }
    ResetItemCountText();
    HudShowTutoFocusObject(index + 3);
    co_await WaitSeconds(1.0f);
    ShowTutoboxButton();
    if (ui != nullptr) {
        ui->SetActiveTutoTapHint(true);
    }

    // 2. Pressed: the item is chosen for the player, and the hand shows where to use it.
    co_await WaitTutorialStepAbove(itemLessonStep);
    if (ui != nullptr) {
        ui->SetActiveBlackFrame(false);
        ui->SetActiveTutoTapHint(false);
    }
    flags.isUseItemMode = true;
    items.itemType = item;
    if (ui != nullptr) {
        ui->SetItemButtonEffect(index, true);
    }
    HudHideTutoFocusObject();
    HudShowTutoObject(itemCaptionCard);

    // 3. Used: the item bomb is then set off as well.
    co_await WaitTutorialStepAbove(itemLessonStep + 1, [this] { return FindItemLessonBall(); });
    if (item == ItemType::Bomb) {
        co_await WaitTutorialStepAbove(itemLessonStep + 2, [this] { return FindTutorialBomb(); });
        co_await WaitSeconds(0.75f);
    }

    // 4. The lesson's item is the player's to keep on a first clear attempt.
    HudHideTutoObject();
    co_await WaitSeconds(0.5f);
    if (PlayerInfoManager* profile = Profile();
        profile != nullptr && mode.isNewStageClear && profile->ItemCount(item) <= 0) {
        profile->AddItemCount(item, 1);
    }
    ResetItemCountText();
    CancelUseItem();
    flags.isTuturialMission = false;
    if (ui != nullptr) {
        ui->ShowStartUI(StartBannerDelay(mode.limitType));
    }
}

// [SECTION] HUD calls

void GameMaster::HudHideTutoObject() {
    if (UIManager* ui = Hud()) {
        ui->HideTutoObject();
    }
}

void GameMaster::HudShowTutoObject(int32_t step) {
    if (UIManager* ui = Hud()) {
        ui->ShowTutoObject(step);
    }
}

void GameMaster::HudShowTutoSmallObject(int32_t step) {
    if (UIManager* ui = Hud()) {
        ui->ShowTutoSmallObject(step);
    }
}

void GameMaster::HudShowTutoFocusObject(int32_t step) {
    if (UIManager* ui = Hud()) {
        ui->ShowTutoFocusObject(step);
    }
}

void GameMaster::HudHideTutoFocusObject() {
    if (UIManager* ui = Hud()) {
        ui->HideTutoFocusObject();
    }
}

void GameMaster::HudSetActiveTutorialFrame(bool isOn) {
    if (UIManager* ui = Hud()) {
        ui->SetActiveTutorialFrame(isOn);
    }
}

void GameMaster::HudMoveDefaultDepthForceButton() {
    if (UIManager* ui = Hud()) {
        ui->MoveDefaultDepthForceButton();
    }
}

} // namespace nibbora
