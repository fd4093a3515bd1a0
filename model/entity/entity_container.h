#pragma once

#include <memory>

class CEntity;

/// A forward walk over entities, which starts at the first.
class IEntityIterator {
 public:
  virtual ~IEntityIterator() = default;
  virtual void Reset() = 0;
  /// Gives the next entity and true, or null and false at the end.
  virtual bool Next(CEntity*& entity) = 0;
};

/// A collection of entities as undo and the C interface see it. Every one of the model has this as its second base.
class IEntityContainer {
 public:
  virtual ~IEntityContainer() = default;
  virtual int GetCount() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool Contains(const CEntity* entity) const = 0;
  /// Appends the entity and becomes its parent.
  virtual void Add(CEntity* entity) = 0;
  /// Takes the entity out and clears its parent, without erasing it. False when it was not held.
  virtual bool Remove(CEntity* entity) = 0;
  /// Each class says whether this also erases the entities.
  virtual void RemoveAll() = 0;
  /// Null for an index outside the container.
  virtual CEntity* GetAt(int index) const = 0;
  virtual std::unique_ptr<IEntityIterator> NewIterator() const = 0;
};

/// The iterator of a container whose GetAt() is cheap and whose members are never null.
class IndexedEntityIterator : public IEntityIterator {
 public:
  explicit IndexedEntityIterator(const IEntityContainer& container) : container_(container) {}

  void Reset() override { index_ = 0; }
  bool Next(CEntity*& entity) override {
    entity = container_.GetAt(index_);
    if (entity) ++index_;
    return entity != nullptr;
  }

 private:
  const IEntityContainer& container_;
  int index_ = 0;
};
