#include "brixelon/entities.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brixelon/drawing_element.h"
#include "brixelon/geometry_input.h"

namespace {

struct Case {
  std::string call;
  std::function<BXResult()> run;
  BXResult expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.call; }

// Outputs that each case must leave as they are. The handles are never followed: every case fails its checks first.
struct Outputs {
  uint32_t count = 77;
  BXFaceHandle face = reinterpret_cast<BXFaceHandle>(0x11);
  BXBoundingBox3d box{{1, 2, 3}, {4, 5, 6}};
  BXMaterialHandle material = reinterpret_cast<BXMaterialHandle>(0x12);
  BXLayerHandle layer = reinterpret_cast<BXLayerHandle>(0x13);
  bool flag = true;
};
Outputs outputs;

const auto kList = reinterpret_cast<BXEntitiesHandle>(0x21);
const auto kElement = reinterpret_cast<BXDrawingElementHandle>(0x22);

// Each counter and getter: list null gives 2, a null count or array 3.
template <typename Handle>
void AddListCases(std::vector<Case>& cases, const std::string& name, BXResult (*count)(BXEntitiesHandle, uint32_t*),
                  BXResult (*get)(BXEntitiesHandle, uint32_t, Handle*, uint32_t*)) {
  cases.push_back(
      {name + "Count(null list)", [=] { return count(nullptr, &outputs.count); }, BX_RESULT_INVALID_OBJECT});
  cases.push_back({name + "Count(null out)", [=] { return count(kList, nullptr); }, BX_RESULT_NULL_OUTPUT});
  cases.push_back({name + "Get(null list)",
                   [=] { return get(nullptr, 1, reinterpret_cast<Handle*>(&outputs.face), &outputs.count); },
                   BX_RESULT_INVALID_OBJECT});
  cases.push_back(
      {name + "Get(null array)", [=] { return get(kList, 1, nullptr, &outputs.count); }, BX_RESULT_NULL_OUTPUT});
  cases.push_back({name + "Get(null count)",
                   [=] { return get(kList, 1, reinterpret_cast<Handle*>(&outputs.face), nullptr); },
                   BX_RESULT_NULL_OUTPUT});
}

template <typename Handle>
void AddAdderCases(std::vector<Case>& cases, const std::string& name,
                   BXResult (*add)(BXEntitiesHandle, uint32_t, const Handle*)) {
  static const Handle none[1] = {nullptr};
  cases.push_back({name + "(null list)", [=] { return add(nullptr, 1, none); }, BX_RESULT_INVALID_OBJECT});
  cases.push_back({name + "(null array)", [=] { return add(kList, 1, nullptr); }, BX_RESULT_NULL_INPUT});
}

std::vector<Case> NullArgumentCases() {
  std::vector<Case> cases;
  AddListCases(cases, "Faces", BXEntitiesGetNumFaces, BXEntitiesGetFaces);
  AddListCases(cases, "Curves", BXEntitiesGetNumCurves, BXEntitiesGetCurves);
  AddListCases(cases, "ArcCurves", BXEntitiesGetNumArcCurves, BXEntitiesGetArcCurves);
  AddListCases(cases, "Polyline3ds", BXEntitiesGetNumPolyline3ds, BXEntitiesGetPolyline3ds);
  AddListCases(cases, "Groups", BXEntitiesGetNumGroups, BXEntitiesGetGroups);
  AddListCases(cases, "Images", BXEntitiesGetNumImages, BXEntitiesGetImages);
  AddListCases(cases, "Instances", BXEntitiesGetNumInstances, BXEntitiesGetInstances);
  AddListCases(cases, "GuidePoints", BXEntitiesGetNumGuidePoints, BXEntitiesGetGuidePoints);
  AddListCases(cases, "GuideLines", BXEntitiesGetNumGuideLines, BXEntitiesGetGuideLines);
  AddListCases(cases, "SectionPlanes", BXEntitiesGetNumSectionPlanes, BXEntitiesGetSectionPlanes);
  AddAdderCases(cases, "AddFaces", BXEntitiesAddFaces);
  AddAdderCases(cases, "AddEdges", BXEntitiesAddEdges);
  AddAdderCases(cases, "AddCurves", BXEntitiesAddCurves);
  AddAdderCases(cases, "AddArcCurves", BXEntitiesAddArcCurves);
  AddAdderCases(cases, "AddSectionPlanes", BXEntitiesAddSectionPlanes);
  AddAdderCases(cases, "AddGuidePoints", BXEntitiesAddGuidePoints);
  AddAdderCases(cases, "AddGuideLines", BXEntitiesAddGuideLines);
  const auto edges = reinterpret_cast<BXEdgeHandle*>(&outputs.face);
  const auto input = reinterpret_cast<BXGeometryInputHandle>(0x23);
  cases.insert(
      cases.end(),
      {
          {"GetNumEdges(null list)", [] { return BXEntitiesGetNumEdges(nullptr, true, &outputs.count); },
           BX_RESULT_INVALID_OBJECT},
          {"GetNumEdges(null out)", [] { return BXEntitiesGetNumEdges(kList, false, nullptr); }, BX_RESULT_NULL_OUTPUT},
          {"GetEdges(null list)", [=] { return BXEntitiesGetEdges(nullptr, false, 1, edges, &outputs.count); },
           BX_RESULT_INVALID_OBJECT},
          {"GetEdges(null array)", [] { return BXEntitiesGetEdges(kList, true, 1, nullptr, &outputs.count); },
           BX_RESULT_NULL_OUTPUT},
          {"GetEdges(null count)", [=] { return BXEntitiesGetEdges(kList, false, 1, edges, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"GetBoundingBox(null list)", [] { return BXEntitiesGetBoundingBox(nullptr, &outputs.box); },
           BX_RESULT_INVALID_OBJECT},
          {"GetBoundingBox(null out)", [] { return BXEntitiesGetBoundingBox(kList, nullptr); }, BX_RESULT_NULL_OUTPUT},
          {"Fill(null list)", [=] { return BXEntitiesFill(nullptr, input, true); }, BX_RESULT_INVALID_OBJECT},
          {"Fill(null input)", [] { return BXEntitiesFill(kList, nullptr, true); }, BX_RESULT_INVALID_OBJECT},
          {"ElementGetBoundingBox(null)", [] { return BXDrawingElementGetBoundingBox(nullptr, &outputs.box); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetBoundingBox(null out)", [] { return BXDrawingElementGetBoundingBox(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementGetMaterial(null)", [] { return BXDrawingElementGetMaterial(nullptr, &outputs.material); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetMaterial(null out)", [] { return BXDrawingElementGetMaterial(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetMaterial(null)", [] { return BXDrawingElementSetMaterial(nullptr, nullptr); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetLayer(null)", [] { return BXDrawingElementGetLayer(nullptr, &outputs.layer); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetLayer(null out)", [] { return BXDrawingElementGetLayer(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetLayer(null)", [] { return BXDrawingElementSetLayer(nullptr, outputs.layer); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementSetLayer(null layer)", [] { return BXDrawingElementSetLayer(kElement, nullptr); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetHidden(null)", [] { return BXDrawingElementGetHidden(nullptr, &outputs.flag); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetHidden(null out)", [] { return BXDrawingElementGetHidden(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetHidden(null)", [] { return BXDrawingElementSetHidden(nullptr, true); }, BX_RESULT_INVALID_OBJECT},
          {"ElementGetCastsShadows(null)", [] { return BXDrawingElementGetCastsShadows(nullptr, &outputs.flag); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetCastsShadows(null out)", [] { return BXDrawingElementGetCastsShadows(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetCastsShadows(null)", [] { return BXDrawingElementSetCastsShadows(nullptr, true); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetReceivesShadows(null)", [] { return BXDrawingElementGetReceivesShadows(nullptr, &outputs.flag); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetReceivesShadows(null out)", [] { return BXDrawingElementGetReceivesShadows(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetReceivesShadows(null)", [] { return BXDrawingElementSetReceivesShadows(nullptr, true); },
           BX_RESULT_INVALID_OBJECT},
      });
  return cases;
}

class EntitiesNullArguments : public testing::TestWithParam<Case> {};

TEST_P(EntitiesNullArguments, GiveTheirCodeAndLeaveOutputsAlone) {
  EXPECT_EQ(GetParam().run(), GetParam().expected);
  const Outputs fresh;
  EXPECT_EQ(outputs.count, fresh.count);
  EXPECT_EQ(outputs.face, fresh.face);
  EXPECT_EQ(outputs.box.min_point.x, fresh.box.min_point.x);
  EXPECT_EQ(outputs.box.max_point.z, fresh.box.max_point.z);
  EXPECT_EQ(outputs.material, fresh.material);
  EXPECT_EQ(outputs.layer, fresh.layer);
  EXPECT_EQ(outputs.flag, fresh.flag);
}

INSTANTIATE_TEST_SUITE_P(Exports, EntitiesNullArguments, testing::ValuesIn(NullArgumentCases()));

TEST(DrawingElementCasts, PassNullThrough) {
  EXPECT_EQ(BXDrawingElementToEntity(nullptr), nullptr);
  EXPECT_EQ(BXDrawingElementFromEntity(nullptr), nullptr);
  EXPECT_EQ(BXDrawingElementGetType(nullptr), BX_ENTITY_TYPE_NONE);
}

}  // namespace
