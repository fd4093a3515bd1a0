/*
 * Makes a textured material plainly coloured and detaches its texture, doing nothing when there is
 * none.
 */
#include <utility>

#include "model/materials/material.h"
#include "model/materials/texture.h"

void CMaterial::LetGoOfTexture() {
  if (!texture_) return;
  NotifyChanged();
  SetParent(std::exchange(texture_, nullptr), nullptr);
  type_ = MaterialType::kColor;
  PostNotification(this, MaterialEvent::kChanged);
}
