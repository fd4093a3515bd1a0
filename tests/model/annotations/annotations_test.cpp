/*
 * Checks how texts, linear dimensions and radial dimensions stay tied to the geometry they
 * annotate, and what they show, save and restore. A typical test builds vertices, edges or a face
 * in the root component of the fixture's model, anchors an annotation to them, then moves, erases,
 * rebinds or reloads and reads the annotation back. Small view classes stand in for a real view,
 * so that scalings, pixel sizes and viewports are known numbers. Where a test edits a reloaded
 * model, it makes that model current first. The parameterized tests repeat a check under different
 * choices of the current model, to show that an annotation goes by the model that holds it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/annotations/annotation_anchor.h"
#include "model/annotations/bx_font.h"
#include "model/annotations/dimension_linear.h"
#include "model/annotations/dimension_radial.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/tavik_view.h"
#include "model/document/current_model.h"
#include "model/entity/back_reference_map.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/units_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/current_elsewhere.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"

namespace {

using testing::HasSubstr;

/// A view that only scales what it shows.
class ScalingView : public ITavikView {
 public:
  explicit ScalingView(const CTransformation& transformation) : transformation_(transformation) {}
  CTransformation GetTransformation() override { return transformation_; }
  /// Half a model unit to the pixel.
  double GetPixelSize(double pixels, const CPoint3d& /*point*/) override { return pixels * 0.5; }

 private:
  CTransformation transformation_;
};

// The three vectors are the images of the axes and the origin stays at zero, so positions scale
// about the world origin as well as lengths: with (2, 2, 2) the point (0.5, 0, 0) lands on (1, 0,
// 0).
CTransformation Scaling(double x, double y, double z) {
  return CTransformation(CVector3d(x, 0, 0), CVector3d(0, y, 0), CVector3d(0, 0, z), CPoint3d());
}

// Walks the component's own elements and does not go down into the definitions of its instances,
// so an edge inside a placed definition is not found from the root. With several elements of the
// type the first in the set's order wins, so the callers keep one of the type they look for.
// Returns null when there is none.
template <typename T>
T* FirstOf(const CComponent& component) {
  for (CDrawingElement* element : component.GetInstanceSet()) {
    if (auto* found = DynamicDownCast<T>(element)) return found;
  }
  return nullptr;
}

class Annotations : public ModelTest {
 protected:
  // Bound to the fixture's own model. A reloaded model has a root of its own, which a test must
  // fetch from that model; elements reached through this reference belong to the model that was
  // saved.
  CComponent& root = *model.GetRootComponent();

  /// An edge from the origin to (4, 0, 0) inside a definition, placed once, moved by (10, 0, 0).
  struct PlacedEdge {
    CEdge* edge;
    CComponentInstance* instance;
  };
  // The edge goes into the definition and the instance into the root, so the edge's coordinates
  // are those of the definition. Seen from the root they are shifted by 10 along X: the edge runs
  // from (10, 0, 0) to (14, 0, 0), and its point (1, 0, 0) shows at (11, 0, 0).
  PlacedEdge PlaceEdge() {
    CComponentDefinition* definition = CComponentDefinition::Create(u"Rod", DefinitionKind::kComponent);
    root.GetDefinitionList()->AddDefinition(definition);
    auto* edge = new CEdge(new CVertex({0, 0, 0}), new CVertex({4, 0, 0}), false);
    definition->AddElement(edge);
    CComponentInstance* instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation(CVector3d(10, 0, 0)));
    root.AddElement(instance);
    return {edge, instance};
  }

  // The leader vector is (0, 5, 0), so the leader ends 5 above wherever the anchor is: an anchor
  // at (11, 0, 0) gives an end at (11, 5, 0). The returned text is already in the root component.
  CText* AddLeaderText(const AnnotationAnchor& anchor) {
    auto* text = new CText(u"leader", CText::kModelLeader, anchor, CVector3d(0, 5, 0), true);
    // Gives the text a font of its own, so that it does not depend on the fallback to the style's
    // font.
    text->SetFont(model.GetTextStyle()->GetLeaderFont(), false);
    root.AddElement(text);
    return text;
  }
};

TEST_F(Annotations, AnEdgeAnchorFollowsItsInstanceAndStaysPutWhenTheEdgeIsErasedAfterALoad) {
  const PlacedEdge placed = PlaceEdge();
  AnnotationAnchor anchor = AnnotationAnchor::FromEdgePoint(placed.edge, CPoint3d(1, 0, 0));
  // The edge is the entity of the anchor itself and does not count as a step of the path, so the
  // path ends up with one entry, the instance.
  anchor.AppendToPath({placed.instance, placed.edge});
  // The parameter is the share of the edge's length: the point is 1 along an edge of 4, so 0.25.
  // The position adds the instance's shift, 1 + 10 = 11.
  EXPECT_EQ(anchor.GetParameters().x, 0.25);
  EXPECT_EQ(anchor.GetPath().GetCount(), 1);
  EXPECT_THAT(anchor.GetPosition(), PointNear(11, 0, 0));
  AddLeaderText(anchor);
  EXPECT_TRUE(PassesValidityCheck(model));

  ModelPtr reloaded = SaveAndReload(model);
  // Makes the reloaded model current for the erasing below. It is declared after the model, so it
  // is destroyed first and does not outlive it.
  const CurrentModelGuard current(reloaded.get());
  CText* text = FirstOf<CText>(*reloaded->GetRootComponent());
  ASSERT_TRUE(text);
  // Read before anything is erased: the load must already have filled the position, because once
  // the edge is gone the anchor has nothing left to work it out from.
  EXPECT_THAT(text->GetAnchor().GetCachedPosition(), PointNear(11, 0, 0));
  auto* edge = DynamicDownCast<CEdge>(text->GetAnchor().GetEntity());
  ASSERT_TRUE(edge);
  // The edge belongs to the definition, not to the root, so it has to be erased through its own
  // parent component.
  edge->GetParentComponent()->EraseElement(edge);
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(11, 0, 0));
  EXPECT_THAT(text->GetLeaderEnd(nullptr), PointNear(11, 5, 0));
}

