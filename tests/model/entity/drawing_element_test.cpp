/*
 * Checks how a drawing element keeps its layer, material and display flags, how it stores and
 * loads them in each schema, and what a view makes of them when it draws. Tests that need a
 * current layer, a material manager or undo run inside a model; the others build elements on their
 * own. Small views defined here supply just the options and overrides that a test sets. Materials
 * count their uses, so elements must let go of a material before it is freed, which decides the
 * order of the last lines in some tests.
 */
#include "model/entity/drawing_element.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "model/components/component.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/rendering_options.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/notification_center.h"
#include "tests/model/entity/change_counter.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"

namespace {

using quillo::mfc::CVersionMap;
using quillo::mfc::ScopedSaveVersion;
using quillo::mfc::ScopedVersionMap;

class DrawingElement : public testing::Test {
  ScopedUndoRecording recording_{false};
};
using DrawingElementInModel = ModelTest;

CLayerManager& LayersOf(CBrixelonModel& model) { return *model.GetRootComponent()->GetLayerManager(); }

TEST_F(DrawingElementInModel, ANewElementCastsAndReceivesShadowsOnTheCurrentLayer) {
  EntityPtr<CDrawingElement> plain(new CDrawingElement);
  EXPECT_TRUE(plain->CastsShadows());
  EXPECT_TRUE(plain->ReceivesShadows());
  EXPECT_FALSE(plain->IsHiddenFlagSet() || plain->IsSoft() || plain->IsSmooth() || plain->IsLocked());
  EXPECT_FALSE(plain->IsSelected());
  EXPECT_EQ(plain->GetMaterial(), nullptr);
  // The default layer is held as no layer of its own: GetOwnLayer gives null, while GetLayer
  // resolves that to the manager's default layer.
  EXPECT_TRUE(plain->UsesDefaultLayer());
  EXPECT_EQ(plain->GetLayer(), LayersOf(model).GetDefaultLayer());

  CLayer* roof = LayersOf(model).AddLayer(u"Roof");
  // An element takes the current layer when it is constructed, so this has to come before the next
  // one is made.
  LayersOf(model).SetCurrentLayer(roof);
  EntityPtr<CDrawingElement> on_roof(new CDrawingElement);
  EXPECT_EQ(on_roof->GetOwnLayer(), roof);
}

TEST_F(DrawingElementInModel, SettersAnnounceOnlyAChange) {
  EntityPtr<CDrawingElement> element(new CDrawingElement);
  CLayer* roof = LayersOf(model).AddLayer(u"Roof");
  // Created after the element and the layer, so that only what the setters announce is counted.
  ChangeCounter changes;
  // None of these three is a change: shadows are already cast, and the default layer and null both
  // mean the state that the element is in.
  element->SetCastsShadows(true);
  element->SetLayer(LayersOf(model).GetDefaultLayer());
  element->SetLayer(nullptr);
  EXPECT_EQ(changes.count, 0);

  element->SetLayer(roof);
  element->SetHidden(true);
  EXPECT_EQ(changes.count, 2);
  // Leaving the roof is a real change and is counted, but what gets stored is null and not a
  // pointer to the default layer.
  element->SetLayer(LayersOf(model).GetDefaultLayer());
  EXPECT_EQ(element->GetOwnLayer(), nullptr);
  EXPECT_EQ(changes.count, 3);
}

TEST_F(DrawingElement, DefaultRecordInEachVersion) {
  EntityPtr<CDrawingElement> element(new CDrawingElement);
  const auto store = [&](int32_t version) {
    const ScopedSaveVersion save_version(version);
    return StoreToHex([&](CArchive& archive) { element->Serialize(archive); });
  };
  // In order: two bytes of entity part, a null material, hidden, the two shadow flags set to 1,
  // soft, smooth, locked and a null layer. Version 4000 uses schema 8, which has no lock, and is
  // one byte shorter. Version 3000 also lacks the entity part, which leaves nine bytes.
  EXPECT_EQ(store(16000), "00 00 00 00 00 01 01 00 00 00 00 00");
  EXPECT_EQ(store(5000), "00 00 00 00 00 01 01 00 00 00 00 00");
  EXPECT_EQ(store(4000), "00 00 00 00 00 01 01 00 00 00 00");
  EXPECT_EQ(store(3000), "00 00 00 01 01 00 00 00 00");
}

TEST_F(DrawingElement, RecordsOfEachSchemaLoad) {
  struct Case {
    int32_t schema;
    const char* fields;  // after the entity part
    // What the element must report after loading. Flags that a schema does not store take their
    // defaults, so schema 5 and below give casts as true, and the single byte for soft in schema 7
    // sets smooth too.
    bool hidden, casts, soft, smooth, locked;
  };
  // The material fields are a colour of 0, or a null reference.
  const Case cases[] = {
      {0, "00 00 00 00", false, true, false, false, false},
      {1, "00 00 00 00 01", true, true, false, false, false},
      {2, "01 01 00 00", true, true, false, false, false},
      {3, "00 00 00 00 01", true, true, false, false, false},
      {4, "00 00 00 00 01 00 00", true, true, false, false, false},
      {5, "00 00 01 00 00", true, true, false, false, false},
      {6, "00 00 00 00 00 00 00", false, false, false, false, false},
      {7, "00 00 00 01 01 01 00 00", false, true, true, true, false},
      {8, "00 00 00 01 01 01 00 00 00", false, true, true, false, false},
      {9, "00 00 01 01 01 00 01 01 00 00", true, true, false, true, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.schema);
    auto map = std::make_unique<CVersionMap>();
    // Starts from the full 16000 table so that the other classes keep their schemas; the Add after
    // the loop then replaces the one entry under test.
    for (const auto& [name, version] : mfc::GetVersionMap(16000).GetVersions()) map->Add(name, version);
    map->Add(&CDrawingElement::kClass, test.schema);
    const ScopedVersionMap active(std::move(map));

    EntityPtr<CLayerManager> layers(new CLayerManager);
    EntityPtr<CDrawingElement> element(new CDrawingElement);
    // The layer and the selection are set beforehand to show that loading clears them, even in the
    // early schemas whose records say nothing about a layer.
    element->SetLayer(layers->AddLayer(u"Roof"));
    element->SetSelected(true);
    const std::string hex = std::string("00 00 ") + test.fields;
    EXPECT_EQ(LoadFromHex(hex, [&](CArchive& archive) { element->Serialize(archive); }), 0u);
    EXPECT_EQ(element->IsHiddenFlagSet(), test.hidden);
    EXPECT_EQ(element->CastsShadows(), test.casts);
    EXPECT_EQ(element->IsSoft(), test.soft);
    EXPECT_EQ(element->IsSmooth(), test.smooth);
    EXPECT_EQ(element->IsLocked(), test.locked);
    EXPECT_FALSE(element->IsSelected());
    EXPECT_EQ(element->GetOwnLayer(), nullptr);
    EXPECT_EQ(element->GetMaterial(), nullptr);
  }
}

TEST_F(DrawingElement, CopiedDisplayPropertiesLeaveTheLockAndCloneTheAttributes) {
  EntityPtr<CDrawingElement> source(new CDrawingElement);
  source->SetHidden(true);
  source->SetSoftAndSmooth(true, true);
  source->SetLocked(true);
  source->SetOperandMark(5);
  auto* dictionary = new CAttributeNamed(u"Tags");
  source->AddAttribute(dictionary);

  EntityPtr<CDrawingElement> target(new CDrawingElement);
  // The lock stays behind and the operand mark comes along. The dictionary is cloned, not shared,
  // so later edits to one element's attributes do not reach the other.
  target->CopyDisplayProperties(*source);
  EXPECT_TRUE(target->IsHiddenFlagSet() && target->IsSoft() && target->IsSmooth());
  EXPECT_FALSE(target->IsLocked());
  EXPECT_EQ(target->GetOperandMark(), 5);
  ASSERT_NE(target->GetAttributeContainer(), nullptr);
  ASSERT_EQ(target->GetAttributeContainer()->GetCount(), 1);
  EXPECT_NE(target->GetAttributeContainer()->GetAt(0), dictionary);
}

TEST_F(DrawingElementInModel, SelectedElementsShowEvenWhenHidden) {
  EntityPtr<CDrawingElement> element(new CDrawingElement);
  element->SetHidden(true);
  EXPECT_FALSE(element->IsDisplayed(nullptr));
  // Selection overrides the element's own hidden flag, which stays set.
  element->SetSelected(true);
  EXPECT_TRUE(element->IsDisplayed(nullptr));

  EntityPtr<CDrawingElement> on_hidden_layer(new CDrawingElement);
  CLayer* roof = LayersOf(model).AddLayer(u"Roof");
  on_hidden_layer->SetLayer(roof);
  EXPECT_FALSE(on_hidden_layer->IsHidden(nullptr));
  // The element's own flag is still clear; hiding its layer is enough to hide it.
  roof->SetHiddenFlag(true);
  EXPECT_TRUE(on_hidden_layer->IsHidden(nullptr));
  EXPECT_TRUE(on_hidden_layer->IsLayerHidden(nullptr));
}

TEST_F(DrawingElementInModel, MaterialUsesFollowTheElement) {
  CMaterial* red = model.GetRootComponent()->GetMaterialManager()->GetOrCreateColorMaterial(CColor(255, 0, 0, 255));
  CMaterial* blue = model.GetRootComponent()->GetMaterialManager()->GetOrCreateColorMaterial(CColor(0, 0, 255, 255));
  // Uses are compared with a starting count, so the test does not depend on how many a new
  // material has.
  const int32_t red_uses = red->GetUseCount();
  auto* element = new CDrawingElement;
  element->SetMaterial(red);
  EXPECT_EQ(red->GetUseCount(), red_uses + 1);
  element->SetMaterialByColor(CColor(0, 0, 255, 255), /*record_change=*/true);
  EXPECT_EQ(element->GetMaterial(), blue);
  EXPECT_EQ(red->GetUseCount(), red_uses);
  // Taken after the element has moved to blue, so the expected count of one less is the use that
  // Erase gives back.
  const int32_t blue_uses = blue->GetUseCount();
  element->Erase();
  EXPECT_EQ(blue->GetUseCount(), blue_uses - 1);
}

TEST_F(DrawingElementInModel, AColourKeepsOnlyAPlainColourMaterialOfThatColour) {
  CMaterialManager& manager = *model.GetRootComponent()->GetMaterialManager();
  const CColor red(255, 0, 0, 255);
  CMaterial* plain = manager.GetOrCreateColorMaterial(red);
  EntityPtr<CDrawingElement> element(new CDrawingElement);
  element->SetMaterial(plain);
  element->SetMaterialByColor(red, /*record_change=*/true);
  EXPECT_EQ(element->GetMaterial(), plain);

  // A textured material whose image is missing paints in its colour alone, yet is no colour material.
  EntityPtr<CMaterial> imageless(new CMaterial);
  imageless->SetColor(red);
  imageless->SetMaterialType(MaterialType::kTexture);
  // Makes sure that the case is the intended one: the material looks like plain red, so only its
  // type can explain why it is replaced below.
  ASSERT_TRUE(imageless->UsesColorOnly());
  element->SetMaterial(imageless.get());
  element->SetMaterialByColor(red, /*record_change=*/true);
  EXPECT_EQ(element->GetMaterial(), plain);
  // The material is declared after the element and so is destroyed first; the element must drop it
  // before that happens.
  element->SetMaterial(nullptr);
}

TEST_F(DrawingElementInModel, AMaterialOutsideTheModelIsRepairedToNone) {
  EntityPtr<CMaterial> stray(new CMaterial);
  auto* element = new CDrawingElement;
  model.GetRootComponent()->AddElement(element);
  element->SetMaterial(stray.get());

  const CheckOutcome checked = CheckEntity(element);
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_THAT(checked.report, testing::HasSubstr("The material for CDrawingElement"));
  // The check only reports, so the element still has the stray material and the repair below has
  // something to do.
  EXPECT_EQ(element->GetMaterial(), stray.get());

  EXPECT_EQ(CheckEntity(element, CheckMode::kRepair).result, Validity::kValid);
  EXPECT_EQ(element->GetMaterial(), nullptr);
  // The element let go of its use: a material in use could be freed by nobody.
  EXPECT_EQ(stray->GetUseCount(), 0);
}

/// Counts what the paint listener hears of each element while it lives.
class HeardPaint {
 public:
  HeardPaint() {
    // There is one listener for the whole class, and this lambda captures nothing: it reaches the
    // counts because they are static. Two of these objects at once would share counts, and the
    // first to go would silence both.
    CDrawingElement::SetPaintListener([](CDrawingElement& element) { ++heard_[&element]; });
  }
  // A copy's destructor would remove the listener while the original still relied on it.
  HeardPaint(const HeardPaint&) = delete;
  HeardPaint& operator=(const HeardPaint&) = delete;
  ~HeardPaint() {
    CDrawingElement::SetPaintListener(nullptr);
    // The counts are keyed by address, and a later element may get an address used before, so
    // nothing is kept for the next test.
    heard_.clear();
  }

