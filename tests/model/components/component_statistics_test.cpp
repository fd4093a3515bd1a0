/*
 * Checks how the contents of a component are tallied by kind, at the top level and through nested
 * placements. The tests draw small definitions, place them in one another and in the root, run
 * Compute or ComputeForInstances and read the tallies back. The second argument of GetCount and
 * GetDefinitionCount chooses between totals that include nested contents (true) and the top level
 * alone (false). Placements have to be finished before the computation, because the getters report
 * the result of the last run.
 */
#include "model/components/component_statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_line.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/entity/entity_set.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/model/definitions.h"
#include "tests/support/model/model_test.h"

namespace {

using Kind = CComponentStatistics::Kind;

class Statistics : public ModelTest {
 protected:
  // The leading :: reaches the free helper of the same name, which this method hides inside the
  // class.
  CComponentDefinition* Define(const char16_t* name, DefinitionKind kind = DefinitionKind::kComponent) {
    return ::Define(root, name, kind);
  }

  /// Six faces on twelve edges.
  CComponentDefinition* Cube() {
    CComponentDefinition* cube = Define(u"Cube");
    // One Sketch draws the whole cube so that neighbouring faces share their edges: six faces have
    // 24 sides, which fall on 12 edges.
    Sketch sketch(*cube);
    const CPoint3d p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // The corners run p0, p3, p2, p1, clockwise when seen from above, which agrees with the
    // downward normal passed beside them.
    sketch.Face({p[0], p[3], p[2], p[1]}, {}, CVector3d(0, 0, -1));
    sketch.Face({p[4], p[5], p[6], p[7]});
    sketch.Face({p[0], p[1], p[5], p[4]}, {}, CVector3d(0, -1, 0));
    sketch.Face({p[1], p[2], p[6], p[5]}, {}, CVector3d(1, 0, 0));
    sketch.Face({p[2], p[3], p[7], p[6]}, {}, CVector3d(0, 1, 0));
    sketch.Face({p[3], p[0], p[4], p[7]}, {}, CVector3d(-1, 0, 0));
    return cube;
  }

