/*
 * Checks how layers behave within a model, across a save and a load, and towards elements that
 * belong to no model. The first tests edit a layer through the exports and look at the layer
 * manager and the undo list. The next writes an element on an unlisted layer to a file and reads
 * it back. The last runs over a table of makers, one for each kind of element, and lets each
 * element outlive the model that was current when it was made.
 */
#include "brixelon/layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
#include "brixelon/section_plane.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/drawing_element.h"
#include "model/entity/undo_manager.h"
#include "model/materials/material.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

class LayerInModel : public ModelTest {
 protected:
  LayerInModel() { walls_ = Wrap<BXLayerHandle>(manager_.AddLayer(u"Walls")); }

  // The handle wraps the address of the local string, so the export writes straight into it. The
  // "unset" it starts with would show up if nothing were written.
  quillo_ustring Name(BXLayerHandle layer) const {
    quillo_ustring name("unset");
    BXStringHandle out = Wrap<BXStringHandle>(&name);
    EXPECT_EQ(BXLayerGetName(layer, &out), BX_RESULT_SUCCESS);
    return name;
  }

  // Counts by undoing, so it also changes the model: afterwards the list is empty and the recorded
  // edits are taken back. The tests rely on both.
  int UndoSteps() {
    CUndoManager& undo = *model.GetUndoManager();
    int steps = 0;
    while (undo.HasUndo()) {
      undo.Undo(false);
      ++steps;
    }
    return steps;
  }

  CLayerManager& manager_ = *model.GetLayerManager();
  BXLayerHandle walls_ = nullptr;
};

TEST_F(LayerInModel, HidingTheCurrentLayerMakesTheFirstVisibleOneCurrent) {
  // The layer has to be current before it is hidden, or there would be nothing to hand over.
  manager_.SetCurrentLayer(Unwrap(walls_));
  ASSERT_EQ(BXLayerSetVisibility(walls_, false), BX_RESULT_SUCCESS);
  bool visible = true;
  ASSERT_EQ(BXLayerGetVisibility(walls_, &visible), BX_RESULT_SUCCESS);
  EXPECT_FALSE(visible);
  EXPECT_EQ(manager_.GetCurrentLayer(), manager_.GetDefaultLayer());
}

TEST_F(LayerInModel, LayerEditsFormOneUndoStepAndACallOfAnotherCodeBetweenThemMakesThree) {
  const ScopedUndoRecording recording(true);
  ASSERT_EQ(BXLayerSetName(walls_, "Walls 2"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetVisibility(walls_, false), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(walls_, "Walls 3"), BX_RESULT_SUCCESS);
  // Two renames and a change of visibility in a row share one step, so undoing it goes all the way
  // back to "Walls".
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Name(walls_), quillo_ustring("Walls"));

  // The list is empty again after UndoSteps. The guard below opens and closes an operation of
  // another code, which counts as a step itself and keeps the later edit from joining the earlier
  // one: name, guard and visibility make 3.
  ASSERT_EQ(BXLayerSetName(walls_, "Walls 2"), BX_RESULT_SUCCESS);
  { bxapi::OperationGuard other(OperationCode::kSetProperty, model.GetUndoManager()); }
  ASSERT_EQ(BXLayerSetVisibility(walls_, false), BX_RESULT_SUCCESS);
  EXPECT_EQ(UndoSteps(), 3);
  bool visible = false;
  ASSERT_EQ(BXLayerGetVisibility(walls_, &visible), BX_RESULT_SUCCESS);
  EXPECT_TRUE(visible);
}

