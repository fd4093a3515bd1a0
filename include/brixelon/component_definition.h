#ifndef BRIXELON_COMPONENT_DEFINITION_H
#define BRIXELON_COMPONENT_DEFINITION_H

/* Component definitions: named entity lists that instances place in a model. Groups and images have definitions of
 * their own kinds. A definition is itself an entity list: its entities handle is the same address. A definition made
 * by BXComponentDefinitionCreate belongs to no model until BXModelAddComponentDefinitions takes it. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* How instances of a definition behave. */
typedef struct BXComponentBehavior {
  /* 0: instances do not snap to faces; 1 to 4: they snap to faces of the snap kinds 0 to 3. */
  int32_t snap_to;
  /* A glued instance cuts an opening into its face. */
  bool cuts_opening;
  bool always_faces_camera;
  /* Counts only with always_faces_camera: the instance may also turn towards a given direction. */
  bool extra_flag;
} BXComponentBehavior;

/* A moment as local broken-down time, field by field: nine 32-bit integers. */
typedef struct BXLoadTime {
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day_of_month;
  /* 0 to 11. */
  int32_t month;
  int32_t years_since_1900;
  /* 0 for Sunday. */
  int32_t day_of_week;
  /* 0 for the first of January. */
  int32_t day_of_year;
  /* Positive while daylight saving time is in force, 0 when not. */
  int32_t daylight_saving;
} BXLoadTime;

/* The kind of a definition, as BXComponentDefinitionGetType reports it. */
typedef enum BXComponentType { BX_COMPONENT_TYPE_NORMAL = 0, BX_COMPONENT_TYPE_GROUP = 1 } BXComponentType;

/* The same handle as another kind; the From casts give null unless the entity is a component definition. */
BX_EXPORT BXEntityHandle BXComponentDefinitionToEntity(BXComponentDefinitionHandle definition);
BX_EXPORT BXComponentDefinitionHandle BXComponentDefinitionFromEntity(BXEntityHandle entity);
BX_EXPORT BXDrawingElementHandle BXComponentDefinitionToDrawingElement(BXComponentDefinitionHandle definition);
BX_EXPORT BXComponentDefinitionHandle BXComponentDefinitionFromDrawingElement(BXDrawingElementHandle element);

/* A new, empty definition named "Component", made unique in the current model's definition list when a model is
 * current; it is added to no list. 3: out null; 5: *definition already set. */
BX_EXPORT BXResult BXComponentDefinitionCreate(BXComponentDefinitionHandle* definition);

/* Erases the definition, one undo step; its instances are left without a definition first, placing nothing, so that
 * the box of every entity list that holds one (BXEntitiesGetBoundingBox), and of the lists that place those, no longer
 * holds the definition's elements. The handle is set to null. 1: address null; 2: handle null. */
BX_EXPORT BXResult BXComponentDefinitionRelease(BXComponentDefinitionHandle* definition);

/* Sets the name as it stands; it is not made unique. One undo step. 2: definition null; 1: name null; 6, with
 * nothing changed, for an empty name, or, for a definition of a model, a name that another definition of the model
 * bears, ignoring case: the next load would rename either. A definition of no model may take any other name: joining
 * a model numbers a name that the model's definitions bear. */
BX_EXPORT BXResult BXComponentDefinitionSetName(BXComponentDefinitionHandle definition, const char* name);

/* The name. 2: definition null; 3: name null; 4: string not created. */
BX_EXPORT BXResult BXComponentDefinitionGetName(BXComponentDefinitionHandle definition, BXStringHandle* name);

/* Sets the description. One undo step. 2: definition null; 1: description null. */
BX_EXPORT BXResult BXComponentDefinitionSetDescription(BXComponentDefinitionHandle definition, const char* description);

/* The description. 2: definition null; 3: description null; 4: string not created. */
BX_EXPORT BXResult BXComponentDefinitionGetDescription(BXComponentDefinitionHandle definition,
                                                       BXStringHandle* description);

/* The GUID as 22-character text. 2: definition null; 3: guid null; 4: string not created. */
BX_EXPORT BXResult BXComponentDefinitionGetGuid(BXComponentDefinitionHandle definition, BXStringHandle* guid);

/* The definition as an entity list. 2: definition null; 3: entities null. */
BX_EXPORT BXResult BXComponentDefinitionGetEntities(BXComponentDefinitionHandle definition, BXEntitiesHandle* entities);

