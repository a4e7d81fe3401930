/*
 * Supplies the behaviour of the UI and effect parts: sizing an image from its sprite, running a
 * button's callback, mapping screen pixels to canvas units and ageing a particle burst. Image
 * sizing goes through one provider shared by all images, so SetNativeSize changes nothing until
 * SetSizeProvider or UseSizesOf has run. A burst stores its age, and offset and alpha are computed
 * from it on demand.
 */
#include "platform/NodeParts.h"

#include "platform/Node.h"
#include "platform/SpriteManifest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace nibbora {

namespace {
// A function-local static is built on first use, so a provider can be set even during another
// file's static initialisation.
UIImage::SizeProvider& SizeProviderSlot() {
    static UIImage::SizeProvider provider;
    return provider;
}
} // namespace

void UIImage::SetSizeProvider(SizeProvider provider) {
    SizeProviderSlot() = std::move(provider);
}

void UIImage::UseSizesOf(const SpriteManifest& manifest) {
    // std::function needs a copyable callable; through the shared pointer, copies of the lambda
    // share one manifest.
    auto copy = std::make_shared<const SpriteManifest>(manifest);
    SetSizeProvider([copy](const std::string& name) -> std::optional<Point2> {
        const SpriteInfo* sprite = copy->Find(name);
        if (!sprite)
            return std::nullopt;
        return Point2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
    });
}

void UIImage::SetNativeSize() {
    const SizeProvider& provider = SizeProviderSlot();
    if (!provider || node == nullptr) {
        return;
    }
    if (std::optional<Point2> size = provider(sprite)) {
        node->AddRect().size = *size;
    }
}

bool Button::Click() {
    if (node == nullptr || !node->ActiveInHierarchy() || !interactable) {
        return false;
    }
    if (onClick) {
        onClick();
    }
    return true;
}

float CanvasScaler::ScaleFactor(Point2 screenPixels) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenPixels.x <= 0 ||
        screenPixels.y <= 0) {
        return 1.0f;
    }
    // Blending in log space keeps the scale between the width and height fits symmetric.
    const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
    const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For 1440x1280 against 720x1280 the logs are 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Point2 CanvasScaler::CanvasSize(Point2 screenPixels) const {
    const float scale = ScaleFactor(screenPixels);
    return {screenPixels.x / scale, screenPixels.y / scale};
}

void ParticleBurst::Play() {
    playing = true;
    age = 0.0f;
}

void ParticleBurst::Stop() {
    playing = false;
    age = 0.0f;
}

Point2 ParticleBurst::ParticleOffset(int i) const {
    if (count <= 0) {
        return {};
    }
    // With a count of 12 the particles are 30 degrees apart, and particle 3 leaves along +y.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    const float distance = speed * age;
    return {std::cos(angle) * distance, std::sin(angle) * distance};
}

float ParticleBurst::ParticleAlpha() const {
    if (!playing || lifetime <= 0) {
        return 0.0f;
    }
    // Linear fade: at age 0.25 of a 0.5 lifetime, half of startColor's alpha is left.
    return startColor.a * (1.0f - age / lifetime);
}

void ParticleBurst::Advance(float dt) {
    if (!playing) {
        return;
    }
    age += dt;
    if (age >= lifetime) {
        playing = false;
    }
}

} // namespace nibbora
