/*
 * Checks that casting an entity handle to a narrower kind keeps its address when the entity is of
 * a kind asked for, and gives null otherwise.
 */
#include "bxapi/handles.h"

#include <gtest/gtest.h>

#include "model/components/layer.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::DownCast;
using bxapi::DownCastToDrawingElement;
using bxapi::Wrap;

using Handles = ModelTest;

TEST_F(Handles, DownCastsKeepTheAddressOfEntitiesOfTheGivenKindsOnly) {
  CEdge* edge = new CEdge(new CVertex({0, 0, 0}), new CVertex({1, 0, 0}), false);
  const BXEntityHandle handle = Wrap<BXEntityHandle>(edge);
  EXPECT_EQ(DownCast<BXEdgeHandle>(handle, EntityType::kEdge), reinterpret_cast<BXEdgeHandle>(handle));
  // Several kinds may be listed, and matching one of them is enough.
  EXPECT_EQ(DownCast<BXEdgeHandle>(handle, EntityType::kCurve, EntityType::kEdge),
            reinterpret_cast<BXEdgeHandle>(handle));
  EXPECT_EQ(DownCast<BXFaceHandle>(handle, EntityType::kFace), nullptr);
  // A null handle passes through as null.
  EXPECT_EQ(DownCast<BXFaceHandle>(BXEntityHandle{}, EntityType::kFace), nullptr);
  EXPECT_EQ(DownCastToDrawingElement(handle), reinterpret_cast<BXDrawingElementHandle>(handle));
  CVertex* vertex = edge->GetStartVertex();
  EXPECT_EQ(DownCastToDrawingElement(Wrap<BXEntityHandle>(vertex)), nullptr);
  // The edge is in no list, so the test has to erase it itself.
  edge->Erase();
}

}  // namespace
