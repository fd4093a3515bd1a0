// What a careless host gets when it gives one owner's object to another: a refusal with 6 that changes nothing, and
// no model, scene or loose object left naming what another one frees.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brixelon/camera.h"
#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "brixelon/curve.h"
#include "brixelon/drawing_element.h"
#include "brixelon/edge.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/geometry_input.h"
#include "brixelon/group.h"
#include "brixelon/layer.h"
#include "brixelon/material.h"
#include "brixelon/model.h"
#include "brixelon/scene.h"
#include "tests/bxapi/geometry_input_builder.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

struct Careless {
  std::string call;
  std::function<BXResult()> run;
};

BXModelHandle NewModel() {
  BXModelHandle model = nullptr;
  EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  return model;
}

BXEntitiesHandle EntitiesOf(BXModelHandle model) { return ValueOf<BXEntitiesHandle>(model, BXModelGetEntities); }

BXEntitiesHandle EntitiesOf(BXComponentDefinitionHandle definition) {
  return ValueOf<BXEntitiesHandle>(definition, BXComponentDefinitionGetEntities);
}

BXMaterialHandle MaterialOf(BXModelHandle model, const char* name) {
  BXMaterialHandle material = nullptr;
  EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMaterialSetName(material, name), BX_RESULT_SUCCESS);
  if (model) {
    EXPECT_EQ(BXModelAddMaterials(model, 1, &material), BX_RESULT_SUCCESS);
  }
  return material;
}

BXLayerHandle LayerOf(BXModelHandle model, const char* name) {
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerSetName(layer, name), BX_RESULT_SUCCESS);
  if (model) {
    EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
  }
  return layer;
}

BXFaceHandle LooseSquare(double x) {
  const BXPoint3d corners[] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  return face;
}

BXEdgeHandle LooseEdge() {
  const BXPoint3d start{0, 0, 5};
  const BXPoint3d end{1, 0, 5};
  BXEdgeHandle edge = nullptr;
  EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
  return edge;
}

BXDrawingElementHandle ElementOf(BXFaceHandle face) { return BXFaceToDrawingElement(face); }
BXDrawingElementHandle ElementOf(BXEdgeHandle edge) { return BXEdgeToDrawingElement(edge); }

uint32_t FaceCount(BXEntitiesHandle entities) { return ValueOf<uint32_t>(entities, BXEntitiesGetNumFaces); }

uint32_t DefinitionCount(BXModelHandle model) { return ValueOf<uint32_t>(model, BXModelGetNumComponentDefinitions); }

/// The name of the element's material and of its layer, as the element reads them now; "-" for none.
std::pair<std::string, std::string> PaintOf(BXDrawingElementHandle element) {
  BXMaterialHandle material = nullptr;
  BXLayerHandle layer = nullptr;
  return {BXDrawingElementGetMaterial(element, &material) == BX_RESULT_SUCCESS ? NameOf(material) : "-",
          BXDrawingElementGetLayer(element, &layer) == BX_RESULT_SUCCESS ? NameOf(layer) : "-"};
}

std::vector<std::string> LayerNames(BXModelHandle model) {
  std::vector<std::string> names;
  for (BXLayerHandle layer : ListOf<BXLayerHandle>(model, BXModelGetLayers)) names.push_back(NameOf(layer));
  return names;
}

/// What `read` finds in the model saved and read again.
template <typename Read>
std::vector<std::string> AfterReload(BXModelHandle model, Read read) {
  const std::string path = (TestFolder() / "reloaded.bxm").string();
  EXPECT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  EXPECT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS);
  std::vector<std::string> names = read(reloaded);
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
  return names;
}

/// The names of the front materials of the faces of the model saved and read again; "-" for a face without one.
std::vector<std::string> FrontMaterialsAfterReload(BXModelHandle model) {
  return AfterReload(model, [](BXModelHandle reloaded) {
    std::vector<std::string> names;
    for (BXFaceHandle face : ListOf<BXFaceHandle>(EntitiesOf(reloaded), BXEntitiesGetFaces)) {
      BXMaterialHandle material = nullptr;
      names.push_back(BXFaceGetFrontMaterial(face, &material) == BX_RESULT_SUCCESS ? NameOf(material) : "-");
    }
    return names;
  });
}

/// The names of the materials of the model saved and read again.
std::vector<std::string> MaterialNamesAfterReload(BXModelHandle model) {
  return AfterReload(model, [](BXModelHandle reloaded) {
    std::vector<std::string> names;
    for (BXMaterialHandle material : ListOf<BXMaterialHandle>(reloaded, BXModelGetMaterials)) {
      names.push_back(NameOf(material));
    }
    return names;
  });
}

// Two models of a face each, painted with a material of their own, beside a loose face and a loose edge.
class TwoModels : public testing::Test {
 protected:
  TwoModels() {
    a_ = NewModel();
    b_ = NewModel();
    a_material_ = MaterialOf(a_, "Marble");
    a_layer_ = LayerOf(a_, "Floors");
    PlacePainted(a_, a_material_);
    PlacePainted(b_, MaterialOf(b_, "Brick"));
  }
  ~TwoModels() override {
    if (a_) {
      EXPECT_EQ(BXModelRelease(&a_), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXModelRelease(&b_), BX_RESULT_SUCCESS);
  }

  static void PlacePainted(BXModelHandle model, BXMaterialHandle material) {
    BXFaceHandle face = LooseSquare(0);
    ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(model), 1, &face), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXFaceSetFrontMaterial(face, material), BX_RESULT_SUCCESS);
  }

  BXModelHandle a_ = nullptr;
  BXModelHandle b_ = nullptr;
  BXMaterialHandle a_material_ = nullptr;
  BXLayerHandle a_layer_ = nullptr;
};

// A loose element that took a model's material or layer would keep it after that model freed it, and would carry it
// unadopted into another model.
TEST_F(TwoModels, ALooseElementIsGivenNothingOfAModel) {
  BXFaceHandle face = LooseSquare(3);
  BXEdgeHandle edge = LooseEdge();
  const BXFaceHandle b_face = ListOf<BXFaceHandle>(EntitiesOf(b_), BXEntitiesGetFaces).at(0);
  const std::vector<Careless> calls = {
      {"SetMaterial(loose face)", [&] { return BXDrawingElementSetMaterial(ElementOf(face), a_material_); }},
      {"SetFrontMaterial(loose face)", [&] { return BXFaceSetFrontMaterial(face, a_material_); }},
      {"SetBackMaterial(loose face)", [&] { return BXFaceSetBackMaterial(face, a_material_); }},
      {"SetLayer(loose face)", [&] { return BXDrawingElementSetLayer(ElementOf(face), a_layer_); }},
      {"SetMaterial(loose edge)", [&] { return BXDrawingElementSetMaterial(ElementOf(edge), a_material_); }},
      {"SetLayer(loose edge)", [&] { return BXDrawingElementSetLayer(ElementOf(edge), a_layer_); }},
      {"SetFrontMaterial(face of B)", [&] { return BXFaceSetFrontMaterial(b_face, a_material_); }},
  };
  for (const Careless& call : calls) EXPECT_EQ(call.run(), BX_RESULT_FAILED) << call.call;

  BXMaterialHandle material = nullptr;
  EXPECT_EQ(BXDrawingElementGetMaterial(ElementOf(face), &material), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXFaceGetBackMaterial(face, &material), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXDrawingElementGetMaterial(ElementOf(edge), &material), BX_RESULT_NO_VALUE);
  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(b_), 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddEdges(EntitiesOf(b_), 1, &edge), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&a_), BX_RESULT_SUCCESS);
  EXPECT_EQ(FrontMaterialsAfterReload(b_), (std::vector<std::string>{"Brick", "-"}));
}

