/*
 * Tests the layer calls of the library's C interface through two fixtures. One holds a loose layer
 * that the caller releases; the other holds a model with two named layers beside its default one.
 * The tests follow a layer through naming, visibility, its own colour material and release, and
 * check both the result code and what became of the handle. Much of the work concerns when a
 * release is refused: a layer stays while its colour paints an element, and a model's default
 * layer always stays. Two tables of element kinds, each pairing a maker with a releaser, let the
 * same steps run over faces, edges, groups, guides and others.
 */
#include "brixelon/layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brixelon/axes.h"
#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "brixelon/drawing_element.h"
#include "brixelon/edge.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/group.h"
#include "brixelon/guide_line.h"
#include "brixelon/guide_point.h"
#include "brixelon/material.h"
#include "brixelon/model.h"
#include "brixelon/polyline3d.h"
#include "brixelon/scene.h"
#include "brixelon/section_plane.h"
#include "tests/bxapi/element_layers.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

// Gives each test a fresh layer that belongs to no model, so the test itself decides when it is
// released.
class LayerTest : public InitializedLibraryTest {
 protected:
  LayerTest() { EXPECT_EQ(BXLayerCreate(&layer_), BX_RESULT_SUCCESS); }
  // The result is ignored on purpose: a test may already have released the layer, and releasing a
  // null handle then just returns BX_RESULT_INVALID_OBJECT.
  ~LayerTest() override { BXLayerRelease(&layer_); }

  // Reads the flag twice from opposite starting values. A call that reported success without
  // writing would leave false in one and true in the other, and the comparison would fail; a
  // single read could not tell an unwritten false from a real one.
  bool IsVisible() const {
    bool visible = false;
    EXPECT_EQ(BXLayerGetVisibility(layer_, &visible), BX_RESULT_SUCCESS);
    bool again = true;
    EXPECT_EQ(BXLayerGetVisibility(layer_, &again), BX_RESULT_SUCCESS);
    EXPECT_EQ(visible, again) << "the visibility was not written";
    return visible;
  }

  BXLayerHandle layer_ = nullptr;
};

// Each row pairs the expected result code with a call whose Outcome holds the code returned and
// whether the output kept its starting value. Rows with no output to inspect pass true for the
// second part.
TEST_F(LayerTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXLayerHandle l = layer_;
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXLayerCreate(nullptr), true};
       }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         // The output starts as a live handle, so creation must refuse it. Overwriting it would
         // lose the caller's handle to that layer.
         BXLayerHandle out = l;
         return Outcome{BXLayerCreate(&out), out == l};
       }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXLayerRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXLayerHandle none = nullptr;
         // A null pointer to the handle and a pointer to a null handle are told apart: the first
         // gives BX_RESULT_NULL_INPUT, this one BX_RESULT_INVALID_OBJECT.
         return Outcome{BXLayerRelease(&none), true};
       }},
      {"GetName(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         // The output starts from a recognisable filler, so any write on the failure path shows up
         // in the comparison.
         BXStringHandle out = Filled<BXStringHandle>();
         return Outcome{BXLayerGetName(nullptr, &out), out == Filled<BXStringHandle>()};
       }},
      {"GetName(string null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXLayerGetName(l, nullptr), true};
       }},
      {"GetName(string not created)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] {
         // The string must have been created by the caller beforehand. The getter fills an
         // existing string and does not make one, so a null handle is refused and stays null.
         BXStringHandle out = nullptr;
         return Outcome{BXLayerGetName(l, &out), out == nullptr};
       }},
      {"SetName(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXLayerSetName(nullptr, "Walls"), true};
       }},
      {"SetName(name null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXLayerSetName(l, nullptr), true};
       }},
      {"GetMaterial(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXMaterialHandle out = Filled<BXMaterialHandle>();
         return Outcome{BXLayerGetMaterial(nullptr, &out), out == Filled<BXMaterialHandle>()};
       }},
      {"GetMaterial(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXLayerGetMaterial(l, nullptr), true};
       }},
      {"GetVisibility(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BoolOutput out;
         return Outcome{BXLayerGetVisibility(nullptr, out.get()), out.IsUntouched()};
       }},
      {"GetVisibility(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXLayerGetVisibility(l, nullptr), true};
       }},
      {"SetVisibility(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXLayerSetVisibility(nullptr, false), true};
       }},
  });
}

