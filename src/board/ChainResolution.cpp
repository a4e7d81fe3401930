// The resolution half of GameMaster: MatchCheck turns a released chain into pops, score, a bomb
// and goal progress in one fixed step; DestroyBallPlay then pops the killed balls one by one and
// replaces them. Also the fever-time group pop, the single-ball break of the items and AddScore.
//
// Index: [SECTION] Scores, MatchCheck, MatchCheck in a tutorial, Chain targets, DestroyBallPlay,
// Group pop, Single break, AddScore

#include "board/GameMaster.h"
#include "platform/Physics2D.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>
#include <cmath>

namespace nibbora {

namespace {
bool Contains(const std::vector<BallHandle>& list, const Ball* ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}
} // namespace

// [SECTION] Scores

int32_t GameMaster::GetBallScore(int32_t matchIndex) {
    if (matchIndex < DataMaster::matchSuccessCount) {
        return DataMaster::ballScore;
    }
    return DataMaster::ballScore +
           DataMaster::ballScoreBonus * (matchIndex - DataMaster::matchSuccessCount + 1);
}

int32_t GameMaster::GetComboScore(int32_t comboCount, int32_t score) {
    if (comboCount >= 2) {
        const float factor = static_cast<float>(comboCount - 1) * 0.2f + 1.0f;
        return static_cast<int32_t>(std::nearbyint(factor * static_cast<float>(score)));
    }
    return comboCount < 1 ? 0 : score;
}

int32_t GameMaster::GetBallsScore(int32_t matchBallCount) {
    int32_t sum = 0;
    for (int32_t k = 0; k < matchBallCount; ++k) {
        sum += GetBallScore(k);
    }
    return sum;
}

// [SECTION] MatchCheck

void GameMaster::MatchCheck() {
    if (flags.isTuturialMission) {
        MatchCheckTutorial();
        return;
    }
    UIManager* ui = UIManager::getInstance();
    AudioManager* audio = AudioManager::getInstance();
    std::vector<BallHandle>& chain = board.checkList;
    board.deadList = std::make_shared<BallStack>();
    BallStack& dead = *board.deadList;

    // 1. Walk the chain: covered balls lose a layer and stay, UFOs stay, the rest pop.
    int32_t n = 0;
    std::array<int32_t, 5> tally{};
    for (Ball* ball : chain) {
        if (ball->isDead) {
            continue; // a blast took it while the chain was held: it popped and was replaced
        }
        if (ball->IsColour() && ball->hp > 0) {
            AttackJelly(ball, true);
        } else if (ball->ballType == BallType::UFO) {
            continue;
        } else {
            KillBall(ball);
            dead.push_back(ball);
            if (ball->IsColour() || ball->ballType == BallType::Link) {
                ++n;
            }
            if (ball->IsColour()) {
                ++tally[static_cast<size_t>(ball->ballType)];
            }
        }
    }
    limit.rescueStarCount += n;

    // 3. Praise and the size of the bomb left behind.
    BombType size = BombType::End;
    if (n >= DataMaster::bombLChain) {
        if (audio != nullptr) {
            audio->PlayAmagingSE();
        }
        if (ui != nullptr) {
            ui->ShowChainEffect(KillEffectType::Perfect);
        }
        size = BombType::BombL;
    } else if (n >= DataMaster::bombMChain) {
        if (audio != nullptr) {
            audio->PlayPerfectSE();
        }
        if (ui != nullptr) {
            ui->ShowChainEffect(KillEffectType::Amazing);
        }
        size = BombType::BombM;
    } else if (n >= DataMaster::bombSChain) {
        if (audio != nullptr && limit.seCount % 2 == 0) {
            audio->PlayGoodSE();
        }
        ++limit.seCount;
        if (ui != nullptr) {
            ui->ShowChainEffect(KillEffectType::Good);
        }
        size = BombType::BombS;
    }

    // 4. The place ball: the last ball of the chain that popped, else the chain's last ball.
    Ball* place = chain.empty() ? nullptr : chain.back();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (Contains(dead, *it)) {
            place = *it;
            break;
        }
    }
    const Point2 placePos = place != nullptr ? place->Position() : Point2{};

    // 5. Bomb.
    if (n >= DataMaster::bombSChain) {
        if (audio != nullptr) {
            audio->PlayBombBornSE();
        }
        CreateBomb(place, size);
        ChangeBombGoalCount(size, 1);
    }

    // 6. Colour goals.
    for (size_t colour = 0; colour < tally.size(); ++colour) {
        if (tally[colour] > 0) {
            ChangeGoalCount(static_cast<BallType>(colour), tally[colour]);
        }
    }

    // 7. Over line.
    if (n >= goals.overCountLine) {
        if (mode.rankGameType == RankGameType::Over) {
            AddScore(GetBallsScore(n));
            LevelUpOver();
        }
        if (!goals.isClearOverGoal) {
            if (goals.leftOver > 0) {
                --goals.leftOver;
            }
            if (audio != nullptr) {
                audio->PlayLevelUpSE();
            }
            if (ui != nullptr && !chain.empty()) {
                ui->ShowReleaseEffect(BallType::Over, chain.front()->Position(), nullptr, BombType::End, {});
            }
        }
    }

