#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document/brixelon_model.h"

namespace fuzzing {

/// Fills an empty model so that its file holds an object of every class that a model file can hold: faces with holes
/// and texture placement, curves and arcs, a nested definition placed on a layer, a group, an image, guides, a section
/// plane, a polyline, dimensions, a text, a relationship, dictionaries, a scene, a watermark, a style, a background
/// image, preview and thumbnail images and an imported classification schema. The schema is read from an XML schema
/// that is written into the folder first.
void FillWithEveryClass(CBrixelonModel& model, const std::string& folder);

/// The bytes of the model's file in the version, with the check before the save switched on or off: a model that
/// passes it is written with its validated flag set from version 6000 on.
std::string SaveModelToBytes(CBrixelonModel& model, int32_t version, bool checked);

/// A picture of width by height pixels in the oldest bitmap form, so that images, textures and previews hold real
/// data.
std::vector<uint8_t> TinyBitmap(uint32_t width, uint32_t height);

/// An XML schema of two types that the seeds and the every-class model share.
extern const std::string_view kWallsSchema;
/// A filter of that schema.
extern const std::string_view kWallsFilter;

}  // namespace fuzzing
