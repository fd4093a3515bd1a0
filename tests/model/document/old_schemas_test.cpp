/*
 * Builds byte streams of older model schemas by hand and loads them with the current reader.
 * OldStream writes the fields in file order, each under the gate of its schema, and takes the
 * nested records from a live model in their newest form. The class-version table in the stream
 * ties the two together: it names the newest version for the parts and the old schema for the
 * model class alone. The tests then check which values came from the stream, which kept their
 * setting and which fell back, and that no version map stays active after a load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/annotations/dimension_style.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/construction_point.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/document/options_manager.h"
#include "model/entity/attribute_container.h"
#include "model/materials/background_image.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/camera.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/watermark_manager.h"
#include "model/schemas/schema_file.h"
#include "model/schemas/schema_manager.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using OldSchemas = ModelTest;

/// The stream of a model of an older schema, its fields written one by one under the gates of that schema. The
/// records of the parts come from `parts`, in the newest form, which the stream's table names for their classes.
Bytes OldStream(int32_t schema, CBrixelonModel& parts) {
  // Makes the model that supplies the parts the current one while their records are written.
  const CurrentModelGuard current(&parts);
  return StoreToBytes([&](CArchive& archive) {
    const auto at_least = [schema](int32_t gate) { return schema >= gate; };
    archive << quillo_ustring(u"Brixelon Model");
    mfc::CVersionInfo().Serialize(archive);
    archive << utils::Guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}} << quillo_ustring()
            << int32_t{1394014830};
    mfc::CVersionMap table;
    for (const auto& [name, version] : mfc::GetVersionMap(mfc::kNewestSaveVersion).GetVersions()) {
      table.Add(name, version);
    }
    // The model's class is added after the copied entries, so that the table gives the schema
    // under test for it. The parts keep the newest versions, which match the form their own
    // Serialize writes below.
    table.Add(&CBrixelonModel::kClass, schema);
    archive.WriteObject(&table);
    archive << int32_t{1} << int32_t{1200};   // 7
    // The gates decide which fields exist at all, so a wrong one shifts every later read. Schema
    // 19, for example, writes 8, 20, 33, 34 and the flag of 35, but not 13 to 15, 36 or 37.
    if (at_least(18)) archive << int32_t{7};  // 8
    archive.WriteObject(nullptr);             // 9
    archive << true;                          // 10
    parts.GetBehavior()->Serialize(archive);  // 11
    archive << quillo_ustring(u"Old shed");   // 12
    // From schema 21 on the options come here as field 13, before that as field 28. The two
    // conditions exclude each other, so every stream holds the options exactly once.
    if (at_least(21)) {
      parts.GetOptionsManager()->Serialize(archive);       // 13
      archive.WriteObject(parts.GetAttributeContainer());  // 14
      archive.WriteObject(nullptr);                        // 15
    }
    archive.WriteObject(&parts.GetCamera());                            // 16
    parts.GetRenderingOptions()->Serialize(archive);                    // 17
    archive << int32_t{0};                                              // 18
    if (at_least(17)) archive << int32_t{1};                            // 20
    parts.GetRootComponent()->Serialize(archive);                       // 21
    parts.GetShadowInfo()->Serialize(archive);                          // 22
    parts.GetPageList()->Serialize(archive);                            // 23
    parts.GetAxes()->Serialize(archive);                                // 26
    for (int index = 0; index < 16; ++index) archive << int32_t{0};     // 27
    if (!at_least(21)) parts.GetOptionsManager()->Serialize(archive);   // 28
    parts.GetDimensionStyle()->Serialize(archive);                      // 29
    parts.GetTextStyle()->Serialize(archive);                           // 30
    parts.GetFontManager()->Serialize(archive);                         // 31
    // Of the schemas tried only 14 lacks the background image, which is why its case expects none
    // while the older 13 expects one.
    if (schema != 14) archive.WriteObject(parts.GetBackgroundImage());  // 32
    if (at_least(14)) parts.GetStyleManager()->Serialize(archive);      // 33
    if (at_least(16)) parts.GetWatermarkManager()->Serialize(archive);  // 34
    // Field 35 changed its type: nothing up to schema 18, a bool in 19, an int32 mode from 20 on.
    // Writing both or the wrong width would put the reader out of step.
    if (schema == 19) archive << false;                                 // 35, the flag
    if (at_least(20)) archive << int32_t{2};                            // 35, the mode
    if (at_least(22)) archive << false;                                 // 36
    if (schema == 23) {                                                 // 37, one old schema file
      archive << int32_t{1};
      CSchemaFile old_file;
      // An object of the class is written first so that the archive names the class. The values
      // after it are the old record, written by hand because the current class does not write that
      // form.
      archive.WriteObject(&old_file);  // its class; its record follows by hand
      archive << quillo_ustring(u"walls") << quillo_ustring(u"1") << int32_t{2} << uint8_t{5} << uint8_t{6}
              << int32_t{0} << int32_t{0} << false;
    }
  });
}

TEST_F(OldSchemas, AHandBuiltStreamOfEachOlderSchemaIsReadToItsLastByte) {
  CCamera camera;
  // The eye at (1, 2, 3) is looked for again after each load, as proof that the camera record was
  // read at its right place.
  camera.Set(CPoint3d(1, 2, 3), CPoint3d(1, 2, 0), CVector3d(0, 1, 0), 0.5, 50, /*perspective=*/true, 35, 10);
  model.SetCamera(camera);
  model.SetBackgroundImage(new CBackgroundImage);
  model.SetName(u"Shed");
  struct Case {
    int32_t schema;
    bool background_image;
    int32_t reserved_number;
    int32_t match_photo_mode;
    bool mipmapping;
    const char16_t* name;
  };
  // Each case stands at a change in the format. The reserved number is 0 for 13 and 14, below the
  // gate of 18, and 7 from 19 on, as written.
  for (const Case& c :
       {Case{13, true, 0, 0, false, u""}, Case{14, false, 0, 0, false, u""}, Case{19, true, 7, 2, false, u""},
        Case{21, true, 7, 2, true, u"Shed"}, Case{23, true, 7, 2, false, u"Shed"}}) {
    SCOPED_TRACE(c.schema);
    const Bytes bytes = OldStream(c.schema, model);
    const ModelPtr loaded = NewModel();
    // The new model gets values that differ from what some cases expect, so a missing field shows
    // its effect. Schemas 13 and 14 must bring the mode from 2 to 0. Schema 21 has no field 36 and
    // must leave mipmapping on, while 23 stores false and turns it off.
    loaded->SetDefaultMatchPhotoMode(2);
    loaded->SetMipmapping(true);
    bool read = false;
    // The zero is what the test's name promises: the load ends at the last byte. A field read too
    // many or too few would show here even if the values looked right.
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { read = loaded->Load(archive); }), 0u);
    ASSERT_TRUE(read);
    EXPECT_EQ(loaded->GetLoadStatus(), LoadStatus::kLoaded);
    EXPECT_EQ(loaded->GetBackgroundImage() != nullptr, c.background_image);
    if (c.background_image) {
      // The loaded model must hold the single use of the image; a higher count would mean that a
      // reference taken while reading was not given back.
      EXPECT_EQ(loaded->GetBackgroundImage()->GetUseCount(), 1);
    }
    EXPECT_EQ(loaded->GetReservedNumber(), c.reserved_number);
    EXPECT_EQ(loaded->GetDefaultMatchPhotoMode(), c.match_photo_mode);
    EXPECT_EQ(loaded->IsMipmapping(), c.mipmapping);
    EXPECT_EQ(loaded->GetName(), quillo_ustring(c.name));
    EXPECT_EQ(loaded->GetDescription(), u"Old shed");
    EXPECT_EQ(loaded->GetCamera().GetEye(), CPoint3d(1, 2, 3));
    EXPECT_EQ(loaded->GetSchemaManager()->GetSchemas().size(), 0u) << "an old schema file makes no schema";
    // The version map belongs to one load. Were it left active, the next archive would be read
    // with the versions of this file.
    EXPECT_EQ(mfc::GetActiveVersionMap(), nullptr);
  }
}

