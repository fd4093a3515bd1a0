#pragma once

// How the fill recognises a face input that repeats another of the same call.

#include <cstdint>
#include <vector>

#include "bxapi/geometry_input.h"

namespace bxapi {

/// What identifies a face input: the positions of its outer loop in ascending order, then its layer's id (0 without
/// a layer), whatever the order or direction of the loop. Holes, materials and the reverse flag do not count.
struct FaceInputKey {
  /// The CRC-32 of the values' bytes; 0 for an outer loop without indices.
  uint32_t crc = 0;
  std::vector<double> values;

  /// Equal keys with equal values: a CRC-32 can collide.
  bool operator==(const FaceInputKey& other) const;
};

/// The key of one face input of the geometry input, whose loop indices have been checked.
FaceInputKey MakeFaceInputKey(const GeometryInputRecord& input, const FaceInputRecord& face);

}  // namespace bxapi
