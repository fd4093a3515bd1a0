/*
 * Transforms sets of entities together with whatever depends on them, and tests the reading of
 * dash patterns from text. A transformer is built from an entity or a list, gathers the dependents
 * and then moves every affected vertex or instance one time per call, however many paths lead to
 * it. Relationships carry the movement on from a driver to the instances glued to it. The rigid
 * mode changes this for scaling: it has to be set before transforming, and instances then change
 * place but not size.
 */
#include "model/operations/entity_set_transformer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/text.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/topology/arc_curve.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using quillo::geometry::kPi;

using Transforming = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, Transforming, testing::Bool());

bool Near(const CVector3d& a, const CVector3d& b) { return (a - b).Length() < 1e-9; }
bool Near(const CPoint3d& a, const CPoint3d& b) { return a.IsEqualWithin(b, 1e-9); }

// Checks the three pairs among the first three columns. A column of length zero would also give a
// zero product, so the scales have to be tested beside it.
void ExpectAxesPerpendicular(const CTransformation& transformation) {
  for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
    EXPECT_NEAR(transformation.GetColumn(a).Dot(transformation.GetColumn(b)), 0, 1e-9);
  }
}

TEST_P(Transforming, AFaceMovesItsEdgesAndVerticesOnceAndTwiceMovesTwice) {
  CFace* const face = sketch.Face(Square(0, 0, 10));
  // A vertex shared by two edges and the face must not be moved once per owner.
  EntitySetTransformer transformer(face);
  transformer.Transform(CTransformation::Translation({1, 2, 3}));
  // A vertex moved for each of its two edges would end at (2, 4, 6) instead of (1, 2, 3).
  EXPECT_THAT(CornersOf(face->GetOuterLoop()),
              testing::ElementsAre(CPoint3d(1, 2, 3), CPoint3d(11, 2, 3), CPoint3d(11, 12, 3), CPoint3d(1, 12, 3)));
  // The face now lies at z = 3 with its normal upward, and a plane stores minus that distance. The
  // stored plane has to follow the vertices.
  EXPECT_NEAR(face->GetPlane().d, -3, 1e-9);
  // The dependents are kept: a second call moves the same set again.
  transformer.Transform(CTransformation::Translation({1, 0, 0}));
  EXPECT_EQ(CornersOf(face->GetOuterLoop()).front(), CPoint3d(2, 2, 3));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Transforming, AnArcEndMovesByExactlyTheTranslationAndTellsItsCurveOnce) {
  auto* const curve = new CArcCurve({0, 0, 0}, {5, 0, 0}, {0, 0, 1}, 0, kPi / 2);
  std::vector<CVertex*> vertices;
  // Three points at 0, 45 and 90 degrees on a radius of 5 divide the quarter circle into two
  // edges, which share the middle vertex and the curve.
  for (int index = 0; index <= 2; ++index)
    vertices.push_back(new CVertex(curve->GetArc().PointAtAngle(index * kPi / 4)));
  std::vector<CEdge*> edges;
  for (int index = 0; index < 2; ++index) {
    auto* const edge = new CEdge(vertices[index], vertices[index + 1], true);
    root.AddElement(edge);
    edge->SetCurve(curve);
    edges.push_back(edge);
  }
  curve->SetFirstEdge(edges.front());
  curve->SetLastEdge(edges.back());
  for (CEdge* edge : edges) edge->GetCurveDirection();
  // A copy of the position, taken before the vertex moves, to measure the move against.
  const CPoint3d end = vertices.back()->GetPosition();
  EntitySetTransformer transformer(vertices.back());
  transformer.Transform(CTransformation::Translation({1, 0, 0}));
  // The end goes from (0, 5, 0) to (1, 5, 0). The tight tolerance demands the plain sum, without a
  // detour through the changed curve.
  EXPECT_TRUE(vertices.back()->GetPosition().IsEqualWithin(end + CVector3d(1, 0, 0), 1e-12));
  // Moving one end must leave the other where it was.
  EXPECT_TRUE(vertices.front()->GetPosition().IsEqualWithin({5, 0, 0}, 1e-12));
}