// No export leaves an element of a model on a layer that no manager lists, but a file may hold one: the element's
// record then holds the layer's, and a copy of its colour where that paints the element. Read back, the layer joins
// the model's layers, the element is painted with the layer's own colour, and the model's release frees them.
TEST(StrayLayerInAFile, JoinsTheLayersOfTheModelThatReadsIt) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  BXEntitiesHandle root = nullptr;
  ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(root, 1, &face), BX_RESULT_SUCCESS);
  BXLayerHandle roofs = nullptr;
  ASSERT_EQ(BXLayerCreate(&roofs), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(roofs, "Roofs"), BX_RESULT_SUCCESS);
  CDrawingElement& element = *Unwrap(BXFaceToDrawingElement(face));
  element.SetLayer(Unwrap(roofs));
  // The layer's own material is set on the face as well, which makes the file hold the colour a
  // second time.
  element.SetMaterial(Unwrap(roofs)->GetMaterial());
  const std::string path = (TestFolder() / "stray.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  // The file is written, so the face lets go of the material and the layer before the layer is
  // released. Otherwise it would be left pointing at freed objects.
  element.SetMaterial(nullptr);
  element.SetLayer(nullptr);
  // No manager has taken this layer, so it is still the caller's to release.
  ASSERT_EQ(BXLayerRelease(&roofs), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);

  ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(root, 1, &face, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXDrawingElementGetLayer(BXFaceToDrawingElement(face), &layer), BX_RESULT_SUCCESS);
  quillo_ustring name;
  BXStringHandle out = Wrap<BXStringHandle>(&name);
  ASSERT_EQ(BXLayerGetName(layer, &out), BX_RESULT_SUCCESS);
  EXPECT_EQ(name, quillo_ustring("Roofs"));
  BXLayerHandle listed[3] = {};
  ASSERT_EQ(BXModelGetLayers(model, 3, listed, &count), BX_RESULT_SUCCESS);
  // The array has room for 3, but only two layers are found: the model's first one and "Roofs"
  // after it.
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(listed[1], layer);
  BXMaterialHandle colour = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(layer, &colour), BX_RESULT_SUCCESS);
  BXMaterialHandle painted = nullptr;
  ASSERT_EQ(BXFaceGetFrontMaterial(face, &painted), BX_RESULT_SUCCESS);
  // Equal handles mean the face uses the very material of the layer, not a second one with the
  // same colour.
  EXPECT_EQ(painted, colour);
  ASSERT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  // The colour of a layer is not counted among the model's materials, and the copy in the file has
  // not become one either.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

}  // namespace

