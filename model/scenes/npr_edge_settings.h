#pragma once

#include <cstdint>

#include "model/base_types.h"
#include "quillo/utils/ref_ptr.h"

namespace quillo {

class NPREdge;

/// The drawing state of one view while it draws styled strokes: BeginDraw() switches the view's drawing helper into a
/// pixel-aligned 2-D mode with blended textures and makes the textures of the current style's strokes; EndDraw() gives
/// back what it switched. The edge drawing brackets its strokes with the two, and marks a batch of strokes with
/// SetDrawingStrokes() so that the edges inside it leave the drawing open.
class NPREdgeSettings {
 public:
  NPREdgeSettings() = default;
  NPREdgeSettings(const NPREdgeSettings&) = delete;
  NPREdgeSettings& operator=(const NPREdgeSettings&) = delete;
  virtual ~NPREdgeSettings();

  /// Takes the view and forgets everything else.
  void Attach(ITavikView& view);
  /// Ends a drawing that is open, then lets go of the view and the strokes.
  void Detach();
  ITavikView* GetView() const { return view_; }

  /// Nothing when begun already or without a view.
  void BeginDraw();
  /// Nothing unless begun.
  void EndDraw();
  /// Between BeginDraw() and EndDraw(), when the stroke pass draws no plain lines.
  bool HasBegun() const { return begun_; }

  /// Set around a batch of strokes, which keeps the drawing open from one edge to the next.
  bool IsDrawingStrokes() const { return drawing_strokes_; }
  void SetDrawingStrokes(bool on) { drawing_strokes_ = on; }

  /// The strokes of the style that BeginDraw() found; null without one.
  NPREdge* GetStrokes() const { return strokes_.get(); }

 private:
  ITavikView* view_ = nullptr;
  utils::RefPtr<NPREdge> strokes_;
  bool saved_blend_ = false;
  int32_t saved_int_state_ = 0;
  bool saved_depth_test_ = false;
  bool saved_lighting_ = false;
  bool drawing_strokes_ = false;
  bool begun_ = false;
};

}  // namespace quillo
