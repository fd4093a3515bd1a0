/*
 * Saves models to a test folder and checks what the readers of a file's head give back, and which
 * images are shared once a whole model is loaded again. The head tests fill the fixture's model,
 * write it through Save and pass the path to ReadModelMetadata, ReadModelHead or ReadModelPreview.
 * Hand-built and shortened files show which fields a reader takes and where it stops. The sharing
 * tests give equal bytes to separate images, reload the model and compare image pointers.
 */
#include "model/document/model_head.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/document/brixelon_model.h"
#include "model/document/options_manager.h"
#include "model/entity/attribute_container.h"
#include "model/materials/background_image.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/materials/watermark.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/units_options.h"
#include "model/scenes/view_page.h"
#include "model/scenes/watermark_list.h"
#include "model/scenes/watermark_manager.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/guid.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

// Every call makes a new CDib, so two calls with the same bytes give different pointers, which the
// sharing tests rely on. The buffer belongs to the local vector, which frees it on return, so the
// image must not take ownership of it.
utils::RefPtr<CDib> ImageOfBytes(std::initializer_list<uint8_t> bytes) {
  const std::vector<uint8_t> stored(bytes);
  utils::RefPtr<CDib> image(new CDib);
  image->SetEncodedBytes(static_cast<uint32_t>(stored.size()), stored.data(), /*take_ownership=*/false);
  return image;
}

class ModelHead : public ModelTest {
 protected:
  // Sets the save version on each call, so a save at 6000 does not carry over to a later Save in
  // the same test. A failed save is recorded but the path is still returned. Saving under the same
  // name again reuses the same path.
  quillo_ustring Save(const char* name, int32_t version = mfc::kNewestSaveVersion) {
    quillo_ustring path((TestFolder() / name).string());
    mfc::SetSaveVersion(version);
    EXPECT_TRUE(model.SaveToFile(path));
    return path;
  }
};

TEST_F(ModelHead, TheMetadataNamesTheModelItsUnitsAndItsContributorsNewestFirst) {
  model.SetName(u"Barn");
  // The word null, here in mixed case, counts as no tags and is expected back as an empty string.
  model.SetTags(u"nUlL");
  model.SetDescription(u"Red");
  model.GetUnitsOptions()->SetLengthUnit(2);
  ASSERT_TRUE(model.AddContributor(u"ann", u"Ann"));
  ASSERT_TRUE(model.AddContributor(u"bo", u"Bo"));
  const std::unique_ptr<ModelMetadata> metadata = ReadModelMetadata(Save("barn.bxm"));
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->name, u"Barn");
  EXPECT_EQ(metadata->tags, u"");
  EXPECT_EQ(metadata->description, u"Red");
  EXPECT_EQ(metadata->units, u"Millimeters");
  // Ann was added first, so Bo leads. The names are joined by a space, a closing brace, a comma
  // and a space, exactly as written here.
  EXPECT_EQ(metadata->contributors, u"Bo }, Ann");
  EXPECT_FALSE(metadata->is_dynamic);
  EXPECT_EQ(metadata->preview, nullptr);

  utils::RefPtr<CDib> thumbnail;
  ModelHeadTexts texts;
  // A model without a thumbnail still gives kRead here, with the image left null, whereas
  // ReadModelPreview rejects a file whose image has no data.
  EXPECT_EQ(ReadModelHead(Save("barn.bxm"), thumbnail, texts), PreviewReadResult::kRead);
  // The two readers word the same unit differently: length unit 2 is singular here and plural in
  // the metadata.
  EXPECT_EQ(texts.units, u"Millimeter");
  EXPECT_EQ(texts.name, u"Barn");
  EXPECT_EQ(thumbnail, nullptr);

  // A unit the metadata has no text for gives an empty string, and the rest of the metadata is
  // still returned.
  model.GetUnitsOptions()->SetLengthUnit(5);
  EXPECT_EQ(ReadModelMetadata(Save("barn.bxm"))->units, u"");
}

TEST_F(ModelHead, AnOlderFileGivesOnlyWhatItsHeadHolds) {
  model.SetName(u"Barn");
  model.SetDescription(u"Red");
  const quillo_ustring path = Save("old.bxm", 6000);
  const std::unique_ptr<ModelMetadata> metadata = ReadModelMetadata(path);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->description, u"Red");
  EXPECT_EQ(metadata->name, u"");
  EXPECT_EQ(metadata->units, u"");
  utils::RefPtr<CDib> thumbnail;
  ModelHeadTexts texts;
  // The same file that ReadModelMetadata accepts with empty fields is turned down here as a whole.
  EXPECT_EQ(ReadModelHead(path, thumbnail, texts), PreviewReadResult::kRejected);

  const ModelPtr loaded = NewModel();
  ASSERT_TRUE(loaded->LoadFromFile(path));
  EXPECT_EQ(loaded->GetDescription(), u"Red");
  EXPECT_EQ(loaded->GetName(), u"") << "the description alone makes the properties";
}

