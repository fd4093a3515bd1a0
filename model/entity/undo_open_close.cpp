/*
 * Replays the entering or leaving of a component's editing when an operation is undone or redone.
 * Entering stores the drawing axes and the instance's transformation in the definition, and
 * leaving reads both back, so the two must alternate.
 */
#include "model/entity/undo_open_close.h"

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/topology/smooth_normals.h"
#include "quillo/geometry/transformation.h"

namespace {

void DropCachedShape(CComponentDefinition& definition) {
  definition.GetEdgeUseNormals().Empty();
  definition.InvalidatePerimeter();
}

}  // namespace

// The definition's entities move to where the instance places them, so that they are edited in model coordinates.
void CUndoOpenClose::EnterEditing() const {
  // The moves below replay recorded history, so they must not be journaled as new changes.
  const CUndoRecordingGuard suspended;
  CComponentDefinition* definition = instance_->GetDefinition();
  owner_->PushActivePath(instance_);
  CTavikCS* axes = owner_->GetAxes();
  // The axes are saved before the next line overwrites them.
  definition->SetAxesBeforeEditing(axes->GetTransformation());
  axes->SetFromTransformation(instance_->GetTransformation());
  definition->SetEditTransform(instance_->GetTransformation());
  definition->ApplyTransform(instance_->GetTransformation());
  DropCachedShape(*definition);
}

void CUndoOpenClose::LeaveEditing() const {
  const CUndoRecordingGuard suspended;
  CComponentDefinition* definition = instance_->GetDefinition();
  owner_->GetAxes()->SetFromTransformation(definition->GetAxesBeforeEditing());
  definition->SetAxesBeforeEditing(CTransformation());
  // This inverts the transformation stored on entering, not the instance's present one, so it
  // takes back the very move that was made. It must run before ResetEditTransform().
  definition->ApplyTransform(definition->GetEditTransform().Inverse());
  definition->ResetInsertionPoint();
  definition->ResetEditTransform();
  if (definition->IsThumbnailStale()) {
    definition->RefreshThumbnail();
    definition->SetThumbnailStale(false);
  }
  // The entities have just moved, so what was derived from their old positions goes.
  DropCachedShape(*definition);
  owner_->PopActivePath();
}
