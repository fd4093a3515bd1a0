#pragma once

// The end of a drawing element that a release export is given.

#include "bxapi/operation_guard.h"
#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/entity/drawing_element.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"

namespace bxapi {

/// The material that the element made for itself, or null: one whose parent is the element, which no manager lists.
inline CMaterial* OwnMaterialOf(const CDrawingElement& element) {
  CMaterial* const material = element.GetMaterial();
  return material && material->GetParent() == &element ? material : nullptr;
}

/// Lets go of a material that an element made for itself and no longer uses. Once nothing uses it, nothing else could
/// ever free it, so it is erased; one that other elements still use stays theirs, naming no parent, and goes with the
/// last of them (LeaveToUsers). `history` is the undo manager of the element's model, or none: only an operation open
/// on it may keep the erased material, which the model's history then frees. Any other erasure is done at once, for
/// one that no operation took while recording is on would be left to nobody, and another model's history must not
/// keep it either.
inline void LetGoOfOwnMaterial(CMaterial* material, const CUndoManager* history) {
  if (!material) return;
  CEntity::SetParent(material, nullptr);
  if (material->GetUseCount() != 0) return LeaveToUsers(*material);
  const bool kept = history && history == GetCurrentUndoManager() && GetRecordingOperation();
  const ScopedUndoRecording recording(kept);
  material->Erase();
}

/// Paints the element with the material, or with none, through `paint` (which calls one of the element's material
/// setters), and lets go of the material that the element made for itself if that is no longer the one it uses.
template <typename Paint>
void Repaint(CDrawingElement& element, Paint paint) {
  CMaterial* const former_own = OwnMaterialOf(element);
  paint();
  if (former_own != element.GetMaterial()) LetGoOfOwnMaterial(former_own, UndoManagerOf(&element));
}

/// Erases the element. One that an entity list holds is first taken out of it, with its relationships, so that the
/// list never holds an erased element. The list's own erase is used, not the element's erase from a list: for an edge
/// that one merges the faces on either side, which a release never asks for. A material that the element made for
/// itself goes with it (LetGoOfOwnMaterial). Axes are given only when loose, for no entity list erases them.
inline void EraseElement(CDrawingElement& element) {
  // Inside an operation of its model's history, or with recording suspended: an erasure that no operation takes while
  // recording is on would leave the element to nobody.
  CUndoManager* const history = UndoManagerOf(&element);
  OperationGuard guard(OperationCode::kGeneral, history);
  CMaterial* const own_material = OwnMaterialOf(element);
  if (auto* const component = quillo::mfc::DynamicDownCast<CComponent>(element.GetParent())) {
    // This erases the element whether or not the list held it.
    component->EraseElement(&element);
  } else {
    element.Erase();
  }
  LetGoOfOwnMaterial(own_material, history);
  FreeUnusedGivenUp();
}

}  // namespace bxapi