    // 8-9. Score: in combo-goal steps and the Combo mode the chain that opens a combo scores 0.
    int32_t score = GetBallsScore(n);
    const bool comboGoalOpen = mode.goalTypes.contains(GoalType::Combo) && !goals.isClearComboGoal;
    if ((comboGoalOpen || mode.rankGameType == RankGameType::Combo) && !flags.isStageClear) {
        score = GetComboScore(limit.comboCount, score);
    }
    if (mode.rankGameType != RankGameType::Over) {
        AddScore(score);
    }
    if (ui != nullptr) {
        ui->DrawScoreUpExpect(score, placePos);
    }

    // 10. Pops; when the chain touched the boss they run fast.
    StartDestroyBallPlay(board.deadList, flags.isTargetBoss);

    // 11-12. The boss and the UFOs the chain touched.
    HitChainTargets();

    // 13. Rocks next to the chain: weak ones pop with it (the running pop sequence takes them).
    if (!board.rockList.empty() && !board.rockCheckList.empty()) {
        for (Ball* rock : board.rockCheckList) {
            // A blast or a fever touch may have taken it while the chain was held.
            if (rock->isDead || rock->ballType != BallType::Rock || !Contains(board.rockList, rock)) {
                continue;
            }
            if (audio != nullptr) {
                audio->PlayRockSE();
            }
            AddScore(DataMaster::rockAScore);
            if (ui != nullptr) {
                ui->ShowScoreUpUI(rock->Position(), DataMaster::rockAScore);
            }
            if (rock->hp < 1) {
                board.rockList.erase(std::remove(board.rockList.begin(), board.rockList.end(), rock),
                                     board.rockList.end());
                KillBall(rock);
                dead.push_back(rock);
                ChangeRockGoalCount(1);
            } else {
                rock->Damage(1);
                rock->HideGlowEffect(false);
                PlayRockHitEffect(rock);
            }
        }
        board.rockCheckList.clear();
    }

    // 14. Drops next to the chain grow; a grown drop lying on the floor is delivered.
    if (!board.seedBallList.empty() && !board.seedCheckList.empty()) {
        // A delivery below empties seedCheckList of the delivered drop: walk a copy.
        const std::vector<BallHandle> drops = board.seedCheckList;
        for (Ball* drop : drops) {
            AttackSeed(drop);
        }
        board.seedCheckList.clear();
    }

    // 15. Goals.
    if (flags.isPlayable && !flags.isStageClear && !flags.isFeverTime) {
        CheckCompleteGoal();
        CheckCompleteBombGoal();
        CheckCompleteScoreGoal();
        CheckCompleteRockGoal();
        CheckCompleteJellyGoal();
        CheckCompleteOverGoal();
        CheckCompleteClearStarGoal();
    }

    // 16. The chain is done; a move is spent.
    UnFocusAllCheckedBall();
    UnMarkAll();
    board.checkList.clear();
    if (mode.limitType == LimitType::Turn) {
        FinishTurn();
        if (ui != nullptr) {
            ui->SetVisibleMoveMinusMark(false);
        }
    }
}

// [SECTION] MatchCheck in a tutorial

void GameMaster::MatchCheckTutorial() {
    std::vector<BallHandle>& chain = board.checkList;
    board.deadList = std::make_shared<BallStack>();
    BallStack& dead = *board.deadList;
    for (Ball* ball : chain) {
        if (ball->isDead) {
            continue;
        }
        if (ball->hp > 0) {
            AttackJelly(ball, true);
        } else {
            KillBall(ball);
            dead.push_back(ball);
        }
    }
    Ball* last = chain.empty() ? nullptr : chain.back();
    switch (tutorial.tutorialStep) {
    case 23:
        if (chain.size() >= static_cast<size_t>(DataMaster::bombMChain)) {
            CreateBomb(last, BombType::BombM);
            ChangeBombGoalCount(BombType::BombM, 1);
        } else {
            CreateBomb(last, BombType::BombS);
        }
        break;
    case 20:
        CreateBomb(last, BombType::BombS);
        break;
    case 1:
        CreateBomb(Point2{0.0f, -2.45f}, BombType::BombS);
        break;
    default:
        break;
    }

    StartDestroyBallPlay(board.deadList, flags.isTargetBoss);
    HitChainTargets();
    UnFocusAllCheckedBall();
    UnMarkAll();
    ++tutorial.tutorialStep;
}

// [SECTION] Chain targets

void GameMaster::HitChainTargets() {
    // Only an unshielded boss is hurt by chains.
    Ball* boss = special.bossBall;
    if (boss != nullptr && goals.bossHp > 0 && !boss->isDead && flags.isTargetBoss) {
        if (boss->hp < 1) {
            HitBoss(1);
        }
        flags.isTargetBoss = false;
    }
    // UFOs take one point per non-UFO ball of the chain.
    const std::vector<BallHandle>& chain = board.checkList;
    if (goals.leftUFO > 0 && flags.isTargetUFO) {
        const int32_t damage = static_cast<int32_t>(std::count_if(
            chain.begin(), chain.end(), [](const Ball* b) { return b->ballType != BallType::UFO; }));
        for (Ball* ball : chain) {
            if (ball->ballType == BallType::UFO) {
                PlayDamageUFO(ball, damage);
            }
        }
        flags.isTargetUFO = false;
    }
}

