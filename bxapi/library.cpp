#include "brixelon/library.h"

#include "model/document/options_manager.h"
#include "model/entity/undo_recording.h"
#include "quillo/imageutils/free_image_bridge.h"
#include "quillo/os/localisation_info.h"
#include "quillo/xml/namespace_conversion_map.h"

namespace {

/// Set by BXInitialize and cleared by BXTerminate; neither counts calls.
bool initialised = false;

// Loading and unloading the library. The global objects of every file are constructed before LoadLibrary() runs. At
// the end of the process, the globals made on first use are destroyed before UnloadLibrary() runs, so what it deletes
// is held by pointers that outlive them.

[[gnu::constructor]] void LoadLibrary() { quillo::imageutils::InitialiseFreeImage(); }

[[gnu::destructor]] void UnloadLibrary() {
  brixelon::BrixelonNamespaceConversionMap::DestroyGlobal();
  COptionsManager::DestroyGlobal();
  quillo::utils::CLocalisationInfo::DestroyGlobal();
  quillo::imageutils::DeInitialiseFreeImage();
}

}  // namespace

void BXInitialize() {
  if (initialised) return;
  SetUndoRecording(false);
  initialised = true;
}

void BXTerminate() {
  if (!initialised) return;
  SetUndoRecording(true);
  initialised = false;
}

void BXGetAPIVersion(int32_t* major, int32_t* minor) {
  if (major) *major = BX_API_VERSION_MAJOR;
  if (minor) *minor = BX_API_VERSION_MINOR;
}