TEST_F(Annotations, AFaceAnchorKeepsItsPlaceWhenTheFaceIsReversedAndTheTextTurnsItsSide) {
  CFace* face = Sketch(root).Face({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}});
  const AnnotationAnchor anchor = AnnotationAnchor::FromFacePoint(face, {3, 4, 0});
  // On a face the parameters are shares of its extent in two directions: 3 of 10 is 0.3 and 4 of 8
  // is 0.5. The third one is unused here and stays 0.
  EXPECT_THAT(anchor.GetParameters(), PointNear(0.3, 0.5, 0));
  CText* text = AddLeaderText(anchor);
  EXPECT_TRUE(text->GetFaceSide());

  face->FlipPlane();
  // Flipping the plane and telling the referrers are separate steps. The text learns of the
  // reversal from this event, and turns its side flag in answer while the anchored point stays at
  // (3, 4, 0).
  face->NotifyReferrers(ReferenceEvent::kReversed);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(3, 4, 0));
  EXPECT_FALSE(text->GetFaceSide());
  EXPECT_EQ(text->GetAnchor().GetEntity(), face);
}

TEST_F(Annotations, ExplodingAnInstanceShortensOnlyThePathsThatItLeads) {
  const PlacedEdge placed = PlaceEdge();
  AnnotationAnchor anchor = AnnotationAnchor::FromEdgePoint(placed.edge, CPoint3d(1, 0, 0));
  anchor.AppendToPath({placed.instance});
  CText* text = AddLeaderText(anchor);
  CComponentInstance* stranger = placed.instance->GetDefinition()->CreateInstance();
  root.AddElement(stranger);

  // The path begins with the placed instance, not with this second instance of the same
  // definition, so the call must leave the path alone. Comparing definitions instead of instances
  // would wrongly shorten it.
  text->RebindLeaderAnchor(stranger, nullptr);
  EXPECT_EQ(text->GetAnchor().GetPath().GetCount(), 1);

  // The exploded copy of the edge lies where the placed edge was.
  auto* copy = new CEdge(new CVertex({10, 0, 0}), new CVertex({14, 0, 0}), false);
  root.AddElement(copy);
  // Maps the edge inside the definition to its exploded copy. The anchor keeps its parameter of
  // 0.25 and applies it to the copy, 10 + 0.25 * 4 = 11, so the text does not move although its
  // path is now empty.
  EntityMap<CEntity, CEntity*> replacements;
  replacements.emplace(EntityKey<CEntity>(placed.edge), copy);
  text->RebindLeaderAnchor(placed.instance, &replacements);
  EXPECT_TRUE(text->GetAnchor().GetPath().IsEmpty());
  EXPECT_EQ(text->GetAnchor().GetEntity(), copy);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(11, 0, 0));

  // Without an instance to match, the anchor is cut loose from its entity and keeps the last
  // position as a free point.
  text->RebindLeaderAnchor(nullptr, nullptr);
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(11, 0, 0));
}

TEST_F(Annotations, AnAnchorOnAVertexFollowsItAndBecomesFreeWhenItGoes) {
  auto* start = new CVertex({1, 2, 3});
  auto* edge = new CEdge(start, new CVertex({5, 2, 3}), false);
  root.AddElement(edge);
  CText* text = AddLeaderText(AnnotationAnchor::FromVertex(start));
  EXPECT_TRUE(text->IsAttachedTo(start));
  // Moves the vertex before it is erased, so that the free point left behind can be told apart: it
  // must be the latest position, with z = 4, and not the one the anchor was made from.
  start->SetPosition({1, 2, 4});
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(1, 2, 4));
  // The edge takes its vertices with it.
  root.EraseElement(edge);
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(1, 2, 4));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Annotations, TheBackReferencesHoldOnlyReferrersThatReferToTheirEntities) {
  auto* vertex = new CVertex({0, 0, 0});
  auto* elsewhere = new CVertex({1, 0, 0});
  root.AddElement(new CEdge(vertex, elsewhere, false));
  CText* text = AddLeaderText(AnnotationAnchor::FromVertex(vertex));
  // Adds a second kind of referrer, so the first validation covers the entries of a dimension as
  // well as those of a text.
  auto* radial = new CDimensionRadial(AddCircleOfFourEdges(root));
  root.AddElement(radial);
  CBackReferenceMap& references = BackReferencesOf(model);
  EXPECT_TRUE(references.Validate());
  // Enters by hand a reference that the text does not have, since its anchor is on the other
  // vertex. Validation must report the mismatch without repairing it: the false entry is still
  // there afterwards and the anchor is unchanged.
  references.Add(elsewhere, text);
  EXPECT_FALSE(references.Validate());
  EXPECT_TRUE(references.HasEntry(elsewhere, text));
  EXPECT_EQ(text->GetAnchor().GetEntity(), vertex);
}

