/*
 * Checks what releasing an element through the exports does to it, both inside a model and outside
 * one. The parameterised test adds four kinds of element to the model's root, releases them and
 * expects an empty list with no active section plane; when recording, one undo must bring all four
 * back. The plain test releases an element of no model and counts its destruction.
 */
#include <gtest/gtest.h>

#include "brixelon/guide_line.h"
#include "brixelon/guide_point.h"
#include "brixelon/polyline3d.h"
#include "brixelon/section_plane.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/entity/undo_recording.h"
#include "model/topology/polyline3d.h"
#include "model/topology/section_plane.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::Unwrap;

// Elements that the caller releases after an entity list took them leave the list first.
using ReleasingAnElementOfAnEntityList = WithAndWithoutUndo;
INSTANTIATE_TEST_SUITE_P(Undo, ReleasingAnElementOfAnEntityList, testing::Bool());

TEST_P(ReleasingAnElementOfAnEntityList, TakesItOutOfTheList) {
  CComponent& root = *model.GetRootComponent();
  const BXPoint3d origin{0, 0, 0}, end{0, 0, 5};
  BXSectionPlaneHandle plane = nullptr;
  BXGuidePointHandle point = nullptr;
  BXGuideLineHandle line = nullptr;
  BXPolyline3dHandle polyline = nullptr;
  ASSERT_EQ(BXSectionPlaneCreate(&plane), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGuidePointCreate(&point, &end), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGuideLineCreateFinite(&line, &origin, &end), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXPolyline3dCreate(&polyline), BX_RESULT_SUCCESS);
  for (CDrawingElement* element :
       std::initializer_list<CDrawingElement*>{Unwrap(plane), Unwrap(point), Unwrap(line), Unwrap(polyline)}) {
    root.AddElement(element);
  }
  // An active plane is also referred to by the root itself, so the release has to clear that
  // reference besides the list entry.
  Unwrap(plane)->Activate();
  bool active = false;
  ASSERT_EQ(BXSectionPlaneIsActive(plane, &active), BX_RESULT_SUCCESS);
  EXPECT_TRUE(active);
  Checkpoint();

  EXPECT_EQ(BXSectionPlaneRelease(&plane), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGuidePointRelease(&point), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGuideLineRelease(&line), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXPolyline3dRelease(&polyline), BX_RESULT_SUCCESS);
  EXPECT_EQ(root.GetCount(), 0);
  EXPECT_EQ(root.GetActiveSectionPlane(), nullptr);
  EXPECT_TRUE(PassesValidityCheck(model));
  // Under recording the released elements have to outlive the release, since undoing the operation
  // puts the same four back.
  if (IsRecording()) {
    CommitOperation();
    Undo();
    EXPECT_EQ(root.GetCount(), 4);
  }
}

/// A section plane that counts its own end.
class CountedPlane : public CSectionPlane {
 public:
  // The counter belongs to the test, because the plane no longer exists when the count is read.
  explicit CountedPlane(int& freed) : freed_(freed) {}
  ~CountedPlane() override { ++freed_; }

 private:
  int& freed_;
};

// While undo is recorded and no model's history is at hand, an erasure that no operation takes would leave the
// element to nobody: the release frees it instead.
TEST(ReleasingALooseElement, FreesItWhileUndoIsRecordedOutsideAnyModel) {
  const ScopedUndoRecording recording(true);
  CUndoManager* const current = GetCurrentUndoManager();
  SetCurrentUndoManager(nullptr);
  int freed = 0;
  auto plane = bxapi::Wrap<BXSectionPlaneHandle>(static_cast<CSectionPlane*>(new CountedPlane(freed)));
  EXPECT_EQ(BXSectionPlaneRelease(&plane), BX_RESULT_SUCCESS);
  EXPECT_EQ(freed, 1);
  EXPECT_TRUE(IsUndoRecording());
  // The checks above are EXPECTs, which do not return early, so the former manager is put back
  // after a failure too.
  SetCurrentUndoManager(current);
}

}  // namespace