  /// Whether the listener heard of the element during the work.
  template <typename Work>
  bool Hears(const CDrawingElement& element, Work work) {
    const int before = heard_[&element];
    work();
    // Asks for more than before, not for exactly one more, so work that reports the same element
    // several times also passes.
    return heard_[&element] > before;
  }

 private:
  static inline std::map<const CDrawingElement*, int> heard_;
};

TEST_F(DrawingElementInModel, ThePaintListenerHearsEveryChangeOfAMarkedElementsPaintAndNoOther) {
  CComponent& root = *model.GetRootComponent();
  Sketch sketch(root);
  CFace* const face = sketch.Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  CFace* const unmarked = sketch.Face({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
  CLayer* const roof = LayersOf(model).AddLayer(u"Roof");
  CMaterial* const red = root.GetMaterialManager()->GetOrCreateColorMaterial(CColor(255, 0, 0, 255));
  // Only this face is marked; the second one goes through the same kind of change later and must
  // stay silent.
  face->WatchPaint(true);
  HeardPaint heard;

  EXPECT_TRUE(heard.Hears(*face, [&] { face->SetLayer(roof); }));
  EXPECT_TRUE(heard.Hears(*face, [&] { face->SetMaterial(red); }));
  EXPECT_TRUE(heard.Hears(*face, [&] { face->SetBackMaterial(red); }));
  EXPECT_TRUE(heard.Hears(*face, [&] { face->SetMaterialByColor(CColor(0, 0, 255, 255), /*record_change=*/true); }));
  // Undo and redo swap the element's fields with a copy of them, past every setter.
  StartOperation();
  // Both changes belong to one operation, so a single Undo brings back the roof layer and the red
  // back material together.
  face->SetLayer(nullptr);
  face->SetBackMaterial(nullptr);
  CommitOperation();
  EXPECT_TRUE(heard.Hears(*face, [&] { Undo(); }));
  EXPECT_EQ(face->GetOwnLayer(), roof);
  EXPECT_EQ(face->GetBackMaterial(), red);
  EXPECT_TRUE(heard.Hears(*face, [&] { Redo(); }));
  EXPECT_EQ(face->GetOwnLayer(), nullptr);

  EXPECT_FALSE(heard.Hears(*unmarked, [&] { unmarked->SetLayer(roof); }));
  face->WatchPaint(false);
  // After the redo the face has no layer of its own, so this is a real change, and the silence
  // comes from the mark having been removed.
  EXPECT_FALSE(heard.Hears(*face, [&] { face->SetLayer(roof); }));
}

/// A view with rendering options and nothing else.
class OptionsView : public ITavikView {
 public:
  // Points into the view itself, so a test can change options between calls and the next call sees
  // them.
  CRenderingOptions* GetRenderingOptions() override { return &options; }
  CRenderingOptions options;
};

TEST_F(DrawingElement, FacesGroupByLayerMaterialOrTheirOwn) {
  EntityPtr<CLayerManager> layers(new CLayerManager);
  // A manager made by hand does not come from a model, so the test creates the default layer
  // itself.
  layers->CreateDefaultLayer();
  CLayer* roof = layers->AddLayer(u"Roof");
  EntityPtr<CMaterial> front(new CMaterial);
  EntityPtr<CMaterial> back(new CMaterial);
  EntityPtr<CDrawingElement> face(new CDrawingElement);
  face->SetMaterial(front.get());
  face->SetLayer(roof);
  OptionsView view;

  view.options.SetDisplayColorByLayer(true);
  FaceDrawState state = FaceDrawState::Of(*face, back.get(), view);
  // Colouring by layer gives both sides the layer's material and ignores the face's own front and
  // the back passed in. With the option off, the two come through unchanged.
  EXPECT_EQ(state.front_material, roof->GetMaterial());
  EXPECT_EQ(state.back_material, roof->GetMaterial());
  EXPECT_FALSE(state.on_default_layer);
  EXPECT_TRUE(state.receives_shadows);

  view.options.SetDisplayColorByLayer(false);
  state = FaceDrawState::Of(*face, back.get(), view);
  EXPECT_EQ(state.front_material, front.get());
  EXPECT_EQ(state.back_material, back.get());
  view.options.SetFaceColorMode(1);
  // In this colour mode the state carries no front material although the face still has one, so
  // faces are no longer told apart by it.
  EXPECT_EQ(FaceDrawState::Of(*face, back.get(), view).front_material, nullptr);
  face->SetMaterial(nullptr);
}

/// A view that puts the default layer's elements on another layer and passes a material down its instance path.
class OverridingView : public OptionsView {
 public:
  CLayer* GetLayerOverride() override { return layer; }
  CMaterial* GetPushedMaterial() override { return pushed; }
  // While these are null the view overrides nothing, so a test can switch on one override at a
  // time.
  CLayer* layer = nullptr;
  CMaterial* pushed = nullptr;
};

TEST_F(DrawingElementInModel, TheViewsOptionsAndOverridesDecideVisibilityAndMaterial) {
  EntityPtr<CDrawingElement> element(new CDrawingElement);
  element->SetHidden(true);
  OverridingView view;
  EXPECT_TRUE(element->IsHidden(&view));
  view.options.SetDrawHidden(true);
  EXPECT_FALSE(element->IsHidden(&view));

  CLayer* roof = LayersOf(model).AddLayer(u"Roof");
  roof->SetHiddenFlag(true);
  view.layer = roof;
  // Drawing hidden elements is still switched on here, yet the element is hidden: the option lifts
  // the element's own flag, not the layer's. Without a view there is no override, so the next line
  // finds the layer visible.
  EXPECT_TRUE(element->IsHidden(&view));
  EXPECT_FALSE(element->IsLayerHidden(nullptr));

  EntityPtr<CMaterial> pushed(new CMaterial);
  view.pushed = pushed.get();
  EXPECT_EQ(element->GetEffectiveMaterial(view), pushed.get());
  view.options.SetDisplayColorByLayer(true);
  // Colour by layer wins over the pushed material, and the layer it asks is the one the view puts
  // in place of the default. Once that override is gone, the real default layer supplies the
  // material.
  EXPECT_EQ(element->GetEffectiveMaterial(view), roof->GetMaterial());
  view.layer = nullptr;
  EXPECT_EQ(element->GetEffectiveMaterial(view), LayersOf(model).GetDefaultLayer()->GetMaterial());
}

TEST_F(DrawingElement, TheDrawColourIsTheSelectionsTheMaterialsOrTheForeground) {
  EntityPtr<CDrawingElement> element(new CDrawingElement);
  EntityPtr<CMaterial> material(new CMaterial);
  OptionsView view;
  EXPECT_EQ(element->GetDrawColor(view), view.options.GetForegroundColor());
  element->SetMaterial(material.get());
  // A material whose colour is 0 counts as giving none, so the foreground still applies until a
  // colour is set.
  EXPECT_EQ(element->GetDrawColor(view), view.options.GetForegroundColor());  // the colour 0
  material->SetColor(CColor(1, 2, 3, 255));
  EXPECT_EQ(element->GetDrawColor(view), CColor(1, 2, 3, 255));
  element->SetSelected(true);
  EXPECT_EQ(element->GetDrawColor(view), view.options.GetHighlightColor());
  element->SetLocked(true);
  // The element is selected and locked at once, and the locked colour wins. The full order is
  // locked, selected, material, foreground.
  EXPECT_EQ(element->GetDrawColor(view), view.options.GetLockedColor());
  // The material goes before the element at the end of the scope, so its use is given up here.
  element->SetMaterial(nullptr);
}

TEST_F(DrawingElement, EdgesGroupByColourAndFlags) {
  EntityPtr<CDrawingElement> edge(new CDrawingElement);
  edge->SetHidden(true);
  OptionsView view;
  // Softness is handed in by the caller and not read from the edge, whose own soft flag is clear
  // here, yet the state comes out soft.
  const EdgeDrawState state = EdgeDrawState::Of(*edge, /*soft=*/true, view);
  EXPECT_EQ(state.color, edge->GetDrawColor(view));
  EXPECT_TRUE(state.hidden && state.on_default_layer && state.soft);
  EXPECT_EQ(EdgeDrawState().color, CColor());
  // A state made without an edge must not compare equal to one with flags set, or edges drawn
  // differently would fall into one group.
  EXPECT_FALSE(EdgeDrawState() == state);
}

}  // namespace
