// With two models open, each call on an object of one model makes a step of that model's history, and of no other,
// whichever model is current, whether any is, and whether an operation of either history is open already.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "bxapi/handles.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/undo_recording.h"
#include "tests/support/named_case.h"

namespace {

using bxapi::Unwrap;

/// What the changes below reach of one model, made through the interface.
struct Contents {
  BXModelHandle model = nullptr;
  BXFaceHandle kept_face = nullptr;
  BXFaceHandle released_face = nullptr;
  BXLayerHandle layer = nullptr;
  BXLayerHandle released_layer = nullptr;
  BXMaterialHandle material = nullptr;

  CUndoManager& History() const { return *Unwrap(model)->GetUndoManager(); }
};

BXFaceHandle Square(BXEntitiesHandle entities, double x) {
  const BXPoint3d corners[] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
  return face;
}

BXLayerHandle ListedLayer(BXModelHandle model, const char* name) {
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerSetName(layer, name), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
  return layer;
}

Contents Filled() {
  Contents contents;
  EXPECT_EQ(BXModelCreate(&contents.model), BX_RESULT_SUCCESS);
  BXEntitiesHandle root = nullptr;
  EXPECT_EQ(BXModelGetEntities(contents.model, &root), BX_RESULT_SUCCESS);
  contents.kept_face = Square(root, 0);
  contents.released_face = Square(root, 5);
  contents.layer = ListedLayer(contents.model, "walls");
  contents.released_layer = ListedLayer(contents.model, "spare");
  EXPECT_EQ(BXMaterialCreate(&contents.material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddMaterials(contents.model, 1, &contents.material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(contents.released_face), contents.released_layer),
            BX_RESULT_SUCCESS);
  return contents;
}

/// A change through the interface to the objects of one model.
using Change = NamedCase<Contents>;

const Change kChanges[] = {
    {"SetLayer",
     [](Contents& m) {
       EXPECT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(m.kept_face), m.layer), BX_RESULT_SUCCESS);
     }},
    {"SetMaterialName", [](Contents& m) { EXPECT_EQ(BXMaterialSetName(m.material, "brick"), BX_RESULT_SUCCESS); }},
    {"GetNewDictionary",
     [](Contents& m) {
       BXAttributeDictionaryHandle made = nullptr;
       EXPECT_EQ(BXEntityGetAttributeDictionary(BXFaceToEntity(m.kept_face), "survey", &made), BX_RESULT_SUCCESS);
     }},
    {"SetLayerName", [](Contents& m) { EXPECT_EQ(BXLayerSetName(m.layer, "renamed"), BX_RESULT_SUCCESS); }},
    {"ReleaseLayer", [](Contents& m) { EXPECT_EQ(BXLayerRelease(&m.released_layer), BX_RESULT_SUCCESS); }},
    {"ReleaseFace", [](Contents& m) { EXPECT_EQ(BXFaceRelease(&m.released_face), BX_RESULT_SUCCESS); }},
};

/// Which model is current while the other changes: the changed one, the other one, or none.
enum class Current { kChanged, kOther, kNone };

/// Two models, each made and filled through the interface with recording on. The model made first stays current while
/// the second is built.
class TwoModels : public testing::Test {
 protected:
  TwoModels() : first_(Filled()), second_(Filled()) {}
  ~TwoModels() override {
    BXModelRelease(&second_.model);
    BXModelRelease(&first_.model);
  }

  const ScopedUndoRecording recording_{true};
  Contents first_;
  Contents second_;
};

class TwoModelHistories : public TwoModels, public testing::WithParamInterface<Current> {
 protected:
  /// The model that is current while `changed` is changed.
  CBrixelonModel* CurrentFor(const Contents& changed, const Contents& other) const {
    switch (GetParam()) {
      case Current::kChanged:
        return Unwrap(changed.model);
      case Current::kOther:
        return Unwrap(other.model);
      case Current::kNone:
        break;
    }
    return nullptr;
  }
};

INSTANTIATE_TEST_SUITE_P(Current, TwoModelHistories,
                         testing::Values(Current::kChanged, Current::kOther, Current::kNone),
                         [](const testing::TestParamInfo<Current>& info) {
                           switch (info.param) {
                             case Current::kChanged:
                               return std::string("TheChangedModel");
                             case Current::kOther:
                               return std::string("TheOtherModel");
                             case Current::kNone:
                               break;
                           }
                           return std::string("NoModel");
                         });

// A history that took a step no longer stands where it was marked; the other one does.
TEST_P(TwoModelHistories, EachCallIsAStepOfTheHistoryOfItsObjectsModelAlone) {
  for (const Change& change : kChanges) {
    for (const bool first_changed : {true, false}) {
      SCOPED_TRACE(std::string(change.name) + (first_changed ? " of the first model" : " of the second model"));
      Contents& changed = first_changed ? first_ : second_;
      Contents& other = first_changed ? second_ : first_;
      changed.History().SetSavedMark();
      other.History().SetSavedMark();
      {
        const CurrentModelGuard current(CurrentFor(changed, other));
        const ScopedUndoManager manager(GetCurrentModel() ? GetCurrentModel()->GetUndoManager() : nullptr);
        change.run(changed);
      }
      EXPECT_TRUE(changed.History().IsModified());
      EXPECT_FALSE(other.History().IsModified());
      EXPECT_EQ(changed.History().GetOpenOperation(), nullptr);
      EXPECT_EQ(other.History().GetOpenOperation(), nullptr);
    }
  }
}

// A call whose model has an operation open already joins it and leaves it open, while the other model's history is the
// current one and has an operation open as well: what the call changes and erases goes to its own model's operation.
TEST_F(TwoModels, ACallJoiningAnOpenOperationOfItsModelRecordsThereAlone) {
  CUndoManager& own = second_.History();
  CUndoManager& other = first_.History();
  ASSERT_NE(own.StartOperation(OperationCode::kGeneral, u"outer"), nullptr);
  ASSERT_NE(other.StartOperation(OperationCode::kGeneral, u"elsewhere"), nullptr);
  const ScopedUndoManager current(&other);

  EXPECT_EQ(BXLayerSetName(second_.layer, "renamed"), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceRelease(&second_.released_face), BX_RESULT_SUCCESS);
  EXPECT_EQ(GetCurrentUndoManager(), &other);
  ASSERT_NE(own.GetOpenOperation(), nullptr);
  EXPECT_FALSE(own.GetOpenOperation()->IsEmpty());
  EXPECT_TRUE(own.GetOpenOperation()->HoldsEntities());
  EXPECT_TRUE(other.GetOpenOperation()->IsEmpty());
  other.CommitOperation();
  own.CommitOperation();
}

}  // namespace
