#include "bxapi/adoption.h"

#include <vector>

#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/entity.h"
#include "model/entity/erasure_signal.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/ustring.h"

namespace bxapi {

namespace {

/// The component whose definition list the target's definitions are listed in: the root of the target's model, or
/// the target itself outside a model.
CComponent& HomeOf(CComponent& target) {
  const CBrixelonModel* model = target.GetModel();
  CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? *root : target;
}

/// The definition's name, or a numbered one when another listed definition has it.
quillo_ustring FreeNameFor(const CComponentDefinition& definition, const CDefinitionList& list) {
  const quillo_ustring& name = definition.GetName();
  if (list.IsNameUnused(name)) return name;
  return list.GetUniqueName(quillo::utils::Format(u"%s%d", name, list.GetCount()));
}

/// Lists in the definition's own list every definition that a definition nested in it lists, at any depth. Outside a
/// model a definition lists what is placed in it, and so does one that is nested in another already: what was placed
/// in it after the nesting is listed there, one level or more below the definition that joins. Gathered into the joined
/// definition's list, it joins with the rest, its layers and materials mapped with theirs.
void GatherNestedDefinitions(CComponentDefinition& definition) {
  CDefinitionList* const gathered = definition.GetDefinitionList();
  if (!gathered) return;
  // The merge erases a definition that one of the gathered already stands for (the same GUID).
  const KeepErasedAlive keep;
  quillo::utils::FlatHashSet<const CComponentDefinition*> reached{&definition};
  std::vector<CComponentDefinition*> pending = gathered->GetDefinitions();
  while (!pending.empty()) {
    CComponentDefinition* const nested = pending.back();
    pending.pop_back();
    if (nested->IsErased() || !reached.insert(nested).second) continue;
    CDefinitionList* const listed = nested->GetDefinitionList();
    if (!listed || listed->IsEmpty()) continue;
    pending.insert(pending.end(), listed->GetDefinitions().begin(), listed->GetDefinitions().end());
    gathered->MergeDefinitions(*nested, /*unique_names=*/true);
    listed->RemoveMerged();
  }
}

/// Numbers the nested definition that joined under the name of the one that joins, now listed beside it. The merge
/// gave each nested one a name that the list did not hold yet, but the one that joins is listed after them under the
/// name it was given, so it alone can repeat one of theirs; the load's repair would number the later of the two.
void NumberNestedNamesake(const CComponentDefinition& definition, const std::vector<CComponentDefinition*>& joined,
                          const CDefinitionList& list) {
  const quillo_ustring& name = definition.GetName();
  if (list.IsNameUnused(name, &definition)) return;
  for (CComponentDefinition* nested : joined) {
    if (nested == &definition || nested->IsErased() || !list.Contains(nested)) continue;
    if (nested->GetName().CompareNoCase(name) != 0) continue;
    nested->SetName(list.GetUniqueName(nested->GetName()));
    return;
  }
}

}  // namespace

bool AdoptComponentDefinition(CComponentDefinition* definition, CComponent* target, quillo_ustring* name_used) {
  if (!definition || !target) return false;
  // Placing a definition inside itself, at any depth, would make every later walk of it endless.
  if (!target->CanContainDefinition(definition)) return false;
  CComponent& home = HomeOf(*target);
  CDefinitionList* list = home.GetDefinitionList();
  if (!list) return false;
  if (list->Contains(definition)) {
    if (name_used) *name_used = definition->GetName();
    return true;
  }
  // One definition, one owner: listed twice, it would be erased by both.
  if (!MayList(*definition, *target)) return false;
  if (const quillo_ustring name = FreeNameFor(*definition, *list); name != definition->GetName()) {
    definition->SetName(name);
  }
  if (name_used) *name_used = definition->GetName();
  const CurrentModelGuard current(target->GetModel());
  GatherNestedDefinitions(*definition);
  // The merge erases a nested definition that one of the model's stands for; the others join the model's list.
  const KeepErasedAlive keep;
  const CDefinitionList* const nested = definition->GetDefinitionList();
  const std::vector<CComponentDefinition*> joined =
      nested ? nested->GetDefinitions() : std::vector<CComponentDefinition*>();
  // Layers that no manager lists, which a release or a join left to the definition's elements, are the definition's
  // now; materials that no manager of the definition lists (the caller's) join the model by themselves.
  ListUnheldLayers(*definition);
  const std::vector<CMaterial*> unheld = UnheldMaterialsOf(*definition);
  // The merge moves the definition's elements alone onto home's layers; the definition's layers that others still use
  // stay with them.
  home.MergeModelContents(*definition, KeeperOfSharedLayers());
  list->AddDefinition(definition);
  NumberNestedNamesake(*definition, joined, *list);
  for (CMaterial* material : unheld) AdoptMaterial(GetModelMaterialManager(target->GetModel()), material);
  return true;
}

void AdoptMaterial(CMaterialManager* manager, CMaterial* material) {
  if (!manager || !material || manager->Contains(material)) return;
  // One material, one owner: another manager that lists it, or the layer whose colour it is, would erase it while
  // this one still lists it.
  const CEntity* const owner = material->GetParent();
  if (DynamicDownCast<CMaterialManager>(owner) || DynamicDownCast<CLayer>(owner)) return;
  const quillo_ustring& name = material->GetName();
  if (name.IsEmpty() || manager->FindByName(name)) material->SetName(manager->MakeUniqueName(name));
  manager->AddMaterial(material);
}

bool MayPaintWith(const CMaterial* material) { return !material || material->IsSound(); }

}  // namespace bxapi
