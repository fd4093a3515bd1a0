#pragma once

// What component instances, groups and images share through the interface: their name, GUID and transformation.

#include "brixelon/types.h"
#include "model/base_types.h"

class CComponentInstance;
class quillo_ustring;

namespace bxapi {

/// Sets the UTF-8 name as one undo step of the instance's model, or of the current undo manager without a model.
void SetInstanceName(CComponentInstance& instance, const char* name);

/// Sets the transformation as one undo step, on the undo manager chosen as for the name. `held` is the placement as
/// the instance will hold it (an image squares its z axis). 6, with nothing changed, for an instance glued to a face
/// that the placement takes off the face's plane, or whose z axis it turns off the face's normal: the check of the
/// next load would move it back.
BXResult SetInstanceTransformation(CComponentInstance& instance, const BXTransformation& transformation,
                                   const CTransformation& held);

/// The instance's own GUID as 22-character text.
quillo_ustring InstanceGuidText(const CComponentInstance& instance);

/// Replaces the GUID, unrecorded, from the canonical, the 22-character or the 20-character text; 2, with the GUID
/// unchanged, for a text that is none of them.
BXResult SetInstanceGuid(CComponentInstance& instance, const char* text);

}  // namespace bxapi
