#ifndef BRIXELON_MODEL_H
#define BRIXELON_MODEL_H

/* The model: creating, loading, saving and releasing it, and what it holds.
 *
 * A model handle stays valid from a successful BXModelCreate or BXModelCreateFromFile until the BXModelRelease that
 * drops its last reference; the interface never adds a reference. Everything that the getters hand out belongs to the
 * model and is never released by the caller. What the adding exports take (materials, definitions, layers, scenes)
 * becomes the model's. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The file version that BXModelSaveToFileWithVersion writes. There are none between 8 and 13. */
typedef enum BXModelVersion {
  BX_MODEL_VERSION_3 = 0,
  BX_MODEL_VERSION_4 = 1,
  BX_MODEL_VERSION_5 = 2,
  BX_MODEL_VERSION_6 = 3,
  BX_MODEL_VERSION_7 = 4,
  BX_MODEL_VERSION_8 = 5,
  BX_MODEL_VERSION_13 = 6,
  BX_MODEL_VERSION_14 = 7,
  BX_MODEL_VERSION_15 = 8,
  BX_MODEL_VERSION_16 = 9
} BXModelVersion;

/* The length unit of a model. */
typedef enum BXModelUnits {
  BX_MODEL_UNITS_INCHES = 0,
  BX_MODEL_UNITS_FEET = 1,
  BX_MODEL_UNITS_MILLIMETERS = 2,
  BX_MODEL_UNITS_CENTIMETERS = 3,
  BX_MODEL_UNITS_METERS = 4
} BXModelUnits;

/* What a model holds: the root entity list's own elements plus those inside component definitions, once for each
 * placement; definitions, layers and materials are counted once each. */
typedef struct BXModelStatistics {
  int32_t edges;
  int32_t faces;
  int32_t component_instances;
  int32_t groups;
  int32_t images;
  int32_t component_definitions;
  int32_t layers;
  int32_t materials;
} BXModelStatistics;

/* ---- Lifecycle and file ---- */

/* Makes an empty model with an undo manager of 100 levels, which records while undo recording is on.
 * 3: model null. 5: *model already set. */
BX_EXPORT BXResult BXModelCreate(BXModelHandle* model);

/* Reads a model file (UTF-8 path) into a new model; nothing is posted to observers meanwhile, and nothing is
 * recorded. Problems that can be repaired are repaired without asking. A failed load leaves no model and *model as it
 * was. 3: model null. 5: *model already set. 1: path null. 7: empty path, no such file, unreadable file, or a model
 * that cannot be made valid. 12: not a model file. 13: the file comes from a newer version. 11: an exception. */
BX_EXPORT BXResult BXModelCreateFromFile(BXModelHandle* model, const char* path);

/* Drops one reference of the model, which is destroyed with the last one, and sets *model to null. Nothing is posted
 * to observers meanwhile. A material or layer of the model that an element outside it still uses (a loose element
 * that shared it with one placed in the model, or a definition of no model filled with it), or a layer whose colour
 * such an element is painted with, is not destroyed: it stays with those elements, goes with the last of them to be
 * released, and joins the model or definition they are added to. 1: model null. 2: *model null. */
BX_EXPORT BXResult BXModelRelease(BXModelHandle* model);

/* The handle of a model that the host built inside the process; no reference is added. */
BX_EXPORT BXModelHandle BXModelFromExisting(void* model_object);

/* BXModelSaveToFileWithVersion with BX_MODEL_VERSION_16. */
BX_EXPORT BXResult BXModelSaveToFile(BXModelHandle model, const char* path);

/* Saves the model (UTF-8 path) in the file version that version (a BXModelVersion) chooses: written beside the target,
 * then moved over it, so that a failed save leaves an existing file as it was. Nothing is recorded for undo. 2: model
 * null. 1: path null. 13: version above BX_MODEL_VERSION_16. 7: the target exists and is read-only (its owner may not
 * write it), or the file cannot be written.
 * The file loads again to the same model, but for what its version has no room for:
 * - no version: the rendering options BandColor, SectionCutDrawEdges and ShowViewName, and the camera of a scene that
 *   does not use its camera;
 * - version 3: a camera's distance to its target (the model's, a scene's), the horizon colour, a guide line's ends (a
 *   finite one comes back unbounded), a filled face's texture placement, a scene's hidden layers and which scene is
 *   selected, every attribute dictionary, and a definition's behaviour of facing the camera (so the boxes of the lists
 *   that place such a definition hold it unturned);
 * - versions 3 and 4: a definition's behaviour of turning towards a direction, the names and lock flags of instances,
 *   groups and images, and the rendering options of depth cue, line ends, profiles alone and the colour of locked
 *   elements;
 * - versions 3 to 5: the aspect ratio of the camera of a scene matched to a photo, fog, the edge type, and showing the
 *   drawing axes, texts, dimensions, watermarks or guides;
 * - versions 3 to 6: the model's name and its other properties, and the dynamic attributes;
 * - versions 3 to 7: drawing back edges;
 * - versions 3 to 13: the GUIDs of instances and groups, the classification schemas, and definitions' classifications.
 */
