// What the drawing-element setters accept of the elements that keep no material or layer of their own: component
// definitions, whose instances carry those, and drawing axes.

#include "brixelon/drawing_element.h"

#include <gtest/gtest.h>

#include <string>

#include "brixelon/brixelon.h"
#include "tests/bxapi/component_family_support.h"
#include "tests/bxapi/element_layers.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

using component_family::ExpectRefused;

/// A model whose root places a definition and holds a group, with a layer and a material of its own.
class ElementsWithoutLayers : public InitializedLibraryTest {
 protected:
  // The checks are EXPECT because GoogleTest's ASSERT macros return from the function, which a
  // constructor does not allow. A failure here is reported, but the test body still runs on
  // whatever handles were obtained.
  ElementsWithoutLayers() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    root_ = ValueOf<BXEntitiesHandle>(model_, BXModelGetEntities);
    EXPECT_EQ(BXComponentDefinitionCreate(&definition_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionSetName(definition_, "Door"), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddComponentDefinitions(model_, 1, &definition_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionCreateInstance(definition_, &instance_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddInstance(root_, instance_, nullptr), BX_RESULT_SUCCESS);
    BXGroupHandle group = nullptr;
    EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddGroup(root_, group), BX_RESULT_SUCCESS);
    // A group has a definition behind it, which the setters are to treat like a named one, so the
    // tests need its handle too. The group itself is reached no further and its handle stays
    // local.
    group_definition_ = ValueOf<BXComponentDefinitionHandle>(group, BXGroupGetDefinition);
    EXPECT_EQ(BXLayerCreate(&walls_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerSetName(walls_, "Walls"), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddLayers(model_, 1, &walls_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMaterialCreate(&brick_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMaterialSetName(brick_, "Brick"), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddMaterials(model_, 1, &brick_), BX_RESULT_SUCCESS);
    axes_ = ValueOf<BXAxesHandle>(model_, BXModelGetAxes);
  }
  // Only the model is released. The definition, instance, group, layer and material were added to
  // it above, so a test must not release them itself, while an object that a test creates and does
  // not add stays that test's to release.
  ~ElementsWithoutLayers() override { EXPECT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS); }

  BXModelHandle model_ = nullptr;
  // The handles below point into the model and are usable only until the destructor releases it.
  BXEntitiesHandle root_ = nullptr;
  BXComponentDefinitionHandle definition_ = nullptr;
  BXComponentInstanceHandle instance_ = nullptr;
  BXComponentDefinitionHandle group_definition_ = nullptr;
  BXLayerHandle walls_ = nullptr;
  BXMaterialHandle brick_ = nullptr;
  BXAxesHandle axes_ = nullptr;
};

// A load's check moves a definition's material and layer onto its instances, and axes are read without a layer: each
// is refused with nothing changed, a layer or material of the caller's joining nothing either.
TEST_F(ElementsWithoutLayers, ADefinitionTakesNoMaterialOrLayerAndAxesNoLayer) {
  // This layer and the material after it are never added to the model. They stand for objects that
  // a setter might take over on the way to refusing the call.
  BXLayerHandle callers_layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&callers_layer), BX_RESULT_SUCCESS);
  BXMaterialHandle callers_material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&callers_material), BX_RESULT_SUCCESS);
  const BXDrawingElementHandle definition = BXComponentDefinitionToDrawingElement(definition_);
  const BXDrawingElementHandle group_definition = BXComponentDefinitionToDrawingElement(group_definition_);
  const BXDrawingElementHandle axes = BXAxesToDrawingElement(axes_);
  BXDrawingElementHandle no_element = nullptr;
  // The counts are taken before the refused calls, so that a layer or material that joined the
  // model in spite of the refusal shows as a difference at the end.
  const uint32_t layers = ValueOf<uint32_t>(model_, BXModelGetNumLayers);
  const uint32_t materials = ValueOf<uint32_t>(model_, BXModelGetNumMaterials);
  // The rows differ in whose object is offered: brick_ and walls_ are in the model already, the
  // caller's are not. Both kinds must fail, so a refusal cannot depend on the object being
  // foreign. A null layer gives a different code, BX_RESULT_INVALID_OBJECT, from a layer that the
  // element may not take, BX_RESULT_FAILED.
  ExpectRefused({
      {"layer, no element before no layer", BX_RESULT_INVALID_OBJECT,
       [&] { return BXDrawingElementSetLayer(no_element, nullptr); }},
      {"layer, none", BX_RESULT_INVALID_OBJECT, [&] { return BXDrawingElementSetLayer(definition, nullptr); }},
      {"definition, the model's material", BX_RESULT_FAILED,
       [&] { return BXDrawingElementSetMaterial(definition, brick_); }},
      {"definition, the caller's material", BX_RESULT_FAILED,
       [&] { return BXDrawingElementSetMaterial(definition, callers_material); }},
      {"group's definition, a material", BX_RESULT_FAILED,
       [&] { return BXDrawingElementSetMaterial(group_definition, brick_); }},
      {"definition, the model's layer", BX_RESULT_FAILED, [&] { return BXDrawingElementSetLayer(definition, walls_); }},
      {"definition, the caller's layer", BX_RESULT_FAILED,
       [&] { return BXDrawingElementSetLayer(definition, callers_layer); }},
      {"group's definition, a layer", BX_RESULT_FAILED,
       [&] { return BXDrawingElementSetLayer(group_definition, walls_); }},
      {"axes, the model's layer", BX_RESULT_FAILED, [&] { return BXDrawingElementSetLayer(axes, walls_); }},
      {"axes, the caller's layer", BX_RESULT_FAILED, [&] { return BXDrawingElementSetLayer(axes, callers_layer); }},
  });
  // A caller's layer that bears the default layer's name would be numbered as it joined.
  ASSERT_EQ(BXLayerSetName(callers_layer, "Layer0"), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetLayer(axes, callers_layer), BX_RESULT_FAILED);
  EXPECT_EQ(BXDrawingElementSetLayer(definition, callers_layer), BX_RESULT_FAILED);

  // A refusal that came after the layer or material had joined would leave one more here than was
  // counted at the start.
  EXPECT_EQ(ValueOf<uint32_t>(model_, BXModelGetNumLayers), layers);
  EXPECT_EQ(ValueOf<uint32_t>(model_, BXModelGetNumMaterials), materials);
  // The setters must also leave the elements as they were: on the model's default layer, compared
  // by handle, and without a material.
  for (const BXDrawingElementHandle element : {definition, group_definition, axes}) {
    EXPECT_EQ(LayerOf(element), DefaultLayerOf(model_));
    EXPECT_EQ(MaterialNameOf(element), "(none)");
  }
  // The caller can still release both objects, which shows that no refused call passed them to the
  // model. It also keeps the test from leaking them.
  EXPECT_EQ(BXLayerRelease(&callers_layer), BX_RESULT_SUCCESS) << "still the caller's";
  EXPECT_EQ(BXMaterialRelease(&callers_material), BX_RESULT_SUCCESS) << "still the caller's";
}

