/*
 * Switches an eye picture on and off at random from one restartable coroutine that ends once
 * objEye is null.
 */
#include "board/EyeBlink.h"

#include "platform/Node.h"
#include "platform/Sequence.h"

namespace nibbora {

void EyeBlink::StartBlink() {
    sequences.Stop("PlayBlinkEye");
    // The object is passed as a parameter, not captured, because the temporary lambda is gone
    // before the coroutine resumes.
    sequences.Start("PlayBlinkEye", [](EyeBlink& blink) -> Sequence {
        while (blink.objEye != nullptr) {
            blink.objEye->SetActive(blink.random.Next(1, 10) == 1);
            co_await WaitSeconds(EyeBlink::blinkSeconds);
        }
    }(*this));
}

} // namespace nibbora
