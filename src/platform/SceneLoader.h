#pragma once
// Reads scene files (content/scenes/*.json) into node trees.
//
// A scene file is one node object (the scene's root). Every key is optional:
//
//   {
//     "name": "HUD",
//     "active": true,                 // false: starts inactive
//     "template": false,              // true: an inactive template that pools clone
//     "position": [x, y] | [x, y, z], // local; world units, or canvas units inside a canvas
//     "scale": 1.5 | [x, y] | [x, y, z],
//     "rotation": 30,                 // degrees counter-clockwise
//     "layer": 8,
//     "alpha": 1,                     // inherited opacity
//     "size": [w, h], "pivot": [0.5, 0.5],   // a UI rect (either key makes one)
//     "canvas": {"referenceResolution": [720, 1280], "match": 0},
//     "sprite": {"sprite": "ball_red", "order": 3, "color": C, "flipX": false, "size": [w, h]},
//     "image": {"sprite": "bar", "color": C, "fill": 1, "fillMethod": "None|Horizontal|Vertical|Radial360",
//               "fillOrigin": 0, "clockwise": true, "raycastTarget": true},
//     "text": {"text": "0", "fontSize": 40, "color": C, "align": "left|center|right", "maxWidth": 0, "code":
//     12}, "button": {"interactable": true}, "tweens": [{"kind": "Position|Scale|Rotation|Alpha|Color",
//     "from": V, "to": V, "duration": 0.3,
//                 "delay": 0, "curve": "Linear|EaseIn|EaseOut|EaseInOut" | [samples], "style":
//                 "Once|Loop|PingPong", "ignoreTimeScale": false, "group": 0, "name": "pop", "playing":
//                 false}],
//     "animator": {"default": "Idle", "ignoreTimeScale": false, "params": {"isFocus": false},
//                  "states": {"Idle": {"duration": 1, "loop": true,
//                                      "tracks": {"scale": [[t, x, y, z], ...], "position": [[t, x, y, z],
//                                      ...],
//                                                 "rotation": [[t, deg], ...], "alpha": [[t, a], ...],
//                                                 "sprite": [[t, "name"], ...]},
//                                      "events": [{"time": 0.33, "name": "Destroy Event"}]}},
//                  "transitions": [{"from": "Idle|*", "param": "isFocus", "value": true, "to": "Focus"},
//                                  {"from": "Pop", "to": "Idle"}]},   // no param: at the clip's end
//     "particles": {"color": C, "count": 12, "lifetime": 0.5, "speed": 2, "size": 0.2, "playOnEnable":
//     false}, "colliders": ...,               // kept as raw JSON in Node::colliderData for the board
//     "children": [ node, ... ]
//   }
//
// C, a colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
// V, a tween value: a number or 1 to 4 numbers (position/scale x, y, z; rotation and alpha x),
// or a colour for Color tweens.
//
// Every problem is reported as "<file>: <JSON pointer>: <message>", logged, and skipped (the
// field keeps its default); unknown keys are reported too, as they are usually typos.

#include "platform/Scene.h"

#include <filesystem>
#include <string>

namespace nibbora::SceneLoader {

/// Reads and parses a file; Scene::file is the file name without directories.
Scene LoadFile(const std::filesystem::path& path);
/// Parses scene text; `fileName` names it in messages.
Scene LoadText(const std::string& text, const std::string& fileName);

} // namespace nibbora::SceneLoader
