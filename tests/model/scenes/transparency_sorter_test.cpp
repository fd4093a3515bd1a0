#include "model/scenes/transparency_sorter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/unit_vector3d.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingView;

// Looks straight down from z = 100, with a parallel camera.
class TransparencySorting : public ModelTest {
 protected:
  TransparencySorting() {
    camera.GetCamera().SetPerspective(false);
    camera.SetClipping(1, 1000);
    view.camera = &camera;
    view.rendering_options = &options;
    view.eye = {5, 5, 100};
    view.view_direction = {0, 0, -1};
    view.depth_from_eye = true;
  }

  CFace* Level(double z, double size = 4) {
    return sketch.Face({{0, 0, z}, {size, 0, z}, {size, size, z}, {0, size, z}});
  }

  // The heights of the faces in the order that they reached the helper.
  std::vector<double> DrawnHeights() const {
    std::vector<double> heights;
    for (const recording::Primitive& primitive : view.helper.primitives) {
      if (!primitive.vertices.empty()) heights.push_back(primitive.vertices[0].z);
    }
    return heights;
  }

  CComponent& root = *model.GetRootComponent();
  Sketch sketch{root};
  CViewDefinition camera{{5, 5, 100}, {5, 5, 0}, {0, 1, 0}};
  CRenderingOptions options;
  RecordingView view;
};

TEST_F(TransparencySorting, StackedFacesArriveFromTheBackToTheFrontWithEitherStrategy) {
  const std::vector<CFace*> faces = {Level(5), Level(10), Level(0)};
  for (int32_t strategy : {CTransparencySorter::kBoxCenterSort, CTransparencySorter::kDepthSort}) {
    SCOPED_TRACE(strategy);
    view.helper.primitives.clear();
    CTransparencySorter sorter;
    sorter.SetStrategy(strategy, 3, view);
    for (CFace* face : faces) sorter.AddFace(face, nullptr);
    sorter.Sort(view);
    EXPECT_THAT(DrawnHeights(), testing::ElementsAre(0, 5, 10));
  }
}

TEST_F(TransparencySorting, TheDepthSortRepairsAnOrderThatTheBoxCentresGetWrong) {
  // A small face at z = 0 and a steep face that lies above it where they overlap on the screen, but reaches far below
  // it elsewhere, so that its box centre is the deeper one.
  CFace* low = Level(0, 2);
  const CVector3d steep_normal = CUnitVector3d(CVector3d(600, 0, 116));
  CFace* steep = sketch.Face({{1, -1, 50}, {30, -1, -100}, {30, 3, -100}, {1, 3, 50}}, {}, steep_normal);

  CTransparencySorter by_centres;
  by_centres.SetStrategy(CTransparencySorter::kBoxCenterSort, 2, view);
  by_centres.AddFace(low, nullptr);
  by_centres.AddFace(steep, nullptr);
  by_centres.Sort(view);
  EXPECT_NE(DrawnHeights().front(), 0);

  view.helper.primitives.clear();
  CTransparencySorter by_depth;
  by_depth.SetStrategy(CTransparencySorter::kDepthSort, 2, view);
  by_depth.AddFace(steep, nullptr);
  by_depth.AddFace(low, nullptr);
  by_depth.Sort(view);
  ASSERT_EQ(DrawnHeights().size(), 2u);
  EXPECT_EQ(DrawnHeights().front(), 0);
}

TEST_F(TransparencySorting, SortingByBoxCentresDrawsImagesFirstWhateverTheirDepth) {
  // An image nearest the eye, its own face at z = 0 in its frame, between two faces.
  CComponentDefinition* picture = CComponentDefinition::Create(u"photo_image", DefinitionKind::kImage);
  root.GetDefinitionList()->AddDefinition(picture);
  Sketch(*picture).Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  CComponentInstance* image = picture->CreateInstance();
  image->SetTransformation(CTransformation::Translation({0, 0, 50}));
  root.AddElement(image);
  ASSERT_EQ(image->GetType(), EntityType::kImage);
  CTransparencySorter sorter;
  sorter.SetStrategy(CTransparencySorter::kBoxCenterSort, 3, view);
  sorter.AddFace(Level(10), nullptr);
  sorter.AddFace(nullptr, image);
  sorter.AddFace(Level(5), nullptr);
  sorter.Sort(view);
  const std::vector<double> heights = DrawnHeights();
  ASSERT_GE(heights.size(), 3u);
  EXPECT_EQ(heights.front(), 0) << "the image";
  EXPECT_THAT(std::vector<double>(heights.end() - 2, heights.end()), testing::ElementsAre(5, 10));
}

