#include <string>
#include <vector>

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/document/brixelon_model.h"
#include "model/document/contributor_manager.h"
#include "model/document/current_model.h"
#include "model/entity/attribute.h"
#include "model/entity/attribute_container.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/entity.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/topology/edge.h"
#include "platform/file_system.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/exception.h"
#include "quillo/mfc/file.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/hash_tables.h"

namespace {

constexpr uint32_t kLoadGrowthStep = 2048;
constexpr uint32_t kStoreHashSize = 5003;
constexpr uint32_t kStoreBlockSize = 128;
constexpr uint32_t kNumberWithGuid = 1046;

/// An entity that shares the attributes of one read before it holds a container of its own, which the archive did not
/// make and so does not free; the attributes in it are the archive's.
void FreeContainersOfSharedAttributes(CArchive& archive) {
  const std::vector<CObject*> created = archive.GetCreatedObjects();
  const utils::FlatHashSet<const CObject*> made(created.begin(), created.end());
  for (CObject* object : created) {
    auto* entity = DynamicDownCast<CEntity>(object);
    CAttributeContainer* container = entity ? entity->GetAttributeContainer() : nullptr;
    if (!container || made.contains(container)) continue;
    entity->ForgetSharedAttributes();
    CEntity::Destroy(container);
  }
}

/// A material's texture, read inline or named in its record, is the material's, and only an erasure of the material
/// would take it along; so is the material of a layer, with the attributes that the layer's record gave it. They go
/// with what the texture and that material made their own while all that their containers list is still whole; the
/// materials and layers themselves are freed next.
void FreeOwnedPartsOfCreatedMaterials(CArchive& archive) {
  std::vector<CMaterial*> holders;
  std::vector<CMaterial*> layer_materials;
  for (uint32_t index = 1; index < archive.GetMapCount(); ++index) {
    CObject* object = archive.GetCreatedObject(index);
    const auto* layer = DynamicDownCast<CLayer>(object);
    CMaterial* material = layer && !layer->IsErased() ? layer->GetMaterial() : DynamicDownCast<CMaterial>(object);
    if (!material || material->IsErased()) continue;
    if (material->GetTexture()) holders.push_back(material);
    if (layer) layer_materials.push_back(material);
  }
  for (CMaterial* material : holders) material->DeleteOwned(/*with_attributes=*/false);
  for (CMaterial* material : layer_materials) material->FreeOwnAttributes();
}

/// Frees what the archive made and nothing took over. An object may free others as it goes, which the archive then
/// forgets, so the objects are asked for one at a time, oldest first. A component's lists and managers come from its
/// constructor, not from the archive, so they are erased first. Entities go next: they release the counted objects
/// that they share, such as images, and what is left of those belongs to nobody.
void FreeCreatedObjects(CArchive& archive) {
  FreeContainersOfSharedAttributes(archive);
  {
    const KeepErasedAlive keep;
    for (uint32_t index = 1; index < archive.GetMapCount(); ++index) {
      auto* component = DynamicDownCast<CComponent>(archive.GetCreatedObject(index));
      if (component && !component->IsErased()) component->EraseOwnParts();
    }
  }
  FreeOwnedPartsOfCreatedMaterials(archive);
  // Attributes are counted, and a container that an entity takes along releases its own; what is left goes after.
  for (const bool attributes : {false, true}) {
    for (uint32_t index = 1; index < archive.GetMapCount(); ++index) {
      auto* entity = DynamicDownCast<CEntity>(archive.GetCreatedObject(index));
      if (entity && entity->IsKindOf<CAttribute>() == attributes) CEntity::Destroy(entity);
    }
  }
  for (uint32_t index = 1; index < archive.GetMapCount(); ++index) delete archive.GetCreatedObject(index);
}

/// A damaged file can count fewer edges on a curve than name it, even from edges that no component lists, so every
/// edge that the read made lets go before any curve is freed.
void ReleaseCurves(CArchive& archive, CComponent* root) {
  const KeepErasedAlive keep;
  if (root) root->ReleaseAllCurves();
  for (uint32_t index = 1; index < archive.GetMapCount(); ++index) {
    if (auto* edge = DynamicDownCast<CEdge>(archive.GetCreatedObject(index))) edge->ReleaseCurve();
  }
}

void ReportUnlessQuiet(const mfc::CException& error) {
  const auto* archive_error = DynamicDownCast<mfc::CArchiveException>(&error);
  if (!archive_error || archive_error->GetCause() != mfc::ArchiveCause::kNone) error.ReportError();
}

}  // namespace

