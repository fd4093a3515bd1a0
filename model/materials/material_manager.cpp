/*
 * Keeps a list of materials, with a set of its members and an index of their names in upper case,
 * and tracks one current material that need not be listed. Add() and Remove() change list, set and
 * index together and post a notification; AddMaterial() and RemoveMaterial() record the step for
 * undo as well. A current material outside the list is in the manager's keeping too and is erased
 * when another takes its place. Renamed materials must report through OnMaterialRenamed(), or the
 * lookups and the search for free numbers would go by stale names. Store() and Load() carry the
 * list and a listed current material through an archive.
 */
#include "model/materials/material_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/materials/dib.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/scenes/rendering_options.h"
#include "quillo/mfc/archive.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr double kScaleTolerance = 0.001;
constexpr std::u16string_view kDigits = u"0123456789";

// The entity part and the current material are read from their schema on, the spare material for
// schema 3 alone; new records have schema 4.
constexpr int32_t kSchemaWithEntity = 1;
constexpr int32_t kSchemaWithCurrentMaterial = 2;
constexpr int32_t kSchemaWithSpareMaterial = 3;

bool NamesMatch(const quillo_ustring& a, const quillo_ustring& b) { return a.CompareNoCase(b.View()) == 0; }

/// The key of a name in the index: every unit in upper case, as the comparisons that ignore case see it.
std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = utils::ToUpper(unit);
  return folded;
}

/// A comparison that ignores case stops at a null unit, which the index does not model.
bool HasNullUnit(const quillo_ustring& name) { return name.View().find(u'\0') != std::u16string_view::npos; }

/// The number that a name ends with, when the name is its stem followed by that number as MakeUniqueName() writes it;
/// else 0.
int32_t TrailingNumber(std::u16string_view name) {
  // For a name of digits alone find_last_not_of() answers npos, which wraps to 0 when 1 is added,
  // so "12" gives 12 with an empty stem.
  const size_t digits_start = name.find_last_not_of(kDigits) + 1;
  const std::u16string_view digits = name.substr(digits_start);
  // "wood12" gives 12, but "wood012" and "wood0" give 0, since MakeUniqueName() starts at 1 and
  // writes no leading zeros. Ten digits are the most that an int32_t needs, and they cannot
  // overflow the int64_t below.
  if (digits.empty() || digits.size() > 10 || digits.front() == u'0') return 0;
  int64_t number = 0;
  for (const char16_t digit : digits) number = number * 10 + (digit - u'0');
  return number <= INT32_MAX ? static_cast<int32_t>(number) : 0;
}

}  // namespace

constinit const CRuntimeClass CMaterialManager::kClass =
    CRuntimeClass::Persistent<CMaterialManager, CEntity>("CMaterialManager", ClassSchemas::Always(4));

CMaterialManager::CMaterialManager() { registration_.Observe(kRenderingOptionsChangeNotification); }

CMaterialManager::~CMaterialManager() = default;

// The current material is dealt with first, while Contains() can still tell whether it is listed:
// a listed one is left for the loop to erase, a stray one is erased by the drop, and neither is
// erased twice.
void CMaterialManager::Erase() {
  // A manager is erased with its component, as a model ends or a failed read is freed, when that model is current and
  // the component's own parents may be gone already.
  DropCurrentMaterialHolding(GetCurrentModel());
  ClearNameIndex();
  for (CMaterial* material : std::exchange(materials_, {})) material->Erase();
  members_.clear();
  CEntity::Erase();
}

void CMaterialManager::Reset() {
  const CBrixelonModel* model = GetModel();
  // Only the manager of the model's root component announces a reset, and it does so while its
  // materials still exist.
  if (model && GetParent() && GetParent() == model->GetRootComponent()) {
    PostNotification(nullptr, MaterialEvent::kManagerReset);
  }
  DropCurrentMaterial();
  ClearNameIndex();
  for (CMaterial* material : std::exchange(materials_, {})) {
    // A material that an undo operation holds has a negative id already.
    if (material->GetId() > 0) material->Erase();
  }
  members_.clear();
  current_placement_.reset();
}

// The container

bool CMaterialManager::Contains(const CEntity* entity) const {
  const auto* material = DynamicDownCast<CMaterial>(entity);
  return Contains(material);
}

