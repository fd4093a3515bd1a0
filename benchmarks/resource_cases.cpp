// Materials, layers, dictionary keys and textures, each given to the model by a call of its own.

#include <string>
#include <vector>

#include "benchmarks/model_cycle.h"

namespace bench {

namespace {

/// Unnamed materials, which the model names with numbers as they arrive.
void ManyMaterials(BXModelHandle model, uint32_t materials) {
  for (uint32_t m = 0; m < materials; ++m) {
    BXMaterialHandle material = nullptr;
    Ok(BXMaterialCreate(&material));
    const BXColor color{static_cast<uint8_t>(m), static_cast<uint8_t>(m >> 8), 128, 255};
    Ok(BXMaterialSetColor(material, &color));
    Ok(BXModelAddMaterials(model, 1, &material));
  }
}

/// Layers of one name, which the model numbers as they arrive.
void ManyLayers(BXModelHandle model, uint32_t layers) {
  for (uint32_t l = 0; l < layers; ++l) {
    BXLayerHandle layer = nullptr;
    Ok(BXLayerCreate(&layer));
    Ok(BXLayerSetName(layer, "storey"));
    Ok(BXModelAddLayers(model, 1, &layer));
  }
}

void ManyDictionaryKeys(BXModelHandle model, uint32_t keys) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  Ok(BXModelGetAttributeDictionary(model, "survey", &dictionary));
  BXTypedValueHandle value = nullptr;
  Ok(BXTypedValueCreate(&value));
  for (uint32_t k = 0; k < keys; ++k) {
    Ok(BXTypedValueSetInt32(value, static_cast<int32_t>(k)));
    Ok(BXAttributeDictionarySetValue(dictionary, ("point " + std::to_string(k)).c_str(), value));
  }
  Ok(BXTypedValueRelease(&value));
}

/// Materials that each carry a small texture of their own.
void ManyTextures(BXModelHandle model, uint32_t textures) {
  constexpr uint32_t kSide = 16;
  std::vector<uint8_t> pixels(size_t{kSide} * kSide * 3);
  for (uint32_t t = 0; t < textures; ++t) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + t);
    BXTextureHandle texture = nullptr;
    Ok(BXTextureCreateFromImageData(&texture, kSide, kSide, 24, pixels.data()));
    BXMaterialHandle material = nullptr;
    Ok(BXMaterialCreate(&material));
    Ok(BXMaterialSetName(material, ("tile " + std::to_string(t)).c_str()));
    Ok(BXMaterialSetTexture(material, texture));
    Ok(BXModelAddMaterials(model, 1, &material));
  }
}

constexpr Case kCases[] = {
    {"materials", 10'000, ManyMaterials},
    {"layers", 10'000, ManyLayers},
    {"dictionary-keys", 10'000, ManyDictionaryKeys},
    {"textures", 1'000, ManyTextures},
};

}  // namespace

std::span<const Case> ResourceCases() { return kCases; }

}  // namespace bench