bool CBrixelonModel::Load(CArchive& archive) {
  mfc::ExceptionPtr error;
  try {
    error = mfc::RunGuarded([&] { Serialize(archive); });
  } catch (const std::exception&) {
    error.reset(new mfc::CArchiveException(mfc::ArchiveCause::kBadData, archive.GetFileName()));
  }
  if (!error) return true;
  ReportUnlessQuiet(*error);
  {
    const CUndoRecordingGuard suspended;
    // The map of references names entities that now go in no fixed order, so it goes first and nothing is told.
    back_references_.reset();
    // Edges read so far let go of their curves, and no curve is left waiting for a repair.
    ReleaseCurves(archive, root_);
    // What the read gave the managers goes with them; the rest of what it made is freed after them.
    ReleaseManagers();
    InitManagers();
    ConnectToUndo();
    ResetToEmpty();
    const CurrentModelGuard current(this);
    FreeCreatedObjects(archive);
  }
  file_path_.Empty();
  archive.Abort();
  mfc::SetActiveVersionMap(nullptr);
  return false;
}

bool CBrixelonModel::LoadFromFile(const quillo_ustring& path) {
  mfc::CFile file;
  if (!file.Open(path, mfc::CFile::kModeRead | mfc::CFile::kShareDenyWrite)) return false;
  CArchive archive(&file, CArchive::kLoad | CArchive::kNoFlushOnDelete, CArchive::kDefaultBufferSize);
  archive.SetLoadParams(kLoadGrowthStep);
  bool loaded = true;
  if (const mfc::ExceptionPtr error = mfc::RunGuarded([&] {
        if (file.GetLength() != 0) loaded = Load(archive);
        if (loaded) archive.Close();
      })) {
    ReportUnlessQuiet(*error);
    archive.Abort();
    loaded = false;
  }
  file.Close();
  if (!loaded) return false;
  if (contributor_manager_) contributor_manager_->OnModelLoaded();
  file_path_ = path;
  return true;
}

bool CBrixelonModel::SaveToFile(const quillo_ustring& path) {
  const utils::ScopeExit newest([] { mfc::SetSaveVersion(mfc::kNewestSaveVersion); });
  if (utils::IsNullGuid(guid_) || IsModified()) utils::CreateGuid(guid_);
  // A link at the path is written through: the file that it leads to is replaced, and the link stays.
  const bool saved = platform::WriteThenReplace(platform::ResolveLinks(path.ToUTF8()), [&](const std::string& draft) {
    mfc::CFile file;
    if (!file.Open(quillo_ustring(draft),
                   mfc::CFile::kModeCreate | mfc::CFile::kModeReadWrite | mfc::CFile::kShareExclusive)) {
      return false;
    }
    CArchive archive(&file, CArchive::kStore | CArchive::kNoFlushOnDelete, CArchive::kDefaultBufferSize);
    archive.SetStoreParams(kStoreHashSize, kStoreBlockSize);
    const mfc::ExceptionPtr error = mfc::RunGuarded([&] {
      Serialize(archive);
      archive.Close();
      file.Close();
    });
    if (!error) return true;
    archive.Abort();
    file.Abort();
    return false;
  });
  // What is saved now is unchanged until the history moves on, so the next save keeps the GUID.
  if (saved && undo_manager_) undo_manager_->SetSavedMark();
  return saved;
}

bool CBrixelonModel::ResaveInFileVersion(const quillo_ustring& source_path, const quillo_ustring& target_path) {
  {
    const CUndoRecordingGuard suspended;
    if (!LoadFromFile(source_path) || load_status_ != LoadStatus::kLoaded) return false;
  }
  const int64_t version = int64_t{version_.GetMajor()} * 1000;
  if (version > INT32_MAX || !mfc::IsValidSaveVersion(static_cast<int32_t>(version))) return false;
  mfc::SetSaveVersion(static_cast<int32_t>(version));
  return SaveToFile(target_path);
}

HeadReadResult ReadModelGuid(const quillo_ustring& path, utils::Guid& guid) {
  mfc::CFile file;
  if (!file.Open(path, mfc::CFile::kModeRead | mfc::CFile::kShareDenyWrite)) return HeadReadResult::kNotOpened;
  CArchive archive(&file, CArchive::kLoad | CArchive::kNoFlushOnDelete, CArchive::kDefaultBufferSize);
  bool is_model = false;
  const mfc::ExceptionPtr error = mfc::RunGuarded([&] {
    is_model = ReadModelFileHeader(archive);
    if (!is_model) return;
    mfc::CVersionInfo version;
    version.Serialize(archive);
    if (version.ToNumber() >= kNumberWithGuid) archive >> guid;
  });
  archive.Abort();
  if (error) {
    utils::ClearGuid(guid);
    return HeadReadResult::kFailed;
  }
  return is_model ? HeadReadResult::kRead : HeadReadResult::kNotAModelFile;
}