/// The oldest files, of schema 0, list the model's elements on their own, and a null among them is read past.
TEST_F(OldSchemas, TheElementsOfASchemaZeroFileComeIntoTheRootAndANullAmongThemIsSkipped) {
  // Both points live on the stack and are only written out, never added to the model, so they have
  // to outlive the lambda that stores them.
  CConstructionPoint first(CPoint3d(1, 0, 0));
  CConstructionPoint second(CPoint3d(0, 2, 0));
  // The lambda is called at once, which ends the guard on the current model before the loading
  // starts.
  const Bytes bytes = [&] {
    const CurrentModelGuard current(&model);
    return StoreToBytes([&](CArchive& archive) {
      archive << quillo_ustring(u"Velmora page");
      mfc::CVersionInfo(0, 1, 22).Serialize(archive);  // the first version with a class-version table
      archive << int32_t{1394014830};
      mfc::CVersionMap table;
      for (const auto& [name, version] : mfc::GetVersionMap(mfc::kNewestSaveVersion).GetVersions()) {
        table.Add(name, version);
      }
      table.Add(&CBrixelonModel::kClass, 0);
      archive.WriteObject(&table);
      model.GetCamera().StoreOldRecord(archive);
      archive << int32_t{0};  // no loose vertices
      // The count includes the null: three entries are announced and two elements must arrive.
      archive << int32_t{3};
      archive.WriteObject(&first);
      archive.WriteObject(nullptr);
      archive.WriteObject(&second);
    });
  }();
  const ModelPtr loaded = NewModel();
  bool read = false;
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { read = loaded->Load(archive); }), 0u);
  ASSERT_TRUE(read);
  EXPECT_EQ(loaded->GetLoadStatus(), LoadStatus::kLoaded);
  std::vector<CDrawingElement*> elements;
  loaded->GetRootComponent()->GetElements(elements);
  ASSERT_EQ(elements.size(), 2u);
  // The last element is the one written after the null, so its position (0, 2, 0) shows that
  // reading went on past the null and stayed in step.
  const auto* point = dynamic_cast<const CConstructionPoint*>(elements.back());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetPosition(), CPoint3d(0, 2, 0));
  EXPECT_EQ(mfc::GetActiveVersionMap(), nullptr);
}

}  // namespace
