#include "brixelon/layer.h"

#include <gtest/gtest.h>

#include <string>

#include "brixelon/drawing_element.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/material.h"
#include "brixelon/model.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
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

  quillo_ustring Name(BXLayerHandle layer) const {
    quillo_ustring name("unset");
    BXStringHandle out = Wrap<BXStringHandle>(&name);
    EXPECT_EQ(BXLayerGetName(layer, &out), BX_RESULT_SUCCESS);
    return name;
  }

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
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Name(walls_), quillo_ustring("Walls"));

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
  element.SetMaterial(Unwrap(roofs)->GetMaterial());
  const std::string path = (TestFolder() / "stray.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  element.SetMaterial(nullptr);
  element.SetLayer(nullptr);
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
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(listed[1], layer);
  BXMaterialHandle colour = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(layer, &colour), BX_RESULT_SUCCESS);
  BXMaterialHandle painted = nullptr;
  ASSERT_EQ(BXFaceGetFrontMaterial(face, &painted), BX_RESULT_SUCCESS);
  EXPECT_EQ(painted, colour);
  ASSERT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

}  // namespace
