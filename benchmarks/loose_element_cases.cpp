// Definitions of no model joined to a model and released, while the host holds loose faces on layers and materials of
// their own: what these calls ask about the elements outside every model must not grow with what else the host holds.

#include <string>

#include "benchmarks/model_cycle.h"

namespace bench {

namespace {

/// A new definition of no model that holds one face, on a layer of the caller's and painted with a material of the
/// caller's, both new; the material is given back through `material`.
BXComponentDefinitionHandle PaintedDefinition(const std::string& name, BXMaterialHandle* material) {
  BXComponentDefinitionHandle definition = nullptr;
  Ok(BXComponentDefinitionCreate(&definition));
  Ok(BXComponentDefinitionSetName(definition, name.c_str()));
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  Ok(BXFaceCreateSimple(&face, corners, 3));
  BXLayerHandle layer = nullptr;
  Ok(BXLayerCreate(&layer));
  Ok(BXMaterialCreate(material));
  Ok(BXDrawingElementSetLayer(BXFaceToDrawingElement(face), layer));
  Ok(BXDrawingElementSetMaterial(BXFaceToDrawingElement(face), *material));
  BXEntitiesHandle entities = nullptr;
  Ok(BXComponentDefinitionGetEntities(definition, &entities));
  // The layer joins the definition's layers with the face.
  Ok(BXEntitiesAddFaces(entities, 1, &face));
  return definition;
}

/// Each join asks which of the definition's layers an element outside every model is still on.
void JoinPaintedDefinitions(BXModelHandle model, uint32_t definitions) {
  for (uint32_t d = 0; d < definitions; ++d) {
    BXMaterialHandle material = nullptr;
    BXComponentDefinitionHandle definition = PaintedDefinition("joined " + std::to_string(d), &material);
    Ok(BXModelAddComponentDefinitions(model, 1, &definition));
  }
}

/// Each release asks which of the definition's layers and materials elements outside it use, and then which of those
/// left to such elements are unused; the release of a layer of the caller's asks whether such an element is on it.
void ReleasePaintedDefinitions(BXModelHandle /*model*/, uint32_t definitions) {
  for (uint32_t d = 0; d < definitions; ++d) {
    BXMaterialHandle material = nullptr;
    BXComponentDefinitionHandle definition = PaintedDefinition("released " + std::to_string(d), &material);
    Ok(BXComponentDefinitionRelease(&definition));
    Ok(BXMaterialRelease(&material));
    BXLayerHandle unused = nullptr;
    Ok(BXLayerCreate(&unused));
    Ok(BXLayerRelease(&unused));
  }
}

constexpr std::array<Case, 2> kCases =
    WithItsGrowth({.name = "definitions-beside-10-loose-faces",
                   .size = 2'000,
                   .build = JoinPaintedDefinitions,
                   .erase = ReleasePaintedDefinitions,
                   .loose_faces = 10},
                  "definitions-beside-10000-loose-faces", &Case::loose_faces, uint32_t{10'000});

}  // namespace

std::span<const Case> LooseElementCases() { return kCases; }

}  // namespace bench
