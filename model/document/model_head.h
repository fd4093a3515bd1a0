#pragma once

#include <cstdint>
#include <memory>

#include "model/base_types.h"
#include "model/document/model_metadata.h"
#include "quillo/utils/ref_ptr.h"
#include "quillo/utils/ustring.h"

// Readers of a model file's head, which build no model and switch no current model.

enum class PreviewReadResult : int32_t {
  kRead = 0,
  kNotOpened = 1,
  /// Not a model file, too new, or without what was asked for.
  kRejected = 2,
  /// The file is older than its preview.
  kNoPreview = 3,
  kFailed = 4,
};

/// The preview image, which is null when it holds no encoded data, and the description.
PreviewReadResult ReadModelPreview(const quillo_ustring& path, utils::RefPtr<CDib>& image, quillo_ustring& description);

struct ModelHeadTexts {
  quillo_ustring name;
  quillo_ustring description;
  quillo_ustring tags;
  /// "Inches", "Feet", "Millimeter", "Centimeter" or "Meter"; empty for any other unit.
  quillo_ustring units;
};

/// The thumbnail image and the properties of a file that keeps them; older files are rejected.
PreviewReadResult ReadModelHead(const quillo_ustring& path, utils::RefPtr<CDib>& image, ModelHeadTexts& texts);

/// Null when the file cannot be opened or read, is not a model file or is too new. Older files give what their head
/// holds.
std::unique_ptr<ModelMetadata> ReadModelMetadata(const quillo_ustring& path);