BX_EXPORT BXResult BXModelSaveToFileWithVersion(BXModelHandle model, const char* path, uint32_t version);

/* ---- Entities, definitions and camera ---- */

/* The root entity list. 2: model null. 3: entities null. */
BX_EXPORT BXResult BXModelGetEntities(BXModelHandle model, BXEntitiesHandle* entities);

/* The number of component definitions (not group definitions). 2: model null. 3: count null. 9: no root. */
BX_EXPORT BXResult BXModelGetNumComponentDefinitions(BXModelHandle model, uint32_t* count);

/* The component definitions, in the model's order: at most capacity are written, and the rest of the array is not
 * touched. 2: model null. 3: definitions or count null. 9: no root. */
BX_EXPORT BXResult BXModelGetComponentDefinitions(BXModelHandle model, uint32_t capacity,
                                                  BXComponentDefinitionHandle* definitions, uint32_t* count);

/* The number of group definitions. 2: model null. 3: count null. 9: no root. */
BX_EXPORT BXResult BXModelGetNumGroupDefinitions(BXModelHandle model, uint32_t* count);

/* The group definitions, as BXModelGetComponentDefinitions. */
BX_EXPORT BXResult BXModelGetGroupDefinitions(BXModelHandle model, uint32_t capacity,
                                              BXComponentDefinitionHandle* definitions, uint32_t* count);

/* Gives the definitions to the model; null entries, entries that are no definition (such as the model's own entity
 * list) and definitions that it holds are skipped. A name that another definition of the model has (ignoring case)
 * is replaced by the name followed by the number of the model's definitions, made unique with "#1", "#2", ... when
 * that is taken too. The layers, materials and definitions that a definition uses at any depth become the model's
 * as well; each of those definitions whose name the model's definitions or the definition given already have
 * (ignoring case) is renamed with "#1", "#2", ... after its name, so that no two of the model's share one. A layer that
 * the definition lists does not move: the model's layer of its name (ignoring case), or a new one like it, takes the
 * elements of the definition that are on it, and those painted with its colour take that layer's colour. The
 * definition's layer is then erased with its colour, as is a listed material that equals one of the model's and that
 * nothing outside the definition uses; a layer that an element outside every model is still on, or whose colour still
 * paints one, stays instead with those elements, which the call leaves as they are, and goes with the last of them to
 * be released, as after BXModelRelease. The model becomes the current model for the call; one undo step (code 32) on
 * its undo manager. 2: model null. 1: definitions null. 6: the model has no root entity list. 6, with none of the
 * definitions added: one that belongs to another model or to a definition of no model, one that uses another model's
 * materials or layers, and the definition of a group or an image that the model does not hold, which goes with its
 * group or image (added by BXEntitiesAddGroup or BXEntitiesAddImage). */
BX_EXPORT BXResult BXModelAddComponentDefinitions(BXModelHandle model, uint32_t count,
                                                  const BXComponentDefinitionHandle* definitions);

/* The model's own camera. 2: model null. 3: camera null. */
BX_EXPORT BXResult BXModelGetCamera(BXModelHandle model, BXCameraHandle* camera);

/* Copies the camera into the model's camera and releases the caller's camera; *camera is set to null. The model's own
 * camera is left as it is. 2: model null. 1: camera null. 2: *camera null. 6, with nothing changed: a camera that is
 * not the caller's, as a scene's or another model's. */
BX_EXPORT BXResult BXModelSetCamera(BXModelHandle model, BXCameraHandle* camera);

/* The drawing axes. 2: model null. 3: axes null. */
BX_EXPORT BXResult BXModelGetAxes(BXModelHandle model, BXAxesHandle* axes);

/* ---- Materials and layers ---- */

/* The number of materials, not counting those made internally for textures; 0 for a model without materials.
 * 2: model null. 3: count null. */
BX_EXPORT BXResult BXModelGetNumMaterials(BXModelHandle model, uint32_t* count);

