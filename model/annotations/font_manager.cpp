#include "model/annotations/font_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/annotations/dimension.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"

constinit const CRuntimeClass CFontManager::kClass =
    CRuntimeClass::Persistent<CFontManager, CEntity>("CFontManager", ClassSchemas::Always(0));

// Use counts

void CFontManager::UseCounts::Add(CBxFont* font) {
  if (!font) return;
  const auto [found, inserted] = index_.try_emplace(font->GetSerial(), entries_.size());
  if (inserted) entries_.push_back({font, 0});
  ++entries_[found->second].count;
}

int32_t CFontManager::UseCounts::Take(CBxFont* font) {
  const auto found = index_.find(font->GetSerial());
  if (found == index_.end()) return 0;
  Entry& entry = entries_[found->second];
  index_.erase(found);
  return std::exchange(entry.count, 0);
}

std::vector<std::pair<CBxFont*, int32_t>> CFontManager::UseCounts::Remaining() const {
  std::vector<std::pair<CBxFont*, int32_t>> remaining;
  for (const Entry& entry : entries_) {
    if (entry.count > 0) remaining.emplace_back(entry.font, entry.count);
  }
  return remaining;
}

// The manager

CFontManager::CFontManager(CEntity* parent) {
  if (parent) SetParent(this, parent);
}

void CFontManager::Erase() {
  for (CBxFont* font : fonts_) font->Erase();
  CEntity::Erase();
}

bool CFontManager::Contains(const CEntity* entity) const {
  const auto* font = DynamicDownCast<CBxFont>(entity);
  return font && std::find(fonts_.begin(), fonts_.end(), font) != fonts_.end();
}

void CFontManager::Add(CEntity* entity) {
  auto* font = DynamicDownCast<CBxFont>(entity);
  if (!font) return;
  SetParent(font, this);
  if (!Contains(font)) fonts_.push_back(font);
}

bool CFontManager::Remove(CEntity* entity) {
  auto* font = DynamicDownCast<CBxFont>(entity);
  const auto found = std::find(fonts_.begin(), fonts_.end(), font);
  if (!font || found == fonts_.end()) return false;
  fonts_.erase(found);
  SetParent(font, nullptr);
  return true;
}

void CFontManager::RemoveAll() {
  for (CBxFont* font : fonts_) font->Erase();
  fonts_.clear();
}

CBxFont* CFontManager::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? fonts_[static_cast<size_t>(index)] : nullptr;
}

std::unique_ptr<IEntityIterator> CFontManager::NewIterator() const {
  return std::make_unique<IndexedEntityIterator>(*this);
}

CFontManager* CFontManager::GetCurrent() {
  CBrixelonModel* model = GetCurrentModel();
  return model ? model->GetFontManager() : nullptr;
}

void CFontManager::AddFont(CBxFont* font) {
  if (!font) return;
  JournalAddition(font, this);
  Add(font);
}

bool CFontManager::RemoveFont(CBxFont* font) {
  if (!Remove(font)) return false;
  JournalRemoval(font, this);
  return true;
}

CBxFont* CFontManager::FindOrCreate(const quillo_ustring& face, bool italic, bool bold, int32_t point_size,
                                    int32_t render_mode, bool height_in_model_units, double model_height) {
  for (CBxFont* font : fonts_) {
    if (font->GetFaceName().CompareNoCase(face) == 0 && font->IsItalic() == italic && font->IsBold() == bold &&
        font->GetPointSize() == point_size && font->GetRenderMode() == render_mode &&
        font->IsHeightInModelUnits() == height_in_model_units &&
        std::abs(font->GetModelHeight() - model_height) < geometry::Tolerance) {
      return font;
    }
  }
  // A font that the manager hands out belongs to no undo step: undoing one would leave its user without it.
  const CUndoRecordingGuard suspended;
  auto* font = new CBxFont;
  try {
    font->SetAll(GLFontSpec(face, bold, italic, point_size), height_in_model_units, model_height);
    font->SetRenderMode(render_mode);
    AddFont(font);
  } catch (...) {
    // Nobody holds it yet.
    font->Erase();
    throw;
  }
  return font;
}

CBxFont* CFontManager::FindOrCreateLike(const CBxFont& font) {
  return FindOrCreate(font.GetFaceName(), font.IsItalic(), font.IsBold(), font.GetPointSize(), font.GetRenderMode(),
                      font.IsHeightInModelUnits(), font.GetModelHeight());
}

void CFontManager::AdoptFonts() {
  for (CBxFont* font : fonts_) SetParent(font, this);
}

// Uses

