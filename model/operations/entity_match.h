#pragma once

#include <memory>
#include <vector>

#include "model/entity/entity_container.h"

class CEntity;
class CEntitySet;
class CMaterial;

/// A test of entities for the walks of the model operations. A walk that descends into components and instances
/// tells the match when it enters and leaves each.
class IEntityMatch {
 public:
  virtual bool Matches(const CEntity* entity) = 0;
  virtual void OnEnter(const CEntity* /*entity*/) {}
  virtual void OnLeave(const CEntity* /*entity*/) {}
  virtual ~IEntityMatch() = default;
};

/// Accepts what the set does not hold. The set is the caller's.
class CNotInSetMatch : public IEntityMatch {
 public:
  explicit CNotInSetMatch(const CEntitySet* set) : set_(set) {}
  bool Matches(const CEntity* entity) override;

 private:
  const CEntitySet* set_;
};

/// Accepts what the set holds. The set is the caller's.
class InSetMatch : public IEntityMatch {
 public:
  explicit InSetMatch(const CEntitySet* set) : set_(set) {}
  bool Matches(const CEntity* entity) override;

 private:
  const CEntitySet* set_;
};

/// Passes on the entities of another iterator that the match accepts, all of them without a match. It owns
/// neither.
class CFilteredIterator : public IEntityIterator {
 public:
  CFilteredIterator(IEntityIterator* inner, IEntityMatch* match) : inner_(inner), match_(match) {}
  void Reset() override { inner_->Reset(); }
  bool Next(CEntity*& entity) override;

 private:
  IEntityIterator* inner_;
  IEntityMatch* match_;
};

/// Finds the faces that show a material, counting a face without a material of its own as showing that of the
/// nearest painted component or instance around it on the walk.
class MaterialMatch : public IEntityMatch {
 public:
  explicit MaterialMatch(const CMaterial* wanted) : wanted_(wanted) {}

  /// The front test.
  bool Matches(const CEntity* entity) override { return MatchesFront(entity); }
  bool MatchesFront(const CEntity* entity) const;
  bool MatchesBack(const CEntity* entity) const;
  void OnEnter(const CEntity* entity) override;
  void OnLeave(const CEntity* entity) override;

 private:
  /// The material that a face without its own shows here; null outside every painted component.
  const CMaterial* Inherited() const { return inherited_.empty() ? nullptr : inherited_.back(); }

  const CMaterial* wanted_;
  std::vector<const CMaterial*> inherited_;
};
