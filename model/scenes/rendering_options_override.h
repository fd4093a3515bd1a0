#pragma once

#include <cstdint>

#include "model/entity/entity.h"

/// What a RenderingOptionsOverride changes.
enum RenderingOverrideFlag : int32_t {
  kOverridePlainEdges = 0x01,  ///< no edge effects, ground or horizon; black on white; no watermarks
  kOverrideNoShadows = 0x02,
  kOverrideNoAnnotations = 0x04,
  kOverrideWhiteBackground = 0x08,
  kOverrideNoWatermarks = 0x10,
  kOverrideShowAxes = 0x20,
  kOverrideKeepAxes = 0x40,
  kOverrideMarkSpare = 0x80,
  kOverrideKeepSelection = 0x100,
};

/// Draws a model in a plain form for its lifetime: the model's rendering options and shadow display change as the
/// flags say, silently and without undo, and come back as they were at its end. Without a model it does nothing.
class [[nodiscard]] RenderingOptionsOverride {
 public:
  RenderingOptionsOverride(CBrixelonModel* model, int32_t flags);
  RenderingOptionsOverride(const RenderingOptionsOverride&) = delete;
  RenderingOptionsOverride& operator=(const RenderingOptionsOverride&) = delete;
  /// Posts kDisplayOverrideRestoreNotification with the model.
  ~RenderingOptionsOverride();

 private:
  CBrixelonModel* model_;
  EntityPtr<CRenderingOptions> saved_;
  bool display_shadows_ = false;
  bool display_north_ = false;
};

inline constexpr char kDisplayOverrideRestoreNotification[] = "DisplayOverrideRestoreNotification";
