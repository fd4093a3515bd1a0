// The classifications family: importing the schemas of a model, and finding them and their types.

#include "brixelon/classifications.h"

#include "bxapi/catch_all.h"
#include "bxapi/classifications.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_type.h"

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;

BXResult BXClassificationsLoadSchema(BXClassificationsHandle classifications, const char* path) {
  if (!classifications) return BX_RESULT_INVALID_OBJECT;
  if (!path) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    // Whatever went wrong is 6: the import's own code is not passed on.
    int result = 0;
    const CSchema* imported = Unwrap(classifications)->ImportSchema(bxapi::FromUTF8(path), &result);
    return imported && result == 0 ? BX_RESULT_SUCCESS : BX_RESULT_FAILED;
  });
}

BXResult BXClassificationsGetSchema(BXClassificationsHandle classifications, const char* name, BXSchemaHandle* schema) {
  if (!classifications) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  if (!schema) return BX_RESULT_NULL_OUTPUT;
  if (*schema) return BX_RESULT_OUTPUT_ALREADY_SET;
  return CatchAll([&] {
    CSchema* found = Unwrap(classifications)->FindSchema(bxapi::FromUTF8(name));
    if (!found) return BX_RESULT_INVALID_OBJECT;
    *schema = Wrap<BXSchemaHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSchemaGetSchemaType(BXSchemaHandle schema, const char* name, BXSchemaTypeHandle* type) {
  if (!schema) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  if (!type) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CSchemaType* found = Unwrap(schema)->FindType(bxapi::FromUTF8(name));
    if (!found) return BX_RESULT_INVALID_OBJECT;
    *type = Wrap<BXSchemaTypeHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}
