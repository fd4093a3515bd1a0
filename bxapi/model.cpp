// The model family: creating, loading, saving and releasing a model.

#include "brixelon/model.h"

#include <array>
#include <memory>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_report.h"
#include "model/topology/smooth_normals.h"
#include "platform/file_system.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/scoped_value.h"
#include "quillo/utils/state_manager.h"

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;

namespace {

/// The file version numbers of the selectors 0 to 8.
constexpr std::array<int32_t, 9> kSelectedFileVersions = {3000, 4000, 5000, 6000, 7000, 8000, 13000, 14000, 15000};

/// The file version number of a selector; every selector beyond the table means the newest.
int32_t FileVersionOf(uint32_t selector) {
  return selector < kSelectedFileVersions.size() ? kSelectedFileVersions[selector] : quillo::mfc::kNewestSaveVersion;
}

/// Releases a model on every way out, unless it is handed on.
struct ModelReleaser {
  void operator()(CBrixelonModel* model) const { model->Release(); }
};
using HeldModel = std::unique_ptr<CBrixelonModel, ModelReleaser>;

/// A model made by the interface records in an undo manager of its own.
CBrixelonModel* NewModel() { return new CBrixelonModel(/*no_undo=*/false); }

/// Reads the file into the model with the validity checks on, and tells the result as the interface reports it.
BXResult ReadModelFile(CBrixelonModel& model, const quillo_ustring& path) {
  bool read = false;
  {
    // The checks are off again after the load, whatever they were before it.
    CheckValidity::SetValidityCheckSkipped(false);
    const quillo::utils::ScopeExit checks_off([] { CheckValidity::SetValidityCheckSkipped(true); });
    read = model.LoadFromFile(path);
  }
  if (!read) return BX_RESULT_FILE_ERROR;
  switch (model.GetLoadStatus()) {
    case LoadStatus::kLoaded:
      return BX_RESULT_SUCCESS;
    case LoadStatus::kNotAModelFile:
      return BX_RESULT_NOT_A_MODEL_FILE;
    case LoadStatus::kTooNew:
      return BX_RESULT_VERSION_NOT_SUPPORTED;
  }
  return BX_RESULT_FILE_ERROR;
}

/// Makes the smoothed vertex normals of the root and of every definition ready for the first mesh.
void ComputeSmoothNormals(CBrixelonModel& model) {
  CComponent* root = model.GetRootComponent();
  if (!root) return;
  root->GetEdgeUseNormals().ComputeForComponent(*root);
  const CDefinitionList* definitions = root->GetDefinitionList();
  if (!definitions) return;
  for (CComponentDefinition* definition : definitions->GetDefinitions()) {
    definition->GetEdgeUseNormals().ComputeForComponent(*definition);
  }
}

/// A file exists at the path that its owner may not write.
bool IsReadOnlyFile(const quillo_ustring& path) {
  const std::optional<platform::FileStatus> status = platform::GetFileStatus(path.ToUTF8());
  return status && !status->writable;
}

}  // namespace

BXResult BXModelCreate(BXModelHandle* model) {
  if (const BXResult checked = bxapi::CheckCreateOutput(model); checked != BX_RESULT_SUCCESS) return checked;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    // What a new model is made of is its own, and no part of another model's history.
    const bxapi::OperationGuard guard(OperationCode::kGeneral, nullptr);
    *model = Wrap<BXModelHandle>(NewModel());
  });
}

BXResult BXModelCreateFromFile(BXModelHandle* model, const char* path) {
  if (const BXResult checked = bxapi::CheckCreateOutput(model); checked != BX_RESULT_SUCCESS) return checked;
  if (!path) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const quillo::utils::CNotificationBlocker quiet;
    const quillo_ustring file = bxapi::FromUTF8(path);
    if (file.IsEmpty()) return BX_RESULT_FILE_ERROR;
    const CUndoRecordingGuard unrecorded;
    // A load that fails, or that an exception ends, leaves no model behind.
    HeldModel loaded(NewModel());
    loaded->SetRepairWithoutAsking(true);
    if (const BXResult result = ReadModelFile(*loaded, file); result != BX_RESULT_SUCCESS) return result;
    ComputeSmoothNormals(*loaded);
    loaded->SetRepairWithoutAsking(false);
    *model = Wrap<BXModelHandle>(loaded.release());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelRelease(BXModelHandle* model) {
  if (const BXResult checked = bxapi::CheckRelease(model); checked != BX_RESULT_SUCCESS) return checked;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    {
      const quillo::utils::CNotificationBlocker quiet;
      CBrixelonModel* const object = Unwrap(*model);
      const CComponent* const root = object->GetRootComponent();
      if (const CDefinitionList* definitions = root ? root->GetDefinitionList() : nullptr) {
        bxapi::LetGoOfUnplacedInstances(*definitions);
      }
      if (root) bxapi::LetGoOfOutsideUses(*root);
      object->Release();
    }
    *model = nullptr;
  });
}

BXModelHandle BXModelFromExisting(void* model_object) {
  return Wrap<BXModelHandle>(static_cast<CBrixelonModel*>(model_object));
}

BXResult BXModelSaveToFile(BXModelHandle model, const char* path) {
  return BXModelSaveToFileWithVersion(model, path, BX_MODEL_VERSION_16);
}

BXResult BXModelSaveToFileWithVersion(BXModelHandle model, const char* path, uint32_t version) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!path) return BX_RESULT_NULL_INPUT;
  if (version > BX_MODEL_VERSION_16) return BX_RESULT_VERSION_NOT_SUPPORTED;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const quillo::utils::ScopeExit newest([] { quillo::mfc::SetSaveVersion(quillo::mfc::kNewestSaveVersion); });
    const quillo_ustring target = bxapi::FromUTF8(path);
    if (IsReadOnlyFile(target)) return BX_RESULT_FILE_ERROR;
    quillo::mfc::SetSaveVersion(FileVersionOf(version));
    return Unwrap(model)->SaveToFile(target) ? BX_RESULT_SUCCESS : BX_RESULT_FILE_ERROR;
  });
}
