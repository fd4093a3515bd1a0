/*
 * Compares the runtime class registry and the version tables with one handwritten table of
 * classes, bases and schemas. The first test walks the registered classes and looks up each row by
 * name; the second rebuilds the expected table of every file version from a column of the same
 * rows. A class that is added, removed or given a new schema therefore needs its row changed here,
 * and the totals at the end as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "quillo/mfc/runtime_class.h"
#include "quillo/mfc/version_map.h"

namespace {

using quillo::mfc::CRuntimeClass;

// Has to be negative, because 0 is a real schema, as for CVertex.
constexpr int32_t kNo = -1;
// Newest first. The position of a version here is the position of its schema in each row, so both
// must change together.
constexpr std::array<int32_t, 10> kVersions = {16000, 15000, 14000, 13000, 8000, 7000, 6000, 5000, 4000, 3000};

struct RegisteredClass {
  const char* name;
  // The direct base only: CGroup names CComponentInstance, whose own row leads on to
  // CDrawingElement.
  const char* base;
  /// By kVersions; kNo where that version's table lacks the class. An empty row is a class that no table names.
  std::array<int32_t, 10> schemas;
};

// Every class that a model file can name, with the base that kind tests walk to and its schema in each file version.
const RegisteredClass kRegisteredClasses[] = {
    {"CBrixelonModel", "CObject", {25, 24, 24, 22, 22, 22, 18, 12, 12, 10}},
    {"CEntity", "CObject", {3, 3, 3, 3, 3, 3, 3, 3, 3, 2}},
    {"CCamera", "CObject", {5, 5, 5, 5, 5, 5, 5, 4, 4, kNo}},
    {"CDib", "CObject", {3, 3, 3, 3, 3, 3, 3, 2, 2, 2}},
    {"CVersionInfo", "CObject", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"CVersionMap", "CObject", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"CSchemaFile", "CObject", {1, 1, 1, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"CSchemaZipFile", "CObject", {1, 1, 1, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"CSchemaFilterFile", "CObject", {0, 0, 0, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"CDrawingElement", "CEntity", {9, 9, 9, 9, 9, 9, 9, 9, 8, 8}},
    {"CAttribute", "CEntity", {0, 0, 0, 0, 0, 0, 0, 0, 0, kNo}},
    {"CAttributeContainer", "CEntity", {0, 0, 0, 0, 0, 0, 0, 0, 0, kNo}},
    {"CMaterialManager", "CEntity", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"CShadowInfo", "CEntity", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    {"CLayerManager", "CEntity", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"CDefinitionList", "CEntity", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CPageList", "CEntity", {1, 1, 1, 1, 1, 1, 1, 1, 1, kNo}},
    {"CBrixelonPage", "CEntity", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CLoop", "CEntity", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CVertex", "CEntity", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CCurve", "CEntity", {4, 4, 4, 4, 4, 4, 4, 4, 4, 3}},
    {"CTexture", "CEntity", {6, 6, 6, 6, 6, 6, 6, 4, 4, 4}},
    {"CRenderingOptions", "CEntity", {36, 36, 36, 36, 36, 35, 32, 28, 25, 22}},
    {"CMaterial", "CEntity", {12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"CLayer", "CEntity", {2, 2, 2, 2, 2, 2, 2, 2, 2, 1}},
    {"CEdgeUse", "CEntity", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CComponentBehavior", "CEntity", {5, 5, 5, 5, 5, 5, 4, 4, 4, 3}},
    {"CBackgroundImage", "CEntity", {10, 10, 10, 10, 10, 9, 1, kNo, kNo, kNo}},
    {"CTextStyle", "CEntity", {5, 5, 5, 5, 5, 5, 5, 4, 4, 4}},
    {"CWatermark", "CEntity", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CDimensionStyle", "CEntity", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"CFontManager", "CEntity", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CWatermarkManager", "CEntity", {2, 2, 2, 2, 2, 2, 2, kNo, kNo, kNo}},
    {"CBxmStyleManager", "CEntity", {2, 2, 2, 2, 2, 2, 2, kNo, kNo, kNo}},
    {"CBxmStyle", "CEntity", {1, 1, 1, 1, 1, 1, 1, kNo, kNo, kNo}},
    {"CRelationship", "CEntity", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CRelationshipMap", "CEntity", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CThumbnail", "CEntity", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {"CBxFont", "CEntity", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"CComponent", "CDrawingElement", {11, 11, 11, 11, 11, 11, 11, 11, 11, 11}},
    {"CFace", "CDrawingElement", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    {"CSectionPlane", "CDrawingElement", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"CComponentInstance", "CDrawingElement", {5, 5, 5, 4, 4, 4, 4, 4, 3, 3}},
    {"CEdge", "CDrawingElement", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"CTavikCS", "CDrawingElement", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CPolyline3d", "CDrawingElement", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CText", "CDrawingElement", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    {"CDimension", "CDrawingElement", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"CConstructionGeometry", "CDrawingElement", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CComponentDefinition", "CComponent", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"CImage", "CComponentInstance", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CGroup", "CComponentInstance", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"CArcCurve", "CCurve", {3, 3, 2, 2, 1, 1, 1, 1, 1, 1}},
    {"CAttributeNamed", "CAttribute", {1, 1, 1, 1, 1, 1, 0, 0, 0, kNo}},
    {"CFaceTextureCoords", "CAttribute", {4, 4, 4, 4, 4, 4, 4, 4, 4, kNo}},
    {"CDimensionRadial", "CDimension", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"CDimensionLinear", "CDimension", {6, 6, 6, 6, 6, 6, 6, 4, 4, 4}},
    {"CConstructionLine", "CConstructionGeometry", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {"CConstructionPoint", "CConstructionGeometry", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CViewPage", "CBrixelonPage", {12, 12, 12, 12, 12, 11, 11, 9, 9, 6}},
};

TEST(ClassRegistry, TheLibraryRegistersSixtyClassesOnTheirBases) {
  size_t registered = 0;
  for (const CRuntimeClass* each = CRuntimeClass::GetFirst(); each; each = each->GetNext()) ++registered;
  // The equal count together with a successful lookup of every row shows that nothing is
  // registered beyond the rows.
  EXPECT_EQ(registered, std::size(kRegisteredClasses));
  for (const RegisteredClass& expected : kRegisteredClasses) {
    SCOPED_TRACE(expected.name);
    const CRuntimeClass* found = CRuntimeClass::FromName(expected.name);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->GetBaseClass(), nullptr);
    EXPECT_STREQ(found->GetBaseClass()->GetName(), expected.base);
    // Looks at the newest column alone. That is enough while no class drops out of a newer version
    // after being in an older one, which holds for the rows above.
    const bool in_no_table = expected.schemas.front() == kNo;
    EXPECT_EQ(found->IsVersionable(), !in_no_table);
    // A class in no table reports schema 0, the same as CVertex does, so IsVersionable is what
    // tells the two cases apart.
    EXPECT_EQ(found->GetSchema(), in_no_table ? 0 : expected.schemas.front());
    EXPECT_TRUE(found->IsSerializable());
  }
  // Lookup minds upper and lower case. CObject serves as a base but is not itself found by name.
  EXPECT_EQ(CRuntimeClass::FromName("cface"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), nullptr);
}

TEST(ClassRegistry, EachVersionsTableNamesExactlyTheClassesOfThatVersion) {
  for (size_t version = 0; version < kVersions.size(); ++version) {
    SCOPED_TRACE(kVersions[version]);
    quillo::mfc::CVersionMap::Versions expected;
    for (const RegisteredClass& each : kRegisteredClasses) {
      // A class that the version lacks must be absent, not present with -1. For 3000 this leaves
      // out CCamera and expects CEntity with schema 2.
      if (each.schemas[version] != kNo) expected[each.name] = each.schemas[version];
    }
    // Compares whole maps, so a missing class, an extra one and a wrong schema all fail.
    EXPECT_EQ(quillo::mfc::GetVersionMap(kVersions[version]).GetVersions(), expected);
  }
  std::array<size_t, 10> sizes{};
  for (size_t version = 0; version < kVersions.size(); ++version) {
    sizes[version] = quillo::mfc::GetVersionMap(kVersions[version]).GetVersions().size();
  }
  // Fixed totals, independent of the rows, catch a mistake made in a row and in the library alike.
  // Two of the 60 classes are in no table, which gives 58; 13000 lacks the three CSchema classes,
  // 5000 lacks four more, and 3000 another six, which gives 45.
  EXPECT_THAT(sizes, testing::ElementsAre(58, 58, 58, 55, 55, 55, 55, 51, 51, 45));
}

}  // namespace