// A material of the caller's that two loose faces share joins the model of the first to be placed; the second may
// then join that model only, or it would keep a material that the first model frees.
TEST_F(TwoModels, AnElementThatSharesAModelsMaterialIsRefusedByEveryOtherList) {
  BXMaterialHandle shared = MaterialOf(nullptr, "Slate");
  BXFaceHandle first = LooseSquare(3);
  BXFaceHandle second = LooseSquare(5);
  BXEdgeHandle edge = LooseEdge();
  for (BXDrawingElementHandle element : {ElementOf(first), ElementOf(second), ElementOf(edge)}) {
    ASSERT_EQ(BXDrawingElementSetMaterial(element, shared), BX_RESULT_SUCCESS);
  }
  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(a_), 1, &first), BX_RESULT_SUCCESS);

  BXComponentDefinitionHandle loose = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
  const BXFaceHandle both[] = {LooseSquare(7), second};
  const std::vector<Careless> calls = {
      {"AddFaces(B)", [&] { return BXEntitiesAddFaces(EntitiesOf(b_), 2, both); }},
      {"AddEdges(B)", [&] { return BXEntitiesAddEdges(EntitiesOf(b_), 1, &edge); }},
      {"AddFaces(loose definition)", [&] { return BXEntitiesAddFaces(EntitiesOf(loose), 2, both); }},
  };
  for (const Careless& call : calls) EXPECT_EQ(call.run(), BX_RESULT_FAILED) << call.call;
  EXPECT_EQ(FaceCount(EntitiesOf(b_)), 1u) << "a refused call adds none of its elements";
  EXPECT_EQ(FaceCount(EntitiesOf(loose)), 0u);

  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(a_), 1, &second), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&a_), BX_RESULT_SUCCESS);
  BXFaceHandle unplaced = both[0];
  EXPECT_EQ(BXFaceRelease(&unplaced), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentDefinitionRelease(&loose), BX_RESULT_SUCCESS);
  EXPECT_EQ(FrontMaterialsAfterReload(b_), std::vector<std::string>{"Brick"});
}

// A definition of no model may be painted with a model's materials and layers, but then joins that model alone: in
// another it would keep what the first model frees.
TEST_F(TwoModels, ADefinitionFilledWithAModelsMaterialJoinsNoOtherModel) {
  BXComponentDefinitionHandle loose = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
  for (bool layer : {false, true}) {
    Input input;
    AddPaintedTriangle(input, layer ? a_layer_ : nullptr, layer ? nullptr : a_material_);
    EXPECT_EQ(BXEntitiesFill(EntitiesOf(b_), input.handle(), false), BX_RESULT_FAILED);
    EXPECT_EQ(BXEntitiesFill(EntitiesOf(loose), input.handle(), false), BX_RESULT_SUCCESS);
  }
  EXPECT_EQ(FaceCount(EntitiesOf(b_)), 1u) << "a refused fill makes nothing";

  BXComponentInstanceHandle instance = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(loose, &instance), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddInstance(EntitiesOf(b_), instance, nullptr), BX_RESULT_FAILED);
  EXPECT_EQ(BXModelAddComponentDefinitions(b_, 1, &loose), BX_RESULT_FAILED);
  EXPECT_EQ(DefinitionCount(b_), 0u);
  ASSERT_EQ(BXEntitiesAddInstance(EntitiesOf(a_), instance, nullptr), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&a_), BX_RESULT_SUCCESS);
  EXPECT_EQ(FrontMaterialsAfterReload(b_), std::vector<std::string>{"Brick"});
}

// Placing an instance of a model's definition into a loose definition would list that definition twice: whichever
// owner ends first would free it under the other.
TEST_F(TwoModels, AnInstanceOfAModelIsNotPlacedInALooseDefinitionAndTheRefusalChangesNothing) {
  BXComponentDefinitionHandle door = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&door), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(a_, 1, &door), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle placed = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(door, &placed), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(EntitiesOf(a_), placed, nullptr), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle unplaced = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(door, &unplaced), BX_RESULT_SUCCESS);

  BXComponentDefinitionHandle loose = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
  const std::vector<Careless> calls = {
      {"placed instance", [&] { return BXEntitiesAddInstance(EntitiesOf(loose), placed, nullptr); }},
      {"unplaced instance", [&] { return BXEntitiesAddInstance(EntitiesOf(loose), unplaced, nullptr); }},
      {"unplaced instance into B", [&] { return BXEntitiesAddInstance(EntitiesOf(b_), unplaced, nullptr); }},
      {"A's definition to B", [&] { return BXModelAddComponentDefinitions(b_, 1, &door); }},
  };
  for (const Careless& call : calls) EXPECT_EQ(call.run(), BX_RESULT_FAILED) << call.call;
  EXPECT_EQ(DefinitionCount(b_), 0u);

  BXComponentInstanceHandle of_loose = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(loose, &of_loose), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(EntitiesOf(b_), of_loose, nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(DefinitionCount(b_), 1u) << "the loose definition came alone";
  EXPECT_EQ(BXComponentInstanceRelease(&unplaced), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&a_), BX_RESULT_SUCCESS);
  EXPECT_EQ(FrontMaterialsAfterReload(b_), std::vector<std::string>{"Brick"});
}

// Only a camera of the caller's is freed: one that a model or a scene holds goes with its owner.
TEST_F(TwoModels, OnlyTheCallersOwnCameraIsTakenOverOrReleased) {
  BXSceneHandle scene = nullptr;
  ASSERT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddScenes(a_, 1, &scene), BX_RESULT_SUCCESS);
  const BXCameraHandle of_scene = ValueOf<BXCameraHandle>(scene, BXSceneGetCamera);
  const BXCameraHandle of_a = ValueOf<BXCameraHandle>(a_, BXModelGetCamera);
  const BXCameraHandle of_b = ValueOf<BXCameraHandle>(b_, BXModelGetCamera);
  for (BXCameraHandle held : {of_scene, of_a, of_b}) {
    BXCameraHandle given = held;
    if (held != of_b) {
      EXPECT_EQ(BXModelSetCamera(b_, &given), BX_RESULT_FAILED);
    }
    EXPECT_EQ(given, held) << "a refused camera is not handed over";
    EXPECT_EQ(BXCameraRelease(&given), BX_RESULT_FAILED);
    EXPECT_EQ(given, held);
  }

  BXCameraHandle own = nullptr;
  ASSERT_EQ(BXCameraCreate(&own), BX_RESULT_SUCCESS);
  const BXPoint3d eye{10, 20, 30};
  const BXPoint3d target{0, 0, 0};
  const BXVector3d up{0, 0, 1};
  ASSERT_EQ(BXCameraSetOrientation(own, &eye, &target, &up), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetCamera(scene, own), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelSetCamera(b_, &own), BX_RESULT_SUCCESS);
  EXPECT_EQ(own, nullptr);
  BXPoint3d read_eye{};
  BXPoint3d read_target{};
  BXVector3d read_up{};
  ASSERT_EQ(BXCameraGetOrientation(of_b, &read_eye, &read_target, &read_up), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_eye.y, 20);
  ASSERT_EQ(BXCameraGetOrientation(of_scene, &read_eye, &read_target, &read_up), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_eye.z, 30);
  EXPECT_EQ(FrontMaterialsAfterReload(a_), std::vector<std::string>{"Marble"});
}