/* A new instance of the definition (an image for an image definition), in the definition's instance list but in no
 * entity list; whatever *instance held is overwritten. It is the caller's until an entity list takes it: when the
 * definition ends first (its model's or its own release), the instance stays, without a definition, for the caller
 * to release. One undo step. 2: definition null; 3: instance null; 6: a group definition. */
BX_EXPORT BXResult BXComponentDefinitionCreateInstance(BXComponentDefinitionHandle definition,
                                                       BXComponentInstanceHandle* instance);

/* The behaviour. 2: definition null; 3: behavior null. */
BX_EXPORT BXResult BXComponentDefinitionGetBehavior(BXComponentDefinitionHandle definition,
                                                    BXComponentBehavior* behavior);

/* Sets the behaviour. A snap_to outside 0 to 4 switches snapping on with the kind it had. 2: definition null;
 * 1: behavior null. */
BX_EXPORT BXResult BXComponentDefinitionSetBehavior(BXComponentDefinitionHandle definition,
                                                    const BXComponentBehavior* behavior);

/* Applies a classification type of a schema of the model to the definition, in place of the type of that schema that
 * it had, as one undo step of the model. 2: any of them null; 6, with nothing changed, when the definition belongs to
 * no model, the schema belongs to another model, or the type is not one that BXSchemaGetSchemaType finds in the
 * schema. */
BX_EXPORT BXResult BXComponentDefinitionApplySchemaType(BXComponentDefinitionHandle definition, BXSchemaHandle schema,
                                                        BXSchemaTypeHandle schema_type);

/* Whether the definition was made in the model rather than loaded from or saved as a file of its own.
 * 2: definition null; 3: internal null. */
BX_EXPORT BXResult BXComponentDefinitionIsInternal(BXComponentDefinitionHandle definition, bool* internal);

/* The file the definition was loaded from or saved as; empty for an internal one. 2: definition null; 3: path null;
 * 4: string not created. */
BX_EXPORT BXResult BXComponentDefinitionGetPath(BXComponentDefinitionHandle definition, BXStringHandle* path);

/* When the definition was made or last saved as a file of its own, as local time. 2: definition null;
 * 3: load_time null; 9: the moment has no local time from 1970 on. */
BX_EXPORT BXResult BXComponentDefinitionGetLoadTime(BXComponentDefinitionHandle definition, BXLoadTime* load_time);

/* The number of outlines that the definition cuts into a face it is glued to: 0 unless its behaviour cuts openings.
 * 2: definition null; 3: count null. */
BX_EXPORT BXResult BXComponentDefinitionGetNumOpenings(BXComponentDefinitionHandle definition, uint32_t* count);

/* Makes a new opening for each of those outlines, at most capacity, each holding the positions of the outline's
 * vertices in the definition's coordinates; the caller releases each with BXOpeningRelease. The slots beyond the
 * count are left as they were. 2: definition null; 3: openings or count null. */
BX_EXPORT BXResult BXComponentDefinitionGetOpenings(BXComponentDefinitionHandle definition, uint32_t capacity,
                                                    BXOpeningHandle* openings, uint32_t* count);

/* The insertion point. 2: definition null; 3: point null. */
BX_EXPORT BXResult BXComponentDefinitionGetInsertPoint(BXComponentDefinitionHandle definition, BXPoint3d* point);

/* Sets the insertion point; z becomes 0 when the behaviour snaps to faces. 2: definition null; 3: point null. */
BX_EXPORT BXResult BXComponentDefinitionSetInsertPoint(BXComponentDefinitionHandle definition, const BXPoint3d* point);

/* The kind: BX_COMPONENT_TYPE_NORMAL or BX_COMPONENT_TYPE_GROUP. 2: definition null; 3: type null; 9: an image
 * definition, which has neither kind. */
BX_EXPORT BXResult BXComponentDefinitionGetType(BXComponentDefinitionHandle definition, BXComponentType* type);

/* Makes the faces of the definition, and of the definitions nested in it, face consistently with their neighbours.
 * 2: definition null. */
BX_EXPORT BXResult BXComponentDefinitionOrientFacesConsistently(BXComponentDefinitionHandle definition);

/* Makes the axes the definition's own: its geometry moves by their inverse and the insertion point returns to the
 * origin. The instances are given the compensating transformation, so that nothing moves in the model.
 * 2: definition or axes null; 8, with nothing changed: the axes' origin or directions hold a number that is infinite
 * or no number, or the move that they give overflows. */
BX_EXPORT BXResult BXComponentDefinitionSetAxes(BXComponentDefinitionHandle definition, BXAxesHandle axes);

BX_EXTERN_C_END

#endif