namespace {

/// What a Create export makes, as the element to look at and its release.
struct Made {
  BXDrawingElementHandle element;
  std::function<void()> release;
};

struct LooseMaker {
  // Also serves as the last part of the test's name, so it must be unique in the table and hold
  // only characters allowed there.
  const char* name;
  std::function<Made(BXModelHandle)> make;
};

/// The element and its release by the family's export.
template <typename Handle>
Made MadeOf(Handle handle, BXDrawingElementHandle (*as_element)(Handle), BXResult (*release)(Handle*)) {
  // The release export takes the address of the handle, so the lambda keeps its own copy and is
  // mutable to allow passing it.
  return Made{as_element(handle), [handle, release]() mutable { EXPECT_EQ(release(&handle), BX_RESULT_SUCCESS); }};
}

const BXPoint3d kCorners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

const LooseMaker kLooseMakers[] = {
    {"Face",
     [](BXModelHandle) {
       BXFaceHandle face = nullptr;
       EXPECT_EQ(BXFaceCreateSimple(&face, kCorners, 4), BX_RESULT_SUCCESS);
       return MadeOf(face, BXFaceToDrawingElement, BXFaceRelease);
     }},
    {"Edge",
     [](BXModelHandle) {
       BXEdgeHandle edge = nullptr;
       EXPECT_EQ(BXEdgeCreate(&edge, &kCorners[0], &kCorners[1]), BX_RESULT_SUCCESS);
       return MadeOf(edge, BXEdgeToDrawingElement, BXEdgeRelease);
     }},
    {"GuidePoint",
     [](BXModelHandle) {
       BXGuidePointHandle point = nullptr;
       EXPECT_EQ(BXGuidePointCreate(&point, &kCorners[2]), BX_RESULT_SUCCESS);
       return MadeOf(point, BXGuidePointToDrawingElement, BXGuidePointRelease);
     }},
    {"GuideLine",
     [](BXModelHandle) {
       BXGuideLineHandle line = nullptr;
       EXPECT_EQ(BXGuideLineCreateFinite(&line, &kCorners[0], &kCorners[2]), BX_RESULT_SUCCESS);
       return MadeOf(line, BXGuideLineToDrawingElement, BXGuideLineRelease);
     }},
    {"SectionPlane",
     [](BXModelHandle) {
       BXSectionPlaneHandle plane = nullptr;
       EXPECT_EQ(BXSectionPlaneCreate(&plane), BX_RESULT_SUCCESS);
       return MadeOf(plane, BXSectionPlaneToDrawingElement, BXSectionPlaneRelease);
     }},
    {"Group",
     [](BXModelHandle) {
       BXGroupHandle group = nullptr;
       EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
       BXComponentInstanceHandle instance = BXGroupToComponentInstance(group);
       // A group consists of an instance and a definition, both still the caller's. The definition
       // is asked for first, because the instance cannot be used once it is released.
       return Made{BXComponentInstanceToDrawingElement(instance), [instance]() mutable {
                     BXComponentDefinitionHandle definition = nullptr;
                     EXPECT_EQ(BXComponentInstanceGetDefinition(instance, &definition), 0);
                     EXPECT_EQ(BXComponentInstanceRelease(&instance), 0);
                     EXPECT_EQ(BXComponentDefinitionRelease(&definition), 0);
                   }};
     }},
    // An unplaced instance of the model's own definition outlives the model without a definition.
    {"Instance",
     [](BXModelHandle model) {
       BXComponentDefinitionHandle definition = nullptr;
       EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
       // The definition goes to the model, so only the instance is left for the caller to release.
       EXPECT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
       BXComponentInstanceHandle instance = nullptr;
       EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
       return MadeOf(instance, BXComponentInstanceToDrawingElement, BXComponentInstanceRelease);
     }},
};

// The parameter is an index into kLooseMakers. The range is taken from the size of the table, so a
// new row is tested without further change.
class CurrentLayerOfAModel : public testing::TestWithParam<size_t> {};

INSTANTIATE_TEST_SUITE_P(Kinds, CurrentLayerOfAModel, testing::Range<size_t>(0, std::size(kLooseMakers)),
                         [](const testing::TestParamInfo<size_t>& info) { return kLooseMakers[info.param].name; });

// A model read from a file may keep a layer of its own current, which no export changes. What the caller makes
// while that model is current is the caller's, and lies on no layer: it outlives the model, and another model takes
// it.
TEST_P(CurrentLayerOfAModel, IsNoLayerOfWhatTheCallerMakes) {
  BXModelHandle first = nullptr, second = nullptr;
  ASSERT_EQ(BXModelCreate(&second), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelCreate(&first), BX_RESULT_SUCCESS);
  CLayerManager& layers = *Unwrap(first)->GetRootComponent()->GetLayerManager();
  // Makes a layer other than the default current, so that an element picking up the current layer
  // would be noticed.
  ASSERT_TRUE(layers.SetCurrentLayer(layers.AddLayer(u"Walls")));
  Made made;
  {
    // The guard ends with this block, so the first model is no longer current when it is released
    // below.
    const CurrentModelGuard current(Unwrap(first));
    made = kLooseMakers[GetParam()].make(first);
  }
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXDrawingElementGetLayer(made.element, &layer), BX_RESULT_NO_VALUE);
  ASSERT_EQ(BXModelRelease(&first), BX_RESULT_SUCCESS);

  // Asked again after the release: the answer must not depend on anything the first model owned.
  EXPECT_EQ(BXDrawingElementGetLayer(made.element, &layer), BX_RESULT_NO_VALUE);
  // The cast gives null for every kind but the face. The face is handed to the second model, which
  // then frees it, while the other kinds are released by the caller. Doing both would free the
  // face twice.
  if (BXFaceHandle face = BXFaceFromDrawingElement(made.element)) {
    BXEntitiesHandle root = nullptr;
    ASSERT_EQ(BXModelGetEntities(second, &root), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddFaces(root, 1, &face), BX_RESULT_SUCCESS);
    const std::string path = (TestFolder() / "second.bxm").string();
    // Writing the second model goes through the adopted face after the first model is gone, so a
    // leftover link to the old layer would matter here.
    EXPECT_EQ(BXModelSaveToFile(second, path.c_str()), BX_RESULT_SUCCESS);
  } else {
    made.release();
  }
  EXPECT_EQ(BXModelRelease(&second), BX_RESULT_SUCCESS);
}

}  // namespace