TEST_F(Annotations, AnAnchorMarkedAsFreeIsWrittenAsAFreePointOnce) {
  auto* vertex = new CVertex({7, 0, 0});
  root.AddElement(new CEdge(vertex, new CVertex({8, 0, 0}), false));
  CText* text = AddLeaderText(AnnotationAnchor::FromVertex(vertex));
  CEntitySet elsewhere;
  // The set is empty, so the anchored vertex lies outside it. With keep set, the anchor is not
  // changed in memory but marked for the next save, which writes a free point and uses up the
  // mark. The second save therefore writes the vertex again.
  text->DetachLeaderOutsideSet(elsewhere, /*keep=*/true);
  ModelPtr reloaded = SaveAndReload(model);
  EXPECT_EQ(FirstOf<CText>(*reloaded->GetRootComponent())->GetAnchor().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_EQ(text->GetAnchor().GetKind(), AnnotationAnchor::kVertex);
  ModelPtr again = SaveAndReload(model);
  EXPECT_EQ(FirstOf<CText>(*again->GetRootComponent())->GetAnchor().GetKind(), AnnotationAnchor::kVertex);
}

TEST_F(Annotations, ATextComesBackWithItsSettingsButNotItsHidingFromOtherViews) {
  // The literal holds a backslash followed by an n, two characters, which must come back as a
  // single line break. The offsets 0.25 and 0.75 are exact in binary, so they can be compared
  // without a tolerance.
  auto* text = new CText(u"two\\nlines", 0.25, 0.75);
  text->SetHideFromOtherViews(true);
  text->SetArrowType(2);
  text->SetAuxFlag(true);
  root.AddElement(text);
  ModelPtr reloaded = SaveAndReload(model);
  const CText& loaded = *FirstOf<CText>(*reloaded->GetRootComponent());
  EXPECT_EQ(loaded.GetText(), quillo_ustring(u"two\nlines"));
  EXPECT_EQ(loaded.GetXOffset(), 0.25);
  EXPECT_EQ(loaded.GetYOffset(), 0.75);
  EXPECT_FALSE(loaded.GetHideFromOtherViews());
  EXPECT_EQ(loaded.GetArrowType(), 2);
  EXPECT_TRUE(loaded.GetAuxFlag());
  // A text without a font of its own takes the text style's on loading.
  ASSERT_TRUE(loaded.GetOwnFont());
  EXPECT_EQ(loaded.GetOwnFont()->GetFaceName(), quillo_ustring("Tahoma"));
  EXPECT_TRUE(PassesValidityCheck(*reloaded));
}

TEST_F(Annotations, AScreenTextSitsAtItsSharesOfTheViewport) {
  class CameraView : public ITavikView {
   public:
    // The text takes the viewport's size from the camera, so a camera with a viewport of known
    // size is all that this view has to supply.
    CameraView() { camera_.ResizeViewport(800, 600); }
    const CViewDefinition* GetCamera() override { return &camera_; }

   private:
    CViewDefinition camera_;
  } view;
  const CText text(u"note", 0.25, 0.75);
  int32_t x = 0;
  int32_t y = 0;
  // The offsets are shares of the viewport's width and height: 0.25 * 800 = 200 and 0.75 * 600 =
  // 450.
  ASSERT_TRUE(text.GetScreenPosition(view, x, y));
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 450);
}

TEST_F(Annotations, TheTextCheckToleratesOffsetsJustBeyondTheViewAndRepairsOthers) {
  // Both offsets lie 0.0005 outside the range from 0 to 1, one at each end, and must pass. The
  // 1.002 used below is 0.002 outside and must not, so the tolerance lies between these two
  // distances.
  auto* text = new CText(u"note", 1.0005, -0.0005);
  text->SetFont(model.GetTextStyle()->GetLeaderFont(), false);
  root.AddElement(text);
  EXPECT_EQ(CheckEntity(text).result, Validity::kValid);
  // Y is in range here, so the repair has two things to put right: X goes back to the middle, 0.5,
  // and the arrow type 7 goes back to 0. The outcome is valid because it tells of the state after
  // the repair.
  text->SetOffsets(1.002, 0.5);
  text->SetArrowType(7);
  const CheckOutcome repaired = CheckEntity(text, CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_THAT(repaired.report, HasSubstr("The X offset value for"));
  EXPECT_EQ(text->GetXOffset(), 0.5);
  EXPECT_EQ(text->GetArrowType(), 0);
}

TEST_F(Annotations, UndoGivesATextBackItsAuxFlagAndViewDirection) {
  auto* text = new CText(u"note", 0.5, 0.5);
  root.AddElement(text);
  // The text is added before the operation starts, so undoing takes back the two settings and
  // leaves the text itself in the model, where it can still be read.
  StartOperation();
  text->SetAuxFlag(true);
  text->SetOriginalViewDirection(CUnitVector3d(1, 0, 0));
  CommitOperation();
  Undo();
  EXPECT_FALSE(text->GetAuxFlag());
  EXPECT_EQ(CVector3d(text->GetOriginalViewDirection()), CVector3d(0, 0, 1));
  Redo();
  EXPECT_TRUE(text->GetAuxFlag());
  EXPECT_EQ(CVector3d(text->GetOriginalViewDirection()), CVector3d(1, 0, 0));
}

TEST_F(Annotations, MovingTheModelCarriesLeadersButLeavesScreenTextsWhereTheyAreOnTheScreen) {
  auto* screen = new CText(u"note", 0.25, 0.75);
  screen->SetFont(model.GetTextStyle()->GetScreenFont(), false);
  root.AddElement(screen);
  CText* leader = AddLeaderText(AnnotationAnchor::FromPoint({0, 0, 0}));
  // This form of the call is a move of the whole model. The anchor of the leader moves by 0.5,
  // while its leader vector, being a direction with a length, is not shifted.
  for (CText* text : {screen, leader}) text->ApplyTransform(CTransformation::Translation(CVector3d(0.5, 0, 0)));
  EXPECT_EQ(screen->GetXOffset(), 0.25);
  EXPECT_EQ(screen->GetYOffset(), 0.75);
  EXPECT_THAT(leader->GetAnchorPosition(), PointNear(0.5, 0, 0));
  EXPECT_THAT(leader->GetStoredLeaderVector(), VectorNear(0, 5, 0));
  // A scaling changes both parts of the leader: the anchor goes from 0.5 to 1 and the vector from
  // 5 to 10.
  leader->ApplyTransform(Scaling(2, 2, 2));
  EXPECT_THAT(leader->GetAnchorPosition(), PointNear(1, 0, 0));
  EXPECT_THAT(leader->GetStoredLeaderVector(), VectorNear(0, 10, 0));
  // Outside a move of the model, the offsets are a point of the screen, and a model leader is a direction.
  for (CText* text : {screen, leader})
    text->ApplyTransform(CTransformation::Translation(CVector3d(0.5, 0, 0)), 0, 3, nullptr);
  // The same shift of 0.5 now counts as a share of the screen, 0.25 + 0.5 = 0.75. The leader
  // vector stays at 10, because a shift does not alter a direction.
  EXPECT_EQ(screen->GetXOffset(), 0.75);
  EXPECT_EQ(screen->GetYOffset(), 0.75);
  EXPECT_THAT(leader->GetStoredLeaderVector(), VectorNear(0, 10, 0));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Annotations, ATextTurnedIntoScreenTextLetsGoOfItsAnchorsEntityWhenErased) {
  auto* vertex = new CVertex({1, 0, 0});
  root.AddElement(new CEdge(vertex, new CVertex({2, 0, 0}), false));
  CText* text = AddLeaderText(AnnotationAnchor::FromVertex(vertex));
  const CBackReferenceMap& references = BackReferencesOf(model);
  // Taking the leader away keeps the anchor and its back reference. Erasing must then drop the
  // reference whatever the leader type is; otherwise the vertex would keep an entry for a text
  // that is gone.
  text->SetLeaderType(CText::kNoLeader);
  EXPECT_TRUE(references.HasEntry(vertex, text));
  root.EraseElement(text);
  EXPECT_FALSE(references.HasEntry(vertex, text));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Annotations, ALinearDimensionMeasuresAlongItsTypeAndUnderTheViewsScaling) {
  auto* dimension =
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({30, 40, 0}));
  root.AddElement(dimension);
  // The points differ by 30 in X and 40 in Y. Type 0 measures the straight distance, 50 inches or
  // 4' 2"; type 1 measures along X, 30 or 2' 6"; type 2 along Y, 40 or 3' 4". A view that doubles
  // everything gives 100, 60 and 80. A part of zero inches is left out, so 60 reads as 5'.
  const struct {
    int32_t type;
    const char* plain;
    const char* doubled;
  } cases[] = {{0, "4' 2\"", "8' 4\""}, {1, "2' 6\"", "5'"}, {2, "3' 4\"", "6' 8\""}};
  ScalingView doubled(Scaling(2, 2, 2));
  for (const auto& each : cases) {
    dimension->SetDimensionType(each.type);
    EXPECT_EQ(dimension->GetMeasurementText(nullptr), quillo_ustring(each.plain)) << "type " << each.type;
    EXPECT_EQ(dimension->GetMeasurementText(&doubled), quillo_ustring(each.doubled)) << "type " << each.type;
  }
}