namespace {

void CollectAnnotationFonts(const CComponent& component, CFontManager::UseCounts& uses, int32_t level) {
  for (CDrawingElement* element : component.GetInstanceSet()) {
    switch (element->GetType()) {
      case EntityType::kText:
        uses.Add(static_cast<CText*>(element)->GetOwnFont());
        break;
      case EntityType::kDimensionLinear:
      case EntityType::kDimensionRadial:
        // Only an own font carries a use: a dimension without one shows the style's, which the style counts.
        if (level > CFontManager::kSavedUses) uses.Add(static_cast<CDimension*>(element)->GetOwnFont());
        break;
      default:
        break;
    }
  }
}

}  // namespace

void CFontManager::CollectFontUses(CBrixelonModel& model, UseCounts& uses, int32_t level) {
  if (CTextStyle* style = model.GetTextStyle(); style && style->GetLeaderFontIfAny()) {
    uses.Add(style->GetLeaderFontIfAny());
    if (level > kSavedUses) uses.Add(style->GetScreenFontIfAny());
  }
  if (CDimensionStyle* style = model.GetDimensionStyle()) uses.Add(style->GetFontIfAny());
  CComponent* root = model.GetRootComponent();
  if (!root) return;
  CollectAnnotationFonts(*root, uses, level);
  CDefinitionList* definitions = root->GetDefinitionList();
  if (!definitions) return;
  for (int index = 0; index < definitions->GetCount(); ++index) {
    if (CComponentDefinition* definition = definitions->GetAtChecked(index)) {
      CollectAnnotationFonts(*definition, uses, level);
    }
  }
}

// Record

void CFontManager::Store(CArchive& archive) const {
  CEntity::Store(archive);
  std::vector<CBxFont*> stored = fonts_;
  CBrixelonModel* model = GetModel();
  if (!mfc::IsSaveVersionAtLeast6000() && model) {
    // Older files keep only the fonts in use: the listed ones in the list's order, then the others as first used.
    UseCounts uses;
    CollectFontUses(*model, uses, kSavedUses);
    stored.clear();
    for (CBxFont* font : fonts_) {
      if (uses.Take(font) > 0) stored.push_back(font);
    }
    std::vector<std::pair<CBxFont*, int32_t>> unlisted = uses.Remaining();
    for (const auto& [font, count] : unlisted) stored.push_back(font);
  }
  archive.WriteInt(static_cast<int32_t>(stored.size()));
  for (const CBxFont* font : stored) archive.WriteObject(font);
}

void CFontManager::Load(CArchive& archive) {
  CEntity::Load(archive);
  const std::vector<CBxFont*> former = std::exchange(fonts_, {});
  const int32_t count = archive.ReadInt();
  if (count < 0) archive.Fail();
  for (int32_t index = 0; index < count; ++index) AddFont(archive.ReadObject<CBxFont>());
  // A font that the model made before the load and still uses, such as the font of a style that an older file does
  // not hold, stays listed; one that nothing uses any more goes.
  for (CBxFont* font : former) {
    if (Contains(font)) continue;
    if (font->GetRefCount() > 0) {
      Add(font);
    } else {
      font->Erase();
    }
  }
}

// Validity

void CFontManager::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  for (size_t index = fonts_.size(); index-- > 0;) {
    CBxFont* font = fonts_[index];
    if (font && font->IsKindOf(&CBxFont::kClass)) continue;
    check.RecordValidityResult(font, Validity::kFatal);
    return check.Fail(Validity::kFatal, "Font %d for %s is not valid\n", static_cast<int32_t>(index), this);
  }
  CBrixelonModel* model = GetModel();
  if (!model) return;
  UseCounts uses;
  CollectFontUses(*model, uses, kAllUses);
  int32_t unreferenced = 0;
  int32_t miscounted = 0;
  int32_t missing = 0;
  const std::vector<CBxFont*> listed = fonts_;
  for (CBxFont* font : listed) {
    const int32_t count = uses.Take(font);
    if (count == 0) {
      ++unreferenced;
      if (check.IsRepairing()) {
        RemoveFont(font);
        font->Erase();
      }
    } else if (count != font->GetRefCount()) {
      ++miscounted;
      if (check.IsRepairing()) font->SetRefCount(count);
    }
  }
  for (const auto& [font, count] : uses.Remaining()) {
    ++missing;
    if (check.IsRepairing()) {
      font->SetRefCount(count);
      AddFont(font);
    }
  }
  if (unreferenced > 0) (void)check.Repairs("Found %d unreferenced fonts", unreferenced);
  if (miscounted > 0) (void)check.Repairs("Found %d fonts with incorrect reference count", miscounted);
  if (missing > 0) (void)check.Repairs("Found %d missing fonts", missing);
}
