#pragma once

#include "model/entity/entity.h"
#include "model/scenes/rendering_options.h"

/// The rendering options at both ends of a scene transition, copied when it starts, and the blend between them.
class RenderingOptionsTransition {
 public:
  /// Copies both sides with undo recording suspended.
  RenderingOptionsTransition(const CRenderingOptions& source, const CRenderingOptions& target);
  RenderingOptionsTransition(const RenderingOptionsTransition&) = delete;
  RenderingOptionsTransition& operator=(const RenderingOptionsTransition&) = delete;
  ~RenderingOptionsTransition() { Release(); }

  /// Lets go of both copies, with undo recording suspended.
  void Release();

  /// Gives the options the colours and distances blended at t, 0 being the source and 1 the target, through their
  /// setters, so that the options of a model announce each change. The sky, ground, fog and photo values are blended
  /// only while both sides show them.
  void Evaluate(double t, CRenderingOptions& options) const;

  const CRenderingOptions* GetSource() const { return source_.get(); }
  const CRenderingOptions* GetTarget() const { return target_.get(); }

 private:
  EntityPtr<CRenderingOptions> source_;
  EntityPtr<CRenderingOptions> target_;
};
