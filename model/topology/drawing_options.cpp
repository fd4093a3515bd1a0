#include "model/topology/drawing_options.h"

#include "model/components/tavik_view.h"
#include "model/scenes/rendering_options.h"

const CRenderingOptions& DrawingOptionsOf(ITavikView& view) {
  if (const CRenderingOptions* options = view.GetRenderingOptions()) return *options;
  static const CRenderingOptions* const defaults = new CRenderingOptions();
  return *defaults;
}
