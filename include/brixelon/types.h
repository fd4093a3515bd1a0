#ifndef BRIXELON_TYPES_H
#define BRIXELON_TYPES_H

/* The types that every family of the interface shares: result codes, records and handles.
 *
 * A handle is the address of an object inside the library, as an opaque pointer of its own kind. The only invalid
 * handle that an export detects is null; any other handle is trusted. Objects reached through getters belong to their
 * model and are never released by the caller. What a create export makes is the caller's until it is released by
 * the matching release export or handed to a container that takes it over; each header says which. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define BX_EXTERN_C_BEGIN extern "C" {
#define BX_EXTERN_C_END }
#else
#define BX_EXTERN_C_BEGIN
#define BX_EXTERN_C_END
#endif

#if defined(__GNUC__)
#define BX_EXPORT __attribute__((visibility("default")))
#else
#define BX_EXPORT
#endif

BX_EXTERN_C_BEGIN

/* The result of an export. The first argument check that fails decides the result, and nothing is changed then. */
typedef enum BXResult {
  BX_RESULT_SUCCESS = 0,
  /* A required input pointer (text, array, record, or the address of a handle given to a release export) is null. */
  BX_RESULT_NULL_INPUT = 1,
  /* The handle the call works on is null, an input handle that must be set is null, or a name or number that the
   * export looks up finds nothing. */
  BX_RESULT_INVALID_OBJECT = 2,
  /* A required output pointer is null. */
  BX_RESULT_NULL_OUTPUT = 3,
  /* An output string or typed value was not created by the caller. */
  BX_RESULT_OUTPUT_NOT_CREATED = 4,
  /* An output handle that is to receive an object already holds one. */
  BX_RESULT_OUTPUT_ALREADY_SET = 5,
  /* The object lacks a part that the call needs, or the operation failed. */
  BX_RESULT_FAILED = 6,
  /* A file cannot be read, written or replaced, or no model can be built from it. */
  BX_RESULT_FILE_ERROR = 7,
  /* An index or number lies outside what the object holds or accepts. */
  BX_RESULT_OUT_OF_RANGE = 8,
  /* The value asked for is absent or of another type. */
  BX_RESULT_NO_VALUE = 9,
  /* The caller's buffer cannot hold the data. */
  BX_RESULT_BUFFER_TOO_SMALL = 10,
  /* An exception ended the work of the call; what was changed before it stays changed. */
  BX_RESULT_EXCEPTION = 11,
  /* The file is not a model file. */
  BX_RESULT_NOT_A_MODEL_FILE = 12,
  /* The file comes from a newer file version, or the file version asked for does not exist. */
  BX_RESULT_VERSION_NOT_SUPPORTED = 13
} BXResult;

/* A position, in inches. */
typedef struct BXPoint3d {
  double x, y, z;
} BXPoint3d;

typedef struct BXVector3d {
  double x, y, z;
} BXVector3d;

typedef struct BXPoint2d {
  double x, y;
} BXPoint2d;

/* The box from min to max; an empty box has min above max. */
typedef struct BXBoundingBox3d {
  BXPoint3d min_point;
  BXPoint3d max_point;
} BXBoundingBox3d;

typedef struct BXColor {
  uint8_t red, green, blue, alpha;
} BXColor;

/* A 4 x 4 matrix that maps p to ((m[0], m[1], m[2]) x + (m[4], m[5], m[6]) y + (m[8], m[9], m[10]) z +
 * (m[12], m[13], m[14])) / m[15]. */
typedef struct BXTransformation {
  double values[16];
} BXTransformation;

/* The plane a x + b y + c z + d = 0, not necessarily normalised. */
typedef struct BXPlane3d {
  double a, b, c, d;
} BXPlane3d;

/* Seconds since 1970-01-01 00:00 UTC. */
typedef int64_t BXTime;