TEST_P(Transforming, TextsAreCodedByWhereTheyComeFrom) {
  auto* const in_set = new CText();
  root.AddElement(in_set);
  CFace* const face = sketch.Face(Square(0, 0, 10));
  EntitySetTransformer transformer(std::vector<CEntity*>{in_set, face});
  transformer.CollectDependents(false);
  // The text is its own dependent, so being asked for makes it code 3; the face is no annotation.
  EXPECT_EQ(transformer.GetAnnotationCode(in_set), EntitySetTransformer::kInSetAndDependent);
  EXPECT_EQ(transformer.GetAnnotationCode(face), 0);
}

TEST_P(Transforming, RigidInstancesKeepTheirScalesAndTheInstancesGluedToThemFollow) {
  CComponentDefinition* const definition = CComponentDefinition::Create(u"Box", DefinitionKind::kComponent);
  root.GetDefinitionList()->AddDefinition(definition);
  Sketch(*definition).Face(Square(0, 0, 1));
  CFace* const face = sketch.Face(Square(0, 0, 10));
  // Places an instance at the offset and lets the driver carry it. The instance is in the root
  // before the relationship names it.
  auto glue = [&](CEntity* driver, const CVector3d& offset) {
    CComponentInstance* const instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation(offset));
    root.AddElement(instance);
    root.GetRelationshipMap()->AddRelationship(new CRelationship(driver, instance));
    return instance;
  };
  // A chain of two steps: the face drives this instance, which in turn drives the next two.
  CComponentInstance* const carried = glue(face, {2, 2, 0});
  CComponentInstance* const first = glue(carried, {3, 2, 0});
  CComponentInstance* const second = glue(carried, {2, 3, 0});
  EntitySetTransformer transformer(face);
  // This mode switches on the rigid handling, as the next line confirms.
  transformer.SetMode(3);
  ASSERT_TRUE(transformer.GetKeepInstancesRigid());
  transformer.Transform(CTransformation::Scaling(2, 2, 2));
  EXPECT_TRUE(transformer.GetRigidInstances().Contains(carried));
  // The instances of the second step are not moved as dependents. They are kept in the glue map
  // under the one that carries them, in the order in which they were glued.
  EXPECT_FALSE(transformer.GetDependents().Contains(first));
  // Checked with an assertion because the next line reads the first entry, which an empty map does
  // not have.
  ASSERT_EQ(transformer.GetGlueMap().size(), 1u);
  EXPECT_THAT(transformer.GetGlueMap().begin()->second, testing::ElementsAre(first, second));
  // The carried instance goes to (4, 4) at its own size; the glued ones keep their offset from it.
  EXPECT_TRUE(Near(carried->GetTransformation().GetOrigin(), CPoint3d(4, 4, 0)));
  // The offset before was (3, 2) - (2, 2) = (1, 0), and (4, 4) + (1, 0) = (5, 4). Scaling the
  // position itself would have given (6, 4).
  EXPECT_TRUE(Near(first->GetTransformation().GetOrigin(), CPoint3d(5, 4, 0)));
  EXPECT_TRUE(Near(second->GetTransformation().GetOrigin(), CPoint3d(4, 5, 0)));
  for (CComponentInstance* instance : {carried, first, second}) {
    EXPECT_TRUE(Near(instance->GetTransformation().GetScales(), CVector3d(1, 1, 1)));
    ExpectAxesPerpendicular(instance->GetTransformation());
  }
  // Without the rigid handling the scaling reaches the instance's axes.
  EntitySetTransformer plain(face);
  // The first pass left the instance at scale 1, so doubling it now gives 2.
  plain.Transform(CTransformation::Scaling(2, 2, 2));
  EXPECT_NEAR(carried->GetTransformation().GetXScale(), 2, 1e-9);
}

TEST(DashPattern, ComparesTheWholeText) {
  // The texts that give 0 include some that begin like a known one, such as five dashes against
  // four, so matching a prefix is not enough.
  const std::vector<std::pair<std::string_view, uint16_t>> cases = {
      {"-", 0x3333},    {"----", 0x3333}, {"..", 0x8888}, {"_", 0xF0F0},   {"__", 0xFF00},  {"___", 0xFFF0},
      {"____", 0xFFFF}, {"-.-.", 0xE4E4}, {"_.", 0xF840}, {"- -", 0xC0C0}, {"-.-", 0x1C47}, {". .", 0x8080},
      {"", 0},          {"-----", 0},     {"-x", 0},      {"_._._", 0},    {" -", 0},
  };
  for (const auto& [text, pattern] : cases) EXPECT_EQ(DashPatternFromText(text), pattern) << text;
}

}  // namespace
