/*
 * Looks after the watermarks of the model: it counts references, posts notifications and stores
 * the arrangement in an archive. Add(), Remove(), RemoveAll() and Erase() announce what they do,
 * while ReplaceAll() and Load() swap the entries silently. The undo callbacks keep a flag from the
 * begin to the end of an operation, which decides whether a changed watermark is announced. The
 * searches by name and equality also serve CWatermarkList when it reads or merges watermarks.
 */
#include "model/scenes/watermark_manager.h"

#include <algorithm>
#include <utility>

#include "model/document/brixelon_model.h"
#include "model/entity/validity_check.h"
#include "model/materials/watermark.h"
#include "model/scenes/watermark_list.h"
#include "quillo/mfc/archive.h"

namespace {

// Records with a schema below this begin with an extra list, which Load() has to read past.
constexpr int32_t kSchemaWithoutLeadingList = 2;
constexpr std::u16string_view kDigits = u"0123456789";

bool SameText(const quillo_ustring& a, const quillo_ustring& b) { return a.CompareNoCase(b.View()) == 0; }

}  // namespace

constinit const CRuntimeClass CWatermarkManager::kClass = CRuntimeClass::Persistent<CWatermarkManager, CEntity>(
    "CWatermarkManager", {2, 2, 2, 2, 2, 2, 2, kAbsent, kAbsent, kAbsent});

void CWatermarkManager::Erase() {
  // Posted while the entries are still held. The front entry is the separator, and so null, when
  // there are no background watermarks.
  if (!watermarks_.empty()) CWatermark::PostNotification(watermarks_.front(), WatermarkEvent::kAllRemoved);
  ReleaseAll();
  CEntity::Erase();
}

// Posts nothing; callers that want an announcement make it beforehand. The member is emptied
// first, so that a release cannot lead back to an entry already given up.
void CWatermarkManager::ReleaseAll() {
  for (CWatermark* watermark : std::exchange(watermarks_, {})) {
    if (watermark) watermark->Release();
  }
}

// The undo listener

void CWatermarkManager::OnOperationBegin(OperationKind kind, OperationCode /*code*/) {
  // Set anew by each operation, so an ordinary one also clears the flag. OnEntityChanged() relies
  // on it to stay silent during normal edits.
  replaying_undo_ = kind == OperationKind::kUndone || kind == OperationKind::kRedone;
}

void CWatermarkManager::OnOperationEnd(OperationKind /*kind*/, OperationCode /*code*/, CommitFlags /*flags*/) {
  replaying_undo_ = false;
}

void CWatermarkManager::OnEntityChanged(CEntity* entity) {
  auto* watermark = DynamicDownCast<CWatermark>(entity);
  if (replaying_undo_ && watermark) CWatermark::PostNotification(watermark, WatermarkEvent::kChangedByUndo);
}

void CWatermarkManager::OnEntityErased(CEntity* entity) {
  // Unlike a change, an erasure is announced whether or not undo is being replayed, and without
  // asking whether this manager holds the watermark.
  if (auto* watermark = DynamicDownCast<CWatermark>(entity)) {
    CWatermark::PostNotification(watermark, WatermarkEvent::kErased);
  }
}

// The list

CWatermark* CWatermarkManager::GetAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return watermarks_[static_cast<size_t>(index)];
}

bool CWatermarkManager::Contains(const CWatermark* watermark) const {
  return watermark && std::find(watermarks_.begin(), watermarks_.end(), watermark) != watermarks_.end();
}

void CWatermarkManager::Add(CWatermark* watermark) {
  if (!watermark || Contains(watermark)) return;
  // The section comes from the watermark's own flag at this moment. Contains() compares pointers,
  // so an equal but separate watermark is added as well.
  InsertIntoArrangement(watermarks_, watermark, watermark->IsBackground());
  watermark->AddRef();
  CWatermark::PostNotification(watermark, WatermarkEvent::kAddedOrRemoved);
}

void CWatermarkManager::Remove(CWatermark* watermark) {
  if (!Contains(watermark)) return;
  watermarks_.erase(std::find(watermarks_.begin(), watermarks_.end(), watermark));
  // Posted first, since the release may erase the watermark.
  CWatermark::PostNotification(watermark, WatermarkEvent::kAddedOrRemoved);
  watermark->Release();
  // The last watermark takes the separator with it, since an empty arrangement has no entries at
  // all.
  if (watermarks_.size() == 1) watermarks_.clear();
}

void CWatermarkManager::RemoveAll() {
  if (!watermarks_.empty()) CWatermark::PostNotification(watermarks_.front(), WatermarkEvent::kAllRemoved);
  ReleaseAll();
}

void CWatermarkManager::ReplaceAll(const std::vector<CWatermark*>& watermarks) {
  // The new references are taken before the old ones are released. A watermark in both lists would
  // otherwise drop to no holder in between and might be destroyed.
  for (CWatermark* watermark : watermarks) {
    if (watermark) watermark->AddRef();
  }
  ReleaseAll();
  watermarks_ = watermarks;
}

