#ifndef BRIXELON_ENTITIES_H
#define BRIXELON_ENTITIES_H

/* The list of entities of a model or a component definition, and adding to it.
 *
 * An entity list is the root of a model, a component definition, or the definition behind a group or an image. Only
 * the elements it holds directly are seen: nothing inside its groups, instances or images. Lists keep the order in
 * which elements were added. Handles returned belong to the list. An element handed to an adder joins the list and
 * belongs to it from then on. Counters, getters and array adders open no undo operation; they join one that is open.
 *
 * Getters take a capacity and an array of at least that many handles. They write at most capacity handles and their
 * number, and set the remaining slots up to the capacity to null. Results: 2 list null; 3 array or count null; 0 with
 * count 0 when the capacity is 0; 9 when nothing was found; else 0. Counters: 2 list null; 3 count null. */

#include "brixelon/geometry_input.h"
#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXPORT BXResult BXEntitiesGetNumFaces(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetFaces(BXEntitiesHandle entities, uint32_t capacity, BXFaceHandle faces[],
                                      uint32_t* count);

/* All edges, or with standalone_only those that bound no face and belong to no curve. */
BX_EXPORT BXResult BXEntitiesGetNumEdges(BXEntitiesHandle entities, bool standalone_only, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetEdges(BXEntitiesHandle entities, bool standalone_only, uint32_t capacity,
                                      BXEdgeHandle edges[], uint32_t* count);

/* Curves (arc curves among them) reached through the list's edges that bound no face, each once, in the order in
 * which the walk over the list first meets them. A curve all of whose edges bound faces is not found. */
BX_EXPORT BXResult BXEntitiesGetNumCurves(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetCurves(BXEntitiesHandle entities, uint32_t capacity, BXCurveHandle curves[],
                                       uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetNumArcCurves(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetArcCurves(BXEntitiesHandle entities, uint32_t capacity, BXArcCurveHandle arcs[],
                                          uint32_t* count);

BX_EXPORT BXResult BXEntitiesGetNumPolyline3ds(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetPolyline3ds(BXEntitiesHandle entities, uint32_t capacity,
                                            BXPolyline3dHandle polylines[], uint32_t* count);

/* Groups and images are counted by their own calls, never as instances. */
BX_EXPORT BXResult BXEntitiesGetNumGroups(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetGroups(BXEntitiesHandle entities, uint32_t capacity, BXGroupHandle groups[],
                                       uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetNumImages(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetImages(BXEntitiesHandle entities, uint32_t capacity, BXImageHandle images[],
                                       uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetNumInstances(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetInstances(BXEntitiesHandle entities, uint32_t capacity,
                                          BXComponentInstanceHandle instances[], uint32_t* count);

BX_EXPORT BXResult BXEntitiesGetNumGuidePoints(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetGuidePoints(BXEntitiesHandle entities, uint32_t capacity, BXGuidePointHandle points[],
                                            uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetNumGuideLines(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetGuideLines(BXEntitiesHandle entities, uint32_t capacity, BXGuideLineHandle lines[],
                                           uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetNumSectionPlanes(BXEntitiesHandle entities, uint32_t* count);
BX_EXPORT BXResult BXEntitiesGetSectionPlanes(BXEntitiesHandle entities, uint32_t capacity,
                                              BXSectionPlaneHandle planes[], uint32_t* count);

/* Array adders. Null handles are skipped, and so are handles of another kind and elements that the list holds already;
 * every other element joins the list, in order. Materials of the caller's join the model's material manager (renamed
 * when their name is empty or taken), and layers its layer manager (renamed with a number when a layer there bears
 * their name, ignoring case, the default layer's among them). Faces bring their edges; a curve brings its edges
 * in chain order. Results: 2 list null; 1 array null; 6, with nothing added, when an element belongs to another list,
 * an edge bounds a face (it goes with the face, which brings it), an edge of a curve comes without the curve's other
 * edges, or an element, a face's edge or a curve's edge uses a material or layer that neither the caller nor the
 * list's owner (its model, or its definition outside a model) holds, or a colour that a loose edge or layer holds
 * which does not come along: one comes with the face whose edge it is, or that is on the layer; else 0. */
BX_EXPORT BXResult BXEntitiesAddFaces(BXEntitiesHandle entities, uint32_t count, const BXFaceHandle faces[]);
BX_EXPORT BXResult BXEntitiesAddEdges(BXEntitiesHandle entities, uint32_t count, const BXEdgeHandle edges[]);
BX_EXPORT BXResult BXEntitiesAddCurves(BXEntitiesHandle entities, uint32_t count, const BXCurveHandle curves[]);
BX_EXPORT BXResult BXEntitiesAddArcCurves(BXEntitiesHandle entities, uint32_t count, const BXArcCurveHandle arcs[]);
BX_EXPORT BXResult BXEntitiesAddSectionPlanes(BXEntitiesHandle entities, uint32_t count,
                                              const BXSectionPlaneHandle planes[]);
BX_EXPORT BXResult BXEntitiesAddGuidePoints(BXEntitiesHandle entities, uint32_t count,
                                            const BXGuidePointHandle points[]);
BX_EXPORT BXResult BXEntitiesAddGuideLines(BXEntitiesHandle entities, uint32_t count, const BXGuideLineHandle lines[]);

/* Place a group, an image or a component instance in the list, as one undo step. The element's definition joins the
 * list's model (or the list, when it has no model) first, renamed when its name is taken there (see
 * BXModelAddComponentDefinitions for its layers and materials); a material and a layer of the caller's that the
 * element itself is painted with or is on join as well, as with BXEntitiesAddFaces. BXEntitiesAddInstance
 * writes the definition's name in use to *name when name is not null. BXEntitiesAddImage then lists the material of
 * the image's face in the model, renamed when its name is taken. Results: 2 list or element null; 4 (instance) name
 * given but *name not created; 6, with nothing changed, when the element cannot be placed: it has no definition, its
 * definition is the list or holds the list at some depth, the element belongs to a list already, or it or its
 * definition belongs to another model or definition (a definition of no model may join a model only when what it
 * holds uses nothing of another model); 6 (image) the image's definition holds no face (the image is placed all the
 * same). */
BX_EXPORT BXResult BXEntitiesAddGroup(BXEntitiesHandle entities, BXGroupHandle group);
BX_EXPORT BXResult BXEntitiesAddImage(BXEntitiesHandle entities, BXImageHandle image);
BX_EXPORT BXResult BXEntitiesAddInstance(BXEntitiesHandle entities, BXComponentInstanceHandle instance,
                                         BXStringHandle* name);

/* The box of the list's elements; the empty box, minimum above maximum, for an empty list.
 * Results: 2 list null; 3 box null; 6, writing nothing, when a bound is infinite or no number, as those of elements
 * placed by transformations whose numbers overflow are. */
BX_EXPORT BXResult BXEntitiesGetBoundingBox(BXEntitiesHandle entities, BXBoundingBox3d* box);

/* Builds the whole geometry input into the list as one undo step: one vertex per input vertex (with weld_vertices,
 * input vertices closer than 0.001 share one; new geometry is never joined to what the list holds already), the
 * loops' edges with their flags and curves, and one face per face input with its holes, reverse flag, layer and
 * materials (a layer or material of the caller's joins as with the array adders). A face input over the same positions
 * and layer as an earlier one of the call paints the other side of that face instead of making another. Face inputs
 * that enclose no area are skipped, and so are those whose outer loop has two vertices, one after the other, less than
 * 0.001 apart, as input vertices can be without weld_vertices (an edge so short is no edge to a model file's load); a
 * hole of that kind is skipped alone. Faces need not be planar. Results: 2 list null, geometry input null, or the
 * input is not valid (fewer than 2 vertices, a loop with fewer than 3 indices or an index beyond the vertex list, a
 * material input with more than 4 coordinates or an index beyond the vertex list; nothing is made); 6, with nothing
 * made, when the input names a layer or material that is neither the caller's nor held by the list's owner (into a
 * definition of no model, a model's may be used, and the definition may then join that model alone), or was given a
 * layer or material that has been freed since (see geometry_input.h); 0 otherwise, also when no face could be made. */
BX_EXPORT BXResult BXEntitiesFill(BXEntitiesHandle entities, BXGeometryInputHandle geometry_input, bool weld_vertices);

BX_EXTERN_C_END

#endif