TEST_F(LayerTest, ANewLayerIsVisibleWithAColourMaterialOfItsOwnAndCanBeHidden) {
  EXPECT_TRUE(IsVisible());
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(layer_, &material), BX_RESULT_SUCCESS);
  EXPECT_NE(material, nullptr);

  // Hiding and then showing again proves that the setter works in both directions, since the layer
  // starts out visible.
  ASSERT_EQ(BXLayerSetVisibility(layer_, false), BX_RESULT_SUCCESS);
  EXPECT_FALSE(IsVisible());
  ASSERT_EQ(BXLayerSetVisibility(layer_, true), BX_RESULT_SUCCESS);
  EXPECT_TRUE(IsVisible());
}

TEST_F(LayerTest, TheEntityCastsKeepTheLayer) {
  // The round trip must give back the same handle, and a null entity must pass through the
  // downcast as null rather than fail.
  EXPECT_EQ(BXLayerFromEntity(BXLayerToEntity(layer_)), layer_);
  EXPECT_EQ(BXLayerFromEntity(nullptr), nullptr);
}

TEST_F(LayerTest, ANewLayerHasNoNameAndItsMaterialFollowsTheName) {
  TextOutput name, material_name;
  ASSERT_EQ(BXLayerGetName(layer_, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "");
  // The material handle is fetched once, before the rename, and read again afterwards. This shows
  // that the same material is renamed along with the layer, from "Layer" to "Layer_Walls", and not
  // replaced by another.
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(layer_, &material), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialGetName(material, material_name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(material_name.Text(), "Layer");

  ASSERT_EQ(BXLayerSetName(layer_, "Walls"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerGetName(layer_, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Walls");
  ASSERT_EQ(BXMaterialGetName(material, material_name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(material_name.Text(), "Layer_Walls");
}

/// Two layers of a model besides its default layer.
/// A loose element of one kind: how it is made, and how it is released.
struct LooseElementKind {
  // Goes into SCOPED_TRACE, so a failure inside a loop tells which kind caused it.
  const char* name;
  // Returns a new element that is in no model; the caller has to pass it to release.
  std::function<BXDrawingElementHandle()> make;
  // Takes the generic handle by value, so the caller's copy is not cleared and must not be used
  // afterwards.
  std::function<void(BXDrawingElementHandle)> release;
};

/// The release of a loose element through its own family's export, which must succeed.
template <auto from_element, auto release>
void ReleaseAs(BXDrawingElementHandle element) {
  // The release export needs the address of a handle of the family's own type, so the generic
  // handle is cast back into a local variable first.
  auto handle = from_element(element);
  EXPECT_EQ(release(&handle), BX_RESULT_SUCCESS);
}

const BXPoint3d kOrigin{0, 0, 0};
const BXPoint3d kOneAlongX{1, 0, 0};

// Kinds that can carry a material. While one of these is painted with a layer's colour, that layer
// cannot be released.
const LooseElementKind kPaintedKinds[] = {
    {"face",
     [] {
       const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
       BXFaceHandle face = nullptr;
       EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
       return BXFaceToDrawingElement(face);
     },
     ReleaseAs<BXFaceFromDrawingElement, BXFaceRelease>},
    {"edge",
     [] {
       BXEdgeHandle edge = nullptr;
       EXPECT_EQ(BXEdgeCreate(&edge, &kOrigin, &kOneAlongX), BX_RESULT_SUCCESS);
       return BXEdgeToDrawingElement(edge);
     },
     ReleaseAs<BXEdgeFromDrawingElement, BXEdgeRelease>},
    {"polyline",
     [] {
       BXPolyline3dHandle polyline = nullptr;
       EXPECT_EQ(BXPolyline3dCreate(&polyline), BX_RESULT_SUCCESS);
       const BXPoint3d points[] = {kOrigin, kOneAlongX};
       // The polyline is created empty, so its points are added in a second call.
       EXPECT_EQ(BXPolyline3dAddPoints(polyline, 2, points), BX_RESULT_SUCCESS);
       return BXPolyline3dToDrawingElement(polyline);
     },
     ReleaseAs<BXPolyline3dFromDrawingElement, BXPolyline3dRelease>},
    {"section plane",
     [] {
       BXSectionPlaneHandle plane = nullptr;
       EXPECT_EQ(BXSectionPlaneCreate(&plane), BX_RESULT_SUCCESS);
       return BXSectionPlaneToDrawingElement(plane);
     },
     ReleaseAs<BXSectionPlaneFromDrawingElement, BXSectionPlaneRelease>},
    {"group",
     [] {
       BXGroupHandle group = nullptr;
       EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
       return BXGroupToDrawingElement(group);
     },
     [](BXDrawingElementHandle element) {
       // A group comes with a component definition, which needs a release of its own. The
       // definition is fetched while the group still exists, then the instance goes first and the
       // definition after it, once the group no longer uses it.
       const BXGroupHandle group = BXGroupFromDrawingElement(element);
       BXComponentDefinitionHandle definition = nullptr;
       EXPECT_EQ(BXGroupGetDefinition(group, &definition), BX_RESULT_SUCCESS);
       BXComponentInstanceHandle instance = BXGroupToComponentInstance(group);
       EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
       EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
     }},
};

// Kinds that accept a call to set a material but keep none, so they never hold a layer back.
const LooseElementKind kUnpaintedKinds[] = {
    {"guide point",
     [] {
       BXGuidePointHandle point = nullptr;
       EXPECT_EQ(BXGuidePointCreate(&point, &kOneAlongX), BX_RESULT_SUCCESS);
       return BXGuidePointToDrawingElement(point);
     },
     ReleaseAs<BXGuidePointFromDrawingElement, BXGuidePointRelease>},
    {"guide line",
     [] {
       BXGuideLineHandle line = nullptr;
       EXPECT_EQ(BXGuideLineCreateFinite(&line, &kOrigin, &kOneAlongX), BX_RESULT_SUCCESS);
       return BXGuideLineToDrawingElement(line);
     },
     ReleaseAs<BXGuideLineFromDrawingElement, BXGuideLineRelease>},
    {"axes",
     [] {
       BXAxesHandle axes = nullptr;
       EXPECT_EQ(BXAxesCreate(&axes), BX_RESULT_SUCCESS);
       return BXAxesToDrawingElement(axes);
     },
     ReleaseAs<BXAxesFromDrawingElement, BXAxesRelease>},
};

/// The colour of the layer, named for it.
BXMaterialHandle NamedColourOf(BXLayerHandle layer) {
  // Naming comes first so that the colour is called "Layer_Walls", the name the tests look for on
  // a painted element. The returned material belongs to the layer and goes with it, so callers do
  // not release it.
  EXPECT_EQ(BXLayerSetName(layer, "Walls"), BX_RESULT_SUCCESS);
  BXMaterialHandle colour = nullptr;
  EXPECT_EQ(BXLayerGetMaterial(layer, &colour), BX_RESULT_SUCCESS);
  return colour;
}

// The colour goes with its layer: a layer of the caller's whose colour paints a loose element stays, and the element
// keeps its paint; once the element is repainted, the layer goes.
TEST_F(LayerTest, ALayerWhoseColourPaintsALooseElementStaysUntilTheElementIsRepainted) {
  const BXMaterialHandle colour = NamedColourOf(layer_);
  // One layer serves all the kinds in turn, which works because its release is refused in each
  // pass and the handle survives.
  for (const LooseElementKind& kind : kPaintedKinds) {
    SCOPED_TRACE(kind.name);
    const BXDrawingElementHandle element = kind.make();
    ASSERT_EQ(BXDrawingElementSetMaterial(element, colour), BX_RESULT_SUCCESS);
    const BXLayerHandle kept = layer_;
    EXPECT_EQ(BXLayerRelease(&layer_), BX_RESULT_FAILED);
    // A refused release must leave the handle as it was; a successful one sets it to null.
    EXPECT_EQ(layer_, kept);
    EXPECT_EQ(MaterialNameOf(element), "Layer_Walls");
    // A null material takes the paint off, which frees the colour before the element itself is
    // released.
    ASSERT_EQ(BXDrawingElementSetMaterial(element, nullptr), BX_RESULT_SUCCESS);
    kind.release(element);
  }
  // Succeeds only if none of the five kinds still holds on to the colour after its repaint.
  EXPECT_EQ(BXLayerRelease(&layer_), BX_RESULT_SUCCESS);
}

// Guide points, guide lines and axes carry no material: the colour paints none of them, so it keeps no layer.
TEST_F(LayerTest, TheColourPaintsNoGuideOrAxesSoItsLayerGoes) {
  for (const LooseElementKind& kind : kUnpaintedKinds) {
    SCOPED_TRACE(kind.name);
    // A new layer is needed in each pass, because the release below succeeds and uses it up.
    BXLayerHandle layer = nullptr;
    ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
    const BXDrawingElementHandle element = kind.make();
    // Setting the material reports success even though the element keeps none, so the read-back on
    // the next line is what shows that no paint was applied.
    EXPECT_EQ(BXDrawingElementSetMaterial(element, NamedColourOf(layer)), BX_RESULT_SUCCESS);
    EXPECT_EQ(MaterialNameOf(element), "(none)");
    // The layer is released while the element still exists. Releasing the element first would not
    // show that the element leaves the layer free.
    EXPECT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
    kind.release(element);
  }
}

// The release of a loose element lets go of the colour that painted it, so that the colour's layer may go then.
TEST_F(LayerTest, ALayerWhoseColourPaintedALooseElementGoesOnceTheElementIsReleased) {
  for (const LooseElementKind& kind : kPaintedKinds) {
    SCOPED_TRACE(kind.name);
    BXLayerHandle layer = nullptr;
    ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
    const BXDrawingElementHandle element = kind.make();
    ASSERT_EQ(BXDrawingElementSetMaterial(element, NamedColourOf(layer)), BX_RESULT_SUCCESS);
    // The element goes while still painted, with no repaint beforehand, so its release alone has
    // to free the colour.
    kind.release(element);
    EXPECT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
  }
}

// A model with the layers "Walls" and "Roof" added after its default layer, which makes three in
// all. The destructor releases the model alone, since the added layers belong to it.
class LayerInModel : public InitializedLibraryTest {
 protected:
  LayerInModel() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    for (BXLayerHandle* layer : {&walls_, &roof_}) EXPECT_EQ(BXLayerCreate(layer), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerSetName(walls_, "Walls"), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerSetName(roof_, "Roof"), BX_RESULT_SUCCESS);
    // The order matters to the tests: the default layer comes first, then walls, then roof.
    const BXLayerHandle layers[] = {walls_, roof_};
    EXPECT_EQ(BXModelAddLayers(model_, 2, layers), BX_RESULT_SUCCESS);
  }
  ~LayerInModel() override { BXModelRelease(&model_); }

  std::string Name(BXLayerHandle layer) const {
    TextOutput name;
    EXPECT_EQ(BXLayerGetName(layer, name.get()), BX_RESULT_SUCCESS);
    return name.Text();
  }
  // Counts the default layer too, so the fixture starts at 3.
  uint32_t LayerCount() const {
    uint32_t count = 0;
    EXPECT_EQ(BXModelGetNumLayers(model_, &count), BX_RESULT_SUCCESS);
    return count;
  }

  BXModelHandle model_ = nullptr;
  BXLayerHandle walls_ = nullptr;
  BXLayerHandle roof_ = nullptr;
};

TEST_F(LayerInModel, ANameThatAnotherLayerBearsInAnyCaseIsMadeUnique) {
  ASSERT_EQ(BXLayerSetName(roof_, "WALLS"), BX_RESULT_SUCCESS);
  // "WALLS" matches "Walls" when case is ignored, so a 0 is appended to the requested name. The
  // requested capitals are kept, and the layer that had the name first is not changed.
  EXPECT_EQ(Name(roof_), "WALLS0");
  EXPECT_EQ(Name(walls_), "Walls");
}

TEST_F(LayerInModel, ReleasingALayerTakesItOutOfTheModel) {
  ASSERT_EQ(LayerCount(), 3u);
  ASSERT_EQ(BXLayerRelease(&walls_), BX_RESULT_SUCCESS);
  EXPECT_EQ(walls_, nullptr);
  ASSERT_EQ(LayerCount(), 2u);
  BXLayerHandle layers[2] = {};
  uint32_t count = 0;
  ASSERT_EQ(BXModelGetLayers(model_, 2, layers, &count), BX_RESULT_SUCCESS);
  // With walls gone, roof moves up from index 2 to index 1, behind the default layer.
  EXPECT_EQ(layers[1], roof_);
}

TEST_F(LayerInModel, TheDefaultLayerStays) {
  BXLayerHandle default_layer = nullptr;
  ASSERT_EQ(BXModelGetDefaultLayer(model_, &default_layer), BX_RESULT_SUCCESS);
  const BXLayerHandle kept = default_layer;
  EXPECT_EQ(BXLayerRelease(&default_layer), BX_RESULT_FAILED);
  // The refusal must also leave the caller's handle intact, as it does for a layer whose colour is
  // in use.
  EXPECT_EQ(default_layer, kept);
  EXPECT_EQ(LayerCount(), 3u);
}

// A file knows the default layer by its name alone, so the name stays, and the layers come back from a save as they
// were.
TEST_F(LayerInModel, TheDefaultLayerKeepsItsNameSoThatTheModelReloadsWithIt) {
  BXLayerHandle default_layer = nullptr;
  ASSERT_EQ(BXModelGetDefaultLayer(model_, &default_layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerSetName(default_layer, "dup"), BX_RESULT_FAILED);
  EXPECT_EQ(Name(default_layer), "Layer0");
  // The default layer's name counts as taken, so asking for "Layer0" yields "Layer00" and no
  // second layer can pass for the default one in a saved file.
  ASSERT_EQ(BXLayerSetName(walls_, "Layer0"), BX_RESULT_SUCCESS);
  EXPECT_EQ(Name(walls_), "Layer00");
  const BXLayerHandle kept = default_layer;
  // The release is tried again now that another layer has asked for the default name, and the
  // default layer must still be the one that is refused.
  EXPECT_EQ(BXLayerRelease(&default_layer), BX_RESULT_FAILED);
  EXPECT_EQ(default_layer, kept);

  const std::string path = (TestFolder() / "default_layer_name.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model_, path.c_str()), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS);
  std::vector<std::string> names;
  for (BXLayerHandle layer : CountedListOf<BXLayerHandle>(reloaded, BXModelGetNumLayers, BXModelGetLayers)) {
    names.push_back(Name(layer));
  }
  // Both the names and their order must survive the save: the default layer first, then walls
  // under its adjusted name, then roof.
  EXPECT_EQ(names, (std::vector<std::string>{"Layer0", "Layer00", "Roof"}));
  BXModelRelease(&reloaded);
}

TEST_F(LayerInModel, ReleasingALayerPutsItsElementsOnTheDefaultLayerAndScenesForgetIt) {
  BXEntitiesHandle entities = nullptr;
  ASSERT_EQ(BXModelGetEntities(model_, &entities), BX_RESULT_SUCCESS);
  BXGuidePointHandle point = nullptr;
  const BXPoint3d position{1, 2, 3};
  ASSERT_EQ(BXGuidePointCreate(&point, &position), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddGuidePoints(entities, 1, &point), BX_RESULT_SUCCESS);
  const BXDrawingElementHandle element = BXGuidePointToDrawingElement(point);
  // The point is put on the walls layer, and the scene below is given the same layer, so that one
  // release has two kinds of reference to clear up.
  ASSERT_EQ(BXDrawingElementSetLayer(element, walls_), BX_RESULT_SUCCESS);
  BXSceneHandle scene = nullptr;
  ASSERT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddScenes(model_, 1, &scene), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneAddLayer(scene, walls_), BX_RESULT_SUCCESS);

  ASSERT_EQ(BXLayerRelease(&walls_), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerOf(element), DefaultLayerOf(model_));
  // Starts at 99 so that the expected 0 can only come from the call.
  uint32_t hidden = 99;
  ASSERT_EQ(BXSceneGetNumLayers(scene, &hidden), BX_RESULT_SUCCESS);
  EXPECT_EQ(hidden, 0u);
}

// The colour goes with its layer, so the layer stays while its colour paints an element, and goes once none.
TEST_F(LayerInModel, ALayerWhoseColourPaintsAFaceStaysUntilTheFaceIsRepainted) {
  BXEntitiesHandle entities = nullptr;
  ASSERT_EQ(BXModelGetEntities(model_, &entities), BX_RESULT_SUCCESS);
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
  BXMaterialHandle colour = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(walls_, &colour), BX_RESULT_SUCCESS);
  // The same rule as for loose elements, now with the face inside the model's entities and the
  // layer owned by the model.
  const BXDrawingElementHandle element = BXFaceToDrawingElement(face);
  ASSERT_EQ(BXDrawingElementSetMaterial(element, colour), BX_RESULT_SUCCESS);

  const BXLayerHandle kept = walls_;
  EXPECT_EQ(BXLayerRelease(&walls_), BX_RESULT_FAILED);
  EXPECT_EQ(walls_, kept);
  // The refused release must not have taken the layer out of the model either, so the count is
  // still 3.
  EXPECT_EQ(LayerCount(), 3u);
  BXMaterialHandle painted = nullptr;
  ASSERT_EQ(BXDrawingElementGetMaterial(element, &painted), BX_RESULT_SUCCESS);
  TextOutput name;
  ASSERT_EQ(BXMaterialGetName(painted, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Layer_Walls");

  // Clearing the paint removes the last use of the colour; the layer can then go, and the count
  // drops from 3 to 2.
  ASSERT_EQ(BXDrawingElementSetMaterial(element, nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerRelease(&walls_), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 2u);
}

}  // namespace