  CComponent& root = *model.GetRootComponent();
};

TEST_F(Statistics, SharedNestingCountsEveryPlacementAndEachDefinitionOnce) {
  CComponentDefinition* cube = Cube();
  CComponentDefinition* left = Define(u"Left");
  CComponentDefinition* right = Define(u"Right");
  Place(*cube, *left);
  Place(*cube, *right);
  // Two holders placed twice give four top-level instances, and each brings one cube with it, so
  // the cube is reached four times although only two instances of it exist.
  for (CComponentDefinition* holder : {left, right}) {
    Place(*holder, root);
    Place(*holder, root);
  }
  // A definition without placements must add nothing: the definition count below stays at 3 and no
  // record appears for it.
  Define(u"Unused");
  root.AddElement(new CConstructionLine);

  CComponentStatistics statistics;
  statistics.Compute(&root, true);
  // Four placements of a cube with 12 edges make 48, and with 6 faces make 24. The edge count
  // without nesting is 0, since root holds no edge of its own.
  EXPECT_EQ(statistics.GetCount(Kind::kEdges, true), 48);
  EXPECT_EQ(statistics.GetCount(Kind::kEdges, false), 0);
  EXPECT_EQ(statistics.GetCount(Kind::kFaces, true), 24);
  // The four holders at the top plus one cube inside each of them make 8.
  EXPECT_EQ(statistics.GetCount(Kind::kComponentInstances, true), 8);
  EXPECT_EQ(statistics.GetCount(Kind::kComponentInstances, false), 4);
  EXPECT_EQ(statistics.GetCount(Kind::kGuides, false), 1);
  EXPECT_EQ(statistics.GetCount(Kind::kComponentDefinitions, true), 3);
  EXPECT_EQ(statistics.GetCount(Kind::kLayers, true), model.GetLayerManager()->GetCount());
  EXPECT_EQ(statistics.GetKindName(Kind::kGuidePoints), u"Guide Points");

  // Records are ordered by name, with the placements at the top and inside.
  ASSERT_EQ(statistics.GetDefinitionRecordCount(), 3);
  EXPECT_EQ(statistics.GetDefinitionName(0), u"Cube");
  EXPECT_EQ(statistics.GetDefinitionCount(0, false), 0);
  EXPECT_EQ(statistics.GetDefinitionCount(0, true), 4);
  EXPECT_EQ(statistics.GetDefinitionName(1), u"Left");
  EXPECT_EQ(statistics.GetDefinitionCount(1, false), 2);
  // Index 3 is one past the last record and yields an empty name.
  EXPECT_EQ(statistics.GetDefinitionName(3), u"");

  // Running again on the same object replaces the earlier tallies, so the edges stay at 48 and do
  // not become 96. With false as the second argument the definitions kind has neither a count nor
  // a name.
  statistics.Compute(&root, false);
  EXPECT_EQ(statistics.GetKindCount(), 13);
  EXPECT_EQ(statistics.GetCount(Kind::kComponentDefinitions, true), 0);
  EXPECT_EQ(statistics.GetKindName(Kind::kComponentDefinitions), u"");
  EXPECT_EQ(statistics.GetCount(Kind::kEdges, true), 48);
}

TEST_F(Statistics, SharedNestingAtDepthCountsEveryPlacement) {
  // Each level places the one below twice: 2^16 placements of the bottom edge.
  CComponentDefinition* below = Define(u"L0");
  Sketch(*below).EdgeBetween({0, 0, 0}, {1, 0, 0});
  for (int level = 1; level <= 16; ++level) {
    const quillo_ustring name(("L" + std::to_string(level)).c_str());
    CComponentDefinition* above = CComponentDefinition::Create(name, DefinitionKind::kComponent);
    root.GetDefinitionList()->AddDefinition(above);
    Place(*below, *above);
    Place(*below, *above);
    below = above;
  }
  Place(*below, root);
  CComponentStatistics statistics;
  statistics.Compute(&root, false);
  EXPECT_EQ(statistics.GetCount(Kind::kEdges, true), 1 << 16);
  // One instance at the top, two on the level below, and so on down to 2^16 at the bottom: 1 + 2 +
  // ... + 65536 = 131071.
  EXPECT_EQ(statistics.GetCount(Kind::kComponentInstances, true), (1 << 17) - 1);
  // The definition records are filled even when the second argument of Compute is false: L0 to L16
  // make 17.
  ASSERT_EQ(statistics.GetDefinitionRecordCount(), 17);
  EXPECT_EQ(statistics.GetDefinitionName(0), u"L0");
  EXPECT_EQ(statistics.GetDefinitionCount(0, true), 1 << 16);
}

TEST_F(Statistics, ImagesGroupsAndClassificationsCountAsTheirOwnKinds) {
  CComponentDefinition* photo = Define(u"photo_image", DefinitionKind::kImage);
  Sketch(*photo).Face({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}});
  Place(*photo, root);
  CComponentDefinition* group = Define(u"Group#1", DefinitionKind::kGroup);
  Sketch(*group).EdgeBetween({0, 0, 0}, {0, 0, 1});
  Place(*group, root);

  CComponentDefinition* door = Define(u"Door");
  CComponentDefinition* window = Define(u"Window");
  for (CComponentDefinition* classified : {door, window}) {
    auto* types = new CAttributeNamed(u"AppliedSchemaTypes");
    classified->AddAttribute(types);
    // Both definitions get the same key and value, so they share a single classification type.
    types->SetValue(u"IFC", CTypedValue(u"IfcDoor"));
  }
  Place(*door, root);
  Place(*door, root);
  Place(*window, root);

  CComponentStatistics statistics;
  statistics.Compute(&root, true);
  EXPECT_EQ(statistics.GetCount(Kind::kImages, true), 1);
  EXPECT_EQ(statistics.GetCount(Kind::kFaces, true), 0) << "nothing of the image's face";
  EXPECT_EQ(statistics.GetCount(Kind::kGroups, false), 1);
  EXPECT_EQ(statistics.GetCount(Kind::kEdges, true), 1);
  // Placements are counted, not definitions: two doors and one window make 3.
  EXPECT_EQ(statistics.GetCount(Kind::kClassifiedEntities, true), 3);
  EXPECT_EQ(statistics.GetCount(Kind::kClassificationTypes, true), 1);
  EXPECT_EQ(statistics.GetCount(Kind::kComponentDefinitions, true), 2) << "groups and images are not counted";
  ASSERT_EQ(statistics.GetDefinitionRecordCount(), 2) << "groups and images get no record";

  // For a set of instances, each definition's contents count at the top.
  CEntitySet picked;
  picked.Insert(group->GetInstances().front());
  picked.Insert(photo->GetInstances().front());
  // Unlike Compute, this call looks inside the picked image: its face brings 4 edges, and the
  // group's single edge makes 5.
  statistics.ComputeForInstances(picked);
  EXPECT_EQ(statistics.GetCount(Kind::kEdges, false), 5);
  EXPECT_EQ(statistics.GetCount(Kind::kFaces, false), 1);
}

}  // namespace