// No layer manager moves the elements of a layer of the caller's: one that an element is on is not freed.
TEST_F(TwoModels, ALayerThatALooseElementIsOnIsNotReleased) {
  BXLayerHandle layer = LayerOf(nullptr, "Roofs");
  BXFaceHandle face = LooseSquare(3);
  ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(face), layer), BX_RESULT_SUCCESS);
  BXLayerHandle released = layer;
  EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_FAILED);
  EXPECT_EQ(released, layer);
  EXPECT_EQ(ValueOf<BXLayerHandle>(ElementOf(face), BXDrawingElementGetLayer), layer);

  // In a model the layer is the model's, and its release moves the face onto the default layer.
  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(b_), 1, &face), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_SUCCESS);
  EXPECT_EQ(ValueOf<BXLayerHandle>(ElementOf(face), BXDrawingElementGetLayer),
            ValueOf<BXLayerHandle>(b_, BXModelGetDefaultLayer));

  // A layer of the caller's given to an element of a model joins that model's layers.
  BXLayerHandle given = LayerOf(nullptr, "Walls");
  const uint32_t layers = ValueOf<uint32_t>(b_, BXModelGetNumLayers);
  ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(face), given), BX_RESULT_SUCCESS);
  EXPECT_EQ(ValueOf<uint32_t>(b_, BXModelGetNumLayers), layers + 1);
  EXPECT_EQ(BXLayerRelease(&given), BX_RESULT_SUCCESS);
  EXPECT_EQ(FrontMaterialsAfterReload(b_), (std::vector<std::string>{"Brick", "-"}));
}

// An instance that was made and never placed is the caller's: the release of its definition's model leaves it whole,
// without a definition, so that either order of release is safe.
TEST(UnplacedInstance, OutlivesItsModelWithoutADefinitionInEitherOrderOfRelease) {
  for (bool model_first : {true, false}) {
    SCOPED_TRACE(model_first ? "model first" : "instance first");
    BXModelHandle model = NewModel();
    BXComponentDefinitionHandle door = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreate(&door), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &door), BX_RESULT_SUCCESS);
    BXComponentInstanceHandle instance = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreateInstance(door, &instance), BX_RESULT_SUCCESS);
    if (model_first) {
      ASSERT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
      BXComponentDefinitionHandle definition = door;
      EXPECT_EQ(BXComponentInstanceGetDefinition(instance, &definition), BX_RESULT_SUCCESS);
      EXPECT_EQ(definition, nullptr);
      BXModelHandle other = NewModel();
      EXPECT_EQ(BXEntitiesAddInstance(EntitiesOf(other), instance, nullptr), BX_RESULT_FAILED);
      EXPECT_EQ(BXComponentInstanceSaveAs(instance, (TestFolder() / "door.bxm").c_str()), BX_RESULT_FAILED);
      EXPECT_EQ(BXModelRelease(&other), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
    if (model) {
      EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
    }
  }
}

// A material and a layer of the caller's that two loose faces share join the model of the first to be placed. The
// model's release leaves them to the face outside it, which keeps them until it is released or placed elsewhere; the
// release of the layer while the model lives moves that face to the default layer, as it does the model's own faces.
TEST(SharedByLooseFaces, WhatJoinedAModelStaysWithTheFaceOutsideItInEveryOrder) {
  enum class Then { kReleaseModelThenFace, kReleaseModelThenPlaceFace, kReleaseFaceThenModel, kReleaseLayer };
  for (const Then then : {Then::kReleaseModelThenFace, Then::kReleaseModelThenPlaceFace, Then::kReleaseFaceThenModel,
                          Then::kReleaseLayer}) {
    SCOPED_TRACE(static_cast<int>(then));
    BXModelHandle a = NewModel();
    BXModelHandle b = NewModel();
    BXMaterialHandle slate = MaterialOf(nullptr, "Slate");
    BXLayerHandle roofs = LayerOf(nullptr, "Roofs");
    BXFaceHandle placed = LooseSquare(0);
    BXFaceHandle loose = LooseSquare(3);
    for (BXFaceHandle face : {placed, loose}) {
      ASSERT_EQ(BXDrawingElementSetMaterial(ElementOf(face), slate), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(face), roofs), BX_RESULT_SUCCESS);
    }
    ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(a), 1, &placed), BX_RESULT_SUCCESS);
    ASSERT_EQ(LayerNames(a), (std::vector<std::string>{"Layer0", "Roofs"}));

    switch (then) {
      case Then::kReleaseModelThenFace:
        ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
        EXPECT_EQ(PaintOf(ElementOf(loose)), std::make_pair(std::string("Slate"), std::string("Roofs")));
        EXPECT_EQ(BXFaceRelease(&loose), BX_RESULT_SUCCESS);
        break;
      case Then::kReleaseModelThenPlaceFace:
        ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
        ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(b), 1, &loose), BX_RESULT_SUCCESS);
        EXPECT_EQ(LayerNames(b), (std::vector<std::string>{"Layer0", "Roofs"}));
        EXPECT_EQ(FrontMaterialsAfterReload(b), std::vector<std::string>{"Slate"});
        break;
      case Then::kReleaseFaceThenModel:
        EXPECT_EQ(BXFaceRelease(&loose), BX_RESULT_SUCCESS);
        EXPECT_EQ(FrontMaterialsAfterReload(a), std::vector<std::string>{"Slate"});
        ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
        break;
      case Then::kReleaseLayer:
        ASSERT_EQ(BXLayerRelease(&roofs), BX_RESULT_SUCCESS);
        for (BXFaceHandle face : {placed, loose}) {
          EXPECT_NE(PaintOf(ElementOf(face)).second, "Roofs");
        }
        ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXFaceRelease(&loose), BX_RESULT_SUCCESS);
        break;
    }
    if (a) {
      EXPECT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
  }
}

// A layer of the caller's that a loose face shares with a face placed in a definition of no model is that
// definition's. When the definition joins a model, the model takes a copy for the definition's face, if one is still
// on the layer, and moves that face alone: the loose face keeps the layer, which is left to it and comes along into
// the model that the loose face joins then.
TEST(SharedByLooseFaces, ALayerOfADefinitionThatJoinsAModelStaysWithTheFaceOutsideIt) {
  for (const bool inside_released : {false, true}) {
    SCOPED_TRACE(inside_released ? "inside face released" : "inside face kept");
    BXModelHandle a = NewModel();
    BXModelHandle b = NewModel();
    BXLayerHandle roofs = LayerOf(nullptr, "Roofs");
    BXFaceHandle inside = LooseSquare(0);
    BXFaceHandle loose = LooseSquare(3);
    for (BXFaceHandle face : {inside, loose}) {
      ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(face), roofs), BX_RESULT_SUCCESS);
    }
    BXComponentDefinitionHandle definition = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(definition), 1, &inside), BX_RESULT_SUCCESS);
    if (inside_released) {
      ASSERT_EQ(BXFaceRelease(&inside), BX_RESULT_SUCCESS);
    }
    ASSERT_EQ(BXModelAddComponentDefinitions(a, 1, &definition), BX_RESULT_SUCCESS);

    EXPECT_EQ(ValueOf<BXLayerHandle>(ElementOf(loose), BXDrawingElementGetLayer), roofs);
    const std::vector<std::string> copied =
        inside_released ? std::vector<std::string>{"Layer0"} : std::vector<std::string>{"Layer0", "Roofs"};
    EXPECT_EQ(LayerNames(a), copied);
    ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(b), 1, &loose), BX_RESULT_SUCCESS);
    EXPECT_EQ(LayerNames(b), (std::vector<std::string>{"Layer0", "Roofs"}));
    ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
    EXPECT_EQ(ValueOf<BXLayerHandle>(ElementOf(loose), BXDrawingElementGetLayer), roofs);
    EXPECT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
  }
}

