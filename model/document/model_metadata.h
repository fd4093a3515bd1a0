#pragma once

#include <memory>

#include "quillo/imageutils/image_rep.h"
#include "quillo/utils/ustring.h"

/// What a model file's head tells of the model without building it. The pictures are decoded copies, owned here.
struct ModelMetadata {
  ModelMetadata() = default;
  ModelMetadata(const ModelMetadata&) = delete;
  ModelMetadata& operator=(const ModelMetadata&) = delete;
  virtual ~ModelMetadata() = default;

  std::unique_ptr<quillo::imageutils::ImageRep> preview;
  std::unique_ptr<quillo::imageutils::ImageRep> thumbnail;
  quillo_ustring name;
  /// That of the file's description field, unless the file holds the model's attributes.
  quillo_ustring description;
  /// The name of the length unit: "Inches", "Feet", "Millimeters", "Centimeters" or "Meters".
  quillo_ustring units;
  quillo_ustring tags;
  /// The nicknames, most recent first, joined by " }, ".
  quillo_ustring contributors;
  bool is_dynamic = false;
  bool is_classified = false;
};