TEST_F(ModelHead, TheAttributesReplaceTheDescriptionOfTheHeadOnlyWhenTheFileHoldsThem) {
  // The head of a newest file up to its thumbnail, with the description Red and the given attribute container.
  const auto read_description = [](const CAttributeContainer* attributes) {
    // The archive is a plain run of values without field names, so these writes must keep the
    // order and types that the reader expects. Leaving one out would shift everything after it.
    const Bytes head = StoreToBytes([&](CArchive& archive) {
      archive << quillo_ustring(kModelFileHeader);
      mfc::CVersionInfo().Serialize(archive);
      archive << utils::Guid() << quillo_ustring();
      archive.WriteInt(0);
      mfc::WriteVersionMap(archive);
      for (int field = 0; field < 3; ++field) archive.WriteInt(0);
      archive.WriteObject(nullptr);
      archive << false;
      CComponentBehavior().Serialize(archive);
      archive << quillo_ustring(u"Red");
      COptionsManager::CreateForModel()->Serialize(archive);
      archive.WriteObject(attributes);
      archive.WriteObject(nullptr);
    });
    WriteTestFile(TestFolder() / "head.bxm", std::string(head.begin(), head.end()));
    const std::unique_ptr<ModelMetadata> metadata =
        ReadModelMetadata(quillo_ustring((TestFolder() / "head.bxm").string()));
    // The fallback text keeps a failed read apart from an empty description, so the empty result
    // expected below can only come from a successful read.
    return metadata ? metadata->description : quillo_ustring(u"not read");
  };
  EXPECT_EQ(read_description(nullptr), u"Red");
  // This container exists but has no properties. Its empty description still replaces Red, while a
  // null container leaves Red in place.
  const EntityPtr<CAttributeContainer> without_properties(new CAttributeContainer);
  EXPECT_EQ(read_description(without_properties.get()), u"");
}

TEST_F(ModelHead, ThePreviewReaderGivesTheImageOnlyWithItsData) {
  model.SetDescription(u"With a picture");
  model.SetPreviewImage(ImageOfBytes({1, 2, 3}));
  utils::RefPtr<CDib> image;
  quillo_ustring description;
  EXPECT_EQ(ReadModelPreview(Save("picture.bxm"), image, description), PreviewReadResult::kRead);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetEncodedLength(), 3u);
  EXPECT_EQ(description, u"With a picture");

  // The image variable still holds the picture from the first read, so finding it null afterwards
  // shows that a rejected read clears it.
  model.SetPreviewImage(utils::RefPtr<CDib>(new CDib));
  EXPECT_EQ(ReadModelPreview(Save("empty.bxm"), image, description), PreviewReadResult::kRejected);
  EXPECT_EQ(image, nullptr);

  WriteTestFile(TestFolder() / "other.bxm", "not a model");
  const quillo_ustring other((TestFolder() / "other.bxm").string());
  EXPECT_EQ(ReadModelPreview(other, image, description), PreviewReadResult::kRejected);
  EXPECT_EQ(ReadModelMetadata(other), nullptr);
  // A missing file is told apart from one that opens but is no model: kNotOpened against
  // kRejected.
  EXPECT_EQ(ReadModelPreview(quillo_ustring((TestFolder() / "missing.bxm").string()), image, description),
            PreviewReadResult::kNotOpened);
}