// Adding a listed material again only sets its parent: it gets no second entry and no
// notification. Nothing is recorded for undo here.
void CMaterialManager::Add(CEntity* entity) {
  auto* material = DynamicDownCast<CMaterial>(entity);
  if (!material) return;
  SetParent(material, this);
  if (!members_.insert(material).second) return;
  // Listed and indexed, or neither: an allocation that fails leaves the manager as it was.
  try {
    materials_.push_back(material);
    IndexName(material, material->GetName());
  } catch (...) {
    // When push_back() itself failed, the last entry is some other material and has to stay.
    if (!materials_.empty() && materials_.back() == material) materials_.pop_back();
    members_.erase(material);
    throw;
  }
  PostNotification(material, MaterialEvent::kAdded);
}

// Takes the material out without erasing it, so that the caller can keep it, record it or erase
// it. A current material outside the list is the exception: SetCurrentMaterial() erases it, and
// the answer is then false.
bool CMaterialManager::Remove(CEntity* entity) {
  auto* material = DynamicDownCast<CMaterial>(entity);
  if (material && material == current_) SetCurrentMaterial(nullptr, nullptr);
  if (!Contains(material)) return false;
  materials_.erase(std::find(materials_.begin(), materials_.end(), material));
  members_.erase(material);
  UnindexName(material, material->GetName());
  // Receivers still find this manager as the parent, although the material is no longer listed.
  PostNotification(material, MaterialEvent::kRemoved);
  SetParent(material, nullptr);
  return true;
}

void CMaterialManager::RemoveAll() {
  ClearNameIndex();
  for (CMaterial* material : std::exchange(materials_, {})) {
    members_.erase(material);
    if (CTexture* texture = material->GetTexture()) texture->ReleaseGLTexture(nullptr);
    // Cleared at once, because with the set emptied a listed current material would pass for a
    // stray one after the loop and be erased a second time.
    if (material == current_) current_ = nullptr;
    // Posted before Erase(), so that receivers can still read the material.
    PostNotification(material, MaterialEvent::kRemoved);
    material->Erase();
  }
  members_.clear();
  if (current_) {
    PostNotification(current_, MaterialEvent::kRemoved);
    DropCurrentMaterial();
  }
}

CEntity* CMaterialManager::GetAt(int index) const { return GetMaterialAt(index); }

CMaterial* CMaterialManager::GetMaterialAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return materials_[static_cast<size_t>(index)];
}

// Passes over internal materials, whereas CreateIterator() visits the whole list.
std::unique_ptr<IEntityIterator> CMaterialManager::NewIterator() const {
  return std::make_unique<CMaterialIterator>(*this, /*all=*/false);
}

std::unique_ptr<IEntityIterator> CMaterialManager::CreateIterator() const {
  return std::make_unique<CMaterialIterator>(*this, /*all=*/true);
}

// The position is an index into the live list, so removing a material during the walk makes it
// miss one: after entry 2 is returned the index is 3, and removing entry 2 moves the next material
// back to 2.
bool CMaterialIterator::Next(CEntity*& entity) {
  const std::vector<CMaterial*>& materials = manager_.GetMaterials();
  while (index_ < materials.size()) {
    CMaterial* material = materials[index_++];
    if (all_ || !material->IsInternal()) {
      entity = material;
      return true;
    }
  }
  entity = nullptr;
  return false;
}

// Only the two transparency options release the GL textures; other options, and a notification
// without an argument, leave them loaded.
void CMaterialManager::OnNotification(const char* name, void* argument) {
  if (std::strcmp(name, kRenderingOptionsChangeNotification) != 0 || !argument) return;
  const auto changed = static_cast<RenderingOptionId>(static_cast<const RenderingOptionsChange*>(argument)->id);
  if (changed == RenderingOptionId::kModelTransparency || changed == RenderingOptionId::kMaterialTransparency) {
    ReleaseGLTextures(nullptr);
  }
}

// Adding and removing

void CMaterialManager::AddMaterial(CMaterial* material) {
  if (!material) return;
  JournalAddition(material, this);
  Add(material);
}

void CMaterialManager::RemoveMaterial(CMaterial* material) {
  // Only a removal that took place is recorded, so a material that was not listed leaves no undo
  // entry.
  if (Remove(material)) JournalRemoval(material, this);
}

int CMaterialManager::GetCount(bool all) const {
  if (all) return GetCount();
  return static_cast<int>(std::count_if(materials_.begin(), materials_.end(),
                                        [](const CMaterial* material) { return !material->IsInternal(); }));
}

// Finding