/// An annotation goes by the units and the styles of its own model, whatever model is current.
class AnnotationsOfTheModel : public Annotations, public testing::WithParamInterface<CurrentWhileUsed> {};

// Runs every TEST_P of this suite once for each value in kEveryCurrent, with NameOf giving the
// name of each run.
INSTANTIATE_TEST_SUITE_P(Current, AnnotationsOfTheModel, testing::ValuesIn(kEveryCurrent), NameOf);

TEST_P(AnnotationsOfTheModel, ADimensionMeasuresInItsModelsUnits) {
  CUnitsOptions& units = *model.GetUnitsOptions();
  units.SetLengthFormat(0);
  units.SetLengthUnit(2);
  units.SetLengthPrecision(1);
  units.SetSuppressUnitsDisplay(true);
  auto* dimension =
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({3, 4, 0}));
  root.AddElement(dimension);
  // Set after the units and the dimension are in place, so what is tested is the reading under
  // another current model and not the setting up. The distance is 5 inches by the 3-4-5 triangle,
  // and 5 * 25.4 gives 127.0 with one decimal and no unit sign.
  const ScopedCurrentWhileUsed current(GetParam(), model);
  EXPECT_EQ(dimension->GetMeasurementText(nullptr), quillo_ustring("127.0"));
}

TEST_P(AnnotationsOfTheModel, ADimensionTakesItsStylesColourFromItsModelsMaterials) {
  auto* dimension =
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({3, 4, 0}));
  root.AddElement(dimension);
  CDimensionStyle& style = *model.GetDimensionStyle();
  style.SetDimensionColor(CColor(10, 20, 30, 255));
  const ScopedCurrentWhileUsed current(GetParam(), model);
  // Applying the style has to find or make a material for its colour. That material must be in the
  // manager of the dimension's own model, which the last check confirms, or the dimension would
  // point into another model.
  dimension->ApplyStyle(&style);
  ASSERT_NE(dimension->GetMaterial(), nullptr);
  EXPECT_EQ(dimension->GetMaterial()->GetColor(), CColor(10, 20, 30, 255));
  EXPECT_TRUE(model.GetMaterialManager()->Contains(dimension->GetMaterial()));
}

TEST_P(AnnotationsOfTheModel, ATextWithoutAFontOfItsOwnTakesItsModelsStyleFont) {
  auto* text = new CText(u"plain", 0, 0);
  root.AddElement(text);
  CBxFont* style_font = model.GetTextStyle()->GetLeaderFont();
  ASSERT_NE(style_font, nullptr);
  const ScopedCurrentWhileUsed current(GetParam(), model);
  // Compares pointers: the text must hand out the very font object of its model's style. The
  // fallback is the leader font, even though this text was made from screen offsets and has no
  // leader.
  EXPECT_EQ(text->GetFont(), style_font);
}

TEST_P(AnnotationsOfTheModel, AnEdgeTakesTheDimensionThatItsModelListsAlongWithIt) {
  CEdge* edge = AddCircleOfFourEdges(root);
  auto* bound = new CDimensionRadial(edge);
  root.AddElement(bound);
  const ScopedCurrentWhileUsed current(GetParam(), model);
  CEntitySet with_edge;
  // Asks the edge, not the dimension: the edge has to find what depends on it in its own model,
  // even while a different one is current.
  EXPECT_TRUE(edge->CollectDependents(with_edge));
  EXPECT_TRUE(with_edge.Contains(bound));
}

