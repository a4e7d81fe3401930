/*
 * Plays ads built from the game's own scene nodes and tells the caller about them through
 * callbacks. Load starts a timer that AdvanceLoads runs down, Show spends the loaded ad and puts
 * up the card or the banner, and AdvanceCard counts the card down until CloseCard takes it away.
 * Outcomes go through Queue into one list that Deliver empties from Update, those ready in the
 * same frame in the order they were queued. State such as cardShown changes at once, so it runs
 * ahead of the event that reports it.
 */
#include "services/local/LocalAdNetwork.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace nibbora {

// [SECTION] Events

void LocalAdNetwork::Queue(float seconds, std::function<void()> deliver) {
    // Stamps the event with both a due time and the current frame. With a delay of 0 the time
    // alone would let it out in the same frame; an event queued in frame 10 goes out in frame 11
    // at the earliest.
    const Engine* engine = Engine::Current();
    const double now = engine != nullptr ? engine->time.unscaledTime : 0.0;
    const int64_t frame = engine != nullptr ? engine->time.frameCount : 0;
    pending.push_back({now + seconds, frame, std::move(deliver)});
}

void LocalAdNetwork::Deliver() {
    const Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return;
    }
    // A delivered event may queue others: those wait for a later frame.
    std::vector<Pending> due;
    // Both conditions must hold; the 1e-9 absorbs rounding in the sum of clock and delay.
    auto ready = [&](const Pending& p) {
        return p.afterFrame < engine->time.frameCount && p.due <= engine->time.unscaledTime + 1e-9;
    };
    for (auto it = pending.begin(); it != pending.end();) {
        if (ready(*it)) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    // The ready events were moved out first because a handler may call Load or Show, and a push
    // into pending during the walk above would invalidate its iterator.
    for (Pending& p : due) {
        if (p.deliver) {
            p.deliver();
        }
    }
}

// [SECTION] AdNetwork

void LocalAdNetwork::Initialize(AdNetworkEvents newEvents) {
    // The handlers are replaced even when a start is done or under way. Queued closures look up
    // events when they run, so the newest handlers get the answer, but a repeated call brings no
    // second initialized event.
    events = std::move(newEvents);
    if (initialized || initializing) {
        return;
    }
    initializing = true;
    Queue(initSeconds, [this] {
        initialized = true;
        initializing = false;
        if (events.initialized)
            events.initialized(true);
    });
}

void LocalAdNetwork::Load(AdPlacement placement) {
    // A call before the start has finished, or for an ad already loading or loaded, is dropped
    // without an event.
    if (!initialized || loads[Index(placement)] != LoadState::None) {
        return;
    }
    loads[Index(placement)] = LoadState::Loading;
    loadLeft[Index(placement)] = loadSeconds;
}

bool LocalAdNetwork::IsLoaded(AdPlacement placement) const {
    return initialized && loads[Index(placement)] == LoadState::Loaded;
}

void LocalAdNetwork::Show(AdPlacement placement) {
    // A card needs the screen to itself, while the banner may come up beside one. Every refusal is
    // answered with openFailed in a later frame, never from inside this call.
    if (!IsLoaded(placement) || (placement != AdPlacement::Banner && cardShown) || cardParent == nullptr) {
        Queue(0.0f, [this, placement] {
            if (events.openFailed)
                events.openFailed(placement);
        });
        return;
    }
    BuildWidgets();
    ++shownCounts[Index(placement)];
    if (placement == AdPlacement::Banner) {
        // The banner stays loaded: it is shown and hidden again and again.
        banner->SetActive(true);
    } else {
        // Showing uses the ad up: another Load has to finish before this placement can be shown
        // again.
        loads[Index(placement)] = LoadState::None;
        cardShown = true;
        cardPlacement = placement;
        cardRanOut = false;
        cardLeft = placement == AdPlacement::Rewarded ? rewardedSeconds : interstitialSeconds;
        // Drawn last: over every panel, and the one widget a click can reach.
        card->SetParent(*cardParent);
        card->SetActive(true);
        closeButton->SetActive(false);
        // Reads cardLeft and cardRanOut, so it must follow their reset or the text of the previous
        // card would show.
        RefreshCountdown();
    }
    Queue(0.0f, [this, placement] {
        if (events.opened)
            events.opened(placement);
    });
}

void LocalAdNetwork::Hide(AdPlacement placement) {
    // Other placements are ignored, since a card goes away only through CloseCard. The banner's
    // load state is untouched.
    if (placement == AdPlacement::Banner && banner != nullptr) {
        banner->SetActive(false);
    }
}

// [SECTION] The card

void LocalAdNetwork::CloseCard() {
    if (!cardShown) {
        return;
    }
    cardShown = false;
    card->SetActive(false);
    // Captured by value, because another Show may overwrite cardPlacement before the event is
    // delivered. A reward was queued when the countdown ended, so rewardEarned arrives before
    // closed.
    const AdPlacement placement = cardPlacement;
    Log::Info("sponsor card closed{}", cardRanOut ? "" : " before its end");
    Queue(0.0f, [this, placement] {
        if (events.closed)
            events.closed(placement);
    });
}

bool LocalAdNetwork::IsCardShown() const {
    return cardShown;
}

bool LocalAdNetwork::IsBannerShown() const {
    return banner != nullptr && banner->ActiveSelf();
}

