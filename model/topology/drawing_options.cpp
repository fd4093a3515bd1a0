#include "model/topology/drawing_options.h"

#include "model/components/tavik_view.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/rendering_options.h"

const CRenderingOptions& DrawingOptionsOf(ITavikView& view) {
  if (const CRenderingOptions* options = view.GetRenderingOptions()) return *options;
  // In static storage, so that unloading the library frees it; and never part of an operation, whose undo would
  // erase it, when the first drawing without options comes while one records.
  static const CRenderingOptions defaults = [] {
    const CUndoRecordingGuard unrecorded;
    return CRenderingOptions();
  }();
  return defaults;
}