// Two definitions of no model filled with a model's layer: the model's release gives the layer to the first, and
// when that one joins another model the second keeps a layer, the joined model's copy, through every release.
TEST(FilledDefinition, TwoThatShareAReleasedModelsLayerKeepItWhenOneJoinsAModel) {
  BXModelHandle a = NewModel();
  BXModelHandle b = NewModel();
  BXLayerHandle floors = LayerOf(a, "Floors");
  BXComponentDefinitionHandle first = nullptr;
  BXComponentDefinitionHandle second = nullptr;
  for (BXComponentDefinitionHandle* definition : {&first, &second}) {
    ASSERT_EQ(BXComponentDefinitionCreate(definition), BX_RESULT_SUCCESS);
    Input input;
    AddPaintedTriangle(input, floors, nullptr);
    ASSERT_EQ(BXEntitiesFill(EntitiesOf(*definition), input.handle(), false), BX_RESULT_SUCCESS);
  }
  const BXFaceHandle filled = ListOf<BXFaceHandle>(EntitiesOf(second), BXEntitiesGetFaces).at(0);
  ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(b, 1, &first), BX_RESULT_SUCCESS);
  EXPECT_EQ(PaintOf(ElementOf(filled)).second, "Floors");
  EXPECT_EQ(LayerNames(b), (std::vector<std::string>{"Layer0", "Floors"}));
  ASSERT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
  EXPECT_EQ(PaintOf(ElementOf(filled)).second, "Floors");
  EXPECT_EQ(BXComponentDefinitionRelease(&second), BX_RESULT_SUCCESS);
}

// A definition of no model filled with a model's material and layer keeps them when that model is released first,
// and may then be placed in another model; released first, it leaves the model as it was.
TEST(FilledDefinition, KeepsTheMaterialAndLayerOfAReleasedModelInEitherOrder) {
  for (const bool model_first : {true, false}) {
    SCOPED_TRACE(model_first ? "model first" : "definition first");
    BXModelHandle a = NewModel();
    BXModelHandle b = NewModel();
    BXMaterialHandle marble = MaterialOf(a, "Marble");
    BXLayerHandle floors = LayerOf(a, "Floors");
    BXComponentDefinitionHandle loose = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
    Input input;
    AddPaintedTriangle(input, floors, marble);
    ASSERT_EQ(BXEntitiesFill(EntitiesOf(loose), input.handle(), false), BX_RESULT_SUCCESS);
    const BXFaceHandle filled = ListOf<BXFaceHandle>(EntitiesOf(loose), BXEntitiesGetFaces).at(0);

    if (model_first) {
      ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
      EXPECT_EQ(PaintOf(ElementOf(filled)), std::make_pair(std::string("Marble"), std::string("Floors")));
      BXComponentInstanceHandle instance = nullptr;
      ASSERT_EQ(BXComponentDefinitionCreateInstance(loose, &instance), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXEntitiesAddInstance(EntitiesOf(b), instance, nullptr), BX_RESULT_SUCCESS);
      EXPECT_EQ(PaintOf(ElementOf(filled)).first, "Marble");
      EXPECT_EQ(MaterialNamesAfterReload(b), std::vector<std::string>{"Marble"});
    } else {
      EXPECT_EQ(BXComponentDefinitionRelease(&loose), BX_RESULT_SUCCESS);
      EXPECT_EQ(NameOf(marble), "Marble");
      EXPECT_EQ(LayerNames(a), (std::vector<std::string>{"Layer0", "Floors"}));
      ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
  }
}

// A material of the caller's that a face or an edge placed in a definition of no model is painted with stays the
// caller's: the definition's release leaves it, readable, to the caller, who then releases it.
TEST(LooseDefinition, LeavesTheCallersMaterialOfItsFacesAndEdgesToTheCaller) {
  for (const bool face_first : {true, false}) {
    SCOPED_TRACE(face_first ? "face" : "edge");
    BXMaterialHandle paint = MaterialOf(nullptr, "Ochre");
    BXComponentDefinitionHandle loose = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
    if (face_first) {
      BXFaceHandle face = LooseSquare(0);
      ASSERT_EQ(BXDrawingElementSetMaterial(ElementOf(face), paint), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(loose), 1, &face), BX_RESULT_SUCCESS);
    } else {
      BXEdgeHandle edge = LooseEdge();
      ASSERT_EQ(BXDrawingElementSetMaterial(ElementOf(edge), paint), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXEntitiesAddEdges(EntitiesOf(loose), 1, &edge), BX_RESULT_SUCCESS);
    }
    ASSERT_EQ(BXComponentDefinitionRelease(&loose), BX_RESULT_SUCCESS);
    EXPECT_EQ(NameOf(paint), "Ochre");
    EXPECT_EQ(BXMaterialRelease(&paint), BX_RESULT_SUCCESS);
  }
}

// A layer's colour may paint an element of its model. A file holds it as a copy beside the layer's record; read
// back, the elements are painted with the layer's own colour again, which the layer keeps while it paints, and the
// model counts as many materials as before, in every version that a save writes.
TEST(LayerColour, PaintsTheElementsOfTheReloadedModelAndHoldsItsLayer) {
  for (uint32_t version = BX_MODEL_VERSION_3; version <= BX_MODEL_VERSION_16; ++version) {
    SCOPED_TRACE(version);
    BXModelHandle model = NewModel();
    BXLayerHandle walls = LayerOf(model, "Walls");
    BXFaceHandle face = LooseSquare(0);
    BXEdgeHandle edge = LooseEdge();
    ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(model), 1, &face), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesAddEdges(EntitiesOf(model), 1, &edge), BX_RESULT_SUCCESS);
    const BXMaterialHandle colour = ValueOf<BXMaterialHandle>(walls, BXLayerGetMaterial);
    ASSERT_EQ(BXFaceSetFrontMaterial(face, colour), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXFaceSetBackMaterial(face, colour), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXDrawingElementSetMaterial(ElementOf(edge), colour), BX_RESULT_SUCCESS);
    BXModelStatistics saved{};
    ASSERT_EQ(BXModelGetStatistics(model, &saved), BX_RESULT_SUCCESS);
    const std::string path = (TestFolder() / "colours.bxm").string();
    ASSERT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);

    ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
    BXModelStatistics read{};
    ASSERT_EQ(BXModelGetStatistics(model, &read), BX_RESULT_SUCCESS);
    EXPECT_EQ(read.materials, saved.materials);
    EXPECT_EQ(read.layers, saved.layers);
    BXLayerHandle layer = nullptr;
    for (BXLayerHandle listed : ListOf<BXLayerHandle>(model, BXModelGetLayers)) {
      if (NameOf(listed) == "Walls") layer = listed;
    }
    ASSERT_NE(layer, nullptr);
    const BXMaterialHandle own = ValueOf<BXMaterialHandle>(layer, BXLayerGetMaterial);
    face = ListOf<BXFaceHandle>(EntitiesOf(model), BXEntitiesGetFaces).at(0);
    edge = ListOf<BXEdgeHandle>(EntitiesOf(model), [](BXEntitiesHandle list, uint32_t room, BXEdgeHandle* edges,
                                                      uint32_t* count) {
             return BXEntitiesGetEdges(list, /*standalone_only=*/true, room, edges, count);
           }).at(0);
    EXPECT_EQ(ValueOf<BXMaterialHandle>(face, BXFaceGetFrontMaterial), own);
    EXPECT_EQ(ValueOf<BXMaterialHandle>(face, BXFaceGetBackMaterial), own);
    EXPECT_EQ(ValueOf<BXMaterialHandle>(ElementOf(edge), BXDrawingElementGetMaterial), own);

    // The layer stays while its colour paints an element, and goes with it once none is painted with it.
    BXLayerHandle released = layer;
    EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_FAILED);
    ASSERT_EQ(BXFaceSetFrontMaterial(face, nullptr), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXFaceSetBackMaterial(face, nullptr), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_FAILED);
    ASSERT_EQ(BXDrawingElementSetMaterial(ElementOf(edge), nullptr), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }
}

