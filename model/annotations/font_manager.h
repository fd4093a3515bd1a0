#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/annotations/bx_font.h"
#include "model/entity/entity_container.h"
#include "quillo/utils/hash_tables.h"

/// The fonts of a model, in the order of their addition, which is also their order in the file. It hands out the font
/// of a look, making it when missing, and its check mends use counts and missing or unused fonts.
class CFontManager : public CEntity, public IEntityContainer {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The uses counted for each font, in the order of each font's first use.
  class UseCounts {
   public:
    /// Takes null, which counts nothing.
    void Add(CBxFont* font);
    /// The count of a font, which is then no longer held; 0 for a font that was not counted.
    int32_t Take(CBxFont* font);
    /// The fonts counted and not taken, in the order of their first use, with their counts.
    std::vector<std::pair<CBxFont*, int32_t>> Remaining() const;

   private:
    struct Entry {
      CBxFont* font;
      int32_t count;
    };
    /// By serial, the index of the font's entry.
    utils::FlatHashMap<uint64_t, size_t> index_;
    std::vector<Entry> entries_;
  };

  /// How far CollectFontUses() looks: kSavedUses counts what older files keep, kAllUses every user.
  static constexpr int32_t kSavedUses = 5;
  static constexpr int32_t kAllUses = 6;

  /// The model, or the root component that stands for it, becomes the parent.
  explicit CFontManager(CEntity* parent = nullptr);
  /// Lets go of the fonts without touching them.
  ~CFontManager() override = default;

  /// Erases every font, then the manager; the list keeps its pointers, so its users must have gone before.
  void Erase() override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kFontManager; }

  // The container

  int GetCount() const override { return static_cast<int>(fonts_.size()); }
  bool IsEmpty() const override { return fonts_.empty(); }
  bool Contains(const CEntity* entity) const override;
  /// Becomes the parent of a font, and appends it unless it is listed already.
  void Add(CEntity* entity) override;
  /// Takes the font out without erasing it.
  bool Remove(CEntity* entity) override;
  /// Erases every font, then empties the list.
  void RemoveAll() override;
  CBxFont* GetAt(int index) const override;
  std::unique_ptr<IEntityIterator> NewIterator() const override;
  auto begin() const { return fonts_.begin(); }
  auto end() const { return fonts_.end(); }

  /// The font manager of the current model, or null.
  static CFontManager* GetCurrent();

  /// Add(), journaled while recording. Takes null.
  void AddFont(CBxFont* font);
  /// Remove(), journaled while recording. The font is neither erased nor released.
  bool RemoveFont(CBxFont* font);

  /// The first listed font of that look (the face ignoring case; the model height within the tolerance, even when it
  /// is unused), or a new one, made and added without recording. A new font has no use yet.
  CBxFont* FindOrCreate(const quillo_ustring& face, bool italic, bool bold, int32_t point_size, int32_t render_mode,
                        bool height_in_model_units, double model_height);
  CBxFont* FindOrCreateLike(const CBxFont& font);

  /// Becomes the parent of every listed font again.
  void AdoptFonts();
  /// Empties the list without erasing or re-parenting the fonts.
  void ClearList() { fonts_.clear(); }

  /// Counts the uses of fonts in the model: the text style's first font (and with kAllUses its second), the dimension
  /// style's font, and the fonts of the texts of the root and of every definition (and with kAllUses those of the
  /// linear and radial dimensions' own fonts).
  static void CollectFontUses(CBrixelonModel& model, UseCounts& uses, int32_t level);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  std::vector<CBxFont*> fonts_;
};