/* The materials that BXModelGetNumMaterials counts, in the model's order: at most capacity are written, and the rest
 * of the array is not touched. 2: model null. 3: materials or count null. 9: the model has no materials manager. */
BX_EXPORT BXResult BXModelGetMaterials(BXModelHandle model, uint32_t capacity, BXMaterialHandle* materials,
                                       uint32_t* count);

/* Gives the materials to the model; null entries and materials that it holds are skipped. A material whose name is
 * empty, or is the name of another material of the model (ignoring case), is renamed with a number. One undo step
 * (code 6) on the model's undo manager. 2: model null. 1: materials null. 6, with nothing added: a material that
 * another model, a definition, a layer or an element holds, as the colour that an edge of no model made for itself,
 * or one that paints an element outside the model (a loose element, or one of a definition of no model): it joins a
 * model with such an element instead. */
BX_EXPORT BXResult BXModelAddMaterials(BXModelHandle model, uint32_t count, const BXMaterialHandle* materials);

/* The number of layers. 2: model null. 3: count null. 6: the model has no layers manager. */
BX_EXPORT BXResult BXModelGetNumLayers(BXModelHandle model, uint32_t* count);

/* The layers in the model's order, the default layer first: at most capacity are written, and the rest of the array
 * is not touched. 2: model null. 3: layers or count null. 6: the model has no layers manager. */
BX_EXPORT BXResult BXModelGetLayers(BXModelHandle model, uint32_t capacity, BXLayerHandle* layers, uint32_t* count);

/* Gives the layers to the model, in order; a layer that the model holds is skipped, and a name that another layer has
 * (ignoring case), the default layer's among them, gets a number. One undo step on the model's undo manager. 2: model
 * null. 1: layers null. 6: the model has no layers manager. 6, with nothing added: a layer of another model or of a
 * definition. 2: a null entry; the layers before it stay added. */
BX_EXPORT BXResult BXModelAddLayers(BXModelHandle model, uint32_t count, const BXLayerHandle* layers);

/* The default layer; null for a model without layers. 2: model null. 3: layer null. 6: no layers manager. */
BX_EXPORT BXResult BXModelGetDefaultLayer(BXModelHandle model, BXLayerHandle* layer);

/* ---- Scenes ---- */

/* The number of scenes. 2: model null. 3: count null. */
BX_EXPORT BXResult BXModelGetNumScenes(BXModelHandle model, uint32_t* count);

/* The scenes, in order. Capacity 0 gives count 0. The first min(capacity, number of scenes) slots must be null on
 * entry; on success they hold the scenes, the slots after them up to capacity are set to null, and *count is the number
 * written. 2: model null. 3: scenes or count null. 9: no scenes. 5: a slot was not null (the slots before it are
 * written, count is not). 6: a scene of another kind (likewise). */
BX_EXPORT BXResult BXModelGetScenes(BXModelHandle model, uint32_t capacity, BXSceneHandle* scenes, uint32_t* count);

/* Appends the scenes to the model, in order; a scene that the model holds is skipped. No undo step of its own.
 * 2: model null. 1: scenes null. 6, with nothing added: a scene of another model. 2: a null entry; the scenes before
 * it stay added. */
BX_EXPORT BXResult BXModelAddScenes(BXModelHandle model, uint32_t count, const BXSceneHandle* scenes);

/* The selected scene. 2: model null. 3: scene null. 5: *scene already set. 9: no scene is selected. */
BX_EXPORT BXResult BXModelGetActiveScene(BXModelHandle model, BXSceneHandle* scene);

/* Selects a scene of the model. 2: model or scene null. 6: the scene is not the model's. */
BX_EXPORT BXResult BXModelSetActiveScene(BXModelHandle model, BXSceneHandle scene);

/* Makes a scene for matching the model to the photo in the image file (UTF-8 path), appends it to the model's scenes
 * and selects it; the scene belongs to the model. The scene is named scene_name (UTF-8), or after the image file
 * without its extension when that is empty, followed by "#2", "#3", ... while a scene of the model has the name. Its
 * camera takes the eye, target, up and field of view of the camera given, in perspective, with the photo's aspect
 * ratio. The model's rendering options then show the drawing axes and hide the ground, the horizon and fog. Nothing is
 * recorded for undo. 2: model null. 1: scene_name or image_path null. 2: camera null. 3: scene null. 6: no image can
 * be read from the file. */
BX_EXPORT BXResult BXModelAddMatchPhotoScene(BXModelHandle model, const char* image_path, BXCameraHandle camera,
                                             const char* scene_name, BXSceneHandle* scene);