TEST_F(TransparencySorting, AnElementWithoutADepthDoesNotUpsetTheOrderOfTheOthers) {
  // Guides at both infinities give a box whose centre, and so whose depth, is not a number.
  CComponentDefinition* endless = CComponentDefinition::Create(u"Endless");
  root.GetDefinitionList()->AddDefinition(endless);
  const double infinity = std::numeric_limits<double>::infinity();
  endless->AddElement(new CConstructionPoint(CPoint3d(-infinity, 0, 0)));
  endless->AddElement(new CConstructionPoint(CPoint3d(infinity, 0, 0)));
  CComponentInstance* instance = endless->CreateInstance();
  root.AddElement(instance);
  instance->SetHidden(true);  // sorted, but drawn as nothing
  CTransparencySorter sorter;
  sorter.SetStrategy(CTransparencySorter::kBoxCenterSort, 4, view);
  sorter.AddFace(Level(20), nullptr);
  sorter.AddFace(Level(5), nullptr);
  sorter.AddFace(nullptr, instance);
  sorter.AddFace(Level(10), nullptr);
  sorter.Sort(view);
  EXPECT_THAT(DrawnHeights(), testing::ElementsAre(5, 10, 20));
}

TEST_F(TransparencySorting, AFullSorterAndAFaceBehindTheNearPlaneDrawNothingMore) {
  CTransparencySorter sorter;
  sorter.SetStrategy(CTransparencySorter::kDepthSort, 2, view);
  sorter.AddFace(Level(200), nullptr);  // behind the eye
  sorter.AddFace(Level(1), nullptr);
  sorter.AddFace(Level(2), nullptr);
  sorter.AddFace(Level(3), nullptr);  // the sorter is full
  sorter.Sort(view);
  EXPECT_THAT(DrawnHeights(), testing::ElementsAre(1, 2));

  CTransparencySorter without_strategy;
  without_strategy.SetStrategy(7, 2, view);
  without_strategy.AddFace(Level(4), nullptr);
  without_strategy.Sort(view);
  EXPECT_EQ(DrawnHeights().size(), 2u);
}

