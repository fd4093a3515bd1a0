/* Converts a model file to a Wavefront OBJ file, with its material library and its textures beside it.
 *
 *     to_obj build/example/house.bxm build/example/house.obj
 *
 * writes house.obj, house.mtl and one image file per texture into the folder of the OBJ file, and prints what it
 * counted. Groups and component instances are walked to any depth and their placements applied, so that every face
 * of the model appears once for each place where it is seen. */

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brixelon/brixelon.h"

static void check(BXResult result, const char* what) {
  if (result == BX_RESULT_SUCCESS) return;
  fprintf(stderr, "to_obj: %s failed with result %d\n", what, (int)result);
  exit(EXIT_FAILURE);
}

static void* allocate(size_t count, size_t size) {
  void* memory = calloc(count ? count : 1, size);
  if (!memory) {
    fprintf(stderr, "to_obj: out of memory\n");
    exit(EXIT_FAILURE);
  }
  return memory;
}

/* ---- Placements ----
 * A transformation maps the point (x, y, z) to (x m0 + y m4 + z m8 + m12, x m1 + y m5 + z m9 + m13,
 * x m2 + y m6 + z m10 + m14) / m15: a row vector times the 4 by 4 matrix. */

static const BXTransformation kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

/* The placement of something placed by `inner` inside something placed by `outer`. */
static BXTransformation compose(const BXTransformation* inner, const BXTransformation* outer) {
  BXTransformation product;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += inner->values[row * 4 + k] * outer->values[k * 4 + column];
      product.values[row * 4 + column] = sum;
    }
  }
  return product;
}

/* A direction turned by the placement and made unit length again (exact for rotations and uniform scales). */
static BXVector3d turn(const BXTransformation* t, BXVector3d v) {
  const double* m = t->values;
  BXVector3d turned = {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                       v.x * m[2] + v.y * m[6] + v.z * m[10]};
  const double length = sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z);
  if (length > 0) turned.x /= length, turned.y /= length, turned.z /= length;
  return turned;
}

/* A mirroring placement turns triangles inside out, so their corners must then be written in the other order. */
static int mirrors(const BXTransformation* t) {
  const double* m = t->values;
  const double determinant =
      m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) + m[2] * (m[4] * m[9] - m[5] * m[8]);
  return determinant < 0;
}

/* ---- Walking the model ----
 * Each face is visited with its placement and the material that it shows on its front when it has none of its own:
 * that of the innermost painted group or instance around it. */

typedef struct Walk Walk;
typedef void (*FaceVisitor)(Walk* walk, BXFaceHandle face, const BXTransformation* placement,
                            BXMaterialHandle inherited);

static void walk_entities(Walk* walk, BXEntitiesHandle entities, const BXTransformation* placement,
                          BXMaterialHandle inherited, FaceVisitor visit);

/* The material of a group or instance, or the one it inherits when it has none. */
static BXMaterialHandle material_of(BXDrawingElementHandle element, BXMaterialHandle inherited) {
  BXMaterialHandle own = NULL;
  return BXDrawingElementGetMaterial(element, &own) == BX_RESULT_SUCCESS ? own : inherited;
}

/* Walks what a group or instance places: its definition's entities, under its transformation. */
static void walk_placed(Walk* walk, BXEntitiesHandle entities, const BXTransformation* own,
                        const BXTransformation* placement, BXMaterialHandle material, FaceVisitor visit) {
  const BXTransformation inner = compose(own, placement);
  walk_entities(walk, entities, &inner, material, visit);
}

struct Walk {
  BXTextureWriterHandle writer;
  FILE* obj;
  uint32_t vertices_written; /* OBJ indices count from 1 across the whole file */
  /* The materials met so far, each with the texture id that the writer gave it on the face; a null material stands
   * for the faces that show none. */
  struct Used {
    BXMaterialHandle material;
    int32_t texture_id;
  } * used;
  uint32_t used_count, used_capacity;
  uint32_t faces, triangles, groups, instances;
};

