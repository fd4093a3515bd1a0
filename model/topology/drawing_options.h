#pragma once

#include "model/base_types.h"

/// The rendering options in force in the view, or fresh default options for a view that has none, so that drawing and
/// picking always have options to read.
const CRenderingOptions& DrawingOptionsOf(ITavikView& view);