TEST_F(Annotations, TheTextHeightAndTheScreenLengthComeFromTheViewsPixels) {
  auto* dimension =
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({30, 40, 0}));
  root.AddElement(dimension);
  // The braces matter: with empty parentheses in their place, the line would declare a function
  // instead of a view.
  ScalingView view(CTransformation{});
  // The style's font of 12 points is 16 pixels high on a screen of 96 dots to the inch.
  EXPECT_EQ(dimension->GetTextHeightAt(&view, {}), 8.0);
  // The length of 50 model units at half a unit to the pixel makes 100 pixels. In the same way the
  // text height above is 16 * 0.5 = 8.
  EXPECT_EQ(dimension->GetScreenLength(view), 100);
  // A side of -1 puts the text before the first point, here by 8 along X, which equals the text
  // height found above.
  dimension->SetXPositionSide(-1);
  EXPECT_THAT(dimension->GetTextPoint(&view), PointNear(-8, 0, 0));
  // The font has a fixed height of 3 model units, so the dimension can tell its text height
  // without a view, and null is accepted below.
  CBxFont* fixed = model.GetFontManager()->FindOrCreate("Arial", false, false, 12, 0, true, 3.0);
  dimension->SetFont(fixed, false);
  EXPECT_EQ(dimension->GetTextHeightAt(nullptr, {}), 3.0);
  // Three model units are six pixels, or 4.5 points.
  EXPECT_EQ(fixed->GetPixelHeight(view, {}), 5);
}

TEST(FaceMetrics, DescribeTheCellOfAnInstalledFaceOrAStandIn) {
  // The checks are relations and not exact figures, because the figures depend on the fonts of the
  // machine. Ascent and descent are shares that add up to 1.
  const FaceMetrics metrics = FontMetrics(u"Arial");
  EXPECT_NEAR(metrics.ascent + metrics.descent, 1.0, 1e-12);
  EXPECT_GT(metrics.cell_height, 0.0);
  EXPECT_GE(metrics.internal_leading, 0.0);
}

TEST_F(Annotations, TheOwnTextOfADimensionEmbedsOrReplacesTheMeasurement) {
  auto* dimension =
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({24, 0, 0}));
  root.AddElement(dimension);
  // Every <> in the own text gives way to the measurement, 24 inches or 2'. An empty text shows
  // the bare measurement. The replaced flag is set when the own text has no <>, so that the
  // measured value does not appear at all.
  const struct {
    const char* own;
    const char* shown;
    bool replaced;
  } cases[] = {
      {"", "2'", false}, {"Span: <>", "Span: 2'", false}, {"<> and <>", "2' and 2'", false}, {"Fixed", "Fixed", true}};
  for (const auto& each : cases) {
    dimension->SetText(each.own);
    const DimensionText shown = dimension->GetDisplayText(nullptr);
    EXPECT_EQ(shown.text, quillo_ustring(each.shown)) << each.own;
    EXPECT_EQ(shown.replaced, each.replaced) << each.own;
  }
}

TEST_F(Annotations, ALinearDimensionComesBackFromEveryVersionAndOlderOnesTakeTheStylesTextPosition) {
  auto* vertex = new CVertex({0, 0, 5});
  root.AddElement(new CEdge(vertex, new CVertex({3, 0, 5}), false));
  auto* dimension = new CDimensionLinear(AnnotationAnchor::FromVertex(vertex), AnnotationAnchor::FromPoint({0, 4, 0}));
  dimension->SetYPosition(-2);
  dimension->SetXPosition(1);
  dimension->SetTextPosition(0);
  dimension->SetText(u"a\\nb");
  dimension->SetArrowType(2);
  dimension->SetTextInPlane(true);
  dimension->SetFont(model.GetFontManager()->FindOrCreate("Verdana", false, false, 10, 0, false, 1.0), false);
  root.AddElement(dimension);
  // Set to 2 in the model that is saved, so that the 1 expected from old files cannot come from
  // the dimension's 0 or from this style. It is what the loading model's style holds at the moment
  // the dimension is read.
  model.GetDimensionStyle()->SetTextPosition(2);
  // The versions lie on both sides of 6000, from which the X position, text position, arrow type,
  // in-plane flag and font are kept. The text, the Y position and the references must come back
  // from all four.
  for (const int32_t version : {16000, 6000, 5000, 3000}) {
    ModelPtr reloaded = SaveAndReload(model, version);
    const auto& loaded = *FirstOf<CDimensionLinear>(*reloaded->GetRootComponent());
    EXPECT_EQ(loaded.GetReference1().GetKind(), AnnotationAnchor::kVertex) << version;
    EXPECT_THAT(loaded.GetPosition1(), PointNear(0, 0, 5)) << version;
    EXPECT_THAT(loaded.GetPosition2(), PointNear(0, 4, 0)) << version;
    EXPECT_EQ(loaded.GetYPosition(), -2) << version;
    EXPECT_EQ(loaded.GetXPosition(), version >= 6000 ? 1.0 : 0.0) << version;
    // Older files take the text position of the style that the loading model has when it reads the dimension.
    EXPECT_EQ(loaded.GetTextPosition(), version >= 6000 ? 0 : 1) << version;
    EXPECT_EQ(loaded.GetText(), quillo_ustring(u"a\nb")) << version;
    // Older files hold only the text of the dimension's own settings.
    EXPECT_EQ(loaded.GetArrowType(), version >= 6000 ? 2 : 0) << version;
    EXPECT_EQ(loaded.IsTextInPlane(), version >= 6000) << version;
    // Asserted because the face name is read through the pointer next. In the older versions the
    // font must be absent, so the name check is skipped for them.
    ASSERT_EQ(loaded.GetOwnFont() != nullptr, version >= 6000) << version;
    if (loaded.GetOwnFont()) {
      EXPECT_EQ(loaded.GetOwnFont()->GetFaceName(), quillo_ustring("Verdana")) << version;
    }
    EXPECT_TRUE(PassesValidityCheck(*reloaded)) << version;
  }
}

