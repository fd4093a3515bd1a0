/* Builds a small house and saves it as a model file.
 *
 *     house build/example/house.bxm build/example/roof_tiles.png
 *
 * The house has four walls, one of them with a window, a floor and a gable roof whose tiles are a texture made from
 * pixels. Walls and roof lie on layers of their own, a tree component is placed three times in the garden, a scene
 * looks at the front, and an attribute dictionary tells who built the model. All lengths are inches. */

#include <stdio.h>
#include <stdlib.h>

#include "brixelon/brixelon.h"

/* Every export returns a result; this example stops at the first one that fails. */
static void check(BXResult result, const char* what) {
  if (result == BX_RESULT_SUCCESS) return;
  fprintf(stderr, "house: %s failed with result %d\n", what, (int)result);
  exit(EXIT_FAILURE);
}

/* A loop input over the given vertex indices, in order. */
static BXLoopInputHandle make_loop(const uint32_t* indices, uint32_t count) {
  BXLoopInputHandle loop = NULL;
  check(BXLoopInputCreate(&loop), "BXLoopInputCreate");
  for (uint32_t i = 0; i < count; ++i) check(BXLoopInputAddVertexIndex(loop, indices[i]), "BXLoopInputAddVertexIndex");
  return loop;
}

/* Adds a face over the indices to the geometry input and returns its index. The geometry input copies the loop. */
static uint32_t add_face(BXGeometryInputHandle input, const uint32_t* indices, uint32_t count) {
  BXLoopInputHandle loop = make_loop(indices, count);
  uint32_t face = 0;
  check(BXGeometryInputAddFace(input, &loop, &face), "BXGeometryInputAddFace");
  return face;
}

/* A plain-colour material of the caller's. */
static BXMaterialHandle new_color_material(const char* name, BXColor color) {
  BXMaterialHandle material = NULL;
  check(BXMaterialCreate(&material), "BXMaterialCreate");
  check(BXMaterialSetName(material, name), "BXMaterialSetName");
  check(BXMaterialSetColor(material, &color), "BXMaterialSetColor");
  return material;
}

/* A plain-colour material that the model holds. */
static BXMaterialHandle add_color_material(BXModelHandle model, const char* name, BXColor color) {
  BXMaterialHandle material = new_color_material(name, color);
  check(BXModelAddMaterials(model, 1, &material), "BXModelAddMaterials");
  return material;
}

/* A material whose texture is a 64 by 64 pattern of red roof tiles, made pixel by pixel and kept as an image file
 * beside the model. Pixels are blue, green, red and alpha, with the top row first. */
static BXMaterialHandle add_tile_material(BXModelHandle model, const char* image_path) {
  enum { kSize = 64 };
  static uint8_t pixels[kSize * kSize * 4];
  for (uint32_t row = 0; row < kSize; ++row) {
    for (uint32_t column = 0; column < kSize; ++column) {
      const uint32_t shifted = (column + (row / 16 % 2) * 8) % 16;
      const int is_joint = row % 16 == 0 || shifted == 0;
      uint8_t* pixel = &pixels[((size_t)row * kSize + column) * 4];
      pixel[0] = is_joint ? 150 : 40;  /* blue */
      pixel[1] = is_joint ? 150 : 60;  /* green */
      pixel[2] = is_joint ? 150 : 170; /* red */
      pixel[3] = 255;                  /* alpha */
    }
  }
  BXTextureHandle drawn = NULL;
  check(BXTextureCreateFromImageData(&drawn, kSize, kSize, 32, pixels), "BXTextureCreateFromImageData");
  check(BXTextureWriteToFile(drawn, image_path), "BXTextureWriteToFile");
  check(BXTextureRelease(&drawn), "BXTextureRelease");

  /* Loaded from its file, the texture keeps the file's name, and covers 48 by 48 inches. */
  BXTextureHandle texture = NULL;
  check(BXTextureCreateFromFile(&texture, image_path, 48, 48), "BXTextureCreateFromFile");
  BXMaterialHandle material = NULL;
  check(BXMaterialCreate(&material), "BXMaterialCreate");
  check(BXMaterialSetName(material, "Roof tiles"), "BXMaterialSetName");
  check(BXMaterialSetTexture(material, texture), "BXMaterialSetTexture"); /* the material takes the texture over */
  check(BXModelAddMaterials(model, 1, &material), "BXModelAddMaterials");
  return material;
}

/* A visible layer that the model holds. */
static BXLayerHandle add_layer(BXModelHandle model, const char* name) {
  BXLayerHandle layer = NULL;
  check(BXLayerCreate(&layer), "BXLayerCreate");
  check(BXLayerSetName(layer, name), "BXLayerSetName");
  check(BXModelAddLayers(model, 1, &layer), "BXModelAddLayers");
  return layer;
}