TEST_F(ModelHead, EachHeadReaderReadsOnlyTheFieldsItGives) {
  model.SetDescription(u"Cut here");
  model.SetPreviewImage(ImageOfBytes({1, 2, 3}));
  const std::string bytes = ReadTestFile(Save("whole.bxm").ToUTF8());
  const std::u16string text = u"Cut here";
  // The search needs the text as it lies in the file, two bytes for each UTF-16 unit, so the 8
  // characters of "Cut here" become 16 bytes.
  const std::string stored(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  const size_t at = bytes.find(stored);
  ASSERT_NE(at, std::string::npos);
  // The file now ends with the last byte of the description. The preview reader can succeed only
  // if the image comes before that point and it reads nothing after it.
  WriteTestFile(TestFolder() / "cut.bxm", bytes.substr(0, at + stored.size()));
  const quillo_ustring cut((TestFolder() / "cut.bxm").string());
  utils::RefPtr<CDib> image;
  quillo_ustring description;
  EXPECT_EQ(ReadModelPreview(cut, image, description), PreviewReadResult::kRead);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(description, u"Cut here");
  // The head reader goes on to the options, which the file has lost.
  ModelHeadTexts texts;
  EXPECT_EQ(ReadModelHead(cut, image, texts), PreviewReadResult::kFailed);

  // But it reads nothing past the table of a file older than the model's attributes, and so rejects it.
  const std::string old_bytes = ReadTestFile(Save("old.bxm", 6000).ToUTF8());
  const size_t old_at = old_bytes.find(stored);
  ASSERT_NE(old_at, std::string::npos);
  // Two bytes keep just the letter C of the description. A reader that tried to read the text
  // would run out of data, so kRejected rather than kFailed shows that it stopped earlier.
  WriteTestFile(TestFolder() / "old_cut.bxm", old_bytes.substr(0, old_at + 2));
  EXPECT_EQ(ReadModelHead(quillo_ustring((TestFolder() / "old_cut.bxm").string()), image, texts),
            PreviewReadResult::kRejected);
}

TEST_F(ModelHead, MaterialsWithEqualImagesShareOneAfterAReload) {
  CMaterialManager& materials = *model.GetMaterialManager();
  for (const char16_t* name : {u"First", u"Second"}) {
    auto* material = new CMaterial;
    material->SetName(name);
    // The temporary RefPtr ends with this statement, so the texture has to hold its own reference
    // by then.
    material->SetTexture(new CTexture(u"brick.png", ImageOfBytes({7, 7, 7, 7}).get(), 10, 10));
    materials.AddMaterial(material);
  }
  // The images start out separate, so a shared pointer after the reload must come from saving and
  // loading.
  ASSERT_NE(materials.GetMaterialAt(0)->GetTextureDib(), materials.GetMaterialAt(1)->GetTextureDib());
  const ModelPtr reloaded = SaveAndReload(model);
  const CMaterialManager& reloaded_materials = *reloaded->GetMaterialManager();
  // Two null pointers would also compare equal, so the image must be shown to exist first.
  ASSERT_NE(reloaded_materials.GetMaterialAt(0)->GetTextureDib(), nullptr);
  EXPECT_EQ(reloaded_materials.GetMaterialAt(0)->GetTextureDib(), reloaded_materials.GetMaterialAt(1)->GetTextureDib());
}

TEST_F(ModelHead, ThePhotosOfTheModelAndItsScenesShareEqualImagesToo) {
  auto* model_photo = new CBackgroundImage;
  model_photo->SetDib(ImageOfBytes({5, 5, 5}).get());
  model.SetBackgroundImage(model_photo);
  auto* scene_photo = new CBackgroundImage;
  scene_photo->SetDib(ImageOfBytes({5, 5, 5}).get());
  auto* scene = new CViewPage(u"Photo", u"", 0);
  model.GetPageList()->InsertPage(scene);
  scene->SetBackgroundImage(scene_photo);
  const ModelPtr reloaded = SaveAndReload(model);
  const CBackgroundImage* reloaded_model_photo = reloaded->GetBackgroundImage();
  const auto* reloaded_scene = DynamicDownCast<CViewPage>(reloaded->GetPageList()->GetPage(0));
  ASSERT_NE(reloaded_model_photo, nullptr);
  ASSERT_NE(reloaded_scene, nullptr);
  ASSERT_NE(reloaded_scene->GetBackgroundImage(), nullptr);
  ASSERT_NE(reloaded_model_photo->GetDib(), nullptr);
  // Sharing reaches across owners: one photo belongs to the model, the other to a scene.
  EXPECT_EQ(reloaded_model_photo->GetDib(), reloaded_scene->GetBackgroundImage()->GetDib());
}

TEST_F(ModelHead, AStylesWatermarkSharesAnEqualImageAfterAReload) {
  const auto watermark_of = [](const char* name) {
    auto* watermark = new CWatermark(name);
    watermark->SetDib(ImageOfBytes({9, 9, 9}).get());
    return watermark;
  };
  // The first entry that is no separator.
  const auto first_of = [](const std::vector<CWatermark*>& watermarks) -> const CWatermark* {
    // A null entry in the list is a separator and is skipped.
    for (const CWatermark* watermark : watermarks) {
      if (watermark) return watermark;
    }
    return nullptr;
  };
  model.GetWatermarkManager()->Add(watermark_of("Paper"));
  auto* style = new CBxmStyle;
  style->SetName("Sketchy");
  style->GetStyle().SetItem(style_item::kWatermarks, quillo::XmlVariant(new CWatermarkList({watermark_of("Copy")})));
  model.GetStyleManager()->AddStyle(style);
  const ModelPtr reloaded = SaveAndReload(model);
  const CWatermark* paper = first_of(reloaded->GetWatermarkManager()->GetWatermarks());
  ASSERT_NE(paper, nullptr);
  ASSERT_NE(paper->GetDib(), nullptr);
  const CWatermark* copy = nullptr;
  // The style is looked up by name, as the reloaded manager may hold others. If it or its list is
  // absent, copy stays null and the assertion below stops the test.
  for (const CBxmStyle* read : reloaded->GetStyleManager()->GetStyles()) {
    const CWatermarkList* list = read->GetStyle().GetWatermarkList();
    if (read->GetName() == u"Sketchy" && list) copy = first_of(list->GetWatermarks());
  }
  ASSERT_NE(copy, nullptr);
  // The two watermarks remain separate objects, and only the image behind them is shared.
  EXPECT_NE(copy, paper);
  EXPECT_EQ(copy->GetDib(), paper->GetDib());
}

}  // namespace