TEST_F(Annotations, ARecordOfClassVersionZeroTakesTwoVerticesAndRefusesAnotherClass) {
  auto* start = new CVertex({0, 0, 5});
  auto* end = new CVertex({3, 0, 5});
  auto* edge = new CEdge(start, end, false);
  root.AddElement(edge);
  // Writes the old layout by hand: two references, a vector, a double, a 32-bit integer and a
  // double, the last being the Y position of -2. The types fix how many bytes each value takes, so
  // changing one would shift all that follows.
  const auto record = [&](const CEntity* second) {
    return StoreToBytes([&](CArchive& archive) {
      // Mapping the entities first makes the archive store references to known objects instead of
      // the objects themselves. The loading side maps the same ones in the same order, so the
      // references lead back to the same pointers.
      for (const CEntity* known : {static_cast<const CEntity*>(start), second}) archive.MapObject(known);
      archive.WriteObject(start);
      archive.WriteObject(second);
      archive << CVector3d(0, 0, 1) << 0.0 << int32_t{0} << -2.0;
    });
  };
  const auto load = [&](const Bytes& bytes, const CEntity* second, CDimensionLinear& dimension) {
    auto table = std::make_unique<quillo::mfc::CVersionMap>();
    for (const auto& [name, version] : quillo::mfc::GetVersionMap(16000).GetVersions()) table->Add(name, version);
    // Added after the versions of 16000 have been copied, so that this entry decides for the
    // dimension's class while the others stay as they are. The scoped map then holds during the
    // load and is removed when the lambda returns.
    table->Add(&CDimensionLinear::kClass, 0);
    const quillo::mfc::ScopedVersionMap active(std::move(table));
    return LoadFailure(bytes, [&](CArchive& archive) {
      for (const CEntity* known : {static_cast<const CEntity*>(start), second}) archive.MapObject(known);
      dimension.Serialize(archive);
    });
  };

  CDimensionLinear between;
  EXPECT_EQ(load(record(end), end, between), std::nullopt);
  EXPECT_EQ(between.GetReference2().GetKind(), AnnotationAnchor::kVertex);
  EXPECT_EQ(between.GetReference2().GetEntity(), end);
  EXPECT_THAT(between.GetPosition2(), PointNear(3, 0, 5));
  EXPECT_EQ(between.GetYPosition(), -2);

  CDimensionLinear on_edge;
  // The first reference is still a vertex, so the failure comes from the edge in second place:
  // this record accepts vertices there, not entities of other classes.
  EXPECT_EQ(load(record(edge), edge, on_edge), quillo::mfc::ArchiveCause::kBadClass);
}

TEST_F(Annotations, MovingADimensionBetweenFreePointsMovesItsOffsetOnce) {
  auto* dimension =
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({10, 0, 0}));
  // Measuring along X puts the dimension line off in Y, which is the direction that the following
  // shift takes.
  dimension->SetDimensionType(CDimensionLinear::kAlongXAxis);
  dimension->SetYPosition(3);
  root.AddElement(dimension);
  dimension->ApplyTransform(CTransformation::Translation(CVector3d(0, 5, 0)));
  EXPECT_THAT(dimension->GetPosition1(), PointNear(0, 5, 0));
  // The offset is relative to the points, and they have moved by 5 themselves. Shifting the offset
  // too would give 8.
  EXPECT_NEAR(dimension->GetYPosition(), 3, 1e-9);
  dimension->ApplyTransform(Scaling(2, 2, 2));
  EXPECT_THAT(dimension->GetPosition2(), PointNear(20, 10, 0));
  // Scaled once, 3 becomes 6; if each of the two points scaled it, the result would be 12.
  EXPECT_NEAR(dimension->GetYPosition(), 6, 1e-9);
}

TEST_F(Annotations, ARadialDimensionReadsItsRadiusOrDiameterAndKeepsItsArcWhenTheEdgeGoes) {
  CEdge* edge = AddCircleOfFourEdges(root);
  auto* dimension = new CDimensionRadial(edge);
  root.AddElement(dimension);
  EXPECT_EQ(dimension->GetMeasurementText(nullptr), quillo_ustring("R1'"));
  // Unequal factors in X and Y turn the circle into an ellipse, which has no single radius, so the
  // text is a question mark. The view below stretches just the normal of the circle's plane by
  // another factor, and the radius of 12 inches still reads as 24, or 2'.
  ScalingView uneven(Scaling(2, 3, 4));
  EXPECT_EQ(dimension->GetMeasurementText(&uneven), quillo_ustring("?"));
  ScalingView flat(Scaling(2, 2, 3));
  EXPECT_EQ(dimension->GetMeasurementText(&flat), quillo_ustring("R2'"));
  dimension->SetDiameter(true);
  EXPECT_EQ(dimension->GetMeasurementText(nullptr), quillo_ustring("DIA 2'"));
  EXPECT_TRUE(dimension->IsAttached());

  ModelPtr reloaded = SaveAndReload(model);
  {
    // The block ends the guard before the next model is loaded, so that the earlier current model
    // is back by then.
    const CurrentModelGuard current(reloaded.get());
    auto* loaded = FirstOf<CDimensionRadial>(*reloaded->GetRootComponent());
    ASSERT_TRUE(loaded && loaded->GetArcEdge());
    reloaded->GetRootComponent()->EraseElement(loaded->GetArcEdge());
    EXPECT_FALSE(loaded->IsAttached());
    EXPECT_EQ(loaded->GetMeasurementText(nullptr), quillo_ustring("DIA 2'"));
    EXPECT_TRUE(PassesValidityCheck(*reloaded));
  }
  {
    // The copy of the arc is filled by the load: a curve that stops being circular leaves the radius as it was.
    ModelPtr fresh = SaveAndReload(model);
    const CurrentModelGuard current(fresh.get());
    auto* loaded = FirstOf<CDimensionRadial>(*fresh->GetRootComponent());
    ASSERT_TRUE(loaded && loaded->GetArcEdge());
    // The event passes no new curve, which is how a curve that is no longer circular is reported.
    // The dimension must let the edge go and keep the radius of 12 that the load gave it, so the
    // diameter still reads 24 inches, or 2'.
    loaded->OnReferenceEvent(ReferenceEvent::kCurveChanged, loaded->GetArcEdge(), nullptr);
    EXPECT_FALSE(loaded->GetArcEdge());
    EXPECT_EQ(loaded->GetArc().GetRadius(), 12.0);
    EXPECT_EQ(loaded->GetMeasurementText(nullptr), quillo_ustring("DIA 2'"));
  }
  // Saves the model whose dimension has lost its edge, to show that the free arc is itself written
  // and read back.
  ModelPtr again = SaveAndReload(*reloaded);
  const auto* kept = FirstOf<CDimensionRadial>(*again->GetRootComponent());
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->GetArcEdge());
  EXPECT_EQ(kept->GetMeasurementText(nullptr), quillo_ustring("DIA 2'"));
}

