/*
 * Runs NPREdgeSettings against a recording view to check that BeginDraw sets up drawing in window
 * pixels and EndDraw undoes it. Attach must come first, since the settings draw through the view's
 * helper; BeginDraw then also sees to the textures of the current style's strokes. A repeated
 * BeginDraw or EndDraw has no effect, which the tests read from the helper's log of calls.
 */
#include "model/scenes/npr_edge_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/materials/dib.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/style.h"
#include "model/scenes/view_definition.h"
#include "quillo/imageutils/image_rep.h"
#include "tests/support/model/model_test.h"
#include "tests/support/recording_view.h"

namespace {

using quillo::NPREdgeSettings;

/// A recording view with a viewport and a current style.
class StrokeView : public recording::RecordingView {
 public:
  StrokeView() {
    definition.SetViewportAndFieldOfView(30, 400, 200);
    camera = &definition;
  }
  CBxmStyle* GetCurrentStyle() override { return style; }

  CViewDefinition definition;
  CBxmStyle* style = nullptr;
};

/// A style whose strokes have two lengths with two prototypes each.
EntityPtr<CBxmStyle> StyleWithStrokes() {
  EntityPtr<CBxmStyle> style(new CBxmStyle);
  auto* strokes = new quillo::NPREdge;
  std::vector<std::unique_ptr<CDib>> images;
  // Two lengths with two prototypes each call for four images, ordered length by length.
  for (int i = 0; i < 4; ++i) {
    auto image = std::make_unique<quillo::imageutils::ImageRep>();
    image->Create(16, 4, quillo::imageutils::PixelType::kRGBA);
    images.push_back(std::make_unique<CDib>());
    images.back()->SetImageRep(std::move(image));
  }
  strokes->SetLengths({32, 64});
  strokes->SetPrototypeCount(2);
  strokes->SetImages(std::move(images));
  style->GetStyle().SetItem(style_item::kStrokes, quillo::XmlVariant(strokes));
  return style;
}

class StrokeSettings : public ModelTest {
 protected:
  StrokeSettings() {
    // A state other than the 0 that BeginDraw sets, so that the test can see the former value
    // given back.
    view.helper.int_state.Reset(5);
    settings.Attach(view);
  }

  // Declared before the settings, so it is built first and outlives them.
  StrokeView view;
  NPREdgeSettings settings;
};

TEST_F(StrokeSettings, BeginningSwitchesToWindowPixelsOnceAndEndingGivesEverythingBack) {
  settings.BeginDraw();
  settings.BeginDraw();
  EXPECT_TRUE(settings.HasBegun());
  recording::RecordingDrawingHelper& helper = view.helper;
  EXPECT_TRUE(helper.texturing.Get());
  EXPECT_FALSE(helper.depth_test.Get());
  EXPECT_FALSE(helper.lighting);
  EXPECT_TRUE(helper.blend.Get());
  EXPECT_EQ(helper.int_state.Get(), 0);
  EXPECT_EQ(helper.blend_func.Get(), (std::array<int32_t, 4>{770, 771, 770, 1}));
  EXPECT_THAT(helper.log.Find("Ortho"), testing::SizeIs(1));
  // The viewport's pixels, the first row at the bottom.
  EXPECT_EQ(helper.log.Find("Ortho").front().arguments, "5889 0 400 0 200 -1 1");
  // Two pushes need two pops in EndDraw, or the caller's matrices stay replaced.
  EXPECT_EQ(helper.log.Count("PushMatrix"), 2u);

  settings.EndDraw();
  settings.EndDraw();
  EXPECT_FALSE(settings.HasBegun());
  EXPECT_EQ(helper.int_state.Get(), 5);
  EXPECT_EQ(helper.log.Count("PopMatrix"), 2u);
  EXPECT_TRUE(helper.lighting);
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(StrokeSettings, TheCurrentStylesStrokesGetTheirTexturesOnce) {
  const EntityPtr<CBxmStyle> style = StyleWithStrokes();
  view.style = style.get();
  settings.BeginDraw();
  ASSERT_NE(settings.GetStrokes(), nullptr);
  EXPECT_EQ(view.helper.log.Count("CreateTexture"), 4u);
  // Prototype 1 of the length nearest to 60.
  EXPECT_EQ(settings.GetStrokes()->SelectStrokeTexture(60, 3), 4);
  settings.EndDraw();
  settings.BeginDraw();
  EXPECT_EQ(view.helper.log.Count("CreateTexture"), 4u);
  settings.Detach();
  EXPECT_FALSE(settings.HasBegun());
  EXPECT_EQ(settings.GetView(), nullptr);
  // Two from EndDraw and two from Detach, which ends the drawing still open.
  EXPECT_EQ(view.helper.log.Count("PopMatrix"), 4u);
  // The strokes hold the textures, not the settings, so the test deletes them while the helper
  // still exists.
  style->GetStyle().GetNPREdge()->DeleteTextures(&view.helper);
}

TEST_F(StrokeSettings, NothingHappensWithoutAViewOrAHelper) {
  NPREdgeSettings detached;
  detached.BeginDraw();
  EXPECT_FALSE(detached.HasBegun());
  view.drawing_helper = nullptr;
  settings.BeginDraw();
  EXPECT_FALSE(settings.HasBegun());
  EXPECT_TRUE(view.helper.log.Calls().empty());
}

}  // namespace
