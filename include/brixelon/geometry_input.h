#ifndef BRIXELON_GEOMETRY_INPUT_H
#define BRIXELON_GEOMETRY_INPUT_H

/* A description of many vertices, edges and faces that BXEntitiesFill builds at once.
 *
 * A geometry input holds a list of vertex positions and a list of face inputs. A face input has an outer loop, any
 * number of inner loops, a reverse flag, a layer and a material input per side. A loop input lists indices into the
 * vertex list (edge i runs from the vertex of index i to that of index i + 1, the last edge back to the first), the
 * hidden, soft and smooth flags of each edge, and ranges of edges that form curves. These calls only build the
 * description: they touch no model and record nothing for undo, and they do not check loop indices against the
 * vertex list; BXEntitiesFill does that when it builds the input.
 *
 * Ownership: the caller owns what it creates and releases it with BXGeometryInputRelease and BXLoopInputRelease. A
 * loop input given to BXGeometryInputAddFace or BXGeometryInputFaceAddInnerLoop is consumed by a successful call:
 * it is copied, destroyed, and the caller's handle set to null. After a failed call the caller still owns it. Layer
 * and material handles are stored as they are, neither owned nor checked until BXEntitiesFill; each must name a layer
 * or material that exists when it is given. The input may outlive them: one that is erased or freed afterwards (with
 * its model or definition, or by its release) is forgotten and never read again, and BXEntitiesFill refuses the input
 * with 6 while a face input was given a layer or material that has gone so, until that face is given a layer, or
 * that side a material input, again. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* How one side of a face is painted. The first num_uv_coords pairs of uv_coords (at most 4) position the material's
 * texture: pair i belongs to the vertex of vertex_indices[i]. A null material leaves the side unpainted, whatever the
 * other fields hold. With 0 coordinates, only a plain-colour material is applied. */
typedef struct BXMaterialInput {
  uint32_t num_uv_coords;
  double uv_coords[4][2];
  uint32_t vertex_indices[4];
  BXMaterialHandle material;
} BXMaterialInput;

/* A new, empty geometry input. Results: 3 out null; 5 *out already set. */
BX_EXPORT BXResult BXGeometryInputCreate(BXGeometryInputHandle* out);

/* Destroys the geometry input with its faces and loops and sets *geometry_input to null.
 * Results: 1 address null; 2 handle null. */
BX_EXPORT BXResult BXGeometryInputRelease(BXGeometryInputHandle* geometry_input);

/* Appends a vertex. Results: 2 geometry input null; 1 point null; 8 the point holds a number that is infinite or no
 * number, and nothing changes. */
BX_EXPORT BXResult BXGeometryInputAddVertex(BXGeometryInputHandle geometry_input, const BXPoint3d* point);

/* Replaces the vertex list with the count points (count 0 empties it).
 * Results: 2 geometry input null; 1 points null; 8 a point holds a number that is infinite or no number, and the
 * list stays as it was. */
BX_EXPORT BXResult BXGeometryInputSetVertices(BXGeometryInputHandle geometry_input, uint32_t count,
                                              const BXPoint3d points[]);

/* A new, empty loop input. Results: 3 out null; 5 *out already set. */
BX_EXPORT BXResult BXLoopInputCreate(BXLoopInputHandle* out);

/* Destroys the loop input and sets *loop_input to null. Results: 1 address null; 2 handle null. */
BX_EXPORT BXResult BXLoopInputRelease(BXLoopInputHandle* loop_input);

/* Appends a vertex index, and with it an edge whose flags are all false.
 * Results: 2 loop input null, or the loop holds the index already (nothing changes). */
BX_EXPORT BXResult BXLoopInputAddVertexIndex(BXLoopInputHandle loop_input, uint32_t vertex_index);

/* Set one flag of edge edge_index. Results: 2 loop input null; 8 edge_index not below the loop's edge count. */
BX_EXPORT BXResult BXLoopInputEdgeSetHidden(BXLoopInputHandle loop_input, uint32_t edge_index, bool hidden);
BX_EXPORT BXResult BXLoopInputEdgeSetSoft(BXLoopInputHandle loop_input, uint32_t edge_index, bool soft);
BX_EXPORT BXResult BXLoopInputEdgeSetSmooth(BXLoopInputHandle loop_input, uint32_t edge_index, bool smooth);

/* Makes edges first_edge to last_edge, in loop order, one curve; when last_edge is below first_edge the range runs
 * past the loop's last edge to edge 0, and last_edge = first_edge - 1 takes the whole loop.
 * Results: 2 loop input null; 8 either number not below the loop's edge count. */
BX_EXPORT BXResult BXLoopInputAddCurve(BXLoopInputHandle loop_input, uint32_t first_edge, uint32_t last_edge);

/* Appends a face whose outer loop is a copy of *outer_loop (not reversed, no inner loops, no materials, no layer),
 * writes its index to face_index when that is not null, and consumes the loop input.
 * Results: 2 geometry input null; 1 outer_loop null; 2 *outer_loop null. */
BX_EXPORT BXResult BXGeometryInputAddFace(BXGeometryInputHandle geometry_input, BXLoopInputHandle* outer_loop,
                                          uint32_t* face_index);

/* Whether the fill reverses the face after making it. Results: 2 geometry input null; 8 no such face. */
BX_EXPORT BXResult BXGeometryInputFaceSetReverse(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                                 bool reverse);

/* The layer that the fill puts the face on, in place of any given before. Results: 2 geometry input null; 2 layer
 * null; 8 no such face. */
BX_EXPORT BXResult BXGeometryInputFaceSetLayer(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                               BXLayerHandle layer);

/* Appends a copy of *loop_input to the face's holes and consumes the loop input.
 * Results: 2 geometry input null; 1 loop_input null; 2 *loop_input null; 8 no such face (the loop stays yours). */
BX_EXPORT BXResult BXGeometryInputFaceAddInnerLoop(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                                   BXLoopInputHandle* loop_input);

/* Copy the whole material input over the face's front (back) material input; one with a null material clears the
 * side. Results: 2 geometry input null; 1 material_input null; 8 no such face; 6, with nothing changed, for an unsound
 * material of a damaged file, which no face may be painted with (see BXDrawingElementSetMaterial). */
BX_EXPORT BXResult BXGeometryInputFaceSetFrontMaterial(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                                       const BXMaterialInput* material_input);
BX_EXPORT BXResult BXGeometryInputFaceSetBackMaterial(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                                      const BXMaterialInput* material_input);

BX_EXTERN_C_END

#endif
