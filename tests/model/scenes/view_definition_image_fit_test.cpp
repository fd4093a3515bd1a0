#include <gtest/gtest.h>

#include <cmath>

#include "model/scenes/view_definition.h"

namespace {

struct Fit {
  double image_aspect;
  bool perspective;
  int32_t width;
  int32_t height;
  /// The field of view or parallel height afterwards.
  double value;
};

class ViewportFit : public testing::TestWithParam<Fit> {};

TEST_P(ViewportFit, NarrowsTheViewportToThePictureAndKeepsItsWidthInView) {
  const Fit& fit = GetParam();
  CViewDefinition definition;
  definition.SetPerspective(fit.perspective);
  definition.SetViewportAndFieldOfView(30, 400, 200);
  definition.GetCamera().SetImageAspectRatio(fit.image_aspect);
  definition.Update();
  EXPECT_EQ(definition.FitViewportToImageAspect(), 30);
  EXPECT_EQ(definition.GetViewport().width, fit.width);
  EXPECT_EQ(definition.GetViewport().height, fit.height);
  const CCamera& camera = definition.GetCamera();
  EXPECT_NEAR(fit.perspective ? camera.GetFieldOfView() : camera.GetOrthoHeight(), fit.value, 1e-9);
}

const double kWiderFieldOfView = 2 * std::atan(2 * std::tan(15 * M_PI / 180)) * 180 / M_PI;

INSTANTIATE_TEST_SUITE_P(
    Pictures, ViewportFit,
    testing::Values(
        // A square picture narrows the width; what showed across stays in view, so the view grows taller.
        Fit{1.0, true, 200, 200, kWiderFieldOfView}, Fit{1.0, false, 200, 200, 60},
        // A wider picture lowers the height and keeps the view.
        Fit{4.0, true, 400, 100, 30}, Fit{4.0, false, 400, 100, 30},
        // No picture aspect, or the viewport's own: nothing changes.
        Fit{0.0, true, 400, 200, 30}, Fit{2.0, true, 400, 200, 30}));

}  // namespace
