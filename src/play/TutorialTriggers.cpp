// The stage steps that start with a tutorial script: full tutorials replace the start sequence,
// small ones run beside it. The scripts themselves come with the tutorials (RunTutorialScript).

#include "board/GameMaster.h"

#include <array>

namespace nibbora {

GameMaster::TutorialScript GameMaster::FullTutorialOf(int32_t stageNum, int32_t stepNum, bool isFirstStart) {
    struct Trigger {
        int32_t stage;
        int32_t step;
        TutorialScript script;
        bool isFirstStartOnly;
    };
    // Stage 15 teaches only on the first start: a retry replays the step as it is.
    static constexpr std::array<Trigger, 7> triggers = {{
        {1, 1, {1}, false},
        {2, 7, {12}, false},
        {3, 4, {4}, false},
        {7, 1, {16}, false},
        {11, 1, {3}, false},
        {15, 1, {3}, true},
        {15, 2, {3}, true},
    }};
    for (const Trigger& trigger : triggers) {
        if (trigger.stage == stageNum && trigger.step == stepNum &&
            (isFirstStart || !trigger.isFirstStartOnly)) {
            return trigger.script;
        }
    }
    return {};
}

GameMaster::TutorialScript GameMaster::SmallTutorialOf(int32_t stageNum, int32_t stepNum) {
    struct Trigger {
        int32_t stage;
        int32_t step;
        TutorialScript script;
    };
    static constexpr std::array<Trigger, 29> triggers = {{
        {1, 4, {5}},     {2, 1, {14, 0}},  {2, 2, {6}},  {2, 3, {17}},    {2, 4, {24, 4}},  {2, 5, {24, 5}},
        {2, 6, {9}},     {3, 1, {24, 5}},  {3, 2, {11}}, {3, 3, {24, 1}}, {3, 5, {24, 7}},  {3, 6, {24, 7}},
        {4, 1, {7}},     {4, 3, {14, 2}},  {4, 6, {27}}, {4, 7, {27}},    {5, 4, {14, 3}},  {5, 6, {10}},
        {5, 10, {22}},   {5, 11, {24, 6}}, {6, 1, {8}},  {6, 2, {24, 3}}, {6, 8, {20}},     {7, 2, {24, 8}},
        {7, 3, {24, 8}}, {8, 1, {7}},      {9, 6, {7}},  {10, 8, {21}},   {10, 9, {24, 6}},
    }};
    for (const Trigger& trigger : triggers) {
        if (trigger.stage == stageNum && trigger.step == stepNum) {
            return trigger.script;
        }
    }
    return {};
}

bool GameMaster::StartFullTutorial(int32_t stageNum, int32_t stepNum, bool isFirstStart) {
    const TutorialScript script = FullTutorialOf(stageNum, stepNum, isFirstStart);
    return script.number != 0 && RunTutorialScript(script);
}

bool GameMaster::StartSmallTutorial(int32_t stageNum, int32_t stepNum) {
    const TutorialScript script = SmallTutorialOf(stageNum, stepNum);
    return script.number != 0 && RunTutorialScript(script);
}

} // namespace nibbora
