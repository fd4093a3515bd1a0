#ifndef BRIXELON_COMPONENT_INSTANCE_H
#define BRIXELON_COMPONENT_INSTANCE_H

/* Placed instances of component definitions.
 *
 * An instance places a definition into an entity list under a transformation. Instances handed out by getters
 * belong to their model; only BXComponentInstanceRelease destroys one. Groups and images are instances too, but have
 * their own families: the down-casts here accept plain component instances only.
 *
 * The transformation record (BXTransformation, in types.h) holds the images of the x, y and z axes in m[0..2],
 * m[4..6] and m[8..10], the translation in inches in m[12..14], and in m[15] the reciprocal of the uniform scale;
 * m[3], m[7] and m[11] are written as 0 and ignored when read. Every export that takes a transformation refuses with 8,
 * changing nothing, one that a placement cannot hold: a number read that is infinite or no number, or an m[15] of 0.
 * A model file cannot keep such a placement either: its load erases an instance, group or image placed so. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as another kind; the From casts give null unless the entity is a component instance. */
BX_EXPORT BXEntityHandle BXComponentInstanceToEntity(BXComponentInstanceHandle instance);
BX_EXPORT BXComponentInstanceHandle BXComponentInstanceFromEntity(BXEntityHandle entity);
BX_EXPORT BXDrawingElementHandle BXComponentInstanceToDrawingElement(BXComponentInstanceHandle instance);
BX_EXPORT BXComponentInstanceHandle BXComponentInstanceFromDrawingElement(BXDrawingElementHandle element);

/* Destroys the instance as one undo step: it leaves its entity list, with the relationships that glue it, then its
 * definition's instance list, and is erased; the handle is set to null. 1: address null; 2: handle null. */
BX_EXPORT BXResult BXComponentInstanceRelease(BXComponentInstanceHandle* instance);

/* Sets the name, trimmed of white space; one undo step. 2: instance null; 1: name null. */
BX_EXPORT BXResult BXComponentInstanceSetName(BXComponentInstanceHandle instance, const char* name);

/* The name. 2: instance null; 3: name null; 4: string not created. */
BX_EXPORT BXResult BXComponentInstanceGetName(BXComponentInstanceHandle instance, BXStringHandle* name);

/* The instance's GUID as 22-character text. 2: instance null; 3: guid null; 4: string not created. */
BX_EXPORT BXResult BXComponentInstanceGetGuid(BXComponentInstanceHandle instance, BXStringHandle* guid);

/* Sets the GUID from canonical, 22-character or 20-character text; not recorded for undo. 2: instance null;
 * 1: guid null; 2: the text is no GUID, which leaves the GUID unchanged. */
BX_EXPORT BXResult BXComponentInstanceSetGuid(BXComponentInstanceHandle instance, const char* guid);

/* The transformation. 2: instance null; 3: transformation null. */
BX_EXPORT BXResult BXComponentInstanceGetTransform(BXComponentInstanceHandle instance,
                                                   BXTransformation* transformation);

/* Sets the transformation; one undo step. One that cannot be inverted is kept, though BXComponentInstanceSaveAs
 * refuses it. 2: instance null; 1: transformation null; 8: it holds a number that is no number or infinite (see
 * above); 6, with nothing changed: the instance is glued to a face (as a file can glue it) and the transformation
 * puts its origin off the face's plane or its z axis off the face's normal, either way round, by 0.001 or more,
 * which the next load would mend by moving it back onto the face. */
BX_EXPORT BXResult BXComponentInstanceSetTransform(BXComponentInstanceHandle instance,
                                                   const BXTransformation* transformation);

/* The definition, null for an instance that has none. 3: definition null; 2: instance null. */
BX_EXPORT BXResult BXComponentInstanceGetDefinition(BXComponentInstanceHandle instance,
                                                    BXComponentDefinitionHandle* definition);

/* Sets or clears the lock mark. 2: instance null. */
BX_EXPORT BXResult BXComponentInstanceSetLocked(BXComponentInstanceHandle instance, bool locked);

/* Whether the instance is locked. 3: locked null; 2: instance null. */
BX_EXPORT BXResult BXComponentInstanceIsLocked(BXComponentInstanceHandle instance, bool* locked);

/* Saves the definition, as this instance places it, as a model file of its own. The path gets the extension ".bxm"
 * unless it has it already (in any case). First the instance's transformation is baked into the definition, which
 * stays so and is not recorded for undo: the instance is then placed by the identity, and the definition's other
 * instances are compensated, so that nothing moves in the model. A definition saved before gets a new GUID. On
 * success the definition records the path and the later of now and the file's time as its load time.
 * 2: instance null; 1: path null; 6, with nothing changed: the instance has no definition, or its transformation
 * cannot be baked into it, as one that cannot be inverted or that brings the ends of one of the definition's edges
 * within 0.001 of each other (a load erases such an edge) cannot, nor one that scales it so far that a face's
 * carried plane rounds off: its normal off unit length (a load erases the face) or a vertex of a flat face 0.001 or
 * more off it (a load splits the face into triangles), nor one under which a placement inside or of another instance
 * of the definition would overflow; 7: no model is current and the definition belongs to none
 * (nothing is changed then), or the file cannot be written (the definition keeps its path, load time and GUID, but
 * stays transformed). */
BX_EXPORT BXResult BXComponentInstanceSaveAs(BXComponentInstanceHandle instance, const char* path);

/* The volume in cubic inches that the definition encloses, placed by the instance's transformation and then by the
 * given one when it is not null. The definition's faces are oriented consistently first, and stay so.
 * 2: instance null; 3: volume null; 8: the given transformation holds a number that is no number or infinite;
 * 9: no definition, or it is not a closed solid (every edge bounding two faces, at least 6 edges and 4 faces, no
 * instances, groups or images inside). */
BX_EXPORT BXResult BXComponentInstanceComputeVolume(BXComponentInstanceHandle instance,
                                                    const BXTransformation* transformation, double* volume);

/* A new dynamic-component information of the instance, released with BXDynamicComponentInfoRelease.
 * 2: instance null; 3: info null; 5: *info already set; 9: no definition, or the definition has no
 * "dynamic_attributes" dictionary. */
BX_EXPORT BXResult BXComponentInstanceCreateDCInfo(BXComponentInstanceHandle instance,
                                                   BXDynamicComponentInfoHandle* info);

/* The number of instances attached to this one: the relationships in which it drives. 3: count null;
 * 2: instance null. */
BX_EXPORT BXResult BXComponentInstanceGetNumAttachedInstances(BXComponentInstanceHandle instance, uint32_t* count);

/* The entities driven by this instance, in order, at most capacity; a slot is null when the driven entity is no
 * instance (groups and images are instances). The slots beyond the count are left as they were.
 * 2: instance null; 3: instances or count null. */
BX_EXPORT BXResult BXComponentInstanceGetAttachedInstances(BXComponentInstanceHandle instance, uint32_t capacity,
                                                           BXComponentInstanceHandle* instances, uint32_t* count);

BX_EXTERN_C_END

#endif
