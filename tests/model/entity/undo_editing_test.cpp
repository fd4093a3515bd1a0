/*
 * Checks how entering and leaving the editing of a component instance is undone and redone. The
 * first test goes through the model's history: it enters the editing by hand, records that on the
 * open operation and commits, so that Undo has to leave the editing and Redo has to enter it
 * again. The second calls Redo and Undo on a CUndoOpenClose directly and looks at what leaving
 * does to the definition's thumbnail.
 */
#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/tavik_cs.h"
#include "model/document/thumbnail.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_open_close.h"
#include "model/entity/undo_operation.h"
#include "model/materials/dib.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/ref_ptr.h"
#include "tests/support/model/model_test.h"

namespace {

using EditingRecords = ModelTest;

TEST_F(EditingRecords, UndoLeavesAndRedoEntersTheEditingOfAnInstance) {
  CComponentDefinition* definition = model.CreateComponentDefinition(u"Box");
  CComponentInstance* instance = definition->CreateInstance();
  model.GetRootComponent()->AddElement(instance);
  // The turned and shifted placement makes the two states differ in the axes and the edit
  // transform: while editing, the origin is at (10, 0, 0) and X runs along the model's Y axis.
  instance->SetTransformation(
      CTransformation(geometry::kYAxis, -geometry::kXAxis, geometry::kZAxis, CPoint3d(10, 0, 0)));
  const auto is_editing = [&] {
    return model.GetActivePathInstance() == instance && model.GetAxes()->GetOrigin() == CPoint3d(10, 0, 0) &&
           model.GetAxes()->GetXAxis() == geometry::kYAxis &&
           definition->GetEditTransform() * CPoint3d() == CPoint3d(10, 0, 0);
  };
  const auto is_closed = [&] {
    return model.GetActivePathInstance() == nullptr && model.GetAxes()->GetOrigin() == CPoint3d() &&
           model.GetAxes()->GetXAxis() == geometry::kXAxis && definition->GetEditTransform().IsIdentity();
  };
  ASSERT_TRUE(is_closed());

  // The host enters the editing itself and records that it did.
  StartOperation();
  const CUndoOpenClose opened(&model, instance, /*opened=*/true);
  opened.Redo();
  model.GetUndoManager()->GetOpenOperation()->RecordEditOpened(&model, instance);
  CommitOperation();
  EXPECT_TRUE(is_editing());

  Undo();
  EXPECT_TRUE(is_closed());
  Redo();
  EXPECT_TRUE(is_editing());
}

TEST_F(EditingRecords, LeavingTheEditingRefreshesAStaleThumbnailOnce) {
  CComponentDefinition* definition = model.CreateComponentDefinition(u"Box");
  CComponentInstance* instance = definition->CreateInstance();
  model.GetRootComponent()->AddElement(instance);
  CThumbnail* thumbnail = definition->GetThumbnail();
  ASSERT_NE(thumbnail, nullptr);
  const utils::RefPtr<CDib> picture(new CDib);
  const CUndoOpenClose opened(&model, instance, /*opened=*/true);
  // The stale pass drops the picture, so each pass sets it again; otherwise the second could not
  // show that a fresh one is kept.
  for (const bool stale : {true, false}) {
    SCOPED_TRACE(stale);
    opened.Redo();
    thumbnail->SetDib(picture);
    definition->SetThumbnailStale(stale);
    opened.Undo();
    EXPECT_EQ(thumbnail->GetDib() == nullptr, stale) << "only a stale picture is dropped";
    EXPECT_FALSE(definition->IsThumbnailStale());
  }
}

}  // namespace
