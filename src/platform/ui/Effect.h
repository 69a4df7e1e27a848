#pragma once
// Glow effects of a control: an outer glow around its silhouette or an inner glow along the
// inside of its edges, in a colour, with an opacity and a softness (0 = tight, 1 = wide).
//
// An effect is a component of the control it decorates. The blurred glow image is rendered
// once and cached; it is rendered again only when the control's size or look, the colour
// or the softness change. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace tunesorter::ui {

enum class GlowKind { Outer, Inner };

class Effect : public Component {
 public:
  Effect(std::string AName, GlowKind AKind);
  ~Effect() override;

  GlowKind Kind() const { return fKind; }
  Color GlowColor() const { return fColor; }
  void SetGlowColor(Color AColor);
  float Opacity() const { return fOpacity; }
  void SetOpacity(float AOpacity);
  float Softness() const { return fSoftness; }
  void SetSoftness(float ASoftness);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool AEnabled);

  // Asks the decorated control to show the effect's current state (repaints it).
  void UpdateParentEffects();

  // The blur radius in pixels for the softness.
  float Radius() const;
  // How far the effect reaches outside the control's rectangle.
  float Extent() const { return fKind == GlowKind::Outer ? 2 * Radius() : 0; }

  // Opaque cache of the rendered glow (owned by the painter's code).
  struct Cache;
  Cache& GetCache() const;
  // Renders the cache now (the painter does it on demand; this lets a caller warm it).
  void Render() const;

 private:
  GlowKind fKind;
  Color fColor = 0xFFFFD700;
  float fOpacity = 1.0f;
  float fSoftness = 0.4f;
  bool fEnabled = true;
  mutable std::unique_ptr<Cache> fCache;
};

}  // namespace tunesorter::ui
