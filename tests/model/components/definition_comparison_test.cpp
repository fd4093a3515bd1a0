/*
 * Checks a one-way comparison: whether each element of one definition has a counterpart in
 * another. CompareWith returns the verdict, can append a text report, and can mark the result by
 * moving the first definition's elements to a "same" or a "diff" layer named after it. The tests
 * build pairs of definitions that differ in one respect and check the verdict, the report's
 * wording and the layers. The expected texts quote the names A and B, so the pairs under
 * comparison have to carry those names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/model/definitions.h"

namespace {

bool Contains(const quillo_ustring& text, std::u16string_view part) {
  return text.Find(part) != quillo_ustring::kNotFound;
}

class DefinitionComparison : public TopologyTest {
 protected:
  CComponentDefinition* Define(const char16_t* name) { return ::Define(root, name); }

  // Hides the free helper of the same name and adds a shift, which is set only after the instance
  // has been placed.
  static CComponentInstance* Place(CComponentDefinition& definition, CComponentDefinition& in,
                                   const CVector3d& offset) {
    CComponentInstance* instance = ::Place(definition, in);
    instance->SetTransformation(CTransformation::Translation(offset));
    return instance;
  }

  /// A square face and an instance of a definition holding a smaller square, drawn into the definition.
  CComponentDefinition* Furnished(const char16_t* name, const char16_t* part_name) {
    CComponentDefinition* part = Define(part_name);
    Sketch(*part).Face(Square(0, 0, 1));
    CComponentDefinition* definition = Define(name);
    Sketch(*definition).Face(Square(0, 0, 10));
    Place(*part, *definition, CVector3d(5, 0, 0));
    return definition;
  }

  // Gives null when no layer has that name, which the tests use to tell whether marking created
  // one.
  CLayer* Layer(const char16_t* name) const { return model.GetLayerManager()->FindLayerByName(name); }

  static quillo_ustring Header() {
    return u"The following elements in component 'A' have no\n corresponding element in component 'B'\n";
  }
};

TEST_F(DefinitionComparison, AnIdenticalCopyMatchesAndEverythingLandsOnTheSameLayer) {
  CComponentDefinition* a = Furnished(u"A", u"PartA");
  CComponentDefinition* b = Furnished(u"B", u"PartB");
  // The nested parts have different names and are separate definitions, so a match here means that
  // names are not compared.
  EXPECT_TRUE(a->CompareWith(*b, false, nullptr));

  quillo_ustring empty;
  EXPECT_TRUE(a->CompareWith(*b, false, &empty));
  EXPECT_TRUE(empty.IsEmpty());

  std::vector<CDrawingElement*> elements;
  a->GetElements(elements);
  // Hidden beforehand so that the loop below can show that marking also makes elements visible
  // again.
  elements.front()->SetHidden(true);
  quillo_ustring report(u"before");
  EXPECT_TRUE(a->CompareWith(*b, true, &report));
  // With text already in the report a line break is appended even though nothing differs; a report
  // that starts empty stays empty.
  EXPECT_EQ(report, quillo_ustring(u"before\n"));
  CLayer* const same = Layer(u"A_same");
  ASSERT_NE(same, nullptr);
  // The layer for differences is created too, although no element lands on it.
  ASSERT_NE(Layer(u"A_diff"), nullptr);
  for (CDrawingElement* element : elements) {
    EXPECT_EQ(element->GetLayer(), same) << CEntity::Describe(element);
    EXPECT_FALSE(element->IsHiddenFlagSet());
  }
  // A second marking run takes free layer names.
  EXPECT_TRUE(a->CompareWith(*b, true, nullptr));
  EXPECT_NE(Layer(u"A_same0"), nullptr);
  EXPECT_EQ(elements.front()->GetLayer(), Layer(u"A_same0"));
}

TEST_F(DefinitionComparison, ExtraElementsOfTheOtherAreNotReported) {
  CComponentDefinition* a = Define(u"A");
  Sketch(*a).Face(Square(0, 0, 10));
  CComponentDefinition* b = Furnished(u"B", u"PartB");
  quillo_ustring report;
  // A holds only the outer square, so its elements are found in B and the extra instance there
  // goes unmentioned. Swapping the two makes that instance unmatched and the result false.
  EXPECT_TRUE(a->CompareWith(*b, true, &report));
  EXPECT_TRUE(report.IsEmpty());
  EXPECT_FALSE(b->CompareWith(*a, false, nullptr));
}

// The three cases vary how many ends of the extra edge are corners of the square in B. With both
// ends present the edge itself is counted, otherwise the missing ends are: (20, 20) gives 1, and
// (30, 0) with (20, 20) gives 2.
TEST_F(DefinitionComparison, AnUnmatchedEdgeIsReportedOnceWithItsCount) {
  struct Case {
    CPoint3d from, to;
    const char16_t* summary;
  };
  const Case cases[] = {
      {{0, 0, 0}, {10, 10, 0}, u"    1 non-matching edges\n"},
      {{0, 0, 0}, {20, 20, 0}, u"    1 non-matching vertices\n"},
      {{30, 0, 0}, {20, 20, 0}, u"    2 non-matching vertices\n"},
  };
  for (const Case& c : cases) {
    CComponentDefinition* a = Define(u"A");
    Sketch sketch(*a);
    sketch.Face(Square(0, 0, 10));
    CEdge* const extra = sketch.EdgeBetween(c.from, c.to);
    CComponentDefinition* b = Define(u"B");
    Sketch(*b).Face(Square(0, 0, 10));
    EXPECT_FALSE(a->CompareWith(*b, false, nullptr));

    quillo_ustring report;
    EXPECT_FALSE(a->CompareWith(*b, true, &report));
    // The full text is built by hand: the header, one indented line for the edge, one summary line
    // and a closing blank line. An exact comparison also shows that the edge is listed only once.
    quillo_ustring expected = Header();
    expected += quillo_ustring(u"   ");
    expected += CEntity::Describe(extra);
    expected += u'\n';
    expected += quillo_ustring(c.summary);
    expected += u'\n';
    EXPECT_EQ(report, expected);
    // Each round adds a further pair of layers, so the name gets a number after the first.
    EXPECT_EQ(CLayer::GetDisplayName(extra->GetLayer()).Find(u"A_diff"), 0u);
    // Gives up the names A and B, which the next round uses again for a fresh pair and which the
    // expected header quotes.
    a->SetName(u"done");
    b->SetName(u"done");
  }
}

TEST_F(DefinitionComparison, InstancesMatchWithinTheTolerance) {
  CComponentDefinition* part = Define(u"Part");
  Sketch(*part).Face(Square(0, 0, 1));
  struct Case {
    double offset;
    bool matches;
  };
  // An offset of 0.0005 still matches and 0.01 does not, so the tolerance lies somewhere between
  // the two.
  for (const Case c : {Case{0.0005, true}, Case{0.01, false}}) {
    CComponentDefinition* a = Define(u"A");
    // Both definitions place the same part, so the contents are equal and only the position can
    // decide.
    Place(*part, *a, CVector3d(5, 0, 0));
    CComponentDefinition* b = Define(u"B");
    Place(*part, *b, CVector3d(5 + c.offset, 0, 0));
    EXPECT_EQ(a->CompareWith(*b, false, nullptr), c.matches) << c.offset;
    quillo_ustring report;
    EXPECT_EQ(a->CompareWith(*b, true, &report), c.matches);
    EXPECT_EQ(report.IsEmpty(), c.matches);
    a->SetName(u"done");
    b->SetName(u"done");
    if (!c.matches) {
      EXPECT_TRUE(Contains(report, u"    1 non-matching instances/groups\n")) << report;
    }
  }
}

TEST_F(DefinitionComparison, NestedDefinitionsAreComparedByTheirContents) {
  CComponentDefinition* a = Furnished(u"A", u"PartA");
  // The part has side 2 where A's has side 1, while the outer square and the instance's position
  // agree, so only the nested contents can cause the mismatch.
  CComponentDefinition* part = Define(u"Wider");
  Sketch(*part).Face(Square(0, 0, 2));
  CComponentDefinition* b = Define(u"B");
  Sketch(*b).Face(Square(0, 0, 10));
  Place(*part, *b, CVector3d(5, 0, 0));
  EXPECT_FALSE(a->CompareWith(*b, false, nullptr));
}

TEST_F(DefinitionComparison, ADifferingFaceIsCountedAtEachOfItsEdges) {
  // The same square facing down: every edge matches, and the face fails at all four.
  CComponentDefinition* a = Define(u"A");
  Sketch(*a).Face(Square(0, 0, 10));
  CComponentDefinition* b = Define(u"B");
  Sketch(*b).Face(Square(0, 0, 10), {}, CVector3d(0, 0, -1));
  EXPECT_FALSE(a->CompareWith(*b, false, nullptr));
  quillo_ustring report;
  EXPECT_FALSE(a->CompareWith(*b, true, &report));
  // The face is tested from each edge that bounds it, so one differing face adds 4 to the count.
  EXPECT_TRUE(Contains(report, u"    4 non-matching faces (edges or loops)\n")) << report;
  std::vector<CDrawingElement*> elements;
  a->GetElements(elements);
  for (CDrawingElement* element : elements) {
    const bool is_face = element->GetType() == EntityType::kFace;
    // The edges matched and go to the "same" layer; only the face goes to the other one, although
    // the failure was noticed at its edges.
    EXPECT_EQ(element->GetLayer(), Layer(is_face ? u"A_diff" : u"A_same")) << CEntity::Describe(element);
  }
}

TEST_F(DefinitionComparison, FacesNeedTheSameLoopsAndEdgesTheSameNumberOfFaces) {
  // Same plane, edge count and loop count, but a corner elsewhere: the two shared edges see the loop differ.
  CComponentDefinition* a = Define(u"A");
  Sketch(*a).Face(Square(0, 0, 10));
  CComponentDefinition* b = Define(u"B");
  Sketch(*b).Face({{0, 0, 0}, {10, 0, 0}, {12, 10, 0}, {0, 10, 0}});
  quillo_ustring report;
  EXPECT_FALSE(a->CompareWith(*b, true, &report));
  // The edges (0, 0)-(10, 0) and (0, 10)-(0, 0) exist in both and each reports the face. The other
  // two end at (10, 10), which B lacks, so that one vertex is counted twice. The closing blank
  // line shows that no further summary follows.
  EXPECT_TRUE(Contains(report, u"    2 non-matching vertices\n    2 non-matching faces (edges or loops)\n\n"))
      << report;

  CComponentDefinition* c = Define(u"C");
  // A ring has the same four edges but no face, so each edge bounds one face in A and none in C.
  Sketch(*c).Ring(Square(0, 0, 10));
  // The report is appended to, so it is emptied before being used for the second pair.
  report.Empty();
  EXPECT_FALSE(a->CompareWith(*c, false, nullptr));
  EXPECT_FALSE(a->CompareWith(*c, true, &report));
  EXPECT_TRUE(Contains(report, u"    4 edges that bound a different number of faces\n")) << report;
}

// Marking needs a model to create layers in. These definitions belong to none, so the report is
// still written but the edge keeps its layer and the fixture's model gains none.
TEST_F(DefinitionComparison, WithoutAModelMarkingOnlyReports) {
  const EntityPtr<CComponentDefinition> a(CComponentDefinition::Create(u"A"));
  const EntityPtr<CComponentDefinition> b(CComponentDefinition::Create(u"B"));
  CEdge* const edge = Sketch(*a).EdgeBetween({0, 0, 0}, {1, 0, 0});
  CLayer* const layer = edge->GetLayer();
  quillo_ustring report;
  EXPECT_FALSE(a->CompareWith(*b, true, &report));
  // B is empty, so both ends of the single edge lack a counterpart.
  EXPECT_TRUE(Contains(report, u"    2 non-matching vertices\n")) << report;
  EXPECT_EQ(edge->GetLayer(), layer);
  EXPECT_EQ(Layer(u"A_diff"), nullptr);
}

}  // namespace
