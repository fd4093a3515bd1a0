#include "bxapi/adoption.h"

#include "model/materials/material.h"
#include "model/materials/material_manager.h"

namespace bxapi {

void AdoptMaterial(CMaterialManager* manager, CMaterial* material) {
  if (!manager || !material || manager->Contains(material)) return;
  const quillo_ustring& name = material->GetName();
  if (name.IsEmpty() || manager->FindByName(name)) material->SetName(manager->MakeUniqueName(name));
  manager->AddMaterial(material);
}

}  // namespace bxapi