void CWatermarkManager::ReleaseGLTextures(IDrawingHelper* helper) {
  for (CWatermark* watermark : watermarks_) {
    if (watermark) watermark->ReleaseGLTexture(helper);
  }
}

CWatermark* CWatermarkManager::FindByName(const quillo_ustring& name) const {
  for (CWatermark* watermark : watermarks_) {
    if (watermark && watermark->GetName() == name) return watermark;
  }
  return nullptr;
}

bool CWatermarkManager::IsNameUnused(const quillo_ustring& name) const {
  return std::none_of(watermarks_.begin(), watermarks_.end(), [&name](const CWatermark* watermark) {
    return watermark && SameText(watermark->GetName(), name);
  });
}

CWatermark* CWatermarkManager::FindEqual(const CWatermark& watermark) const {
  for (CWatermark* held : watermarks_) {
    if (held && held->IsEqual(watermark)) return held;
  }
  return nullptr;
}

quillo_ustring CWatermarkManager::MakeUniqueName(const quillo_ustring& name) const {
  // "Logo9" loses its digits and is tried as "Logo1", then "Logo2" and so on; "123" has an empty
  // base and starts at "1". The loop ends because each number gives a new candidate and the names
  // held are finite.
  const quillo_ustring base = name.TrimmedRight(kDigits);
  for (int32_t number = 1;; ++number) {
    quillo_ustring candidate = utils::Format("%s%d", base, number);
    if (IsNameUnused(candidate)) return candidate;
  }
}

CWatermarkManager* CWatermarkManager::GetCurrentWatermarkManager() {
  const CBrixelonModel* model = GetCurrentModel();
  return model ? model->GetWatermarkManager() : nullptr;
}

// The record

void CWatermarkManager::Store(CArchive& archive) const {
  CEntity::Store(archive);
  std::vector<const CWatermark*> stored;
  for (const CWatermark* watermark : watermarks_) {
    // Watermarks without an image are left out, but separators are kept. The count must therefore
    // come from the filtered vector. If [A, null] loses A here, the lone separator that is stored
    // is cleared again by Load().
    if (!watermark || watermark->GetDib()) stored.push_back(watermark);
  }
  archive << static_cast<int32_t>(stored.size());
  for (const CWatermark* watermark : stored) archive.WriteObject(watermark);
}

void CWatermarkManager::LoadEntries(CArchive& archive, std::vector<CWatermark*>& entries) {
  const int32_t count = archive.ReadInt();
  for (int32_t i = 0; i < count; ++i) entries.push_back(archive.ReadObject<CWatermark>());
}

void CWatermarkManager::Load(CArchive& archive) {
  CEntity::Load(archive);
  ReleaseAll();
  std::vector<CWatermark*> former;
  if (GetClassSchema<CWatermarkManager>() < kSchemaWithoutLeadingList) {
    LoadEntries(archive, former);
    // The sort below reads the serial of each element, so separators have to go first.
    std::erase(former, nullptr);
  }
  std::vector<CWatermark*> entries;
  LoadEntries(archive, entries);
  // References are taken before the former list is examined, so that a count of 0 there really
  // means that nothing holds the watermark.
  for (CWatermark* watermark : entries) {
    if (watermark) watermark->AddRef();
  }
  watermarks_ = std::move(entries);
  // A watermark of the former list that nothing holds is freed, once, with the attribute container that its record
  // made its own.
  std::sort(former.begin(), former.end(),
            [](const CWatermark* a, const CWatermark* b) { return a->GetSerial() < b->GetSerial(); });
  former.erase(std::unique(former.begin(), former.end()), former.end());
  for (CWatermark* watermark : former) {
    if (!Contains(watermark) && watermark->GetRefCount() == 0) CEntity::DestroyUnerased(watermark);
  }
  // Restores the arrangement from a single entry: a background A becomes [A, null], an overlay A
  // becomes [null, A].
  if (watermarks_.size() != 1) return;
  // A lone entry lacks its separator; a lone separator is an empty arrangement.
  CWatermark* only = watermarks_.front();
  if (!only) {
    watermarks_.clear();
  } else if (only->IsBackground()) {
    watermarks_.push_back(nullptr);
  } else {
    watermarks_.insert(watermarks_.begin(), nullptr);
  }
}

// The check

void CWatermarkManager::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  // Entries are examined only if the entity part passed, so its result is not overlaid by later
  // ones.
  if (!check.IsClean()) return;
  for (int32_t index = GetCount() - 1; index >= 0; --index) {
    CWatermark* watermark = watermarks_[static_cast<size_t>(index)];
    if (!watermark) continue;
    if (!watermark->IsKindOf<CWatermark>()) {
      check.RecordValidityResult(watermark, Validity::kFatal);
      return check.Fail(Validity::kFatal, "The watermark %d for %s is not valid\n", index, this);
    }
    // Only a deep check goes into the watermarks themselves, and it ends as soon as one of them is
    // not accepted.
    if (check.IsDeep() && !check.Include(watermark)) return;
  }
}