// The colour material that a loose edge, or an edge of a loose face, made for itself, and the colour of a loose layer,
// belong to their holder and end with it: a model that took one would free it under the holder, or the holder under
// the model. Each gift is refused and changes nothing, and the holder and the model then end in either order.
TEST(HeldMaterial, WhatALooseObjectHoldsForItselfIsGivenToNoModel) {
  enum class Holder { kLooseEdge, kEdgeOfLooseFace, kLooseLayer };
  const BXColor red{200, 10, 10, 255};
  for (const Holder holder : {Holder::kLooseEdge, Holder::kEdgeOfLooseFace, Holder::kLooseLayer}) {
    for (const bool model_first : {true, false}) {
      SCOPED_TRACE(static_cast<int>(holder) * 2 + (model_first ? 0 : 1));
      BXModelHandle a = NewModel();
      BXFaceHandle placed = LooseSquare(0);
      ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(a), 1, &placed), BX_RESULT_SUCCESS);
      BXEdgeHandle edge = nullptr;
      BXFaceHandle face = nullptr;
      BXLayerHandle layer = nullptr;
      BXMaterialHandle colour = nullptr;
      if (holder == Holder::kLooseLayer) {
        layer = LayerOf(nullptr, "Roofs");
        colour = ValueOf<BXMaterialHandle>(layer, BXLayerGetMaterial);
      } else {
        if (holder == Holder::kLooseEdge) {
          edge = LooseEdge();
        } else {
          face = LooseSquare(3);
          edge = ListOf<BXEdgeHandle>(face, BXFaceGetEdges).at(0);
        }
        ASSERT_EQ(BXEdgeSetColor(edge, &red), BX_RESULT_SUCCESS);
        colour = ValueOf<BXMaterialHandle>(ElementOf(edge), BXDrawingElementGetMaterial);
      }
      const uint32_t materials = ValueOf<uint32_t>(a, BXModelGetNumMaterials);
      const std::vector<Careless> gifts = {
          {"AddMaterials", [&] { return BXModelAddMaterials(a, 1, &colour); }},
          {"SetFrontMaterial", [&] { return BXFaceSetFrontMaterial(placed, colour); }},
          {"SetBackMaterial", [&] { return BXFaceSetBackMaterial(placed, colour); }},
          {"SetMaterial", [&] { return BXDrawingElementSetMaterial(ElementOf(placed), colour); }},
      };
      for (const Careless& gift : gifts) EXPECT_EQ(gift.run(), BX_RESULT_FAILED) << gift.call;
      EXPECT_EQ(ValueOf<uint32_t>(a, BXModelGetNumMaterials), materials);
      BXMaterialHandle material = nullptr;
      EXPECT_EQ(BXFaceGetFrontMaterial(placed, &material), BX_RESULT_NO_VALUE);
      EXPECT_EQ(BXFaceGetBackMaterial(placed, &material), BX_RESULT_NO_VALUE);

      const auto release_holder = [&] {
        if (layer) {
          EXPECT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
        } else if (face) {
          EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
        } else {
          EXPECT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
        }
      };
      if (model_first) {
        ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
        TextOutput name;
        EXPECT_EQ(BXMaterialGetName(colour, name.get()), BX_RESULT_SUCCESS);
        release_holder();
      } else {
        release_holder();
        EXPECT_EQ(FrontMaterialsAfterReload(a), std::vector<std::string>{"-"});
        ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
      }
    }
  }
}

// A loose layer's colour goes where the layer goes. It paints no element of a model while the layer is loose, nor of
// another model than the one the layer joined, whose release then frees it; a loose face on the layer, painted with
// its colour, brings both into the model it joins, as a loose edge brings the colour that it made for itself.
TEST(HeldMaterial, ALooseLayersColourGoesWhereTheLayerGoes) {
  BXModelHandle a = NewModel();
  BXModelHandle b = NewModel();
  BXFaceHandle placed = LooseSquare(0);
  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(a), 1, &placed), BX_RESULT_SUCCESS);
  BXLayerHandle roofs = LayerOf(nullptr, "Roofs");
  const BXMaterialHandle roofs_colour = ValueOf<BXMaterialHandle>(roofs, BXLayerGetMaterial);
  EXPECT_EQ(BXFaceSetFrontMaterial(placed, roofs_colour), BX_RESULT_FAILED);
  ASSERT_EQ(BXModelAddLayers(b, 1, &roofs), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceSetFrontMaterial(placed, roofs_colour), BX_RESULT_FAILED);
  ASSERT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
  EXPECT_EQ(FrontMaterialsAfterReload(a), std::vector<std::string>{"-"});

  BXLayerHandle walls = LayerOf(nullptr, "Walls");
  BXFaceHandle face = LooseSquare(3);
  ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(face), walls), BX_RESULT_SUCCESS);
  const BXMaterialHandle walls_colour = ValueOf<BXMaterialHandle>(walls, BXLayerGetMaterial);
  ASSERT_EQ(BXFaceSetFrontMaterial(face, walls_colour), BX_RESULT_SUCCESS);
  BXEdgeHandle edge = LooseEdge();
  const BXColor red{200, 10, 10, 255};
  ASSERT_EQ(BXEdgeSetColor(edge, &red), BX_RESULT_SUCCESS);
  const uint32_t materials = ValueOf<uint32_t>(a, BXModelGetNumMaterials);
  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(a), 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddEdges(EntitiesOf(a), 1, &edge), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerNames(a), (std::vector<std::string>{"Layer0", "Walls"}));
  EXPECT_EQ(ValueOf<uint32_t>(a, BXModelGetNumMaterials), materials + 1) << "the edge's colour, not the layer's";
  EXPECT_EQ(FrontMaterialsAfterReload(a), (std::vector<std::string>{"-", NameOf(walls_colour)}));
  EXPECT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
}

/// A loose square whose first two edges form one curve.
BXFaceHandle LooseSquareWithCurve(double x) {
  const BXPoint3d corners[] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
  BXLoopInputHandle loop = Input::Loop({0, 1, 2, 3});
  EXPECT_EQ(BXLoopInputAddCurve(loop, 0, 1), BX_RESULT_SUCCESS);
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreate(&face, corners, &loop), BX_RESULT_SUCCESS);
  return face;
}

std::vector<BXEdgeHandle> EdgesOf(BXFaceHandle face) {
  BXEdgeHandle edges[8] = {};
  uint32_t count = 0;
  EXPECT_EQ(BXFaceGetEdges(face, 8, edges, &count), BX_RESULT_SUCCESS);
  return {edges, edges + count};
}

uint32_t EdgeCount(BXEntitiesHandle entities) {
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetNumEdges(entities, /*standalone_only=*/false, &count), BX_RESULT_SUCCESS);
  return count;
}

