#pragma once
// A decorative blinking eye (menu creatures and the like): every 0.75 s the closed-eye picture
// shows with a chance of one in nine.

#include "platform/Behaviour.h"
#include "platform/Random.h"

namespace nibbora {

class Node;

class EyeBlink : public Behaviour {
public:
    static constexpr float blinkSeconds = 0.75f;

    Node* objEye = nullptr;

    /// Starts (or restarts) the blinking; it stops when the object is switched off.
    void StartBlink();

private:
    Random random{0x45796542u};
};

} // namespace nibbora
