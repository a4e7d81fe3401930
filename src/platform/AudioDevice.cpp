/*
 * Keeps the clip registry shared by audio devices, where a clip's id is also its index in the
 * list.
 */
#include "platform/AudioDevice.h"

#include "platform/Log.h"

namespace nibbora {

AudioClip AudioDevice::Clip(const std::string& name) const {
    const auto found = clipIds.find(name);
    if (found != clipIds.end())
        return clips[static_cast<size_t>(found->second)];
    if (reportedMissing.insert(name).second)
        Log::Warn("Audio: no clip named \"{}\"; it plays as silence", name);
    return {};
}

const AudioClip& AudioDevice::AddClip(const std::string& name, float lengthSeconds) {
    // A name already registered keeps its first clip and length. The returned reference may dangle
    // after the next added clip.
    const auto [found, added] = clipIds.emplace(name, static_cast<int>(clips.size()));
    if (added)
        clips.push_back({found->second, name, lengthSeconds});
    return clips[static_cast<size_t>(found->second)];
}

} // namespace nibbora
