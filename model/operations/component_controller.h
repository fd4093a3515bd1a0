#pragma once

#include <memory>

#include "model/entity/entity_set.h"
#include "model/operations/copier.h"
#include "model/operations/entity_match.h"

class CBrixelonModel;
class CComponentInstance;

/// Gives one instance a definition of its own: a copy of its definition that shares every material, layer, font and
/// other definition, under a unique name and a new GUID. The texts and dimensions that reached into the old definition
/// through the instance then reach the copied entities.
class CComponentController {
 public:
  CComponentController(CBrixelonModel* model, CComponentInstance* instance);
  CComponentController(const CComponentController&) = delete;
  CComponentController& operator=(const CComponentController&) = delete;
  virtual ~CComponentController();

  /// False when there is nothing to do: no model, instance or definition, or, unless forced, an instance that is the
  /// only one of its definition.
  bool MakeUnique(bool force);

 private:
  void ReattachAnnotations();

  CBrixelonModel* model_;
  CComponentInstance* instance_;
  // The filter over the definitions lives as long as the copier that holds it.
  CEntitySet unshared_;
  CNotInSetMatch not_unshared_{&unshared_};
  std::unique_ptr<IEntityIterator> definitions_;
  CCopier copier_;
};

bool MakeInstanceUnique(CBrixelonModel* model, CComponentInstance* instance);
bool MakeInstanceUniqueForced(CBrixelonModel* model, CComponentInstance* instance);