// [SECTION] DestroyBallPlay

void GameMaster::StartDestroyBallPlay(DeadStack balls, bool isFastAni) {
    sequences.Start("DestroyBallPlay", DestroyBallPlay(std::move(balls), isFastAni));
}

Sequence GameMaster::DestroyBallPlay(DeadStack balls, bool isFastAni) {
    int32_t k = 0;
    bool anyCoin = false;
    flags.isDestroyPlaying = true;
    if (limit.isComboMode && !flags.isStageClear) {
        limit.comboTimeCounter = 999; // the combo window holds while the balls pop
    }
    while (!balls->empty()) {
        Ball* ball = balls->back();
        balls->pop_back();
        UIManager* ui = UIManager::getInstance();
        AudioManager* audio = AudioManager::getInstance();
        if (!isFastAni && audio != nullptr) {
            audio->PlayBallSE(k);
        }
        const bool isCoin = flags.isFeverTime;
        anyCoin = anyCoin || isCoin;
        const Point2 pos = ball->Position();
        if (ball->IsColour()) {
            if (ui != nullptr) {
                ui->ShowScoreUpUI(pos, GetBallScore(k));
            }
            ++k;
        } else if (ball->ballType == BallType::Rock) {
            ShowRockHitEffect(ball);
            if (ui != nullptr) {
                ui->ShowScoreUpUI(pos, DataMaster::rockAScore);
            }
        }
        if (ui != nullptr) {
            if (isCoin) {
                ui->ShowGetCoinEffect(pos);
            }
            ui->ShowReleaseEffect(ball->ballType, pos, nullptr, BombType::End, {});
        }
        ShowSparkEffect(pos, ball->ballType);
        if (flags.isEnableRebornBall) {
            RebornBall(ball, isCoin);
        } else {
            DestroyBall(ball, isCoin);
        }
        if (isFastAni) {
            co_await NextFrame();
        } else {
            co_await WaitSeconds(destroyStepSeconds);
        }
    }
    AudioManager* audio = AudioManager::getInstance();
    if (isFastAni && audio != nullptr) {
        audio->PlayBallSE(0);
    }
    if (limit.isComboMode && !flags.isStageClear) {
        limit.comboTimeCounter = limit.comboTimeMax;
        sequences.Stop("ComboCounter");
        sequences.Start("ComboCounter", ComboCounter());
    }
    if (isFastAni && anyCoin && audio != nullptr) {
        audio->PlaySEOnce(audio->getCoinSE);
    }
    flags.isDestroyPlaying = false;
}

// [SECTION] Group pop

void GameMaster::DestroyMatchBalls(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    CollectMatchBalls(ball, 0);
}

void GameMaster::CollectMatchBalls(Ball* ball, size_t depth) {
    KillBall(ball);
    board.deadList->push_back(ball);
    if (physics == nullptr) {
        return;
    }
    std::vector<Collider*>& neighbours = ScratchAt(depth);
    physics->OverlapCircleAll(ball->Position(), neighbourRadius, ballLayerMask, neighbours);
    for (size_t i = 0; i < neighbours.size(); ++i) {
        Ball* other = BallOf(neighbours[i]);
        if (other == nullptr || other->isDead || other->ballType != ball->ballType ||
            Contains(board.checkList, other) || Contains(*board.deadList, other)) {
            continue;
        }
        CollectMatchBalls(other, depth + 1);
    }
}

// [SECTION] Single break

void GameMaster::BreakBall(Ball* ball, bool isShowScore, bool isCoinBall) {
    if (ball == nullptr) {
        return;
    }
    AddScore(DataMaster::ballScore);
    KillBall(ball);
    const Point2 pos = ball->Position();
    UIManager* ui = UIManager::getInstance();
    if (isShowScore && ui != nullptr) {
        ui->ShowScoreUpUI(pos, DataMaster::ballScore);
    }
    ShowSparkEffect(pos, ball->ballType);
    if (ui != nullptr) {
        ui->ShowReleaseEffect(ball->ballType, pos, nullptr, BombType::End, {});
    }
    const BallType kind = ball->ballType;
    if (flags.isEnableRebornBall) {
        RebornBall(ball, isCoinBall);
    } else {
        DestroyBall(ball, isCoinBall);
    }
    ChangeGoalCount(kind, 1);
}

// [SECTION] AddScore

void GameMaster::AddScore(int32_t value) {
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (profile == nullptr) {
        return;
    }
    profile->AddScore(value);
    // One addition (a big blast) can pass several targets: each is a level of its own.
    while (mode.rankGameType == RankGameType::Survive && profile->score >= profile->rankGameSurviveScore) {
        LevelUpSurvive();
    }
}

} // namespace nibbora