// The edges of a face are the face's, through its loops, in a list or not: they go where the face goes, and no list
// takes them by themselves, or the face would end with one owner and its edges with another.
TEST_F(TwoModels, TheEdgesOfAFaceJoinAListOnlyWithTheirFace) {
  BXFaceHandle plain = LooseSquare(3);
  BXFaceHandle curved = LooseSquareWithCurve(5);
  const std::vector<BXEdgeHandle> plain_edges = EdgesOf(plain);
  const std::vector<BXEdgeHandle> curved_edges = EdgesOf(curved);
  const BXCurveHandle curve = ValueOf<BXCurveHandle>(curved_edges.at(0), BXEdgeGetCurve);
  BXComponentDefinitionHandle loose = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
  const uint32_t edges_of_a = EdgeCount(EntitiesOf(a_));

  const auto refused = [&](const char* when) {
    const std::vector<Careless> calls = {
        {"AddEdges(A)", [&] { return BXEntitiesAddEdges(EntitiesOf(a_), 4, plain_edges.data()); }},
        {"AddEdges(A), one edge", [&] { return BXEntitiesAddEdges(EntitiesOf(a_), 1, &curved_edges.back()); }},
        {"AddEdges(loose definition)", [&] { return BXEntitiesAddEdges(EntitiesOf(loose), 4, plain_edges.data()); }},
        {"AddCurves(A)", [&] { return BXEntitiesAddCurves(EntitiesOf(a_), 1, &curve); }},
    };
    for (const Careless& call : calls) EXPECT_EQ(call.run(), BX_RESULT_FAILED) << call.call << ", " << when;
    EXPECT_EQ(EdgeCount(EntitiesOf(a_)), edges_of_a) << when;
    EXPECT_EQ(EdgeCount(EntitiesOf(loose)), 0u) << when;
  };
  refused("the faces loose");
  const BXFaceHandle faces[] = {plain, curved};
  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(b_), 2, faces), BX_RESULT_SUCCESS);
  refused("the faces in B");
  EXPECT_EQ(EdgeCount(EntitiesOf(b_)), 12u);

  EXPECT_EQ(BXComponentDefinitionRelease(&loose), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&a_), BX_RESULT_SUCCESS);
  EXPECT_EQ(FrontMaterialsAfterReload(b_), (std::vector<std::string>{"Brick", "-", "-"}));
}

// A group's definition goes with the group: listed alone by one model, it would be erased there while the group
// placed it elsewhere.
TEST_F(TwoModels, AGroupsDefinitionJoinsAModelOnlyWithItsGroup) {
  BXGroupHandle group = nullptr;
  ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  BXFaceHandle face = LooseSquare(3);
  ASSERT_EQ(BXEntitiesAddFaces(ValueOf<BXEntitiesHandle>(group, BXGroupGetEntities), 1, &face), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle definition = ValueOf<BXComponentDefinitionHandle>(group, BXGroupGetDefinition);
  const BXComponentDefinitionHandle with_another[] = {nullptr, definition};
  BXComponentDefinitionHandle other = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&other), BX_RESULT_SUCCESS);
  const BXComponentDefinitionHandle mixed[] = {other, definition};

  EXPECT_EQ(BXModelAddComponentDefinitions(a_, 2, with_another), BX_RESULT_FAILED) << "the group loose";
  EXPECT_EQ(BXModelAddComponentDefinitions(a_, 2, mixed), BX_RESULT_FAILED) << "with a definition of the caller's";
  EXPECT_EQ(DefinitionCount(a_), 0u) << "a refused call adds none of the definitions";
  EXPECT_EQ(ValueOf<uint32_t>(a_, BXModelGetNumGroupDefinitions), 0u);

  ASSERT_EQ(BXEntitiesAddGroup(EntitiesOf(b_), group), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddComponentDefinitions(b_, 1, &definition), BX_RESULT_SUCCESS) << "held by B already";
  EXPECT_EQ(BXModelAddComponentDefinitions(a_, 1, &definition), BX_RESULT_FAILED) << "the group in B";
  EXPECT_EQ(ValueOf<uint32_t>(b_, BXModelGetNumGroupDefinitions), 1u);
  EXPECT_EQ(ValueOf<uint32_t>(a_, BXModelGetNumGroupDefinitions), 0u);

  ASSERT_EQ(BXModelAddComponentDefinitions(a_, 1, &other), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&a_), BX_RESULT_SUCCESS);
  EXPECT_EQ(AfterReload(
                b_,
                [](BXModelHandle reloaded) {
                  std::vector<std::string> counts;
                  for (BXGroupHandle placed : ListOf<BXGroupHandle>(EntitiesOf(reloaded), BXEntitiesGetGroups)) {
                    counts.push_back(std::to_string(FaceCount(ValueOf<BXEntitiesHandle>(placed, BXGroupGetEntities))));
                  }
                  return counts;
                }),
            std::vector<std::string>{"1"});
}

// What several holders share: a caller's layer with its colour, or a caller's material, used at once by loose
// elements, groups and instances, definitions of no model and elements placed in models. Each case runs with undo
// recording on, as for a host that never calls BXInitialize, and off.
class SharedHolders : public testing::TestWithParam<bool> {
 protected:
  SharedHolders() {
    if (!GetParam()) BXInitialize();
  }
  ~SharedHolders() override {
    if (!GetParam()) BXTerminate();
  }
};

INSTANTIATE_TEST_SUITE_P(Recording, SharedHolders, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

BXGroupHandle LooseGroup() {
  BXGroupHandle group = nullptr;
  EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  return group;
}

BXDrawingElementHandle ElementOf(BXGroupHandle group) { return BXGroupToDrawingElement(group); }
BXDrawingElementHandle ElementOf(BXComponentInstanceHandle instance) {
  return BXComponentInstanceToDrawingElement(instance);
}

BXEntitiesHandle EntitiesOf(BXGroupHandle group) { return ValueOf<BXEntitiesHandle>(group, BXGroupGetEntities); }

void ReleaseGroup(BXGroupHandle& group) {
  BXComponentInstanceHandle instance = BXGroupToComponentInstance(group);
  EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
  group = nullptr;
}

void FillTriangle(BXEntitiesHandle entities, BXLayerHandle layer, BXMaterialHandle material) {
  Input input;
  AddPaintedTriangle(input, layer, material);
  ASSERT_EQ(BXEntitiesFill(entities, input.handle(), false), BX_RESULT_SUCCESS);
}

BXFaceHandle FirstFaceOf(BXEntitiesHandle entities) { return ListOf<BXFaceHandle>(entities, BXEntitiesGetFaces).at(0); }

// A loose group on a layer of the caller's, or painted with its colour, keeps both when a definition filled with a
// face on that layer joins a model, by either path: the model takes a copy for the definition's face alone, and the
// caller's layer goes with the last of its users, whichever is released first.
TEST_P(SharedHolders, AJoinLeavesTheCallersLayerToTheLooseGroupThatStillUsesIt) {
  for (const bool on_layer : {true, false}) {
    for (const bool by_group : {true, false}) {
      for (const bool model_first : {true, false}) {
        SCOPED_TRACE(std::string(on_layer ? "on the layer" : "painted with its colour") +
                     (by_group ? ", BXEntitiesAddGroup" : ", BXModelAddComponentDefinitions") +
                     (model_first ? ", model first" : ", group first"));
        BXModelHandle a = NewModel();
        BXLayerHandle roofs = LayerOf(nullptr, "Roofs");
        const BXMaterialHandle colour = ValueOf<BXMaterialHandle>(roofs, BXLayerGetMaterial);
        BXGroupHandle user = LooseGroup();
        if (on_layer) {
          ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(user), roofs), BX_RESULT_SUCCESS);
        } else {
          ASSERT_EQ(BXDrawingElementSetMaterial(ElementOf(user), colour), BX_RESULT_SUCCESS);
        }
        const auto used = [&] { return on_layer ? PaintOf(ElementOf(user)).second : PaintOf(ElementOf(user)).first; };
        const std::string expected = on_layer ? "Roofs" : "Layer_Roofs";
        if (by_group) {
          BXGroupHandle joining = LooseGroup();
          FillTriangle(EntitiesOf(joining), roofs, nullptr);
          ASSERT_EQ(BXEntitiesAddGroup(EntitiesOf(a), joining), BX_RESULT_SUCCESS);
        } else {
          BXComponentDefinitionHandle joining = nullptr;
          ASSERT_EQ(BXComponentDefinitionCreate(&joining), BX_RESULT_SUCCESS);
          FillTriangle(EntitiesOf(joining), roofs, nullptr);
          ASSERT_EQ(BXModelAddComponentDefinitions(a, 1, &joining), BX_RESULT_SUCCESS);
        }
        EXPECT_EQ(used(), expected);
        EXPECT_EQ(LayerNames(a), (std::vector<std::string>{"Layer0", "Roofs"}));
        EXPECT_EQ(AfterReload(a, LayerNames), (std::vector<std::string>{"Layer0", "Roofs"}));
        if (model_first) {
          ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
          EXPECT_EQ(used(), expected);
          ReleaseGroup(user);
        } else {
          ReleaseGroup(user);
          ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
        }
      }
    }
  }
}