void LocalAdNetwork::AdvanceCard(float dt) {
    if (!cardShown) {
        return;
    }
    // Checked before the countdown moves: the key pressed in the very frame that would end a
    // rewarded card still closes it unpaid. It also comes before the cardRanOut test, so the key
    // keeps working on a finished card.
    if (Engine* engine = Engine::Current(); engine != nullptr && engine->input.BackKeyDown()) {
        CloseCard();
        return;
    }
    if (cardRanOut) {
        return;
    }
    cardLeft = std::max(0.0f, cardLeft - dt);
    RefreshCountdown();
    if (cardLeft > 0.0f) {
        return;
    }
    cardRanOut = true;
    closeButton->SetActive(true);
    if (cardPlacement == AdPlacement::Rewarded) {
        Queue(0.0f, [this] {
            if (events.rewardEarned)
                events.rewardEarned();
        });
    }
}

void LocalAdNetwork::RefreshCountdown() {
    if (countdown == nullptr) {
        return;
    }
    // Rounds up, so 4.2 seconds left reads as 5 and 0.3 as 1. AdvanceCard calls this at zero
    // before it sets cardRanOut, and there the test for seconds <= 0 is what switches the text.
    const int seconds = static_cast<int>(std::ceil(cardLeft));
    countdown->text()->text = cardRanOut || seconds <= 0 ? std::string("Thank you for watching")
                                                         : fmt::format("Back to the game in {}", seconds);
}

void LocalAdNetwork::BuildWidgets() {
    // Built once, on the first Show that is accepted; later shows reuse the nodes and only switch
    // them on and off.
    if (card != nullptr || cardParent == nullptr) {
        return;
    }
    // A sponsor card of the game's own: a dark sky, a panel, a UFO and a line of text.
    card = &cardParent->AddChild(cardName);
    card->AddRect().size = {2000.0f, 2400.0f};
    UIImage& sky = card->AddImage();
    sky.sprite = "ui_white";
    sky.color = {0.04f, 0.03f, 0.16f, 0.96f};
    Node& panel = card->AddChild("imageSponsorPanel");
    panel.AddRect().size = {600.0f, 760.0f};
    panel.AddImage().sprite = "ui_panel";
    // Panel and UFO are no raycast targets, which leaves the sky behind them to catch the clicks.
    panel.image()->raycastTarget = false;
    Node& title = card->AddChild("textSponsorTitle");
    title.SetLocalPosition({0.0f, 250.0f, 0.0f});
    TextLabel& titleText = title.AddText();
    titleText.text = "Sponsored by the Nibbos";
    titleText.fontSize = 44.0f;
    titleText.color = {1.0f, 0.95f, 0.75f, 1.0f};
    Node& ufo = card->AddChild("imageSponsorUfo");
    ufo.AddRect().size = {260.0f, 260.0f};
    ufo.AddImage().sprite = "ufo_green";
    ufo.image()->raycastTarget = false;
    ufo.SetLocalPosition({0.0f, 40.0f, 0.0f});
    countdown = &card->AddChild(countdownName);
    countdown->SetLocalPosition({0.0f, -190.0f, 0.0f});
    TextLabel& count = countdown->AddText();
    count.fontSize = 36.0f;
    count.color = {1.0f, 0.95f, 0.75f, 1.0f};
    closeButton = &card->AddChild(closeButtonName);
    closeButton->SetLocalPosition({240.0f, 330.0f, 0.0f});
    closeButton->AddRect().size = {104.0f, 104.0f};
    closeButton->AddImage().sprite = "ui_btn_close";
    closeButton->AddButton().onClick = [this] { CloseCard(); };
    card->SetActive(false);

    banner = &cardParent->AddChild(bannerName);
    banner->SetLocalPosition({0.0f, 600.0f, 0.0f});
    banner->AddRect().size = {720.0f, 80.0f};
    UIImage& strip = banner->AddImage();
    strip.sprite = "ui_white";
    strip.color = {0.18f, 0.12f, 0.42f, 0.92f};
    // Clicks pass through the strip to what lies under it.
    strip.raycastTarget = false;
    Node& bannerText = banner->AddChild("textSponsorBanner");
    TextLabel& line = bannerText.AddText();
    line.text = "Nibbora - rescue every Nibbo!";
    line.fontSize = 30.0f;
    banner->SetActive(false);
}

// [SECTION] Frames

void LocalAdNetwork::AdvanceLoads(float dt) {
    for (int32_t i = 0; i < adPlacementCount; ++i) {
        if (loads[static_cast<size_t>(i)] != LoadState::Loading) {
            continue;
        }
        float& left = loadLeft[static_cast<size_t>(i)];
        left -= dt;
        if (left > 0.0f) {
            continue;
        }
        const auto placement = static_cast<AdPlacement>(i);
        if (fill) {
            loads[static_cast<size_t>(i)] = LoadState::Loaded;
            Queue(0.0f, [this, placement] {
                if (events.loaded)
                    events.loaded(placement);
            });
        } else {
            // No fill: the automatic retry tries again a little later.
            left = retrySeconds;
            Queue(0.0f, [this, placement] {
                if (events.loadFailed)
                    events.loadFailed(placement);
            });
        }
    }
}

void LocalAdNetwork::Update() {
    const Engine* engine = Engine::Current();
    const float dt = engine != nullptr ? engine->time.unscaledDeltaTime : 0.0f;
    // Runs first, so a Load or Show made by a handler already has this frame's time taken off
    // below.
    Deliver();
    AdvanceLoads(dt);
    AdvanceCard(dt);
}

void LocalAdNetwork::OnDestroy() {
    // The queued closures hold this object's pointer and must not outlive it; clearing events lets
    // go of whatever the handlers captured.
    pending.clear();
    events = {};
}

} // namespace nibbora
