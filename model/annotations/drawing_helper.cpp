#include "model/annotations/drawing_helper.h"

namespace {

IDrawingHelper* current_helper = nullptr;

}  // namespace

IDrawingHelper::~IDrawingHelper() {
  if (current_helper == this) current_helper = nullptr;
}

IDrawingHelper* IDrawingHelper::GetCurrent() { return current_helper; }

void IDrawingHelper::SetCurrent() { current_helper = this; }

bool IDrawingHelper::DeleteTextureIfCurrent(int32_t id) {
  if (!current_helper) return false;
  current_helper->DeleteTexture(id);
  return true;
}
