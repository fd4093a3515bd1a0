#pragma once

// A model with a little of every kind, built through the interface, for the tests that keep several models open.

#include <gtest/gtest.h>

#include <string>

#include "brixelon/brixelon.h"
#include "tests/bxapi/texture_fixtures.h"

/// The objects of a model that the changes after the release reach.
struct Filled {
  BXModelHandle model = nullptr;
  BXFaceHandle face = nullptr;
  BXMaterialHandle material = nullptr;
  BXLayerHandle spare_layer = nullptr;
  BXAttributeDictionaryHandle dictionary = nullptr;
};

/// A new layer of the caller's, named, added to the model.
inline BXLayerHandle NewLayer(BXModelHandle model, const char* name) {
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerSetName(layer, name), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
  return layer;
}

/// Sets the key of the dictionary to a 32-bit number.
inline void SetNumber(BXAttributeDictionaryHandle dictionary, const char* key, int32_t number) {
  BXTypedValueHandle value = nullptr;
  ASSERT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueSetInt32(value, number), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, key, value), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueRelease(&value), BX_RESULT_SUCCESS);
}

/// A model with a little of every kind, each made through the interface: a textured face on a layer of its own, an
/// arc, a group, a definition placed twice, a scene, a section plane, guides, an image and dictionaries. The
/// dictionaries come last, so that the last step is one of setting properties, as the changes afterwards are.
inline Filled FilledModel(const std::string& name) {
  Filled filled;
  EXPECT_EQ(BXModelCreate(&filled.model), BX_RESULT_SUCCESS);
  BXEntitiesHandle root = nullptr;
  EXPECT_EQ(BXModelGetEntities(filled.model, &root), BX_RESULT_SUCCESS);

  const std::filesystem::path picture = ImageFile(name + "/picture.png", 7);
  filled.material = MaterialFromFile(picture, 12, 12);
  EXPECT_EQ(BXMaterialSetName(filled.material, (name + " brick").c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddMaterials(filled.model, 1, &filled.material), BX_RESULT_SUCCESS);
  filled.face = PaintedSquare(root, 0, 10, filled.material);
  EXPECT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(filled.face), NewLayer(filled.model, "walls")),
            BX_RESULT_SUCCESS);
  filled.spare_layer = NewLayer(filled.model, "spare");

  const BXPoint3d center{50, 0, 0}, start{55, 0, 0}, end{50, 5, 0};
  const BXVector3d up{0, 0, 1};
  BXArcCurveHandle arc = nullptr;
  EXPECT_EQ(BXArcCurveCreate(&arc, &center, &start, &end, &up, 6), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddArcCurves(root, 1, &arc), BX_RESULT_SUCCESS);

  BXGroupHandle group = nullptr;
  EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddGroup(root, group), BX_RESULT_SUCCESS);
  BXEntitiesHandle inside_group = nullptr;
  EXPECT_EQ(BXGroupGetEntities(group, &inside_group), BX_RESULT_SUCCESS);
  PaintedSquare(inside_group, 20, 4, nullptr);

  BXComponentDefinitionHandle definition = nullptr;
  EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentDefinitionSetName(definition, "tree"), BX_RESULT_SUCCESS);
  BXEntitiesHandle inside_definition = nullptr;
  EXPECT_EQ(BXComponentDefinitionGetEntities(definition, &inside_definition), BX_RESULT_SUCCESS);
  // Listed first, so that its face may take the model's material.
  EXPECT_EQ(BXModelAddComponentDefinitions(filled.model, 1, &definition), BX_RESULT_SUCCESS);
  PaintedSquare(inside_definition, 0, 2, filled.material);
  for (int i = 0; i < 2; ++i) {
    BXComponentInstanceHandle instance = nullptr;
    EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddInstance(root, instance, nullptr), BX_RESULT_SUCCESS);
  }

  BXSceneHandle scene = nullptr;
  EXPECT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXSceneSetName(scene, "front"), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddScenes(filled.model, 1, &scene), BX_RESULT_SUCCESS);

  BXSectionPlaneHandle cut = nullptr;
  EXPECT_EQ(BXSectionPlaneCreate(&cut), BX_RESULT_SUCCESS);
  const BXPlane3d level{0, 0, 1, -3};
  EXPECT_EQ(BXSectionPlaneSetPlane(cut, &level), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddSectionPlanes(root, 1, &cut), BX_RESULT_SUCCESS);
  const BXPoint3d mark{1, 2, 3};
  BXGuidePointHandle guide_point = nullptr;
  EXPECT_EQ(BXGuidePointCreate(&guide_point, &mark), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddGuidePoints(root, 1, &guide_point), BX_RESULT_SUCCESS);
  BXGuideLineHandle guide_line = nullptr;
  EXPECT_EQ(BXGuideLineCreateInfinite(&guide_line, &mark, &up), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddGuideLines(root, 1, &guide_line), BX_RESULT_SUCCESS);

  BXImageHandle image = nullptr;
  EXPECT_EQ(BXImageCreateFromFile(&image, picture.string().c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddImage(root, image), BX_RESULT_SUCCESS);

  BXAttributeDictionaryHandle about = nullptr;
  EXPECT_EQ(BXModelGetAttributeDictionary(filled.model, "about", &about), BX_RESULT_SUCCESS);
  SetNumber(about, "storeys", 2);
  EXPECT_EQ(BXEntityGetAttributeDictionary(BXFaceToEntity(filled.face), "survey", &filled.dictionary),
            BX_RESULT_SUCCESS);
  SetNumber(filled.dictionary, "checked", 1);
  BXAttributeDictionaryHandle late = nullptr;
  EXPECT_EQ(BXEntityGetAttributeDictionary(BXMaterialToEntity(filled.material), "supplier", &late), BX_RESULT_SUCCESS);
  return filled;
}