/* ---- Attribute dictionaries of the root entity list ---- */

/* The number of attributes of the root, dictionaries and other kinds. 2: model null. 3: count null. 2: no root. */
BX_EXPORT BXResult BXModelGetNumAttributeDictionaries(BXModelHandle model, uint32_t* count);

/* The dictionaries among the first capacity attributes of the root, in order, from slot 0; the rest of the array is
 * not touched. 2: model null. 3: dictionaries or count null. 2: no root. */
BX_EXPORT BXResult BXModelGetAttributeDictionaries(BXModelHandle model, uint32_t capacity,
                                                   BXAttributeDictionaryHandle* dictionaries, uint32_t* count);

/* The root's dictionary of that name (UTF-8), made when it has none (one undo step, code 45, on the current undo
 * manager). 2: model null. 1: name null. 3: dictionary null. 2: no root. 6: the root takes no more attributes, or
 * would be given one of a name that a load changes (as BXEntityGetAttributeDictionary). */
BX_EXPORT BXResult BXModelGetAttributeDictionary(BXModelHandle model, const char* name,
                                                 BXAttributeDictionaryHandle* dictionary);

/* ---- Settings and managers ---- */

/* The version of the file that the model was last read from or written to, or of this library for a new model.
 * 2: model null. 3: major, minor or build null. */
BX_EXPORT BXResult BXModelGetVersion(BXModelHandle model, int32_t* major, int32_t* minor, int32_t* build);

/* The counts of what the model holds. 2: model null. 3: statistics null. 6: no root (the record is zeroed). */
BX_EXPORT BXResult BXModelGetStatistics(BXModelHandle model, BXModelStatistics* statistics);

/* The model's name. 2: model null. 3: name null. 4: *name not created. */
BX_EXPORT BXResult BXModelGetName(BXModelHandle model, BXStringHandle* name);

/* Sets the model's name (UTF-8); not recorded for undo. 2: model null. 1: name null. */
BX_EXPORT BXResult BXModelSetName(BXModelHandle model, const char* name);

/* The length unit; a length format of architectural or fractional inches gives inches, and of engineering feet gives
 * feet. 2: model null. 3: units null. 6: the model has no units options. */
BX_EXPORT BXResult BXModelGetUnits(BXModelHandle model, BXModelUnits* units);

/* The options manager. 2: model null. 3: manager null. 6: the model has none. */
BX_EXPORT BXResult BXModelGetOptionsManager(BXModelHandle model, BXOptionsManagerHandle* manager);

/* The classification schemas. 2: model null. 3: classifications null. */
BX_EXPORT BXResult BXModelGetClassifications(BXModelHandle model, BXClassificationsHandle* classifications);

/* 2: model null. 3: options null. */
BX_EXPORT BXResult BXModelGetRenderingOptions(BXModelHandle model, BXRenderingOptionsHandle* options);

/* 2: model null. 3: shadow_info null. */
BX_EXPORT BXResult BXModelGetShadowInfo(BXModelHandle model, BXShadowInfoHandle* shadow_info);

/* The place of the model on the Earth. 2: model null. 3: location null. 5: *location already set. */
BX_EXPORT BXResult BXModelGetLocation(BXModelHandle model, BXLocationHandle* location);

/* The angle, in degrees in [0, 360), that turns the model's north onto the y axis: 360 less the north angle, and 0
 * for a north angle of 0. 2: model null. 3: degrees null. */
BX_EXPORT BXResult BXModelGetNorthCorrection(BXModelHandle model, double* degrees);

/* Places the model's origin at the latitude and longitude (degrees), height model units below the reference, with
 * the origin at the middle of the model's height when z_centred, and on the ocean floor when on_ocean_floor (which
 * only counts when not z_centred). 2: model null, or latitude outside [-90, 90], or longitude outside [-180, 180], or
 * either not a number. */
BX_EXPORT BXResult BXModelSetGeoReference(BXModelHandle model, double latitude, double longitude, double height,
                                          bool z_centred, bool on_ocean_floor);

/* Merges every two faces of the model, in its root entity list and in its definitions, that lie in one plane and share
 * their materials, texture placement and a visible layer: the edge between them is erased. One undo step (code 34) on
 * the model's undo manager, recorded even after BXInitialize; undo recording is as it was afterwards.
 * 2: model null. */
BX_EXPORT BXResult BXModelMergeCoplanarFaces(BXModelHandle model);

BX_EXTERN_C_END

#endif
