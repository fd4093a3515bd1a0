/*
 * Anchors leader texts to faces, edges, vertices and guides of a small model, then splits,
 * explodes, repairs, erases or reloads what they name and looks at where each anchor ends up. The
 * events travel through the model's back reference map: a text is listed there under the entity
 * that it names, and `NotifyReferrers` or an erasure reaches the text that way. What the tests
 * hold to is that an anchor which loses its entity becomes a free point at the place where it was
 * last seen. The record tests write an anchor's fields by hand, so the order of their writes is
 * the stored layout that `Load` expects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/annotations/annotation_anchor.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/document/current_model.h"
#include "model/entity/attribute_named.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/entity_set.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive_operators.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"

namespace {

class AnchorEvents : public ModelTest {
 protected:
  // Bound to the fixture's own model, so what a test adds here belongs to that model even while a
  // `CurrentModelGuard` has made another one current.
  CComponent& root = *model.GetRootComponent();

  /// A face of the root in the plane z = 0, its corners in order.
  CFace* AddFace(const std::vector<CPoint3d>& corners) { return Sketch(root).Face(corners); }

  // The text has to be an element of the root before the events are sent: the tests rely on the
  // model's map listing it under its anchor's entity, and
  // `ARepairRegistersTheOwnerInItsOwnModelThoughAnotherIsCurrent` takes just that entry away
  // again.
  CText* AddLeaderText(const AnnotationAnchor& anchor) {
    auto* text = new CText(u"face", CText::kModelLeader, anchor, CVector3d(0, 5, 0), true);
    text->SetFont(model.GetTextStyle()->GetLeaderFont(), false);
    root.AddElement(text);
    return text;
  }
};

// The old face keeps its full outline here, so it still holds both points. What decides is
// therefore whether the new piece holds the point: (3, 4) lies outside the right half and stays
// with the old face, (7, 4) lies inside it and moves.
TEST_F(AnchorEvents, AFaceAnchorMovesToThePieceThatHoldsItsPointAndKeepsItsPlace) {
  CFace* face = AddFace({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}});
  CText* kept = AddLeaderText(AnnotationAnchor::FromFacePoint(face, {3, 4, 0}));
  CText* moved = AddLeaderText(AnnotationAnchor::FromFacePoint(face, {7, 4, 0}));
  // The piece split off is the right half, in another frame: its first corner is its upper right one.
  CFace* right = AddFace({{10, 8, 0}, {5, 8, 0}, {5, 0, 0}, {10, 0, 0}});
  // The type of the argument goes with the event: a split passes the new piece as a `CEntity*`, a
  // triangulation passes a pointer to a vector of faces.
  face->NotifyReferrers(ReferenceEvent::kSplit, static_cast<CEntity*>(right));

  EXPECT_EQ(kept->GetAnchor().GetEntity(), face);
  EXPECT_EQ(moved->GetAnchor().GetEntity(), right);
  // A face anchor's parameters are shares of the face's extent, measured from its first corner
  // along its first side. The right half starts at (10, 8) and runs towards -x, then -y, over 5 by
  // 8 units, so (7, 4) becomes (10 - 7) / 5 = 0.6 and (8 - 4) / 8 = 0.5.
  EXPECT_THAT(moved->GetAnchor().GetParameters(), PointNear(0.6, 0.5, 0));
  EXPECT_THAT(kept->GetAnchorPosition(), PointNear(3, 4, 0));
  EXPECT_THAT(moved->GetAnchorPosition(), PointNear(7, 4, 0));
  EXPECT_TRUE(moved->IsAttachedTo(right));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(AnchorEvents, ATriangulatedFaceHandsItsAnchorToTheTriangleThatHoldsItOrLetsItGo) {
  CFace* face = AddFace({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}});
  // At x = 7 the diagonal from (0, 0) to (10, 8) is at y = 5.6, so the point with y = 2 lies below
  // it, in the lower triangle.
  CText* text = AddLeaderText(AnnotationAnchor::FromFacePoint(face, {7, 2, 0}));
  CFace* upper = AddFace({{0, 0, 0}, {10, 8, 0}, {0, 8, 0}});
  CFace* lower = AddFace({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}});
  std::vector<CFace*> triangles = {upper, lower};
  face->NotifyReferrers(ReferenceEvent::kTriangulated, &triangles);
  EXPECT_EQ(text->GetAnchor().GetEntity(), lower);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(7, 2, 0));

  // None of these holds the point.
  std::vector<CFace*> elsewhere = {AddFace({{20, 0, 0}, {30, 0, 0}, {30, 8, 0}}),
                                   AddFace({{20, 0, 0}, {30, 8, 0}, {20, 8, 0}})};
  // Sent by `lower`, since the first event made that triangle the anchor's entity; the text no
  // longer refers to `face`. With no triangle to take the anchor, it keeps its place as a free
  // point.
  lower->NotifyReferrers(ReferenceEvent::kTriangulated, &elsewhere);
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(7, 2, 0));
}

TEST_F(AnchorEvents, ADegenerateFaceGivesACoordinateOfZeroWhereItHasNoExtent) {
  // All on one line: the face has no height in its frame.
  CFace* flat = AddFace({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
  // The point's y of 3 cannot be given as a share of a height of zero. The parameter is exactly 0
  // instead of the outcome of a division by zero, which puts the point back onto the line at (2,
  // 0, 0).
  const AnnotationAnchor anchor = AnnotationAnchor::FromFacePoint(flat, {2, 3, 0});
  EXPECT_EQ(anchor.GetParameters().y, 0.0);
  EXPECT_THAT(anchor.GetPosition(), PointNear(2, 0, 0));
}

CTransformation Moved(double x, double y) { return CTransformation::Translation(CVector3d(x, y, 0)); }

// An anchor inside nested instances names an entity of a definition and the path of instances that
// leads to it. When the outer instance is exploded, its step leaves the path and the next step is
// exchanged for the copy that took its place, while the edge, still in its definition, stays the
// same.
TEST_F(AnchorEvents, ExplodingAnOuterInstanceLeadsTheRestOfThePathThroughTheCopies) {
  CDefinitionList& definitions = *root.GetDefinitionList();
  CComponentDefinition* inner = CComponentDefinition::Create(u"Inner", DefinitionKind::kComponent);
  definitions.AddDefinition(inner);
  auto* edge = new CEdge(new CVertex({0, 0, 0}), new CVertex({4, 0, 0}), false);
  inner->AddElement(edge);
  CComponentDefinition* outer = CComponentDefinition::Create(u"Outer", DefinitionKind::kComponent);
  definitions.AddDefinition(outer);
  CComponentInstance* nested = inner->CreateInstance();
  nested->SetTransformation(Moved(0, 5));
  outer->AddElement(nested);
  CComponentInstance* placed = outer->CreateInstance();
  placed->SetTransformation(Moved(10, 0));
  root.AddElement(placed);
  AnnotationAnchor anchor = AnnotationAnchor::FromEdgePoint(edge, {1, 0, 0});
  // The path runs from the outermost instance inwards. The edge's point (1, 0, 0) is moved by (0,
  // 5) in the nested instance and by (10, 0) in the placed one, which gives (11, 5, 0).
  anchor.AppendToPath({placed, nested});
  CText* text = AddLeaderText(anchor);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(11, 5, 0));

  // The explosion leaves a copy of the nested instance in the root, placed where the nested one was seen.
  CComponentInstance* copy = inner->CreateInstance();
  // The copy carries both moves, (10, 0) and (0, 5), in one placement, so the shorter path must
  // lead to the same (11, 5, 0).
  copy->SetTransformation(Moved(10, 5));
  root.AddElement(copy);
  EntityMap<CEntity, CEntity*> replacements;
  replacements.emplace(EntityKey<CEntity>(nested), copy);
  text->RebindLeaderAnchor(placed, &replacements);
  ASSERT_EQ(text->GetAnchor().GetPath().GetCount(), 1);
  EXPECT_EQ(text->GetAnchor().GetPath().Front(), copy);
  EXPECT_EQ(text->GetAnchor().GetEntity(), edge);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(11, 5, 0));
  // The check is a method that can change the anchor when its second argument asks for repair, so
  // it is run on a copy of the text's anchor; with `false` it only reports.
  AnnotationAnchor after = text->GetAnchor();
  EXPECT_TRUE(after.CheckValidity(*text, false));
}

// Both lines of the crossing come from one definition but are reached through different instances.
// The map of replacements names both edges, yet only the line whose own path leads through the
// exploded instance may be exchanged.
TEST_F(AnchorEvents, ExplodingTheInstanceOfOneLineOfACrossingLeavesTheOtherLineAlone) {
  CComponentDefinition* definition = CComponentDefinition::Create(u"Cross", DefinitionKind::kComponent);
  root.GetDefinitionList()->AddDefinition(definition);
  auto* across = new CEdge(new CVertex({0, 0, 0}), new CVertex({4, 0, 0}), false);
  auto* upright = new CEdge(new CVertex({2, -2, 0}), new CVertex({2, 2, 0}), false);
  definition->AddElement(across);
  definition->AddElement(upright);
  CComponentInstance* first = definition->CreateInstance();
  first->SetTransformation(Moved(10, 0));
  root.AddElement(first);
  CComponentInstance* second = definition->CreateInstance();
  second->SetTransformation(Moved(0, 10));
  root.AddElement(second);
  AnnotationAnchor anchor = AnnotationAnchor::FromIntersection(across, upright);
  anchor.AppendToPath({first});
  anchor.AppendToSecondPath({second});
  CText* text = AddLeaderText(anchor);
  // Placed by `first`, the level edge spans x from 10 to 14 at y = 0; placed by `second`, the
  // upright one spans y from 8 to 12 at x = 2. They do not touch, so the anchor lies where the
  // lines through them cross, at (2, 0).
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(2, 0, 0));

  // Both edges of the definition are copied out of the exploded instance.
  auto* across_copy = new CEdge(new CVertex({10, 0, 0}), new CVertex({14, 0, 0}), false);
  auto* upright_copy = new CEdge(new CVertex({12, -2, 0}), new CVertex({12, 2, 0}), false);
  root.AddElement(across_copy);
  root.AddElement(upright_copy);
  EntityMap<CEntity, CEntity*> replacements;
  replacements.emplace(EntityKey<CEntity>(across), across_copy);
  replacements.emplace(EntityKey<CEntity>(upright), upright_copy);
  text->RebindLeaderAnchor(first, &replacements);
  EXPECT_EQ(text->GetAnchor().GetEntity(), across_copy);
  // The copy lies directly in the root, so no instance is left to lead to it.
  EXPECT_TRUE(text->GetAnchor().GetPath().IsEmpty());
  EXPECT_EQ(text->GetAnchor().GetSecondEntity(), upright);
  EXPECT_EQ(text->GetAnchor().GetSecondPath().Front(), second);
  // Had the second line been exchanged for `upright_copy` too, which lies at x = 12, the crossing
  // would have jumped to (12, 0).
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(2, 0, 0));
}

TEST_F(AnchorEvents, ARepairRegistersTheOwnerInItsOwnModelThoughAnotherIsCurrent) {
  auto* vertex = new CVertex({1, 0, 0});
  root.AddElement(new CEdge(vertex, new CVertex({2, 0, 0}), false));
  CText* text = AddLeaderText(AnnotationAnchor::FromVertex(vertex));
  // Breaks the model on purpose: the anchor still names the vertex, but the model's map no longer
  // lists the text under it.
  BackReferencesOf(model).Remove(vertex, text);
  AnnotationAnchor anchor = text->GetAnchor();

  ModelPtr other = NewModel();
  const CurrentModelGuard elsewhere(other.get());
  // A repairing check still answers false when it found something wrong; the plain check at the
  // end of the test shows that the repair worked. The entry must go into the map of the text's own
  // model, not into that of the current one.
  EXPECT_FALSE(anchor.CheckValidity(*text, true));
  EXPECT_TRUE(BackReferencesOf(model).HasEntry(vertex, text));
  EXPECT_FALSE(BackReferencesOf(*other).HasEntry(vertex, text));
  EXPECT_TRUE(anchor.CheckValidity(*text, false));
}

// An edge taken out of its model is still listed in that model's map: while another model is current, its vertex's
// dependents hold the text that names the vertex, and the vertex's erasure lets the text go of it.
TEST_F(AnchorEvents, AnEntityThatLeftItsModelStillReachesItsReferrersWhileAnotherIsCurrent) {
  auto* vertex = new CVertex({1, 0, 0});
  auto* edge = new CEdge(vertex, new CVertex({2, 0, 0}), false);
  root.AddElement(edge);
  CText* text = AddLeaderText(AnnotationAnchor::FromVertex(vertex));
  // The edge takes its vertices out with it and is left without an owner, so the test ends its
  // life itself with `Erase` further down.
  ASSERT_TRUE(root.RemoveElement(edge));
  ASSERT_EQ(vertex->GetModel(), nullptr);

  ModelPtr other = NewModel();
  const CurrentModelGuard elsewhere(other.get());
  CEntitySet dependents;
  // Neither the vertex, which has no model now, nor the current model leads to the right map, so
  // the entity has to find the map of the model that it left.
  vertex->CollectDependents(dependents);
  EXPECT_TRUE(dependents.Contains(text));
  // Erasing the edge also erases its vertex, and that is what lets go of the anchor; the text
  // keeps the vertex's last place, (1, 0, 0).
  edge->Erase();
  EXPECT_EQ(text->GetAnchor().GetEntity(), nullptr);
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(1, 0, 0));
}

// An anchor reaches a text by two ways, the constructor and `SetAnchor`, and both must reduce it
// to its point when the text has no leader.
TEST_F(AnchorEvents, AScreenTextKeepsOnlyThePointOfAnAnchorThatNamesAnEntity) {
  auto* vertex = new CVertex({1, 2, 0});
  root.AddElement(new CEdge(vertex, new CVertex({2, 0, 0}), false));
  auto* made = new CText(u"made", CText::kNoLeader, AnnotationAnchor::FromVertex(vertex), CVector3d(), true);
  root.AddElement(made);
  auto* set = new CText(u"set", 0.5, 0.5);
  root.AddElement(set);
  set->SetAnchor(AnnotationAnchor::FromVertex(vertex), CText::kNoLeader);
  // Nothing tells a screen text of the vertex's end, so it must not keep the vertex.
  for (const CText* text : {made, set}) {
    EXPECT_EQ(text->GetAnchor().GetEntity(), nullptr);
    EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
    EXPECT_THAT(text->GetAnchorPosition(), PointNear(1, 2, 0));
  }
  EXPECT_FALSE(BackReferencesOf(model).HasEntry(vertex, made));
}

TEST_F(AnchorEvents, AFacePointOfARecordBeforeVersionThreeWasKeptInAFrameOfTheFacesPlane) {
  // A square turned so that its first side does not run along an axis of the plane's frame.
  CFace* face = AddFace({{0, 0, 0}, {6, 8, 0}, {-2, 14, 0}, {-8, 6, 0}});
  CUnitVector3d x_axis;
  CUnitVector3d y_axis;
  CUnitVector3d(face->GetNormal()).GetArbitraryAxes(x_axis, y_axis);
  // In such a record the parameters are lengths along the axes of the plane's frame, from the
  // start point of the outer loop. Read as shares of the face's extent, (3, 4) would land three
  // widths and four heights away.
  const CPoint3d point = face->GetOuterLoopStartPoint() + 3.0 * x_axis + 4.0 * y_axis;
  const Bytes bytes = StoreToBytes([&](quillo::mfc::CArchive& archive) {
    // Mapping the face makes the record hold a reference to it instead of its contents. The
    // loading side maps the same face first, in the same order, so the reference resolves to this
    // very object.
    archive.MapObject(face);
    archive << int32_t{AnnotationAnchor::kFacePoint} << int32_t{2} << CPoint3d(3, 4, 0);
    archive.WriteObject(face);
    archive.WriteObject(nullptr);
    archive << int32_t{0};
  });
  AnnotationAnchor anchor;
  EXPECT_EQ(LoadFromBytes(bytes,
                          [&](quillo::mfc::CArchive& archive) {
                            archive.MapObject(face);
                            anchor.Load(archive);
                          }),
            0u);
  EXPECT_EQ(anchor.GetEntity(), face);
  EXPECT_THAT(anchor.GetPosition(), PointNear(point));
}

// The record stores the origin as its point, so the expected (1, 2, 3) can only have come from the
// guide point, read before the broken path made the anchor let go of it.
TEST(AnchorRecords, APathThatLostAnInstanceLoadsAsAFreePointWhereItsEntityPutIt) {
  CConstructionPoint guide(CPoint3d(1, 2, 3));
  const Bytes bytes = StoreToBytes([&](quillo::mfc::CArchive& archive) {
    archive.WriteObject(&guide);
    archive << int32_t{AnnotationAnchor::kConstructionPoint} << int32_t{4} << CPoint3d();
    archive.WriteObject(&guide);
    archive.WriteObject(nullptr);
    // A path of one instance whose only entry is null, followed by an empty second path.
    archive << int32_t{1};
    archive.WriteObject(nullptr);
    archive << int32_t{0};
  });
  AnnotationAnchor anchor;
  // Owns the guide that the archive makes. It is declared outside the lambda so that the guide
  // outlives the load.
  std::unique_ptr<CConstructionPoint> loaded;
  LoadFromBytes(bytes, [&](quillo::mfc::CArchive& archive) {
    loaded.reset(archive.ReadObject<CConstructionPoint>());
    anchor.Load(archive);
  });
  ASSERT_TRUE(loaded);
  EXPECT_EQ(anchor.GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_EQ(anchor.GetEntity(), nullptr);
  EXPECT_TRUE(anchor.GetPath().IsEmpty());
  EXPECT_THAT(anchor.GetPosition(), PointNear(1, 2, 3));
}

TEST(AnchorRecords, AnEntityThatNoKindNamesLoadsAsAFreePointAndAsASecondEntityIsDropped) {
  CConstructionPoint guide(CPoint3d(1, 2, 3));
  CAttributeNamed dictionary(u"dictionary");
  CText text(u"text", 0.5, 0.5);
  struct Case {
    const char* name;
    int32_t kind;
    CEntity* entity;
    CDrawingElement* second;
    int32_t loaded_kind;
    // Only tells whether an entity is expected: loading makes new objects, so the anchor is
    // compared with the loaded guide, not with this pointer.
    CEntity* loaded_entity;
  };
  const Case cases[] = {
      {"a dictionary as the vertex", AnnotationAnchor::kVertex, &dictionary, nullptr, AnnotationAnchor::kFreePoint,
       nullptr},
      {"a dictionary as the only entity of an unset anchor", AnnotationAnchor::kUnset, &dictionary, nullptr,
       AnnotationAnchor::kFreePoint, nullptr},
      {"a text as the second line", AnnotationAnchor::kIntersection, &guide, &text, AnnotationAnchor::kIntersection,
       &guide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = StoreToBytes([&](quillo::mfc::CArchive& archive) {
      // All three entities are written ahead of the anchor, whatever the case uses, so the
      // anchor's own writes are references and the loaded guide is at index 0 of `read` each time.
      archive.WriteObject(&guide);
      archive.WriteObject(&dictionary);
      archive.WriteObject(&text);
      archive << c.kind << int32_t{4} << CPoint3d();
      archive.WriteObject(c.entity);
      archive.WriteObject(c.second);
      archive << int32_t{0} << int32_t{0};
    });
    AnnotationAnchor anchor;
    std::vector<std::unique_ptr<CEntity>> read;
    EXPECT_EQ(LoadFromBytes(bytes,
                            [&](quillo::mfc::CArchive& archive) {
                              read.emplace_back(archive.ReadObject<CConstructionPoint>());
                              read.emplace_back(archive.ReadObject<CAttributeNamed>());
                              read.emplace_back(archive.ReadObject<CText>());
                              anchor.Load(archive);
                            }),
              0u);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(anchor.GetKind(), c.loaded_kind);
    EXPECT_EQ(anchor.GetEntity(), c.loaded_entity ? read[0].get() : nullptr);
    EXPECT_EQ(anchor.GetSecondEntity(), nullptr);
    // The record's point is the origin, which is what the free points keep. The intersection that
    // lost its second line has nothing to cross and gives the origin as well.
    EXPECT_THAT(anchor.GetPosition(), PointNear(0, 0, 0));
  }
}

}  // namespace
