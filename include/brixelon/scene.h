#ifndef BRIXELON_SCENE_H
#define BRIXELON_SCENE_H

/* Scenes: named views of a model, each with its own camera, and optionally its own rendering options, shadow settings
 * and a list of layers hidden in it. A scene made by BXSceneCreate is the caller's until BXModelAddScenes hands it to
 * a model; the scenes of a model belong to it. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXSceneToEntity(BXSceneHandle scene);
/* The same handle when the entity is a scene, else null. */
BX_EXPORT BXSceneHandle BXSceneFromEntity(BXEntityHandle entity);

/* Makes an empty scene: no name, a default camera, no use flags, no hidden layers. Note the order of checks: a null
 * out gives 1, not 3. Results: 1 out null, 5 out already set. */
BX_EXPORT BXResult BXSceneCreate(BXSceneHandle* scene);
/* Erases the scene and sets the handle to null; a scene of a model is first taken out of the model's scene list.
 * Results: 1 address null, 2 handle null. */
BX_EXPORT BXResult BXSceneRelease(BXSceneHandle* scene);

/* The scene's name. Results: 2 scene null, 3 name null, 4 string not created. */
BX_EXPORT BXResult BXSceneGetName(BXSceneHandle scene, BXStringHandle* name);
/* Renames the scene from UTF-8 text. The rename joins an open undo operation and is otherwise not recorded.
 * Results: 2 scene null, 1 name null. */
BX_EXPORT BXResult BXSceneSetName(BXSceneHandle scene, const char* name);

/* The scene's own camera, which belongs to the scene: never release it. Results: 2 scene null, 3 camera null. */
BX_EXPORT BXResult BXSceneGetCamera(BXSceneHandle scene, BXCameraHandle* camera);
/* Copies the camera given into the scene's camera. A file holds the scene's camera only while the scene uses it
 * (BXSceneSetUseCamera): a scene loaded without it has the default camera. Results: 2 scene or camera null. */
BX_EXPORT BXResult BXSceneSetCamera(BXSceneHandle scene, BXCameraHandle camera);

/* Whether the scene uses its camera. Results: 2 scene null, 3 out null. */
BX_EXPORT BXResult BXSceneGetUseCamera(BXSceneHandle scene, bool* use_camera);
/* The flag cannot be cleared while the scene is matched to a photo; that is no failure. Results: 2 scene null. */
BX_EXPORT BXResult BXSceneSetUseCamera(BXSceneHandle scene, bool use_camera);

/* The scene's own rendering options, which belong to the scene. Results: 2 scene null, 3 out null, 9 the scene does
 * not use rendering options of its own. */
BX_EXPORT BXResult BXSceneGetRenderingOptions(BXSceneHandle scene, BXRenderingOptionsHandle* options);
/* Whether the scene uses rendering options of its own. Results: 2 scene null, 3 out null. */
BX_EXPORT BXResult BXSceneGetUseRenderingOptions(BXSceneHandle scene, bool* use_rendering_options);
/* Setting the flag for the first time gives the scene rendering options of its own: a copy of its model's, or the
 * defaults for a scene that is in no model yet. Results: 2 scene null. */
BX_EXPORT BXResult BXSceneSetUseRenderingOptions(BXSceneHandle scene, bool use_rendering_options);

/* The scene's shadow settings, whatever the use flag says; null (with result 0) while the flag was never set. They
 * belong to the scene. Results: 2 scene null, 3 out null. */
BX_EXPORT BXResult BXSceneGetShadowInfo(BXSceneHandle scene, BXShadowInfoHandle* shadow_info);
/* Whether the scene uses shadow settings of its own. Results: 2 scene null, 3 out null. */
BX_EXPORT BXResult BXSceneGetUseShadowInfo(BXSceneHandle scene, bool* use_shadow_info);
/* Setting the flag takes its model's shadow settings into the scene's own, made on first use; a scene in no model
 * keeps the defaults. Results: 2 scene null. */
BX_EXPORT BXResult BXSceneSetUseShadowInfo(BXSceneHandle scene, bool use_shadow_info);

/* Whether the scene hides layers of its own. Results: 2 scene null, 3 out null. */
BX_EXPORT BXResult BXSceneGetUseHiddenLayers(BXSceneHandle scene, bool* use_hidden_layers);
/* Clearing the flag empties the list of hidden layers. Results: 2 scene null. */
BX_EXPORT BXResult BXSceneSetUseHiddenLayers(BXSceneHandle scene, bool use_hidden_layers);

/* The number of entries in the list of hidden layers; a layer may be listed more than once. Results: 2 scene null,
 * 3 out null. */
BX_EXPORT BXResult BXSceneGetNumLayers(BXSceneHandle scene, uint32_t* count);
/* Writes the first min(capacity, listed) hidden layers in order, after writing that number to count. Every slot to be
 * written must hold null: at the first that does not, the result is 5, with the slots before it written. Slots beyond
 * the count are left as they were. Results: 2 scene null, 3 layers or count null, 5 a slot already set. */
BX_EXPORT BXResult BXSceneGetLayers(BXSceneHandle scene, uint32_t capacity, BXLayerHandle layers[], uint32_t* count);
/* Appends a layer of the scene's model to its hidden layers, also when it is listed already. Not recorded for undo.
 * Results: 2 scene or layer null, 9 the scene is in no model, 6 the layer is not one of that model's layers. */
BX_EXPORT BXResult BXSceneAddLayer(BXSceneHandle scene, BXLayerHandle layer);
/* Takes the first entry of the layer off the hidden layers; a layer that is not listed is no failure.
 * Results: 2 scene or layer null. */
BX_EXPORT BXResult BXSceneRemoveLayer(BXSceneHandle scene, BXLayerHandle layer);
/* Empties the list of hidden layers. Results: 2 scene null. */
BX_EXPORT BXResult BXSceneClearLayers(BXSceneHandle scene);

/* The scene's drawing axes, which belong to the scene. Results: 2 scene null, 3 out null, 9 the scene has none. */
BX_EXPORT BXResult BXSceneGetAxes(BXSceneHandle scene, BXAxesHandle* axes);

BX_EXTERN_C_END

#endif