/* Paints one side of a face input with a material, and positions its texture by the (u, v) of three corners. */
static void paint(BXGeometryInputHandle input, uint32_t face, BXMaterialHandle material, const uint32_t corners[3],
                  const double uv[3][2]) {
  BXMaterialInput side = {0};
  side.material = material;
  if (corners) {
    side.num_uv_coords = 3;
    for (int i = 0; i < 3; ++i) {
      side.vertex_indices[i] = corners[i];
      side.uv_coords[i][0] = uv[i][0];
      side.uv_coords[i][1] = uv[i][1];
    }
  }
  check(BXGeometryInputFaceSetFrontMaterial(input, face, &side), "BXGeometryInputFaceSetFrontMaterial");
}

/* The house: 20 by 15 feet, walls 8 feet high, the ridge 12.5 feet above the floor. */
static void build_house(BXModelHandle model, BXEntitiesHandle entities, const char* image_path) {
  const BXPoint3d corners[] = {
      {0, 0, 0},    {240, 0, 0},    {240, 180, 0},  {0, 180, 0},  /* 0-3: the floor */
      {0, 0, 96},   {240, 0, 96},   {240, 180, 96}, {0, 180, 96}, /* 4-7: the top of the walls */
      {0, 90, 150}, {240, 90, 150},                               /* 8-9: the ridge */
      {96, 0, 36},  {144, 0, 36},   {144, 0, 72},   {96, 0, 72},  /* 10-13: the window */
  };
  BXGeometryInputHandle input = NULL;
  check(BXGeometryInputCreate(&input), "BXGeometryInputCreate");
  check(BXGeometryInputSetVertices(input, sizeof corners / sizeof corners[0], corners), "BXGeometryInputSetVertices");

  /* Each loop runs counter-clockwise seen from outside, so that the faces look outwards. */
  const uint32_t front[] = {0, 1, 5, 4}, right[] = {1, 2, 6, 9, 5}, back[] = {2, 3, 7, 6}, left[] = {3, 0, 4, 8, 7};
  const uint32_t floor[] = {0, 3, 2, 1}, front_roof[] = {4, 5, 9, 8}, back_roof[] = {6, 7, 8, 9};
  const uint32_t window[] = {10, 13, 12, 11};

  BXLayerHandle walls = add_layer(model, "Walls");
  BXLayerHandle roof = add_layer(model, "Roof");
  BXMaterialHandle plaster = add_color_material(model, "Plaster", (BXColor){235, 225, 200, 255});
  BXMaterialHandle tiles = add_tile_material(model, image_path);

  const uint32_t front_face = add_face(input, front, 4);
  BXLoopInputHandle hole = make_loop(window, 4);
  check(BXGeometryInputFaceAddInnerLoop(input, front_face, &hole), "BXGeometryInputFaceAddInnerLoop");
  const uint32_t wall_faces[] = {front_face, add_face(input, right, 5), add_face(input, back, 4),
                                 add_face(input, left, 5)};
  for (int i = 0; i < 4; ++i) {
    check(BXGeometryInputFaceSetLayer(input, wall_faces[i], walls), "BXGeometryInputFaceSetLayer");
    paint(input, wall_faces[i], plaster, NULL, NULL);
  }
  add_face(input, floor, 4);

  /* The texture's (u, v) at three corners of each slope: one image per 48 inches along the ridge and up the slope,
   * which is 103 inches long. */
  const double tiling[3][2] = {{0, 0}, {240.0 / 48, 0}, {240.0 / 48, 103.0 / 48}};
  const uint32_t front_uv[3] = {4, 5, 9}, back_uv[3] = {6, 7, 8};
  const uint32_t roof_faces[] = {add_face(input, front_roof, 4), add_face(input, back_roof, 4)};
  paint(input, roof_faces[0], tiles, front_uv, tiling);
  paint(input, roof_faces[1], tiles, back_uv, tiling);
  for (int i = 0; i < 2; ++i)
    check(BXGeometryInputFaceSetLayer(input, roof_faces[i], roof), "BXGeometryInputFaceSetLayer");

  /* Welding joins the corners that the faces share, so that the walls meet the roof along common edges. */
  check(BXEntitiesFill(entities, input, true), "BXEntitiesFill");
  check(BXGeometryInputRelease(&input), "BXGeometryInputRelease");
}