static void walk_entities(Walk* walk, BXEntitiesHandle entities, const BXTransformation* placement,
                          BXMaterialHandle inherited, FaceVisitor visit) {
  uint32_t count = 0;
  check(BXEntitiesGetNumFaces(entities, &count), "BXEntitiesGetNumFaces");
  BXFaceHandle* faces = allocate(count, sizeof(BXFaceHandle));
  if (count) check(BXEntitiesGetFaces(entities, count, faces, &count), "BXEntitiesGetFaces");
  for (uint32_t i = 0; i < count; ++i) visit(walk, faces[i], placement, inherited);
  free(faces);

  check(BXEntitiesGetNumGroups(entities, &count), "BXEntitiesGetNumGroups");
  BXGroupHandle* groups = allocate(count, sizeof(BXGroupHandle));
  if (count) check(BXEntitiesGetGroups(entities, count, groups, &count), "BXEntitiesGetGroups");
  for (uint32_t i = 0; i < count; ++i) {
    BXTransformation own;
    BXEntitiesHandle inside = NULL;
    check(BXGroupGetTransform(groups[i], &own), "BXGroupGetTransform");
    check(BXGroupGetEntities(groups[i], &inside), "BXGroupGetEntities");
    walk->groups += 1;
    walk_placed(walk, inside, &own, placement, material_of(BXGroupToDrawingElement(groups[i]), inherited), visit);
  }
  free(groups);

  check(BXEntitiesGetNumInstances(entities, &count), "BXEntitiesGetNumInstances");
  BXComponentInstanceHandle* instances = allocate(count, sizeof(BXComponentInstanceHandle));
  if (count) check(BXEntitiesGetInstances(entities, count, instances, &count), "BXEntitiesGetInstances");
  for (uint32_t i = 0; i < count; ++i) {
    BXTransformation own;
    BXComponentDefinitionHandle definition = NULL;
    BXEntitiesHandle inside = NULL;
    check(BXComponentInstanceGetTransform(instances[i], &own), "BXComponentInstanceGetTransform");
    if (BXComponentInstanceGetDefinition(instances[i], &definition) != BX_RESULT_SUCCESS) continue;
    check(BXComponentDefinitionGetEntities(definition, &inside), "BXComponentDefinitionGetEntities");
    walk->instances += 1;
    BXMaterialHandle material = material_of(BXComponentInstanceToDrawingElement(instances[i]), inherited);
    walk_placed(walk, inside, &own, placement, material, visit);
  }
  free(instances);
}

/* ---- The first walk: collecting textures ---- */

static void load_textures(Walk* walk, BXFaceHandle face, const BXTransformation* placement,
                          BXMaterialHandle inherited) {
  (void)placement, (void)inherited;
  int32_t front = 0, back = 0;
  BXTextureWriterLoadFace(walk->writer, face, &front, &back); /* 6 only says that the face has no texture */
}

/* ---- The second walk: writing triangles ---- */

/* The index of the material in the list of those met, adding it when it is new. */
static uint32_t use_material(Walk* walk, BXMaterialHandle material, int32_t texture_id) {
  for (uint32_t i = 0; i < walk->used_count; ++i) {
    if (walk->used[i].material == material && walk->used[i].texture_id == texture_id) return i;
  }
  if (walk->used_count == walk->used_capacity) {
    walk->used_capacity = walk->used_capacity ? 2 * walk->used_capacity : 16;
    walk->used = realloc(walk->used, walk->used_capacity * sizeof *walk->used);
    if (!walk->used) check(BX_RESULT_EXCEPTION, "realloc");
  }
  walk->used[walk->used_count].material = material;
  walk->used[walk->used_count].texture_id = texture_id;
  return walk->used_count++;
}