// A layer of the caller's that joins a model under a name that one of the model's layers bears, ignoring case, the
// default layer's among them, joins with a number added, by every path, and its element is on it; the layers of a
// definition that joins a model are matched by name instead, so that its elements move onto the model's namesake.
// An element painted with the layer's colour is painted with the colour of the layer that it ends on.
TEST_P(SharedHolders, ACallersLayerNamedLikeAModelsLayerJoinsUnderANumberedName) {
  enum class Path { kSetLayerOfGroup, kSetLayerOfEdge, kAddLayers, kFillModel, kAddFace, kJoinFilledDefinition };
  struct Case {
    Path path;
    const char* name;
    std::vector<std::string> layers;  // the model's, after the join
  };
  const std::vector<std::string> numbered_default = {"Layer0", "Walls", "Layer00"};
  const std::vector<std::string> numbered_lower = {"Layer0", "Walls", "layer00"};
  const std::vector<std::string> numbered_walls = {"Layer0", "Walls", "Walls0"};
  std::vector<Case> cases;
  for (const Path path : {Path::kSetLayerOfGroup, Path::kSetLayerOfEdge, Path::kAddLayers, Path::kFillModel,
                          Path::kAddFace, Path::kJoinFilledDefinition}) {
    cases.push_back({path, "Layer0", numbered_default});
    cases.push_back({path, "layer0", numbered_lower});
    cases.push_back(
        {path, "Walls",
         path == Path::kJoinFilledDefinition ? std::vector<std::string>{"Layer0", "Walls"} : numbered_walls});
  }
  for (const Case& each : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(each.path)) + ", " + each.name);
    BXModelHandle b = NewModel();
    LayerOf(b, "Walls");
    BXLayerHandle layer = LayerOf(nullptr, each.path == Path::kAddFace ? "Roofs" : each.name);
    const BXMaterialHandle colour = ValueOf<BXMaterialHandle>(layer, BXLayerGetMaterial);
    BXDrawingElementHandle element = nullptr;
    bool painted = false;
    switch (each.path) {
      case Path::kSetLayerOfGroup: {
        BXGroupHandle group = LooseGroup();
        ASSERT_EQ(BXEntitiesAddGroup(EntitiesOf(b), group), BX_RESULT_SUCCESS);
        element = ElementOf(group);
        ASSERT_EQ(BXDrawingElementSetLayer(element, layer), BX_RESULT_SUCCESS);
        break;
      }
      case Path::kSetLayerOfEdge: {
        BXEdgeHandle edge = LooseEdge();
        ASSERT_EQ(BXEntitiesAddEdges(EntitiesOf(b), 1, &edge), BX_RESULT_SUCCESS);
        element = ElementOf(edge);
        ASSERT_EQ(BXDrawingElementSetLayer(element, layer), BX_RESULT_SUCCESS);
        break;
      }
      case Path::kAddLayers:
        ASSERT_EQ(BXModelAddLayers(b, 1, &layer), BX_RESULT_SUCCESS);
        break;
      case Path::kFillModel:
        FillTriangle(EntitiesOf(b), layer, colour);
        element = ElementOf(FirstFaceOf(EntitiesOf(b)));
        painted = true;
        break;
      case Path::kAddFace: {
        BXFaceHandle face = LooseSquare(3);
        ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(face), layer), BX_RESULT_SUCCESS);
        ASSERT_EQ(BXLayerSetName(layer, each.name), BX_RESULT_SUCCESS);
        ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(b), 1, &face), BX_RESULT_SUCCESS);
        element = ElementOf(face);
        break;
      }
      case Path::kJoinFilledDefinition: {
        BXComponentDefinitionHandle definition = nullptr;
        ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
        FillTriangle(EntitiesOf(definition), layer, colour);
        element = ElementOf(FirstFaceOf(EntitiesOf(definition)));
        painted = true;
        ASSERT_EQ(BXModelAddComponentDefinitions(b, 1, &definition), BX_RESULT_SUCCESS);
        break;
      }
    }
    EXPECT_EQ(LayerNames(b), each.layers);
    EXPECT_EQ(AfterReload(b, LayerNames), each.layers);
    if (element) {
      const std::string on = PaintOf(element).second;
      EXPECT_EQ(on, each.layers.back());
      if (painted) {
        EXPECT_EQ(PaintOf(element).first, "Layer_" + on);
      }
    }
    if (each.path != Path::kJoinFilledDefinition) {
      // The model's now: its release moves the element onto the default layer.
      EXPECT_EQ(NameOf(layer), each.layers.back());
      ASSERT_EQ(BXLayerRelease(&layer), painted ? BX_RESULT_FAILED : BX_RESULT_SUCCESS);
      if (element && !painted) {
        EXPECT_EQ(PaintOf(element).second, "Layer0");
      }
    }
    ASSERT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
  }
}

// A released model leaves its layer to the loose face on it, if there is one, and to the definition of no model whose
// face is painted with its colour; the layer stays, with its colour, until the last of them goes.
TEST_P(SharedHolders, ALayerLeftToItsUsersStaysWhileItsColourPaints) {
  enum class Then { kOnlyTheDefinition, kFaceReleasedFirst, kDefinitionReleasedFirst };
  for (const Then then : {Then::kOnlyTheDefinition, Then::kFaceReleasedFirst, Then::kDefinitionReleasedFirst}) {
    SCOPED_TRACE(static_cast<int>(then));
    BXModelHandle b = NewModel();
    BXLayerHandle roofs = LayerOf(nullptr, "Roofs");
    const BXMaterialHandle colour = ValueOf<BXMaterialHandle>(roofs, BXLayerGetMaterial);
    BXFaceHandle face = nullptr;
    if (then != Then::kOnlyTheDefinition) {
      face = LooseSquare(0);
      ASSERT_EQ(BXDrawingElementSetLayer(ElementOf(face), roofs), BX_RESULT_SUCCESS);
    }
    ASSERT_EQ(BXModelAddLayers(b, 1, &roofs), BX_RESULT_SUCCESS);
    BXComponentDefinitionHandle definition = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    FillTriangle(EntitiesOf(definition), nullptr, colour);
    const BXDrawingElementHandle filled = ElementOf(FirstFaceOf(EntitiesOf(definition)));
    ASSERT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
    EXPECT_EQ(PaintOf(filled).first, "Layer_Roofs");
    if (then == Then::kFaceReleasedFirst) {
      ASSERT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
      EXPECT_EQ(PaintOf(filled).first, "Layer_Roofs");
    }
    EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
    if (then == Then::kDefinitionReleasedFirst) {
      EXPECT_EQ(PaintOf(ElementOf(face)).second, "Roofs");
      ASSERT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
    }
  }
}

