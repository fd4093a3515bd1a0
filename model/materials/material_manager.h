#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/entity_container.h"
#include "quillo/utils/color.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/ustring.h"

enum class MaterialEvent : int32_t;
struct CTexturePlacement;

/// The model's materials, in the order of their addition. It is their parent, gives them unique names, finds them by
/// name, colour or likeness, and purges those that nothing uses. Its current material is the one to paint with next,
/// which need not be listed yet, together with a texture placement.
class CMaterialManager : public CEntity, public IEntityContainer, public quillo::IObserver {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Watches the transparency options, which make the GL textures stale.
  CMaterialManager();
  CMaterialManager(const CMaterialManager&) = delete;
  CMaterialManager& operator=(const CMaterialManager&) = delete;
  /// Erases nothing.
  ~CMaterialManager() override;

  /// Erases the current material when it is not listed, and every listed one.
  void Erase() override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kMaterialManager; }
  /// Returns to the state of a new model: erases the listed materials that are not erased already.
  virtual void Reset();

  // The container. Add() and Remove() neither journal nor erase.

  int GetCount() const override { return static_cast<int>(materials_.size()); }
  bool IsEmpty() const override { return materials_.empty(); }
  bool Contains(const CEntity* entity) const override;
  void Add(CEntity* entity) override;
  bool Remove(CEntity* entity) override;
  /// Erases every material.
  void RemoveAll() override;
  CEntity* GetAt(int index) const override;
  /// Null for an index outside the list.
  CMaterial* GetMaterialAt(int index) const;
  /// Leaves out the internal materials.
  std::unique_ptr<IEntityIterator> NewIterator() const override;

  void OnNotification(const char* name, void* argument) override;

  // Adding and removing, journaled while undo records

  /// Ignores null.
  void AddMaterial(CMaterial* material);
  void RemoveMaterial(CMaterial* material);
  /// Without `all` the internal materials are not counted.
  int GetCount(bool all) const;
  /// Includes the internal materials.
  std::unique_ptr<IEntityIterator> CreateIterator() const;
  bool Contains(const CMaterial* material) const { return material && members_.contains(material); }
  const std::vector<CMaterial*>& GetMaterials() const { return materials_; }

  // Finding. Names are compared ignoring case, and the first in list order wins.

  /// Null for an empty name.
  CMaterial* FindByName(const quillo_ustring& name) const;
  /// By "CMaterial (12)".
  CMaterial* FindByDescription(const quillo_ustring& description) const;
  /// Among the materials with a usable texture.
  CMaterial* FindByTextureFileName(const quillo_ustring& name) const;
  /// That bitmap, or with `compare_content` an equal one.
  CMaterial* FindByDib(const CDib* dib, bool compare_content) const;
  CMaterial* FindEquivalent(const CMaterial& material) const;
  /// The exact colour, the texture file name (empty for none) and scales within 0.001, and the internal flag.
  CMaterial* FindMaterial(CColor color, const quillo_ustring& texture_file_name, double x_scale, double y_scale,
                          bool internal) const;

  /// The base without its trailing digits, followed by the first number from 1 that no material's name has.
  quillo_ustring MakeUniqueName(const quillo_ustring& base) const;
  /// "*1", "*2", ...
  quillo_ustring MakeUniqueColorName() const;
  quillo_ustring MakeUniqueNameFor(const CMaterial& material) const;

  // Copies from elsewhere

  /// An equivalent listed material, or else a listed copy under a name of its own.
  CMaterial* AddCopyOf(const CMaterial& material);
  /// The material itself when listed; with `reuse` an equivalent one; else a listed copy.
  CMaterial* AddMaterialCopy(CMaterial* material, bool reuse);
  /// The untextured, visible material of exactly that colour, made and listed when there is none.
  CMaterial* GetOrCreateColorMaterial(CColor color);

  // Use counts and purging

  /// Announces each change, posts nothing.
  void ResetUseCounts();
  /// Some material other than the current one has no use.
  bool HasUnusedMaterials() const;
  int CountUsedMaterials() const;
  /// Removes, journals and erases every unused material but the current one.
  void PurgeUnused();
  /// The same for the internal ones.
  void PurgeUnusedInternal();

  /// Marks the GL textures of the textured materials stale, or deletes them through the helper.
  void ReleaseGLTextures(IDrawingHelper* helper);
  /// Makes the GL textures of the textured materials now.
  void LoadGLTextures(bool mipmaps, bool use_opacity, bool fade, double fade_factor, IDrawingHelper& helper);
  /// Makes every material's parent this manager again.
  void ReparentMaterials();
  /// Forgets every material, without erasing or posting.
  void Clear();
  /// Lists the other's materials and takes its current material.
  void CopyFrom(const CMaterialManager& other);

  // The current material

  /// May be null; need not be listed.
  CMaterial* GetCurrentMaterial() const { return current_; }
  /// With `add`, a current material that is not listed is first replaced by a listed copy or an equivalent.
  CMaterial* GetCurrentMaterial(bool add);
  /// Keeps a copy of the placement, without its correspondences. Posts kCurrentSet.
  bool SetCurrentMaterial(CMaterial* material, const CTexturePlacement* placement);
  void SetCurrentPlacement(const CTexturePlacement* placement);
  /// May be null.
  const CTexturePlacement* GetCurrentPlacement() const { return current_placement_.get(); }
  /// Erases a current material that is not listed, and leaves none current. The notifications of the manager's model
  /// are held meanwhile.
  void DropCurrentMaterial();

  /// Called by a material whose name has changed, so that the index of names follows.
  void OnMaterialRenamed(CMaterial& material, const quillo_ustring& old_name);

  static void PostNotification(CMaterial* material, MaterialEvent kind);
  /// The current model's; null without one.
  static CMaterialManager* GetActiveManager();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  /// As DropCurrentMaterial(), holding the notifications of the given model, if any.
  void DropCurrentMaterialHolding(CBrixelonModel* model);
  bool IsNameTaken(const quillo_ustring& candidate) const;
  void IndexName(CMaterial* material, const quillo_ustring& name);
  /// False when the material was not indexed under that name.
  bool UnindexName(CMaterial* material, const quillo_ustring& name);
  void ClearNameIndex();
  void Purge(bool internal_only);
  /// Reads a material reference of the record; an unlisted one that it made is erased, and null is given for it.
  CMaterial* ReadStrayCandidate(CArchive& archive);

  std::vector<CMaterial*> materials_;
  /// The same materials, for the membership tests.
  utils::FlatHashSet<const CMaterial*> members_;
  /// The same materials by their name folded to upper case, for finding by name and making unique names.
  utils::FlatHashMap<std::u16string, std::vector<CMaterial*>> by_name_;
  /// For a folded stem without trailing digits, a number such that the stem followed by any smaller number from 1 is
  /// a listed name: where the search for a free number starts.
  mutable utils::FlatHashMap<std::u16string, int32_t> free_number_floor_;
  /// Listed names holding a null unit, which the comparisons end at: while there are any, finding scans the list.
  int32_t names_with_null_units_ = 0;
  CMaterial* current_ = nullptr;
  std::unique_ptr<CTexturePlacement> current_placement_;
  quillo::utils::ObserverRegistration registration_{this};
};

/// Walks a manager's list, with or without the internal materials.
class CMaterialIterator : public IEntityIterator {
 public:
  CMaterialIterator(const CMaterialManager& manager, bool all) : manager_(manager), all_(all) {}

  void Reset() override { index_ = 0; }
  bool Next(CEntity*& entity) override;

 private:
  const CMaterialManager& manager_;
  bool all_;
  size_t index_ = 0;
};