CMaterial* CMaterialManager::FindByName(const quillo_ustring& name) const {
  if (name.IsEmpty()) return nullptr;
  // The index serves only while no null unit is involved on either side. To CompareNoCase() the
  // name "a", null unit, "b" equals "a", yet their keys differ, so such names need the scan below.
  if (names_with_null_units_ == 0 && !HasNullUnit(name)) {
    const auto found = by_name_.find(FoldName(name.View()));
    if (found == by_name_.end()) return nullptr;
    if (found->second.size() == 1) return found->second.front();
    // Several listed materials share the name: the first in list order wins.
  }
  // The holders of a key stand in the order in which they were indexed, and a rename moves a
  // material to the end, so only the list itself can settle which comes first.
  for (CMaterial* material : materials_) {
    if (NamesMatch(material->GetDisplayName(), name)) return material;
  }
  return nullptr;
}

CMaterial* CMaterialManager::FindByDescription(const quillo_ustring& description) const {
  if (description.IsEmpty()) return nullptr;
  for (CMaterial* material : materials_) {
    if (NamesMatch(CEntity::Describe(material), description)) return material;
  }
  return nullptr;
}

CMaterial* CMaterialManager::FindByTextureFileName(const quillo_ustring& name) const {
  if (name.IsEmpty()) return nullptr;
  for (CMaterial* material : materials_) {
    // HasTexture() asks for a decodable image, so a texture that has the file name but no usable
    // image is not found.
    if (material->HasTexture() && NamesMatch(material->GetTexture()->GetFileName(), name)) return material;
  }
  return nullptr;
}

// The first match in list order wins, so with `compare_content` an earlier material with an equal
// image comes before a later one that holds this very bitmap. Materials without a bitmap never
// match.
CMaterial* CMaterialManager::FindByDib(const CDib* dib, bool compare_content) const {
  for (CMaterial* material : materials_) {
    const CDib* own = material->GetTextureDib();
    if (own && (own == dib || (compare_content && own->IsEqual(dib)))) return material;
  }
  return nullptr;
}

CMaterial* CMaterialManager::FindEquivalent(const CMaterial& material) const {
  for (CMaterial* listed : materials_) {
    if (listed->IsEquivalent(material)) return listed;
  }
  return nullptr;
}

// The colour must be equal exactly, the scales within 0.001, and the file name but for letter
// case. A material without a texture counts as having scales of 0, so a search for a plain colour
// has to pass 0 for both.
CMaterial* CMaterialManager::FindMaterial(CColor color, const quillo_ustring& texture_file_name, double x_scale,
                                          double y_scale, bool internal) const {
  for (CMaterial* material : materials_) {
    if (material->GetColor() != color) continue;
    const CTexture* texture = material->GetTexture();
    const quillo_ustring own_name = texture ? texture->GetFileName() : quillo_ustring();
    if (own_name.IsEmpty() != texture_file_name.IsEmpty()) continue;
    if (!own_name.IsEmpty() && !NamesMatch(own_name, texture_file_name)) continue;
    const double own_x = texture ? texture->GetXScale() : 0.0;
    const double own_y = texture ? texture->GetYScale() : 0.0;
    if (std::abs(own_x - x_scale) > kScaleTolerance || std::abs(own_y - y_scale) > kScaleTolerance) continue;
    if (material->IsInternalInManager() == internal) return material;
  }
  return nullptr;
}

bool CMaterialManager::IsNameTaken(const quillo_ustring& candidate) const {
  // The current material may be outside the list, where FindByName() does not see it.
  if (current_ && NamesMatch(current_->GetName(), candidate)) return true;
  return FindByName(candidate) != nullptr;
}

// Always numbers the name, even when the base is free. With "wood1", "wood2" and "wood4" listed,
// "wood7" has the stem "wood", the floor rises from 1 to 3, and "wood3" is returned. The floor
// stays at 3, because the new name is not listed until its material is added.
quillo_ustring CMaterialManager::MakeUniqueName(const quillo_ustring& base) const {
  quillo_ustring stem = base;
  stem.TrimRight(kDigits);
  // The search starts at the stem's floor, below which every number is listed already, and raises the floor over
  // the listed names that it passes, so that numbering one material after another does not count from 1 each time.
  int32_t& floor = free_number_floor_.try_emplace(FoldName(stem.View()), 1).first->second;
  const std::u16string current_name = current_ ? FoldName(current_->GetName().View()) : std::u16string();
  for (int32_t n = floor;; ++n) {
    quillo_ustring candidate = utils::Format("%s%d", stem, n);
    const std::u16string folded = FoldName(candidate.View());
    if (by_name_.contains(folded)) {
      // Past a gap the floor may not rise, or the free number below it would never be offered
      // again.
      if (n == floor) ++floor;
      continue;
    }
    // The name of an unlisted current material is avoided but does not raise the floor: it is not
    // in the index, so nothing would lower the floor once that material is gone.
    if (!current_ || folded != current_name) return candidate;
  }
}

