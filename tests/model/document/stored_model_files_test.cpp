#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/attribute.h"
#include "model/entity/attribute_container.h"
#include "model/entity/relationship_map.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/scenes/watermark_manager.h"
#include "model/topology/edge.h"
#include "tests/support/model/model_test.h"

// Damaged model files kept among the inputs that the hardening tests replay: what the reader makes of them, beyond
// loading and freeing them soundly.

namespace {

std::string ReadStoredModelFile(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(BRIXELON_FUZZ_REGRESSIONS) / "model_file" / name;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using StoredModelFile = ModelTest;

// The current layer field holds a layer that the list does not, whose material's texture names the attribute container
// of a listed material's texture. The stray gives way to the listed layer and is freed with the container that its
// texture made for the shared dictionary, which is then held by the listed texture alone.
TEST_F(StoredModelFile, AStrayCurrentLayerLetsGoOfTheDictionaryThatItsTextureShares) {
  const ModelPtr loaded = LoadFromBytes(
      ReadStoredModelFile("texture_of_a_stray_current_layer_that_shares_a_listed_textures_attributes.bxm"));
  ASSERT_TRUE(loaded);
  const CLayerManager& layers = *loaded->GetLayerManager();
  ASSERT_EQ(layers.GetCount(), 1);
  EXPECT_EQ(layers.GetCurrentLayer(), layers.GetAt(0));
  const CMaterial* brick = loaded->GetMaterialManager()->FindByName(u"Brick");
  ASSERT_NE(brick, nullptr);
  ASSERT_NE(brick->GetTexture(), nullptr);
  const CAttributeContainer* attributes = brick->GetTexture()->GetAttributeContainer();
  ASSERT_NE(attributes, nullptr);
  ASSERT_EQ(attributes->GetCount(), 1);
  EXPECT_EQ(attributes->GetAt(0)->GetRefCount(), 1);
}

// A file of the watermarks' older record, whose former list alone holds a watermark that shares a listed material's
// dictionary. Nothing else holds that watermark, which goes with the container that it made for the dictionary.
TEST_F(StoredModelFile, AFormerWatermarkLetsGoOfTheDictionaryThatItShares) {
  const ModelPtr loaded = LoadFromBytes(ReadStoredModelFile("former_watermark_that_shares_a_materials_attributes.bxm"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetWatermarkManager()->GetCount(), 0);
  const CMaterial* brick = loaded->GetMaterialManager()->FindByName(u"Brick");
  ASSERT_NE(brick, nullptr);
  const CAttributeContainer* attributes = brick->GetAttributeContainer();
  ASSERT_NE(attributes, nullptr);
  ASSERT_EQ(attributes->GetCount(), 1);
  EXPECT_EQ(attributes->GetAt(0)->GetRefCount(), 1);
}

// Neither material is listed by the manager. The edge's own joins the materials under a name of its own beside the
// listed one of the same name; the one of a stray edge that only a relationship names goes with that edge.
TEST_F(StoredModelFile, AMaterialThatNoManagerListsJoinsTheMaterialsWhenUsedAndGoesOtherwise) {
  const ModelPtr loaded =
      LoadFromBytes(ReadStoredModelFile("material_that_only_an_edge_names_and_one_that_only_a_stray_edge_names.bxm"));
  ASSERT_TRUE(loaded);
  const CMaterialManager& materials = *loaded->GetMaterialManager();
  EXPECT_EQ(materials.GetCount(), 2);
  EXPECT_EQ(materials.FindByName(u"Ghost"), nullptr);
  EXPECT_EQ(loaded->GetRootComponent()->GetRelationshipMap()->GetCount(), 0);
  ASSERT_EQ(loaded->GetRootComponent()->GetCount(), 1);
  const auto* edge = DynamicDownCast<CEdge>(loaded->GetRootComponent()->GetAt(0));
  ASSERT_NE(edge, nullptr);
  const CMaterial* own = edge->GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetName(), u"Brick1");
  EXPECT_EQ(own->GetColor(), CColor(0, 200, 0, 255));
  EXPECT_EQ(own->GetParent(), &materials);
  EXPECT_EQ(own->GetUseCount(), 1);
}

}  // namespace
