/*
 * Keeps a visible layer current: hiding the current layer first hands that role to the one
 * GetFirstVisibleLayer() finds, and the hide is refused when the role cannot be passed on.
 */
#include <algorithm>

#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/selection_set.h"

CLayer* CLayerManager::GetFirstVisibleLayer() const {
  CLayer* default_layer = GetDefaultLayer();
  if (default_layer && !default_layer->IsHidden()) return default_layer;
  const auto found =
      std::find_if(layers_.begin(), layers_.end(), [](const CLayer* layer) { return !layer->IsHidden(); });
  return found == layers_.end() ? nullptr : *found;
}

bool CLayerManager::SetLayerHidden(CLayer* layer, bool hidden) {
  if (!layer) return false;
  if (hidden && layer == current_) {
    if (CLayer* visible = GetFirstVisibleLayer()) SetCurrentLayer(visible);
    // It was itself the first visible layer, or none is visible.
    if (layer == current_) return false;
  }
  layer->SetHiddenFlag(hidden);
  // Elements on a layer being hidden drop out of the selection; showing the layer again does not
  // reselect them.
  if (hidden) {
    if (CBrixelonModel* model = GetModel()) model->GetSelection().RemoveOnLayer(layer);
  }
  Post(LayerChangeCode::kVisibilityChanged, layer);
  return true;
}
