/*
 * Checks that edits of a group placed in a model are recorded with that model and not with
 * whichever undo manager is current. The fixture puts a named group into the model and empties the
 * undo list, then the test edits under a foreign manager and undoes on the model's own.
 */
#include "brixelon/group.h"

#include <gtest/gtest.h>

#include "brixelon/entities.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/group.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

// While another undo manager is current, the name and the transformation of a placed group are recorded on its
// model's, one step each, so that undoing there brings them back.
class PlacedGroup : public ModelTest {
 protected:
  PlacedGroup() {
    EXPECT_EQ(BXGroupCreate(&group_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddGroup(Wrap<BXEntitiesHandle>(model.GetRootComponent()), group_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXGroupSetName(group_, "Porch"), BX_RESULT_SUCCESS);
    while (undo_.HasUndo()) undo_.Undo(false);
  }

  BXGroupHandle group_ = nullptr;
  CUndoManager& undo_ = *model.GetUndoManager();
};

TEST_F(PlacedGroup, NameAndTransformationAreUndoneOnItsModel) {
  const ScopedUndoRecording recording(true);
  // Declared before the guard that makes it current, so that it is destroyed after the guard has
  // let go of it.
  CUndoManager other(nullptr);
  const ScopedUndoManager current(&other);

  ASSERT_EQ(BXGroupSetName(group_, "Shed"), BX_RESULT_SUCCESS);
  BXTransformation moved{};
  // Ones at 0, 5, 10 and 15 form the identity, and index 12 holds the shift along x, here 10.
  moved.values[0] = moved.values[5] = moved.values[10] = moved.values[15] = 1;
  moved.values[12] = 10;
  ASSERT_EQ(BXGroupSetTransform(group_, &moved), BX_RESULT_SUCCESS);
  EXPECT_FALSE(other.HasUndo());

  ASSERT_TRUE(undo_.HasUndo());
  undo_.Undo(false);
  // Steps come back last first: the shift returns to 0 while the name is still "Shed".
  EXPECT_EQ(Unwrap(group_)->GetTransformation().GetTranslation().x, 0);
  EXPECT_EQ(Unwrap(group_)->GetName(), quillo_ustring(u"Shed"));
  ASSERT_TRUE(undo_.HasUndo());
  undo_.Undo(false);
  EXPECT_EQ(Unwrap(group_)->GetName(), quillo_ustring(u"Porch"));
  EXPECT_FALSE(undo_.HasUndo());
}

}  // namespace
