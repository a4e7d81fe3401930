#pragma once
// What the game asks of an ad network: start, load, show and hide its three placements. Every
// answer comes back through AdNetworkEvents on the main thread, in a later frame, as a real
// network's would; the game never waits for one.

#include <cstdint>
#include <functional>

namespace nibbora {

enum class AdPlacement : int32_t { Banner = 0, Interstitial = 1, Rewarded = 2 };
inline constexpr int32_t adPlacementCount = 3;

struct AdNetworkEvents {
    std::function<void(bool success)> initialized;
    std::function<void(AdPlacement)> loaded;
    std::function<void(AdPlacement)> loadFailed;
    std::function<void(AdPlacement)> opened;
    std::function<void(AdPlacement)> openFailed;
    std::function<void(AdPlacement)> closed;
    /// The rewarded placement ran to its end; closing it early never sends this.
    std::function<void()> rewardEarned;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    /// Starts the network; `initialized` answers. Loads retry by themselves after a failure.
    virtual void Initialize(AdNetworkEvents events) = 0;
    virtual bool IsInitialized() const = 0;
    /// Asks for one ad of the placement; ignored while one is loaded or loading.
    virtual void Load(AdPlacement placement) = 0;
    virtual bool IsLoaded(AdPlacement placement) const = 0;
    /// Shows the loaded ad (openFailed when none is); the banner stays until hidden.
    virtual void Show(AdPlacement placement) = 0;
    virtual void Hide(AdPlacement placement) = 0;
};

} // namespace nibbora
