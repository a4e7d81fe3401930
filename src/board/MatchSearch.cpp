// The group search: the connected same-colour group of a ball through touching neighbours, which
// the chain display glows as the balls that can extend the chain. The hint countdown and search
// (IsMatchedBalls, PlayAutoFindMatchBall) come with the hints issue.

#include "board/GameMaster.h"
#include "platform/Physics2D.h"

#include <algorithm>

namespace nibbora {

namespace {
bool Contains(const std::vector<BallHandle>& list, const Ball* ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}

// Whether `other` belongs to the group of `ball`: same colour, or a UFO of the colour (either way).
bool IsGroupMember(const Ball& ball, const Ball& other) {
    const bool ballIsUfo = ball.ballType == BallType::UFO;
    if (other.IsColour()) {
        return other.ballType == ball.ballType || (ballIsUfo && ball.ufoType == other.ballType);
    }
    if (other.ballType == BallType::UFO) {
        return other.ufoType == (ballIsUfo ? ball.ufoType : ball.ballType);
    }
    return false;
}
} // namespace

void GameMaster::FindMatchBalls(Ball* ball, bool isGlowImmediately) {
    board.recommandList.clear();
    ++searchStampNow;
    if (ball != nullptr) {
        StartFindMatchBalls(ball, isGlowImmediately);
    }
}

void GameMaster::RefreshChainGlow(Ball* ball) {
    // The end state of hiding every unchecked glow and glowing the group again, without
    // switching off (and restarting the pulse of) the balls that stay in the group.
    glowScratch.assign(board.recommandList.begin(), board.recommandList.end());
    FindMatchBalls(ball, false);
    for (Ball* old : glowScratch) {
        if (old->searchStamp != searchStampNow && !old->isMarked && !Contains(board.rockCheckList, old) &&
            !Contains(board.seedCheckList, old)) {
            HideGlowBall(old);
        }
    }
    for (Ball* member : board.recommandList) {
        member->ShowGlowEffect();
    }
}

void GameMaster::StartFindMatchBalls(Ball* ball, bool isGlowImmediately) {
    // Depth-first with one reused result list per depth, so a held chain refreshes its glow
    // without allocating.
    struct Search {
        GameMaster& game;
        bool glow;
        void Visit(Ball* current, size_t depth) {
            if (glow) {
                current->ShowGlowEffect();
            }
            current->searchStamp = game.searchStampNow;
            game.board.recommandList.push_back(current);
            if (game.physics == nullptr) {
                return;
            }
            std::vector<Collider*>& neighbours = game.ScratchAt(depth);
            game.physics->OverlapCircleAll(current->Position(), neighbourRadius, ballLayerMask, neighbours);
            for (size_t i = 0; i < neighbours.size(); ++i) {
                Ball* other = game.BallOf(neighbours[i]);
                // Marked balls are exactly the chain's (checkList).
                if (other == nullptr || other->isDead || !IsGroupMember(*current, *other) ||
                    other->searchStamp == game.searchStampNow || other->isMarked) {
                    continue;
                }
                Visit(other, depth + 1);
            }
        }
    };
    Search{*this, isGlowImmediately}.Visit(ball, 0);
}

} // namespace nibbora