// What is accepted comes back: the default layer and no material on the definition and the axes, and the material and
// layer that the instance carries for its definition.
TEST_F(ElementsWithoutLayers, TheDefaultLayerAndThePaintedInstanceComeBackFromEverySave) {
  const BXDrawingElementHandle definition = BXComponentDefinitionToDrawingElement(definition_);
  const BXDrawingElementHandle axes = BXAxesToDrawingElement(axes_);
  const BXDrawingElementHandle instance = BXComponentInstanceToDrawingElement(instance_);
  // The setter refuses a definition any other layer in the test above, but naming the default
  // layer, where it already lies, succeeds. The same holds for the axes below.
  ASSERT_EQ(BXDrawingElementSetLayer(definition, DefaultLayerOf(model_)), BX_RESULT_SUCCESS);
  // A null material means no material and is accepted, unlike a null layer, which is refused as an
  // invalid object.
  ASSERT_EQ(BXDrawingElementSetMaterial(definition, nullptr), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetLayer(axes, DefaultLayerOf(model_)), BX_RESULT_SUCCESS);
  // The instance takes the very brick_ and walls_ that its definition refuses.
  ASSERT_EQ(BXDrawingElementSetMaterial(instance, brick_), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetLayer(instance, walls_), BX_RESULT_SUCCESS);
  // The handles of model_ mean nothing in the model read back, so the callback looks up each
  // element afresh from the model it is given.
  ForEachVersionReadBack(model_, [&](const ScopedModel& saved) {
    const BXModelHandle read = saved.get();
    const auto definitions = CountedListOf<BXComponentDefinitionHandle>(read, BXModelGetNumComponentDefinitions,
                                                                        BXModelGetComponentDefinitions);
    // The group's definition is not counted among these: the model holds both, and one is
    // expected. The ASSERT also guards the index below, and leaves only this callback when it
    // fails, not the whole test.
    ASSERT_EQ(definitions.size(), 1u);
    const BXDrawingElementHandle read_definition = BXComponentDefinitionToDrawingElement(definitions[0]);
    // The layer is compared with the default layer of the model read back, since a handle from
    // model_ could never match.
    EXPECT_EQ(LayerOf(read_definition), DefaultLayerOf(read));
    EXPECT_EQ(MaterialNameOf(read_definition), "(none)");
    const BXDrawingElementHandle read_axes = BXAxesToDrawingElement(ValueOf<BXAxesHandle>(read, BXModelGetAxes));
    EXPECT_EQ(LayerOf(read_axes), DefaultLayerOf(read));
    const auto instances =
        ListOf<BXComponentInstanceHandle>(ValueOf<BXEntitiesHandle>(read, BXModelGetEntities), BXEntitiesGetInstances);
    // The root also holds the group, which is not listed as an instance, so the one entry is the
    // placed "Door".
    ASSERT_EQ(instances.size(), 1u);
    const BXDrawingElementHandle read_instance = BXComponentInstanceToDrawingElement(instances[0]);
    // Layer and material are compared by name because the model read back has objects of its own
    // for them.
    EXPECT_EQ(NameOf(LayerOf(read_instance)), "Walls");
    EXPECT_EQ(MaterialNameOf(read_instance), "Brick");
  });
}

}  // namespace