quillo_ustring CMaterialManager::MakeUniqueColorName() const { return MakeUniqueName("*"); }

quillo_ustring CMaterialManager::MakeUniqueNameFor(const CMaterial& material) const {
  return MakeUniqueName(material.GetName());
}

// Copies from elsewhere

CMaterial* CMaterialManager::AddCopyOf(const CMaterial& material) {
  // Equivalence disregards trailing digits, so a listed "brick2" with the same settings is
  // returned for "brick" and nothing is copied.
  if (CMaterial* equivalent = FindEquivalent(material)) return equivalent;
  auto* copy = new CMaterial;
  copy->CopyFrom(material);
  if (FindByName(copy->GetDisplayName())) copy->SetName(MakeUniqueName(copy->GetName()));
  // CopyFrom() leaves out the use count, so the copy starts at 0 and a purge takes it unless it is
  // in use or current by then.
  AddMaterial(copy);
  return copy;
}

// A listed material is its own answer. Without `reuse` any other is copied even when an equivalent
// is listed, and a taken name is numbered anew: "brick" becomes "brick1" if that is free.
CMaterial* CMaterialManager::AddMaterialCopy(CMaterial* material, bool reuse) {
  if (!material) return nullptr;
  if (Contains(material)) return material;
  if (reuse) {
    if (CMaterial* equivalent = FindEquivalent(*material)) return equivalent;
  }
  auto* copy = new CMaterial;
  copy->CopyFrom(*material);
  if (FindByName(material->GetName()) || FindByName(material->GetDisplayName())) {
    copy->SetName(MakeUniqueName(material->GetName()));
  }
  AddMaterial(copy);
  return copy;
}

CMaterial* CMaterialManager::GetOrCreateColorMaterial(CColor color) {
  // The empty file name alone would also admit textures made from raw pixels, but those measure 1
  // by 1, and 1 - 0 exceeds the tolerance.
  if (CMaterial* found = FindMaterial(color, {}, 0.0, 0.0, false)) return found;
  auto* material = new CMaterial;
  material->SetColor(color);
  // Named before it is added, so that the index takes the final name at once; the first such name
  // is "*1".
  material->SetName(MakeUniqueColorName());
  AddMaterial(material);
  return material;
}

// Use counts and purging

void CMaterialManager::ResetUseCounts() {
  // Until the users have counted themselves again, every material looks unused, and a purge in
  // between would take all but the current one.
  for (CMaterial* material : materials_) material->ResetUseCount();
}

bool CMaterialManager::HasUnusedMaterials() const {
  return std::any_of(materials_.begin(), materials_.end(),
                     [&](const CMaterial* material) { return material->GetUseCount() == 0 && material != current_; });
}

int CMaterialManager::CountUsedMaterials() const {
  return static_cast<int>(std::count_if(materials_.begin(), materials_.end(),
                                        [](const CMaterial* material) { return material->GetUseCount() > 0; }));
}

void CMaterialManager::PurgeUnused() { Purge(false); }

void CMaterialManager::PurgeUnusedInternal() { Purge(true); }

void CMaterialManager::Purge(bool internal_only) {
  // Collected first, because Remove() edits materials_ and would upset a loop over it.
  std::vector<CMaterial*> unused;
  for (CMaterial* material : materials_) {
    if (material->GetUseCount() == 0 && material != current_ && (!internal_only || material->IsInternal())) {
      unused.push_back(material);
    }
  }
  for (CMaterial* material : unused) {
    if (!Remove(material)) continue;
    // Recorded while the material still exists, since Erase() ends it.
    JournalRemoval(material, this);
    material->Erase();
  }
}

void CMaterialManager::ReleaseGLTextures(IDrawingHelper* helper) {
  for (CMaterial* material : materials_) {
    if (material->HasTexture()) material->GetTexture()->ReleaseGLTexture(helper);
  }
}

void CMaterialManager::LoadGLTextures(bool mipmaps, bool use_opacity, bool fade, double fade_factor,
                                      IDrawingHelper& helper) {
  for (CMaterial* material : materials_) {
    if (material->HasTexture()) material->GetTexture()->LoadGLTexture(helper, mipmaps, use_opacity, fade, fade_factor);
  }
}

