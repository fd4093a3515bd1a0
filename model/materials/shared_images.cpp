/*
 * Lets textures with equal pictures hold one bitmap: a file just read is compared by content with
 * those of the current model's materials, and a match is returned in its place.
 */
#include "model/materials/shared_images.h"

#include <memory>

#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"

CDib* FindSharedImage(const CDib& dib) {
  const CMaterialManager* manager = CMaterialManager::GetActiveManager();
  const CMaterial* material = manager ? manager->FindByDib(&dib, /*compare_content=*/true) : nullptr;
  return material ? material->GetTextureDib() : nullptr;
}

utils::RefPtr<CDib> LoadSharedImage(const quillo_ustring& path, bool share) {
  auto dib = std::make_unique<CDib>();
  if (!dib->LoadFromFile(path)) return nullptr;
  if (share) {
    // The bitmap just read is deleted with `dib` here.
    if (CDib* shared = FindSharedImage(*dib)) return shared;
  }
  return dib.release();
}