/* A tree: a green cone of eight sides standing on the origin. */
static BXComponentDefinitionHandle add_tree(BXModelHandle model) {
  BXComponentDefinitionHandle tree = NULL;
  check(BXComponentDefinitionCreate(&tree), "BXComponentDefinitionCreate");
  check(BXComponentDefinitionSetName(tree, "Tree"), "BXComponentDefinitionSetName");
  BXEntitiesHandle entities = NULL;
  check(BXComponentDefinitionGetEntities(tree, &entities), "BXComponentDefinitionGetEntities");

  const BXPoint3d ring[8] = {{30, 0, 24},  {21, 21, 24},   {0, 30, 24},  {-21, 21, 24},
                             {-30, 0, 24}, {-21, -21, 24}, {0, -30, 24}, {21, -21, 24}};
  const BXPoint3d top = {0, 0, 144};
  BXGeometryInputHandle input = NULL;
  check(BXGeometryInputCreate(&input), "BXGeometryInputCreate");
  check(BXGeometryInputSetVertices(input, 8, ring), "BXGeometryInputSetVertices");
  check(BXGeometryInputAddVertex(input, &top), "BXGeometryInputAddVertex");
  /* The definition takes the material over when it is filled, and brings it into the model when it joins it. */
  BXMaterialHandle leaves = new_color_material("Leaves", (BXColor){60, 140, 60, 255});
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t side[] = {i, (i + 1) % 8, 8};
    paint(input, add_face(input, side, 3), leaves, NULL, NULL);
  }
  const uint32_t base[] = {7, 6, 5, 4, 3, 2, 1, 0};
  add_face(input, base, 8);
  check(BXEntitiesFill(entities, input, true), "BXEntitiesFill");
  check(BXGeometryInputRelease(&input), "BXGeometryInputRelease");

  check(BXModelAddComponentDefinitions(model, 1, &tree), "BXModelAddComponentDefinitions");
  return tree;
}

/* Places an instance of the definition, moved by (x, y). */
static void plant(BXEntitiesHandle entities, BXComponentDefinitionHandle tree, double x, double y) {
  BXComponentInstanceHandle instance = NULL;
  check(BXComponentDefinitionCreateInstance(tree, &instance), "BXComponentDefinitionCreateInstance");
  BXTransformation move = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1}};
  check(BXComponentInstanceSetTransform(instance, &move), "BXComponentInstanceSetTransform");
  check(BXEntitiesAddInstance(entities, instance, NULL), "BXEntitiesAddInstance");
}

/* A scene that looks at the front of the house from across the street. */
static void add_front_view(BXModelHandle model) {
  BXSceneHandle scene = NULL;
  check(BXSceneCreate(&scene), "BXSceneCreate");
  check(BXSceneSetName(scene, "Front view"), "BXSceneSetName");
  BXCameraHandle camera = NULL;
  check(BXSceneGetCamera(scene, &camera), "BXSceneGetCamera"); /* the scene's own camera */
  const BXPoint3d eye = {-200, -500, 160}, target = {120, 90, 70};
  const BXVector3d up = {0, 0, 1};
  check(BXCameraSetOrientation(camera, &eye, &target, &up), "BXCameraSetOrientation");
  check(BXSceneSetUseCamera(scene, true), "BXSceneSetUseCamera");
  check(BXModelAddScenes(model, 1, &scene), "BXModelAddScenes");
}

/* Attributes that travel with the model: who built it and how many rooms it has. */
static void describe(BXModelHandle model) {
  BXAttributeDictionaryHandle dictionary = NULL;
  check(BXModelGetAttributeDictionary(model, "house", &dictionary), "BXModelGetAttributeDictionary");
  BXTypedValueHandle value = NULL;
  check(BXTypedValueCreate(&value), "BXTypedValueCreate");
  check(BXTypedValueSetString(value, "the example of the Brixelon library"), "BXTypedValueSetString");
  check(BXAttributeDictionarySetValue(dictionary, "built by", value), "BXAttributeDictionarySetValue");
  check(BXTypedValueSetInt32(value, 3), "BXTypedValueSetInt32");
  check(BXAttributeDictionarySetValue(dictionary, "rooms", value), "BXAttributeDictionarySetValue");
  check(BXTypedValueRelease(&value), "BXTypedValueRelease");
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: house MODEL.bxm TILES.png\n");
    return EXIT_FAILURE;
  }
  BXInitialize(); /* no undo history is kept from here on */

  BXModelHandle model = NULL;
  check(BXModelCreate(&model), "BXModelCreate");
  BXEntitiesHandle entities = NULL;
  check(BXModelGetEntities(model, &entities), "BXModelGetEntities");

  build_house(model, entities, argv[2]);
  BXComponentDefinitionHandle tree = add_tree(model);
  plant(entities, tree, -80, -120);
  plant(entities, tree, 330, -60);
  plant(entities, tree, 300, 260);
  add_front_view(model);
  describe(model);

  check(BXModelSaveToFile(model, argv[1]), "BXModelSaveToFile");
  BXModelStatistics statistics;
  check(BXModelGetStatistics(model, &statistics), "BXModelGetStatistics");
  printf("saved %s: %d faces, %d edges, %d component instances\n", argv[1], (int)statistics.faces,
         (int)statistics.edges, (int)statistics.component_instances);

  check(BXModelRelease(&model), "BXModelRelease");
  BXTerminate();
  return EXIT_SUCCESS;
}