void CMaterialManager::ReparentMaterials() {
  for (CMaterial* material : materials_) SetParent(material, this);
}

// Lets the listed materials go without erasing them, so something else has to own them by then.
// The current material is dropped first, while the list can still show whether it is a stray one
// to erase.
void CMaterialManager::Clear() {
  DropCurrentMaterial();
  materials_.clear();
  members_.clear();
  ClearNameIndex();
}

void CMaterialManager::CopyFrom(const CMaterialManager& other) {
  materials_.clear();
  members_.clear();
  ClearNameIndex();
  for (CMaterial* material : other.materials_) AddMaterial(material);
  current_ = other.current_;
}

// The current material

CMaterial* CMaterialManager::GetCurrentMaterial(bool add) {
  // With `add`, a stray current material gives way to an equivalent listed one or to a listed
  // copy. SetCurrentMaterial() then erases the stray, so pointers to it taken earlier must not be
  // used, and the current placement is cleared.
  if (add && current_ && !Contains(current_)) {
    CMaterial* listed = AddMaterialCopy(current_, /*reuse=*/true);
    SetCurrentMaterial(listed, nullptr);
  }
  return current_;
}

// Always answers true, and posts kCurrentSet even when the material stays the same, in which case
// only the placement can change. Null leaves no material current.
bool CMaterialManager::SetCurrentMaterial(CMaterial* material, const CTexturePlacement* placement) {
  if (material != current_) DropCurrentMaterial();
  current_ = material;
  SetCurrentPlacement(placement);
  PostNotification(current_, MaterialEvent::kCurrentSet);
  return true;
}

void CMaterialManager::SetCurrentPlacement(const CTexturePlacement* placement) {
  // The caller may pass the manager's own placement; without this test reset() would free it
  // before the copy below could read it.
  if (placement == current_placement_.get()) return;
  current_placement_.reset();
  if (!placement) return;
  current_placement_ = std::make_unique<CTexturePlacement>(*placement);
  current_placement_->correspondences.clear();
}

void CMaterialManager::DropCurrentMaterial() { DropCurrentMaterialHolding(GetModel()); }

// Forgets a listed material but erases a stray one, with undo recording suspended and the model's
// notifications held. The model is a parameter because Erase() cannot rely on reaching it through
// the parents.
void CMaterialManager::DropCurrentMaterialHolding(CBrixelonModel* model) {
  // Cleared before the erasing, so that nothing meets the dying material through the manager.
  CMaterial* current = std::exchange(current_, nullptr);
  if (!current || Contains(current)) return;
  const CUndoRecordingGuard suspended;
  const bool was_held = model && model->AreNotificationsHeld();
  if (model) model->SetNotificationsHeld(true);
  current->Erase();
  // The former state is put back, not simply false, because a caller may be holding notifications
  // itself.
  if (model) model->SetNotificationsHeld(was_held);
}

// The index of names

void CMaterialManager::OnMaterialRenamed(CMaterial& material, const quillo_ustring& old_name) {
  // Runs after the name has changed, so the old name is needed to find the entry. A material that
  // is not listed, or not indexed under that name, is left alone.
  if (!members_.contains(&material) || !UnindexName(&material, old_name)) return;
  IndexName(&material, material.GetName());
}

void CMaterialManager::IndexName(CMaterial* material, const quillo_ustring& name) {
  const std::u16string key = FoldName(name.View());
  std::vector<CMaterial*>& holders = by_name_[key];
  try {
    holders.push_back(material);
  } catch (...) {
    // An entry without holders would make MakeUniqueName() take the name for a listed one, so a
    // failed push_back() may not leave one behind.
    if (holders.empty()) by_name_.erase(key);
    throw;
  }
  if (HasNullUnit(name)) ++names_with_null_units_;
}

// False when the material is not indexed under the name. While other materials share the name, it
// stays taken and the floor does not move.
bool CMaterialManager::UnindexName(CMaterial* material, const quillo_ustring& name) {
  const auto found = by_name_.find(FoldName(name.View()));
  if (found == by_name_.end()) return false;
  std::vector<CMaterial*>& holders = found->second;
  const auto holder = std::find(holders.begin(), holders.end(), material);
  if (holder == holders.end()) return false;
  holders.erase(holder);
  if (HasNullUnit(name)) --names_with_null_units_;
  if (!holders.empty()) return true;
  // The name is free again: the floor of its stem may not stay above its number.
  const std::u16string key = found->first;
  // `key` has to be a copy, as this call destroys the entry that it came from.
  by_name_.erase(found);
  const int32_t number = TrailingNumber(key);
  if (number == 0) return true;
  const auto floor = free_number_floor_.find(key.substr(0, key.find_last_not_of(kDigits) + 1));
  // With "wood1" to "wood5" listed and the floor at 6, losing "wood3" lowers it to 3, so the next
  // name made from that stem is "wood3" again.
  if (floor != free_number_floor_.end() && floor->second > number) floor->second = number;
  return true;
}

