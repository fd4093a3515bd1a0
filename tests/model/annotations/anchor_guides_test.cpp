/*
 * Attaches anchors to guide points and guide lines and checks that they follow the guide, come
 * free when it is erased, and fall back to a fixed place when the entity does not suit the
 * anchor's kind. The fallback is the origin for a position and the ground plane for a plane, and
 * the path of instances must not move either. The mismatched anchors are asked directly, without a
 * text, while the matching ones are read through a leader text in the root.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/annotation_anchor.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/transformation.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

class AnchorsOnGuides : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();

  CText* AddLeaderText(const AnnotationAnchor& anchor) {
    auto* text = new CText(u"guide", CText::kModelLeader, anchor, CVector3d(0, 5, 0), true);
    text->SetFont(model.GetTextStyle()->GetLeaderFont(), false);
    root.AddElement(text);
    return text;
  }

  /// An instance, moved by the offset, of a definition that holds one edge from (1, 0, 0) to (4, 0, 0); `start` is
  /// that edge's first vertex.
  CComponentInstance* AddRod(const CVector3d& offset, CVertex*& start) {
    // Each call makes a definition of its own, so rods added by one test share no vertex. The
    // instance's offset is added to the edge's places: with (10, 0, 0) the start at (1, 0, 0) is
    // seen at (11, 0, 0).
    CComponentDefinition* definition = CComponentDefinition::Create(u"Rod", DefinitionKind::kComponent);
    root.GetDefinitionList()->AddDefinition(definition);
    start = new CVertex({1, 0, 0});
    definition->AddElement(new CEdge(start, new CVertex({4, 0, 0}), false));
    CComponentInstance* instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation(offset));
    root.AddElement(instance);
    return instance;
  }
};

TEST_F(AnchorsOnGuides, AGuidePointAnchorFollowsThePointAndComesFreeWhenItIsErased) {
  auto* guide = new CConstructionPoint(CPoint3d(2, 3, 4));
  root.AddElement(guide);
  CText* text = AddLeaderText(AnnotationAnchor::FromConstructionPoint(guide));
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kConstructionPoint);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(2, 3, 4));
  EXPECT_TRUE(text->IsAttachedTo(guide));
  // No event is sent and the text is not touched: the anchor reads its place from the guide when
  // it is asked.
  guide->SetPosition({5, 6, 7});
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(5, 6, 7));
  EXPECT_TRUE(PassesValidityCheck(model));
  // The free point takes the guide's last place, (5, 6, 7), not the one it had when the anchor was
  // made.
  root.EraseElement(guide);
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(5, 6, 7));
}

TEST_F(AnchorsOnGuides, AGuideLineAnchorKeepsItsParameterAlongTheLineAsTheLineMoves) {
  auto* guide = new CConstructionLine(CPoint3d(1, 0, 0), CVector3d(0, 1, 0));
  root.AddElement(guide);
  // The point is dropped square onto the line. From (1, 0, 0) along y, the point (9, 4, 0) gives
  // the parameter 4 and lies at (1, 4, 0); its distance of 8 from the line is lost.
  const AnnotationAnchor anchor = AnnotationAnchor::FromConstructionLinePoint(guide, CPoint3d(9, 4, 0));
  EXPECT_DOUBLE_EQ(anchor.GetParameters().x, 4.0);
  CText* text = AddLeaderText(anchor);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(1, 4, 0));
  EXPECT_TRUE(text->GetAnchor().HasLine());
  guide->ApplyTransform(CTransformation::Translation(CVector3d(0, 0, 3)));
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(1, 4, 3));
  ModelPtr reloaded = SaveAndReload(model);
  EXPECT_TRUE(PassesValidityCheck(*reloaded));
}

TEST_F(AnchorsOnGuides, AGuideKindOnAnEntityOfAnotherClassLiesAtTheOrigin) {
  auto* start = new CVertex({1, 2, 3});
  auto* edge = new CEdge(start, new CVertex({5, 2, 3}), false);
  root.AddElement(edge);
  // An edge provides a line, but is no guide line.
  EXPECT_THAT(AnnotationAnchor::FromConstructionLinePoint(edge, {3, 2, 3}).GetPosition(), PointNear(0, 0, 0));
  EXPECT_THAT(AnnotationAnchor::FromConstructionPoint(start).GetPosition(), PointNear(0, 0, 0));

  // Not even the path of instances moves it away.
  CVertex* inner = nullptr;
  CComponentInstance* instance = AddRod(CVector3d(10, 0, 0), inner);
  // A vertex has a position, but this kind asks for a guide point. The fallback must stay at the
  // origin and not become (10, 0, 0) through the instance, both when computed and when cached.
  AnnotationAnchor placed = AnnotationAnchor::FromConstructionPoint(inner);
  placed.AppendToPath({instance});
  EXPECT_THAT(placed.GetPosition(), PointNear(0, 0, 0));
  EXPECT_THAT(placed.GetCachedPosition(), PointNear(0, 0, 0));
  // The counterpart: with the kind that suits the vertex, the same path does count, and 1 + 10
  // gives x = 11.
  AnnotationAnchor right = AnnotationAnchor::FromVertex(inner);
  right.AppendToPath({instance});
  EXPECT_THAT(right.GetPosition(), PointNear(11, 0, 0));
}

TEST_F(AnchorsOnGuides, APlaneKindOnAMissingEntityOrOneOfAnotherClassStaysAtTheGroundWhateverThePath) {
  CVertex* inner = nullptr;
  CComponentInstance* instance = AddRod(CVector3d(0, 0, 5), inner);

  // Takes the anchor by value, since the path is appended to a copy and the list's elements are
  // const.
  const auto placed = [&](AnnotationAnchor anchor) {
    anchor.AppendToPath({instance});
    return anchor.GetPlane();
  };
  // A face, image or arc kind whose entity is a vertex, or none.
  for (const AnnotationAnchor& anchor :
       {AnnotationAnchor::FromFacePoint(inner, {}), AnnotationAnchor::FromImagePoint(inner, {}),
        AnnotationAnchor::FromArcCenter(inner), AnnotationAnchor::FromFacePoint(nullptr, {})}) {
    // The instance lifts its contents by 5. Had the fallback plane gone along, it would lie at z =
    // 5 and the point (7, 8, 0) would be 5 away from it.
    const CPlane3d plane = placed(anchor);
    EXPECT_THAT(plane.GetNormal(), VectorNear(0, 0, 1)) << anchor.GetKind();
    EXPECT_NEAR(plane.Evaluate(CPoint3d(7, 8, 0)), 0, 1e-12) << anchor.GetKind();
  }
  // The ground plane of a kind without a plane of its own goes with the instance.
  const CPlane3d lifted = placed(AnnotationAnchor::FromVertex(inner));
  // A vertex anchor suits its entity, so its ground plane is carried to z = 5 and holds (7, 8, 5).
  EXPECT_NEAR(lifted.Evaluate(CPoint3d(7, 8, 5)), 0, 1e-12);
}

}  // namespace