TEST_F(Annotations, TheScreenLengthOfADimensionInAnInstanceTakesThePixelWhereTheInstanceShowsIt) {
  /// Shows the component moved by (10, 0, 0); pixels have a length only around there.
  class MovedView : public ITavikView {
   public:
    CTransformation GetTransformation() override { return CTransformation::Translation(CVector3d(10, 0, 0)); }
    // Points of the component that have not been moved get no pixel length. The ends of the linear
    // dimension at -3 and 3 are below the limit of 5, and pass it when shown at 7 and 13.
    double GetPixelSize(double pixels, const CPoint3d& point) override { return point.x > 5 ? pixels * 0.5 : 0.0; }
  } view;
  auto* radial = new CDimensionRadial(AddCircleOfFourEdges(root));
  root.AddElement(radial);
  auto* linear = new CDimensionLinear(AnnotationAnchor::FromPoint({-3, 0, 0}), AnnotationAnchor::FromPoint({3, 0, 0}));
  root.AddElement(linear);
  // At half a unit to the pixel the radius of 12 takes 24 pixels, the diameter of 24 takes 48, and
  // the linear dimension of 6 takes 12.
  EXPECT_EQ(radial->GetScreenLength(view), 24);
  radial->SetDiameter(true);
  EXPECT_EQ(radial->GetScreenLength(view), 48);
  EXPECT_EQ(linear->GetScreenLength(view), 12);
}

TEST_F(Annotations, ARadialLeaderFollowsAPointInTheRatioOrTheDistanceForm) {
  auto* dimension = new CDimensionRadial(AddCircleOfFourEdges(root));
  root.AddElement(dimension);
  // A positive ratio is a share of the radius: 0.5 * 12 = 6 from the centre. A negative one is a
  // distance beyond the arc: -10 puts the text at 12 + 10 = 22.
  dimension->SetRatio(0.5);
  EXPECT_THAT(dimension->GetLeaderPoints().text, PointNear(6, 0, 0));
  dimension->SetRatio(-10);
  EXPECT_THAT(dimension->GetLeaderPoints().text, PointNear(22, 0, 0));
  // The point lies straight up from the centre, so the angle is a quarter turn. It is 15 away, 3
  // beyond the arc, and is stored in the distance form as -3.
  dimension->SetLeaderFromPoint({0, 15, 0}, false, false);
  EXPECT_NEAR(dimension->GetAngle(), 1.5707963267948966, 1e-12);
  EXPECT_NEAR(dimension->GetRatio(), -3, 1e-12);
  // With the last argument true the same kind of point is stored in the ratio form, 18 / 12 = 1.5.
  // The call after it passes false and returns to the distance form, -(18 - 12) = -6, although the
  // stored value was positive just before.
  dimension->SetLeaderFromPoint({0, 18, 0}, false, true);
  EXPECT_NEAR(dimension->GetRatio(), 1.5, 1e-12);
  dimension->SetLeaderFromPoint({0, 18, 0}, true, false);
  EXPECT_NEAR(dimension->GetRatio(), -6, 1e-12);
}

TEST_F(Annotations, MovingAFreeRadialDimensionMovesItsLeaderWithTheArc) {
  auto* dimension = new CDimensionRadial;
  root.AddElement(dimension);
  // The arc of a new dimension has a radius of 1, so after the shift the text is at 5 + 1 + 2 = 8.
  // Had the leader not moved with the centre, the ratio would have changed.
  dimension->SetRatio(-2);
  dimension->ApplyTransform(CTransformation::Translation(CVector3d(5, 0, 0)));
  EXPECT_THAT(dimension->GetArc().GetCenter(), PointNear(5, 0, 0));
  EXPECT_NEAR(dimension->GetRatio(), -2, 1e-12);
  EXPECT_THAT(dimension->GetLeaderPoints().text, PointNear(8, 0, 0));
  dimension->SetRatio(1.5);
  dimension->ApplyTransform(CTransformation::Translation(CVector3d(0, 1, 0)));
  EXPECT_NEAR(dimension->GetRatio(), 1.5, 1e-12);
}

