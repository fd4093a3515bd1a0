#ifndef BRIXELON_CLASSIFICATIONS_H
#define BRIXELON_CLASSIFICATIONS_H

/* The classification schemas of a model. The classifications handle comes from BXModelGetClassifications; it, its
 * schemas and their types belong to the model. None of these calls is recorded for undo. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* Imports a classification schema into the model from the file (UTF-8 path): a file ending in ".xsd" is read as an XML
 * schema, with the schemas it imports from local files and a filter file of its name plus ".filter" when there is
 * one; any other file as a schema package. Not recorded for undo. 2: classifications null. 1: path null. 6: the file
 * cannot be read or checked, or the model has a schema of that name already (and keeps it). */
BX_EXPORT BXResult BXClassificationsLoadSchema(BXClassificationsHandle classifications, const char* path);

/* The schema of exactly that name (UTF-8; case matters). 2: classifications null. 1: name null. 3: schema null.
 * 5: *schema already set. 2: no schema of that name. */
BX_EXPORT BXResult BXClassificationsGetSchema(BXClassificationsHandle classifications, const char* name,
                                              BXSchemaHandle* schema);

/* The type of that qualified or local name (UTF-8), in the schema or, at any depth, in the schemas it imports.
 * *type is replaced even when it is set. 2: schema null. 1: name null. 3: type null. 2: no type of that name. */
BX_EXPORT BXResult BXSchemaGetSchemaType(BXSchemaHandle schema, const char* name, BXSchemaTypeHandle* type);

BX_EXTERN_C_END

#endif
