#pragma once
// The stage key: the stage number followed by the step number written with at least two digits,
// read as one decimal number ("{0}{1:d2}": 101, 1205, 9803). It names stage-table records,
// per-step preference entries and progress-record entries.

#include <cstdint>

namespace nibbora {

/// Key of (stageNum, stepNum); for steps 0 to 99 it equals stageNum * 100 + stepNum.
/// A negative step, or a key that does not fit 32 bits, gives -1, which names no record.
int32_t GetStageKey(int32_t stageNum, int32_t stepNum);

} // namespace nibbora
