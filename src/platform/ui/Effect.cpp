/*
 * Holds a glow effect's settings and asks the decorated control to repaint when a change alters
 * where the glow reaches; GlowFor does the rendering into the cache.
 */
#include "platform/ui/Effect.h"

#include <algorithm>

#include "platform/ui/Glow.h"

namespace tunesorter::ui {

Effect::Effect(std::string AName, GlowKind AKind) : Component(std::move(AName)), fKind(AKind) {}
Effect::~Effect() = default;

void Effect::SetGlowColor(Color AColor) {
  fColor = AColor;
}
void Effect::SetOpacity(float AOpacity) {
  fOpacity = std::clamp(AOpacity, 0.0f, 1.0f);
}
void Effect::SetSoftness(float ASoftness) {
  ASoftness = std::clamp(ASoftness, 0.0f, 1.0f);
  if (ASoftness == fSoftness) return;
  // A narrower outer glow leaves the rim of the wider one to be wiped.
  if (fEnabled && Owner()) Owner()->RepaintGlow(Extent());
  fSoftness = ASoftness;
}

void Effect::SetEnabled(bool AEnabled) {
  if (AEnabled == fEnabled) return;
  fEnabled = AEnabled;
  UpdateParentEffects();
}

void Effect::UpdateParentEffects() {
  if (Owner()) Owner()->RepaintGlow(Extent());
}

// Softness 0 gives a 3-pixel radius and 1 gives 12; the default 0.4 gives 6.6.
float Effect::Radius() const {
  return 3.0f + fSoftness * 9.0f;
}

// Created on first use, so an effect that is never painted holds no cache.
Effect::Cache& Effect::GetCache() const {
  if (!fCache) fCache = std::make_unique<Cache>();
  return *fCache;
}

void Effect::Render() const {
  if (Owner()) GlowFor(*Owner(), *this);
}

}  // namespace tunesorter::ui