static void write_face(Walk* walk, BXFaceHandle face, const BXTransformation* placement, BXMaterialHandle inherited) {
  BXMaterialHandle material = NULL;
  if (BXFaceGetFrontMaterial(face, &material) != BX_RESULT_SUCCESS) material = inherited;
  int32_t texture_id = 0;
  const int textured = BXTextureWriterGetTextureIdForFace(walk->writer, face, true, &texture_id) == BX_RESULT_SUCCESS;
  if (!textured) texture_id = 0;

  BXMeshHelperHandle mesh = NULL;
  check(BXMeshHelperCreateWithTextureWriter(&mesh, face, walk->writer), "BXMeshHelperCreateWithTextureWriter");
  uint32_t points = 0, triangles = 0;
  check(BXMeshHelperGetNumVertices(mesh, &points), "BXMeshHelperGetNumVertices");
  check(BXMeshHelperGetNumTriangles(mesh, &triangles), "BXMeshHelperGetNumTriangles");
  BXPoint3d* positions = allocate(points, sizeof *positions);
  BXPoint3d* stq = allocate(points, sizeof *stq);
  BXVector3d* normals = allocate(points, sizeof *normals);
  uint32_t* corners = allocate(3 * (size_t)triangles, sizeof *corners);
  uint32_t n = 0;
  check(BXMeshHelperGetVertices(mesh, points, positions, &n), "BXMeshHelperGetVertices");
  check(BXMeshHelperGetFrontSTQCoords(mesh, points, stq, &n), "BXMeshHelperGetFrontSTQCoords");
  check(BXMeshHelperGetNormals(mesh, points, normals, &n), "BXMeshHelperGetNormals");
  check(BXMeshHelperGetVertexIndices(mesh, 3 * triangles, corners, &n), "BXMeshHelperGetVertexIndices");
  check(BXMeshHelperRelease(&mesh), "BXMeshHelperRelease");

  fprintf(walk->obj, "usemtl m%u\n", use_material(walk, material, texture_id));
  for (uint32_t i = 0; i < points; ++i) {
    BXPoint3d p = positions[i];
    check(BXPoint3DTransform(placement, &p), "BXPoint3DTransform");
    const BXVector3d normal = turn(placement, normals[i]);
    const double q = stq[i].z != 0 ? stq[i].z : 1;
    fprintf(walk->obj, "v %.6f %.6f %.6f\nvt %.6f %.6f\nvn %.6f %.6f %.6f\n", p.x, p.y, p.z, stq[i].x / q, stq[i].y / q,
            normal.x, normal.y, normal.z);
  }
  const int flip = mirrors(placement);
  for (uint32_t t = 0; t < triangles; ++t) {
    const uint32_t* corner = &corners[(size_t)3 * t];
    const uint32_t a = walk->vertices_written + corner[0] + 1, b = walk->vertices_written + corner[flip ? 2 : 1] + 1,
                   c = walk->vertices_written + corner[flip ? 1 : 2] + 1;
    fprintf(walk->obj, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
  }
  walk->vertices_written += points;
  walk->faces += 1;
  walk->triangles += triangles;
  free(positions), free(stq), free(normals), free(corners);
}

/* ---- The material library ---- */

static void write_materials(const Walk* walk, const char* path) {
  FILE* mtl = fopen(path, "w");
  if (!mtl) check(BX_RESULT_FILE_ERROR, path);
  BXStringHandle text = NULL;
  check(BXStringCreate(&text), "BXStringCreate");
  char buffer[1024];
  uint32_t length = 0;
  for (uint32_t i = 0; i < walk->used_count; ++i) {
    BXMaterialHandle material = walk->used[i].material;
    if (!material) { /* the faces that show no material at all */
      fprintf(mtl, "newmtl m%u\n# default\nKd 1 1 1\n\n", i);
      continue;
    }
    check(BXMaterialGetName(material, &text), "BXMaterialGetName");
    check(BXStringGetUTF8(text, sizeof buffer - 1, buffer, &length), "BXStringGetUTF8");
    buffer[length] = '\0';
    BXColor color = {255, 255, 255, 255};
    BXMaterialGetColor(material, &color); /* a material without colour stays white */
    double opacity = 1;
    check(BXMaterialGetOpacity(material, &opacity), "BXMaterialGetOpacity");
    fprintf(mtl, "newmtl m%u\n# %s\nKd %.4f %.4f %.4f\nd %.4f\n", i, buffer, color.red / 255.0, color.green / 255.0,
            color.blue / 255.0, opacity);
    if (walk->used[i].texture_id != 0 &&
        BXTextureWriterGetTextureFilePath(walk->writer, walk->used[i].texture_id, &text) == BX_RESULT_SUCCESS) {
      check(BXStringGetUTF8(text, sizeof buffer - 1, buffer, &length), "BXStringGetUTF8");
      buffer[length] = '\0';
      fprintf(mtl, "map_Kd %s\n", buffer);
    }
    fputc('\n', mtl);
  }
  check(BXStringRelease(&text), "BXStringRelease");
  fclose(mtl);
}

/* The OBJ path with another extension, and its folder. */
static char* sibling(const char* path, const char* extension) {
  const char* dot = strrchr(path, '.');
  const char* slash = strrchr(path, '/');
  const size_t stem = dot && (!slash || dot > slash) ? (size_t)(dot - path) : strlen(path);
  char* result = allocate(stem + strlen(extension) + 1, 1);
  memcpy(result, path, stem);
  result[stem] = '\0';
  strcat(result, extension);
  return result;
}

static char* folder_of(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return strcpy(allocate(2, 1), ".");
  char* folder = allocate((size_t)(slash - path) + 1, 1);
  memcpy(folder, path, (size_t)(slash - path));
  return folder;
}

static const char* name_of(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: to_obj MODEL.bxm OUTPUT.obj\n");
    return EXIT_FAILURE;
  }
  BXInitialize();
  BXModelHandle model = NULL;
  check(BXModelCreateFromFile(&model, argv[1]), argv[1]);
  BXEntitiesHandle root = NULL;
  check(BXModelGetEntities(model, &root), "BXModelGetEntities");

  Walk walk = {0};
  check(BXTextureWriterCreate(&walk.writer), "BXTextureWriterCreate");
  walk_entities(&walk, root, &kIdentity, NULL, load_textures);
  char* folder = folder_of(argv[2]);
  check(BXTextureWriterWriteAllTextures(walk.writer, folder), "BXTextureWriterWriteAllTextures");

  char* mtl_path = sibling(argv[2], ".mtl");
  walk.obj = fopen(argv[2], "w");
  if (!walk.obj) check(BX_RESULT_FILE_ERROR, argv[2]);
  fprintf(walk.obj, "# converted from %s\nmtllib %s\n", name_of(argv[1]), name_of(mtl_path));
  walk.groups = walk.instances = 0; /* count the second walk only */
  walk_entities(&walk, root, &kIdentity, NULL, write_face);
  fclose(walk.obj);
  write_materials(&walk, mtl_path);

  uint32_t textures = 0;
  check(BXTextureWriterGetNumTextures(walk.writer, &textures), "BXTextureWriterGetNumTextures");
  printf("wrote %s: %u faces, %u triangles, %u vertices, %u materials, %u textures, %u groups, %u instances\n", argv[2],
         walk.faces, walk.triangles, walk.vertices_written, walk.used_count, textures, walk.groups, walk.instances);

  check(BXTextureWriterRelease(&walk.writer), "BXTextureWriterRelease");
  check(BXModelRelease(&model), "BXModelRelease");
  BXTerminate();
  free(walk.used), free(folder), free(mtl_path);
  return EXIT_SUCCESS;
}