TEST_F(Annotations, ARadialDimensionKeepsOrDropsItsEdgeAsTheOperationsOnSetsSay) {
  enum Bound { kOwn, kOther, kNone };
  struct Case {
    const char* name;
    std::function<void(CDimensionRadial&, CEdge* own, CEdge* other)> operation;
    Bound bound;
  };
  // Builds a set with just this edge for the detaching calls.
  const auto with = [](CEdge* edge) {
    CEntitySet set;
    set.Insert(edge);
    return set;
  };
  // Detaching inside a set drops an edge that the set holds; detaching outside drops one that it
  // does not hold. Rebinding to an edge moves the binding, rebinding to a vertex ends it, and
  // rebinding with null as the old entity leaves it alone.
  const std::vector<Case> cases = {
      {"detach inside a set holding the edge",
       [&](auto& d, auto* own, auto*) { d.DetachInsideSet(with(own), nullptr); }, kNone},
      {"detach inside a set without it", [&](auto& d, auto*, auto* other) { d.DetachInsideSet(with(other), nullptr); },
       kOwn},
      {"detach outside a set holding the edge",
       [&](auto& d, auto* own, auto*) { d.DetachOutsideSet(with(own), false); }, kOwn},
      {"detach outside a set without it", [&](auto& d, auto*, auto* other) { d.DetachOutsideSet(with(other), false); },
       kNone},
      {"rebind to another edge", [](auto& d, auto* own, auto* other) { d.RebindAttachment(own, other); }, kOther},
      {"rebind to something that is no edge",
       [](auto& d, auto* own, auto* other) { d.RebindAttachment(own, other->GetStartVertex()); }, kNone},
      {"rebind without the flag", [](auto& d, auto*, auto* other) { d.RebindAttachment(nullptr, other); }, kOwn},
      {"set another arc edge", [](auto& d, auto*, auto* other) { d.SetArcEdge(other); }, kOther},
  };
  const CBackReferenceMap& references = BackReferencesOf(model);
  for (const Case& c : cases) {
    CEdge* own = AddCircleOfFourEdges(root);
    // Both circles have the same place and size, so the radius of 12 and the text at (6, 0, 0) are
    // expected whether the dimension ends up on its own edge, on the other one or on none.
    CEdge* other = AddCircleOfFourEdges(root);
    auto* dimension = new CDimensionRadial(own);
    root.AddElement(dimension);
    dimension->SetRatio(0.5);
    c.operation(*dimension, own, other);
    CEdge* expected = c.bound == kOwn ? own : (c.bound == kOther ? other : nullptr);
    EXPECT_EQ(dimension->GetArcEdge(), expected) << c.name;
    EXPECT_EQ(dimension->IsAttached(), expected != nullptr) << c.name;
    EXPECT_EQ(dimension->IsAttachedTo(own), c.bound == kOwn) << c.name;
    // The back references must change together with the binding: an edge that was left loses its
    // entry, and the other edge gains one just in the cases that bind to it.
    EXPECT_EQ(references.HasEntry(own, dimension), c.bound == kOwn) << c.name;
    EXPECT_EQ(references.HasEntry(other, dimension), c.bound == kOther) << c.name;
    CEntitySet attached;
    // With false the attached edge is not reported, so the set is still empty when the second
    // call, with true, adds it.
    dimension->CollectAttached(attached, false);
    EXPECT_EQ(attached.GetCount(), 0) << c.name;
    dimension->CollectAttached(attached, true);
    EXPECT_EQ(attached.GetCount(), expected ? 1 : 0) << c.name;
    // A dropped edge leaves the dimension drawn from the last arc it saw.
    EXPECT_EQ(dimension->GetArc().GetRadius(), 12.0) << c.name;
    EXPECT_THAT(dimension->GetLeaderPoints().text, PointNear(6, 0, 0)) << c.name;
    root.EraseElement(dimension);
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Annotations, ARadialDimensionDetachedOnlyForTheNextSaveWritesAFreeArcOnce) {
  CEdge* edge = AddCircleOfFourEdges(root);
  auto* dimension = new CDimensionRadial(edge);
  root.AddElement(dimension);
  // The empty set leaves the edge outside, and true asks for a mark instead of a real detachment.
  // The live dimension keeps its edge, and the next save writes the arc without it.
  dimension->DetachOutsideSet(CEntitySet(), true);
  EXPECT_EQ(dimension->GetArcEdge(), edge);
  ModelPtr freed = SaveAndReload(model);
  {
    const CurrentModelGuard current(freed.get());
    const auto* loaded = FirstOf<CDimensionRadial>(*freed->GetRootComponent());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetArcEdge(), nullptr);
    EXPECT_EQ(loaded->GetArc().GetRadius(), 12.0);
  }
  // The first save has used up the mark, so this one writes the edge again.
  ModelPtr bound = SaveAndReload(model);
  const CurrentModelGuard current(bound.get());
  const auto* loaded = FirstOf<CDimensionRadial>(*bound->GetRootComponent());
  ASSERT_TRUE(loaded);
  EXPECT_NE(loaded->GetArcEdge(), nullptr);
}

TEST_F(Annotations, UndoingADroppedRadialEdgeBindsTheDimensionAgain) {
  CEdge* edge = AddCircleOfFourEdges(root);
  auto* dimension = new CDimensionRadial(edge);
  root.AddElement(dimension);
  dimension->SetDiameter(true);
  StartOperation();
  // Both the lost edge and the switch from diameter to radius belong to one operation, so a single
  // undo has to bring back both.
  dimension->DetachInsideSet(
      [&] {
        CEntitySet set;
        set.Insert(edge);
        return set;
      }(),
      nullptr);
  dimension->SetDiameter(false);
  CommitOperation();
  ASSERT_EQ(dimension->GetArcEdge(), nullptr);
  Undo();
  EXPECT_EQ(dimension->GetArcEdge(), edge);
  EXPECT_TRUE(dimension->IsDiameter());
  // Restoring the pointer is not enough: without its back reference the dimension would miss later
  // events of the edge. Redo must remove the entry again.
  EXPECT_TRUE(BackReferencesOf(model).HasEntry(edge, dimension));
  Redo();
  EXPECT_EQ(dimension->GetArcEdge(), nullptr);
  EXPECT_FALSE(dimension->IsDiameter());
  EXPECT_FALSE(BackReferencesOf(model).HasEntry(edge, dimension));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Annotations, ARadialDimensionGoesWithItsEdgeAndNotWithoutIt) {
  CEdge* edge = AddCircleOfFourEdges(root);
  auto* bound = new CDimensionRadial(edge);
  root.AddElement(bound);
  auto* free = new CDimensionRadial;
  root.AddElement(free);

  CEntitySet alone;
  // A bound dimension refuses to be collected on its own and leaves the set empty. Asking the edge
  // brings it in.
  EXPECT_FALSE(bound->CollectDependents(alone));
  EXPECT_TRUE(alone.IsEmpty());
  CEntitySet with_edge;
  EXPECT_TRUE(edge->CollectDependents(with_edge));
  EXPECT_TRUE(with_edge.Contains(bound));
  // The dimension is already in the set by now, so asking it again adds nothing and returns false.
  EXPECT_FALSE(bound->CollectDependents(with_edge));
  CEntitySet unbound;
  // With no edge to wait for, a free dimension adds itself and returns true.
  EXPECT_TRUE(free->CollectDependents(unbound));
  EXPECT_TRUE(unbound.Contains(free));
}

}  // namespace
