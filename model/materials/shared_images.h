#pragma once

#include "model/base_types.h"
#include "quillo/utils/ref_ptr.h"

class quillo_ustring;

// The bitmaps that the current model's materials hold, which new textures share instead of keeping copies.

/// A bitmap equal to `dib` that a material of the current model holds; null without one.
CDib* FindSharedImage(const CDib& dib);

/// The image file as a new bitmap, or with `share` an equal one that a material of the current model holds. Null when
/// the file cannot be read.
utils::RefPtr<CDib> LoadSharedImage(const quillo_ustring& path, bool share);
