#include "platform/Behaviour.h"

namespace nibbora {

// The node opens the host when it enables the behaviour; until then nothing may start.
Behaviour::Behaviour() {
    sequences.SetActive(false);
}

} // namespace nibbora
