/*
 * Carries out the changes that the interface's calls for groups and images share. Name and
 * placement are set under an operation guard on the instance's undo manager, the GUID without one.
 */
#include "bxapi/instance_fields.h"

#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/component_instance.h"
#include "quillo/utils/guid.h"

namespace bxapi {

void SetInstanceName(CComponentInstance& instance, const char* name) {
  OperationGuard guard(OperationCode::kSetName, UndoManagerOf(&instance));
  instance.SetName(FromUTF8(name));
}

BXResult SetInstanceTransformation(CComponentInstance& instance, const BXTransformation& transformation,
                                   const CTransformation& held) {
  // Asked of the held placement and before the guard exists, so a refused placement opens no
  // operation.
  if (instance.GlueRepairOf(held)) return BX_RESULT_FAILED;
  OperationGuard guard(OperationCode::kSetTransformation, UndoManagerOf(&instance));
  instance.SetTransformation(FromRecord(transformation));
  return BX_RESULT_SUCCESS;
}

quillo_ustring InstanceGuidText(const CComponentInstance& instance) {
  return quillo::utils::GuidToCompressedText(instance.GetGuid());
}

BXResult SetInstanceGuid(CComponentInstance& instance, const char* text) {
  quillo::utils::Guid parsed;
  if (!quillo::utils::ParseGuid(FromUTF8(text), parsed)) return BX_RESULT_INVALID_OBJECT;
  instance.SetGuid(parsed);
  return BX_RESULT_SUCCESS;
}

}  // namespace bxapi
