#pragma once
// A scene loaded from data: the node tree of one content/scenes/*.json file and what went wrong
// while reading it. Bad fields are reported and skipped, so a scene with errors still loads as
// much as it can; only an unreadable or malformed file yields no root.

#include "platform/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace nibbora {

struct Scene {
    std::string file;                ///< the file name as given to the loader, for messages
    std::unique_ptr<Node> root;      ///< null when the file could not be read or parsed
    std::vector<std::string> errors; ///< "hud.json: /children/3/tweens/0: duration must be a number"

    bool Ok() const { return root != nullptr && errors.empty(); }
};

} // namespace nibbora
