#ifndef BRIXELON_GROUP_H
#define BRIXELON_GROUP_H

/* Groups. A group is an instance of a definition of the group kind that belongs to it alone; the definition is the
 * group's entity list. A group made by BXGroupCreate is in no entity list until BXEntitiesAddGroup takes it. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as another kind; the From casts give null unless the object is a group. */
BX_EXPORT BXEntityHandle BXGroupToEntity(BXGroupHandle group);
BX_EXPORT BXGroupHandle BXGroupFromEntity(BXEntityHandle entity);
BX_EXPORT BXDrawingElementHandle BXGroupToDrawingElement(BXGroupHandle group);
BX_EXPORT BXGroupHandle BXGroupFromDrawingElement(BXDrawingElementHandle element);
BX_EXPORT BXComponentInstanceHandle BXGroupToComponentInstance(BXGroupHandle group);
BX_EXPORT BXGroupHandle BXGroupFromComponentInstance(BXComponentInstanceHandle instance);

/* A new group with a new definition named and described "Group". 3: out null; 5: *group already set. */
BX_EXPORT BXResult BXGroupCreate(BXGroupHandle* group);

/* Sets the name, trimmed of white space; one undo step. 2: group null; 1: name null. */
BX_EXPORT BXResult BXGroupSetName(BXGroupHandle group, const char* name);

/* The name. 3: name null; 4: string not created; 2: group null (checked in that order). */
BX_EXPORT BXResult BXGroupGetName(BXGroupHandle group, BXStringHandle* name);

/* The group's own GUID as 22-character text. 2: group null; 3: guid null; 4: string not created. */
BX_EXPORT BXResult BXGroupGetGuid(BXGroupHandle group, BXStringHandle* guid);

/* Sets the GUID from canonical, 22-character or 20-character text; not recorded for undo, and not tested for being
 * unique. 2: group null; 1: guid null; 2: the text is no GUID. */
BX_EXPORT BXResult BXGroupSetGuid(BXGroupHandle group, const char* guid);

/* The transformation. 2: group null; 3: transformation null. */
BX_EXPORT BXResult BXGroupGetTransform(BXGroupHandle group, BXTransformation* transformation);

/* Sets the transformation; one undo step. 2: group null; 1: transformation null; 8: it holds a number that is no
 * number or infinite, or its m[15] is 0 (see component_instance.h), and nothing changes; 6, with nothing changed:
 * the group is glued to a face and the transformation takes it off the face (see component_instance.h). */
BX_EXPORT BXResult BXGroupSetTransform(BXGroupHandle group, const BXTransformation* transformation);

/* The group's entity list: its definition. 3: entities null; 2: group null. */
BX_EXPORT BXResult BXGroupGetEntities(BXGroupHandle group, BXEntitiesHandle* entities);

/* The group's definition, the same address as its entity list. It goes with the group, and joins a model only with
 * it: BXModelAddComponentDefinitions refuses it by itself with 6. 3: definition null; 2: group null. */
BX_EXPORT BXResult BXGroupGetDefinition(BXGroupHandle group, BXComponentDefinitionHandle* definition);

BX_EXTERN_C_END

#endif