TEST_F(TransparencySorting, TwoFacesAreOrderedByTheirPlanesAndLeftAsTheyAreWhenTheyCutEachOther) {
  const auto square = [&](double low, double high, double z) {
    return sketch.Face({{low, low, z}, {high, low, z}, {high, high, z}, {low, high, z}});
  };
  CFace* floor = square(0, 4, 0);
  CFace* shelf = square(1, 3, 5);
  CFace* aside = square(6, 8, 5);
  // Through the floor along y = 2, rising with y.
  CFace* ramp = sketch.Face({{1, 1, -1}, {3, 1, -1}, {3, 3, 1}, {1, 3, 1}}, {}, CUnitVector3d(CVector3d(0, -1, 1)));
  struct Case {
    const char* name;
    CFace* behind_by_sort;    ///< item k
    CFace* in_front_by_sort;  ///< item j
    int order;
  };
  const std::vector<Case> cases = {
      {"the one sorted in front is in front", floor, shelf, 1},
      {"the one sorted in front is behind", shelf, floor, -1},
      {"parallel, apart on the screen", aside, floor, 1},
      {"cutting each other", floor, ramp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSimpleNNSSort sorter(view, 2);
    sorter.AddFace(c.in_front_by_sort, nullptr);
    sorter.AddFace(c.behind_by_sort, nullptr);
    ASSERT_EQ(sorter.GetItems().size(), 2u);
    EXPECT_EQ(sorter.ComparePair(1, 0), c.order);
  }
}

TEST_F(TransparencySorting, AFaceIsOrderedAgainstAnInstancesBoxByTheSideItLiesOnAndWhatItCovers) {
  // A block [0, 2]^3 placed at (1, 1, 0), so that it fills [1, 3] x [1, 3] x [0, 2], and a sheet placed likewise,
  // flat at z = 0.
  const auto definition_of = [&](const char16_t* name, std::initializer_list<double> heights) {
    CComponentDefinition* definition = CComponentDefinition::Create(name);
    root.GetDefinitionList()->AddDefinition(definition);
    for (const double z : heights) Sketch(*definition).Face({{0, 0, z}, {2, 0, z}, {2, 2, z}, {0, 2, z}});
    CComponentInstance* instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation({1, 1, 0}));
    root.AddElement(instance);
    return instance;
  };
  CComponentInstance* block = definition_of(u"Block", {0, 2});
  CComponentInstance* sheet = definition_of(u"Sheet", {0});
  const auto square = [&](double low, double high, double z) {
    return sketch.Face({{low, low, z}, {high, low, z}, {high, high, z}, {low, high, z}});
  };
  CFace* above = square(2, 4, 5);      // over a corner of the block
  CFace* below = square(2, 4, -5);     // under it
  CFace* aside = square(5, 7, 5);      // over nothing of it
  CFace* through = square(2, 4, 1.5);  // cutting it, nearer the eye than its centre
  CFace* coplanar = square(2, 4, 0);   // in the sheet's plane
  struct Case {
    const char* name;
    CFace* face;
    CComponentInstance* instance;
    bool face_is_q;  ///< the face is the item sorted behind
    int order;       ///< -1: the item sorted in front lies behind the other
  };
  const std::vector<Case> cases = {
      {"in front and sorted behind", above, block, true, -1},
      {"in front and sorted in front", above, block, false, 1},
      {"behind and sorted behind", below, block, true, 1},
      {"behind and sorted in front", below, block, false, -1},
      {"in front of nothing of it", aside, block, true, 1},
      {"cutting it, sorted behind", through, block, true, -1},
      {"cutting it, sorted in front", through, block, false, 1},
      {"in the plane of a flat box", coplanar, sheet, true, 1},
  };
  for (const bool perspective : {false, true}) {
    camera.GetCamera().SetPerspective(perspective);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (perspective ? ", perspective" : ", parallel"));
      CSimpleNNSSort sorter(view, 2);
      sorter.AddFace(nullptr, c.instance);
      sorter.AddFace(c.face, nullptr);
      ASSERT_EQ(sorter.GetItems().size(), 2u);
      EXPECT_EQ(c.face_is_q ? sorter.ComparePair(1, 0) : sorter.ComparePair(0, 1), c.order);
    }
  }
}

TEST(TransparencyOutcodes, CodeEachAxisAndMatchAsTheBoxesLieTowardsTheEye) {
  using namespace transparency_outcodes;
  const CBoundingBox3d box({0, 1}, {0, 1}, {0, 1});
  EXPECT_EQ(Outcode({0.5, 0.5, 0.5}, box, 0), 0);
  EXPECT_EQ(Outcode({-1, 0.5, 2}, box, 0), 1 | (2 << 4));
  EXPECT_EQ(Outcode({0, 0.5, 0.5}, box, 0), 1);  // on a face counts as outside
  EXPECT_EQ(Mirror(1 | (2 << 2)), 2 | (1 << 2));
  EXPECT_TRUE(Match(0, 0));
  EXPECT_FALSE(Match(1, 2));
  EXPECT_TRUE(Match(1 | 4, 1));       // below in x and y matches below in x alone
  EXPECT_FALSE(Match(1 | 4, 2 | 4));  // but not above in x
  EXPECT_TRUE(Match(1 | 4, 1 | 4));
}

}  // namespace