// The three are emptied together: a floor left from the former list would pass over numbers that
// are free again.
void CMaterialManager::ClearNameIndex() {
  by_name_.clear();
  free_number_floor_.clear();
  names_with_null_units_ = 0;
}

void CMaterialManager::PostNotification(CMaterial* material, MaterialEvent kind) {
  // The record lives on the stack, so receivers may use it only during the call and must copy what
  // they want to keep.
  MaterialNotification record{kind, material, {}};
  utils::PostNotification(kMaterialNotification, &record);
}

CMaterialManager* CMaterialManager::GetActiveManager() {
  const CBrixelonModel* model = GetCurrentModel();
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? root->GetMaterialManager() : nullptr;
}

// The record

void CMaterialManager::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive.WriteCount(materials_.size());
  for (const CMaterial* material : materials_) archive.WriteObject(material);
  // A current material outside the list is stored as null, so none is current after loading.
  archive.WriteObject(Contains(current_) ? current_ : nullptr);
}

void CMaterialManager::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CMaterialManager>();
  if (schema >= kSchemaWithEntity) CEntity::Load(archive);
  const int32_t count = archive.ReadInt();
  for (int32_t i = 0; i < count; ++i) {
    CMaterial* material = archive.ReadObject<CMaterial>();
    // Null entries are passed over, so fewer materials than `count` may end up listed.
    if (!material) continue;
    // A material that another manager lists would be freed by both.
    if (const CEntity* owner = material->GetParent(); owner != this && DynamicDownCast<CMaterialManager>(owner)) {
      archive.Fail(mfc::ArchiveCause::kBadData);
    }
    try {
      JournalAddition(material, this);
      Add(material);
    } catch (...) {
      // Freeing what a failed load made would not reach the texture of a material that no manager holds.
      material->Erase();
      throw;
    }
  }
  if (schema >= kSchemaWithCurrentMaterial) {
    CMaterial* current = ReadStrayCandidate(archive);
    // Only a listed material becomes current; one that something else in the file owns is ignored
    // here.
    current_ = Contains(current) ? current : nullptr;
  }
  // The material is not kept, but it must be read so that the archive stands at the right place
  // for what follows.
  if (schema == kSchemaWithSpareMaterial) ReadStrayCandidate(archive);
}

CMaterial* CMaterialManager::ReadStrayCandidate(CArchive& archive) {
  // A reference back to an object read earlier leaves this count as it was, so growth shows that
  // the call below made something new.
  const uint32_t known_objects = archive.GetMapCount();
  CMaterial* material = archive.ReadObject<CMaterial>();
  // A material that the file gave before belongs to whatever read it then, such as a face; only one that this field
  // made is this record's to end.
  if (material && !Contains(material) && archive.GetMapCount() > known_objects) {
    material->SetTexture(nullptr);
    material->Erase();
    return nullptr;
  }
  return material;
}

// The check

void CMaterialManager::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  // The test comes before the decrement, which lets the unsigned index run down to 0 and copes
  // with an empty list.
  for (size_t i = materials_.size(); i-- > 0;) {
    CMaterial* material = materials_[i];
    if (!material || !material->IsKindOf<CMaterial>()) {
      check.RecordValidityResult(material, Validity::kFatal);
      return check.Fail(Validity::kFatal, "The material %d in %s is not valid\n", static_cast<int32_t>(i), this);
    }
    if (check.IsDeep() && !check.Include(material)) return;
  }
  // The current material may be a stray one, which the loop above has not met.
  if (current_) {
    if (!current_->IsKindOf<CMaterial>()) {
      check.RecordValidityResult(current_, Validity::kFatal);
      return check.Fail(Validity::kFatal, "The front material for %s is not valid\n", this);
    }
    if (check.IsDeep() && !check.Include(current_)) return;
  }
  // A bad placement counts as invalid, not fatal, and a lenient check passes over it.
  if (!check.IsLenient() && current_placement_ && !current_placement_->IsValid()) {
    check.Fail(Validity::kInvalid, "The texture info for %s is not valid\n", this);
  }
}
