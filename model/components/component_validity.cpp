/*
 * Checks a component from the outside in: the base drawing element, the stored active section
 * plane, the members, and last the class of the definition list. CheckValidity goes no further
 * when the base check is not clean or the member check has failed. CheckMembers makes one pass for
 * each MemberPass and, in a deep check, runs a nested check on the members and carries its outcome
 * up into the component's own result.
 */
#include <vector>

#include "model/components/component.h"
#include "model/components/definition_list.h"
#include "model/entity/validity_check.h"
#include "model/topology/section_plane.h"

namespace {

enum class MemberPass { kEdges, kFaces, kOthers };

bool BelongsToPass(const CDrawingElement& element, MemberPass pass) {
  switch (pass) {
    case MemberPass::kEdges:
      return element.GetType() == EntityType::kEdge;
    case MemberPass::kFaces:
      return element.GetType() == EntityType::kFace;
    case MemberPass::kOthers:
      return element.GetType() != EntityType::kEdge && element.GetType() != EntityType::kFace;
  }
  return false;
}

}  // namespace

void CComponent::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  if (!check.IsClean()) return;
  CSectionPlane* active = GetStoredActiveSectionPlane();
  // Repairs is asked last, so a component with no active plane, or with one that is among its
  // elements, reports nothing here.
  if (active && !elements_.Contains(active) && check.Repairs("The active section plane for %s is not valid\n", this)) {
    // The component lets go of the plane before the plane may be erased, so it is not left
    // pointing at an erased entity.
    PutActiveSectionPlane(nullptr);
    // A plane that another component holds is that component's.
    if (!active->GetParent()) active->Erase();
  }
  CheckMembers(check);
  if (check.HasFailed()) return;
  if (definitions_ && !definitions_->IsKindOf(&CDefinitionList::kClass)) {
    check.RecordValidityResult(definitions_, Validity::kFatal);
    check.Fail(Validity::kFatal, "The definition list for %s is not a CDefinitionList\n", this);
  }
}

// Edges first, then faces, then the rest, so that a face is checked with sound edges.
void CComponent::CheckMembers(ValidityCheck& check) {
  for (const MemberPass pass : {MemberPass::kEdges, MemberPass::kFaces, MemberPass::kOthers}) {
    // The members are copied out first because EraseElement below would otherwise change elements_
    // while it is being walked. Each pass gathers afresh, so it does not meet what an earlier pass
    // erased.
    std::vector<CDrawingElement*> members;
    for (CDrawingElement* element : elements_) {
      if (BelongsToPass(*element, pass)) members.push_back(element);
    }
    for (CDrawingElement* member : members) {
      // This test also runs in a shallow check, and a member of the wrong class ends the whole
      // check as fatal.
      if (!member->IsKindOf(&CDrawingElement::kClass)) {
        check.RecordValidityResult(member, Validity::kFatal);
        return check.Fail(Validity::kFatal, "Entity %s should be a %s but it is not\n", member, "CDrawingElement");
      }
      if (!check.IsDeep()) continue;
      const Validity result = ValidityCheck::Run(member, &CDrawingElement::kClass, check.GetMode(), check.GetResults());
      if (result == Validity::kFatal) return check.Raise(Validity::kFatal);
      // An invalid member makes the component repairable, not invalid, since erasing the member is
      // the cure. When the check repairs, the member is erased at once and the component's result
      // is not raised.
      if (result == Validity::kInvalid) {
        ValidityCheck::Report("Entity %s should be erased", member);
        if (check.IsRepairing()) {
          ValidityCheck::Report(" - done\n");
          EraseElement(member);
        } else {
          check.Raise(Validity::kRepairable);
        }
      } else if (result == Validity::kRepairable) {
        check.Raise(Validity::kRepairable);
      }
    }
  }
}