// Two definitions of no model filled with a model's layer, the second's face painted with its colour too: the model's
// release leaves the layer to the first, whose join with another model then leaves it to the second; that one brings
// it, with its colour, into the model that it joins in turn.
TEST_P(SharedHolders, ADefinitionBringsTheLayerThatAJoinLeftToItIntoTheModelItJoins) {
  BXModelHandle a = NewModel();
  BXModelHandle b = NewModel();
  BXModelHandle c = NewModel();
  BXLayerHandle floors = LayerOf(a, "Floors");
  const BXMaterialHandle colour = ValueOf<BXMaterialHandle>(floors, BXLayerGetMaterial);
  BXComponentDefinitionHandle first = nullptr;
  BXComponentDefinitionHandle second = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&first), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionCreate(&second), BX_RESULT_SUCCESS);
  FillTriangle(EntitiesOf(first), floors, nullptr);
  FillTriangle(EntitiesOf(second), floors, colour);
  const BXDrawingElementHandle filled = ElementOf(FirstFaceOf(EntitiesOf(second)));
  ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(b, 1, &first), BX_RESULT_SUCCESS);
  EXPECT_EQ(PaintOf(filled), std::make_pair(std::string("Layer_Floors"), std::string("Floors")));
  ASSERT_EQ(BXModelAddComponentDefinitions(c, 1, &second), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerNames(c), (std::vector<std::string>{"Layer0", "Floors"}));
  EXPECT_EQ(ValueOf<BXLayerHandle>(filled, BXDrawingElementGetLayer), ListOf<BXLayerHandle>(c, BXModelGetLayers).at(1));
  EXPECT_EQ(PaintOf(filled), std::make_pair(std::string("Layer_Floors"), std::string("Floors")));
  EXPECT_EQ(AfterReload(c, LayerNames), (std::vector<std::string>{"Layer0", "Floors"}));
  ASSERT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&c), BX_RESULT_SUCCESS);
}

// A loose group or instance painted with a material of the caller's, or on a layer of the caller's, brings it into
// the model that it joins, as every element does: the model lists it, keeps it in its file, and no other model may
// take it then.
TEST_P(SharedHolders, APlacedGroupOrInstanceBringsTheCallersMaterialAndLayer) {
  for (const bool group : {true, false}) {
    for (const bool material : {true, false}) {
      SCOPED_TRACE(std::string(group ? "group" : "instance") + (material ? ", material" : ", layer"));
      BXModelHandle a = NewModel();
      BXModelHandle b = NewModel();
      BXFaceHandle other = LooseSquare(0);
      ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(b), 1, &other), BX_RESULT_SUCCESS);
      BXMaterialHandle slate = material ? MaterialOf(nullptr, "Slate") : nullptr;
      BXLayerHandle roofs = material ? nullptr : LayerOf(nullptr, "Roofs");
      BXGroupHandle loose_group = group ? LooseGroup() : nullptr;
      BXComponentDefinitionHandle definition = nullptr;
      BXComponentInstanceHandle instance = nullptr;
      if (!group) {
        ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
        ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
      }
      const BXDrawingElementHandle element = group ? ElementOf(loose_group) : ElementOf(instance);
      if (material) {
        ASSERT_EQ(BXDrawingElementSetMaterial(element, slate), BX_RESULT_SUCCESS);
      } else {
        ASSERT_EQ(BXDrawingElementSetLayer(element, roofs), BX_RESULT_SUCCESS);
      }
      if (group) {
        ASSERT_EQ(BXEntitiesAddGroup(EntitiesOf(a), loose_group), BX_RESULT_SUCCESS);
      } else {
        ASSERT_EQ(BXEntitiesAddInstance(EntitiesOf(a), instance, nullptr), BX_RESULT_SUCCESS);
      }
      if (material) {
        EXPECT_EQ(MaterialNamesAfterReload(a), std::vector<std::string>{"Slate"});
        EXPECT_EQ(ValueOf<uint32_t>(a, BXModelGetNumMaterials), 1u);
        EXPECT_EQ(BXFaceSetFrontMaterial(other, slate), BX_RESULT_FAILED) << "the material is a's";
      } else {
        EXPECT_EQ(LayerNames(a), (std::vector<std::string>{"Layer0", "Roofs"}));
        EXPECT_EQ(AfterReload(a, LayerNames), (std::vector<std::string>{"Layer0", "Roofs"}));
        EXPECT_EQ(BXDrawingElementSetLayer(ElementOf(other), roofs), BX_RESULT_FAILED) << "the layer is a's";
      }
      ASSERT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
      EXPECT_EQ(material ? PaintOf(element).first : PaintOf(element).second, material ? "Slate" : "Roofs");
      ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
    }
  }
}

// The colour that a loose edge made for itself may paint another loose edge; it goes with the last of the two.
TEST_P(SharedHolders, AnEdgesOwnColourSharedByAnotherEdgeGoesWithTheLastOfThem) {
  for (const bool maker_first : {true, false}) {
    SCOPED_TRACE(maker_first ? "maker first" : "sharer first");
    BXEdgeHandle maker = LooseEdge();
    BXEdgeHandle sharer = LooseEdge();
    const BXColor red{200, 10, 10, 255};
    ASSERT_EQ(BXEdgeSetColor(maker, &red), BX_RESULT_SUCCESS);
    const BXMaterialHandle colour = ValueOf<BXMaterialHandle>(ElementOf(maker), BXDrawingElementGetMaterial);
    ASSERT_EQ(BXDrawingElementSetMaterial(ElementOf(sharer), colour), BX_RESULT_SUCCESS);
    const std::string name = NameOf(colour);
    BXEdgeHandle& first = maker_first ? maker : sharer;
    BXEdgeHandle& last = maker_first ? sharer : maker;
    ASSERT_EQ(BXEdgeRelease(&first), BX_RESULT_SUCCESS);
    EXPECT_EQ(PaintOf(ElementOf(last)).first, name);
    ASSERT_EQ(BXEdgeRelease(&last), BX_RESULT_SUCCESS);
  }
}

// A material of the caller's that paints a loose face, or a face of a definition of no model, is held by that element:
// no model takes it in its list, and the caller releases it once nothing is painted with it.
TEST_P(SharedHolders, AModelsListTakesNoMaterialThatAnElementOutsideItIsPaintedWith) {
  for (const bool in_definition : {false, true}) {
    SCOPED_TRACE(in_definition ? "face of a definition" : "loose face");
    BXModelHandle a = NewModel();
    BXMaterialHandle slate = MaterialOf(nullptr, "Slate");
    BXComponentDefinitionHandle definition = nullptr;
    BXFaceHandle face = LooseSquare(0);
    ASSERT_EQ(BXFaceSetFrontMaterial(face, slate), BX_RESULT_SUCCESS);
    if (in_definition) {
      ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(definition), 1, &face), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXModelAddMaterials(a, 1, &slate), BX_RESULT_FAILED);
    EXPECT_EQ(ValueOf<uint32_t>(a, BXModelGetNumMaterials), 0u);
    if (in_definition) {
      ASSERT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
    } else {
      ASSERT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
    }
    ASSERT_EQ(BXModelAddMaterials(a, 1, &slate), BX_RESULT_SUCCESS) << "painting nothing now";
    EXPECT_EQ(ValueOf<uint32_t>(a, BXModelGetNumMaterials), 1u);
    ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
  }
}

}  // namespace