/* The kind of an entity, as BXEntityGetType and BXDrawingElementGetType report it. */
typedef enum BXEntityType {
  BX_ENTITY_TYPE_NONE = 0,
  BX_ENTITY_TYPE_ATTRIBUTE_DICTIONARY = 1,
  BX_ENTITY_TYPE_COMPONENT_DEFINITION = 3,
  BX_ENTITY_TYPE_COMPONENT_INSTANCE = 4,
  BX_ENTITY_TYPE_CURVE = 5,
  BX_ENTITY_TYPE_EDGE = 6,
  BX_ENTITY_TYPE_EDGE_USE = 7,
  BX_ENTITY_TYPE_FACE = 9,
  BX_ENTITY_TYPE_GROUP = 10,
  BX_ENTITY_TYPE_IMAGE = 11,
  BX_ENTITY_TYPE_LAYER = 12,
  BX_ENTITY_TYPE_LOCATION = 13,
  BX_ENTITY_TYPE_LOOP = 14,
  BX_ENTITY_TYPE_MATERIAL = 16,
  BX_ENTITY_TYPE_POLYLINE3D = 18,
  BX_ENTITY_TYPE_SCENE = 19,
  BX_ENTITY_TYPE_TEXTURE = 20,
  BX_ENTITY_TYPE_VERTEX = 24,
  BX_ENTITY_TYPE_RENDERING_OPTIONS = 25,
  BX_ENTITY_TYPE_GUIDE_POINT = 26,
  BX_ENTITY_TYPE_GUIDE_LINE = 27,
  BX_ENTITY_TYPE_AXES = 31,
  BX_ENTITY_TYPE_SECTION_PLANE = 33
} BXEntityType;

/* Handles. An up-cast (BXFaceToEntity and the like) returns the same address; a down-cast (BXFaceFromEntity) returns
 * it when the entity is of the target kind, else null. */
typedef struct BXModel* BXModelHandle;
typedef struct BXEntities* BXEntitiesHandle;
typedef struct BXEntity* BXEntityHandle;
typedef struct BXDrawingElement* BXDrawingElementHandle;
typedef struct BXAttributeDictionary* BXAttributeDictionaryHandle;
typedef struct BXOptionsManager* BXOptionsManagerHandle;
typedef struct BXOptionsProvider* BXOptionsProviderHandle;
typedef struct BXClassifications* BXClassificationsHandle;
typedef struct BXSchema* BXSchemaHandle;
typedef struct BXSchemaType* BXSchemaTypeHandle;
typedef struct BXString* BXStringHandle;
typedef struct BXTypedValue* BXTypedValueHandle;
typedef struct BXFace* BXFaceHandle;
typedef struct BXLoop* BXLoopHandle;
typedef struct BXEdge* BXEdgeHandle;
typedef struct BXEdgeUse* BXEdgeUseHandle;
typedef struct BXVertex* BXVertexHandle;
typedef struct BXCurve* BXCurveHandle;
typedef struct BXArcCurve* BXArcCurveHandle;
typedef struct BXPolyline3d* BXPolyline3dHandle;
typedef struct BXComponentDefinition* BXComponentDefinitionHandle;
typedef struct BXComponentInstance* BXComponentInstanceHandle;
typedef struct BXGroup* BXGroupHandle;
typedef struct BXImage* BXImageHandle;
typedef struct BXOpening* BXOpeningHandle;
typedef struct BXDynamicComponentInfo* BXDynamicComponentInfoHandle;
typedef struct BXDynamicComponentAttribute* BXDynamicComponentAttributeHandle;
typedef struct BXMaterial* BXMaterialHandle;
typedef struct BXTexture* BXTextureHandle;
typedef struct BXTextureWriter* BXTextureWriterHandle;
typedef struct BXUVHelper* BXUVHelperHandle;
typedef struct BXScene* BXSceneHandle;
typedef struct BXCamera* BXCameraHandle;
typedef struct BXRenderingOptions* BXRenderingOptionsHandle;
typedef struct BXShadowInfo* BXShadowInfoHandle;
typedef struct BXLocation* BXLocationHandle;
typedef struct BXLayer* BXLayerHandle;
typedef struct BXAxes* BXAxesHandle;
typedef struct BXGuidePoint* BXGuidePointHandle;
typedef struct BXGuideLine* BXGuideLineHandle;
typedef struct BXSectionPlane* BXSectionPlaneHandle;
typedef struct BXGeometryInput* BXGeometryInputHandle;
typedef struct BXLoopInput* BXLoopInputHandle;
typedef struct BXMeshHelper* BXMeshHelperHandle;

BX_EXTERN_C_END

#endif
