#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/entity.h"
#include "quillo/mfc/archive.h"
#include "tests/support/archive_bytes.h"

/// The record of a layer manager that lists "Layer0" and "Roof" but whose current layer is another "Roof" that it does
/// not list, as the exchange of undo can leave it; `after` writes what follows, and may name the stray.
inline Bytes StoreManagerWithStrayCurrentLayer(const std::function<void(quillo::mfc::CArchive&, CLayer*)>& after) {
  EntityPtr<CLayerManager> source(new CLayerManager);
  source->CreateDefaultLayer();
  source->AddLayer(u"Roof");
  EntityPtr<CLayerManager> other(new CLayerManager);
  CLayer* const stray = other->AddLayer(u"Roof");
  other->SetCurrentLayer(stray);
  source->Swap(*other);
  EXPECT_EQ(source->GetCurrentLayer(), stray);
  Bytes bytes = StoreToBytes([&](quillo::mfc::CArchive& archive) {
    source->Serialize(archive);
    after(archive, stray);
  });
  // Each manager frees what it listed at first.
  source->Swap(*other);
  return bytes;
}
