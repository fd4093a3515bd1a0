/*
 * Checks how a model is written to and read from its file, byte by byte where the layout matters
 * and by reloading where the contents matter. Round trips mostly run in memory and often repeat
 * for the supported save versions, while a second fixture works on disk for paths, GUIDs and
 * failed saves. LoadInto exposes both the result and the status of a load, which damaged streams
 * need. Several tests also guard state shared by the whole process: the current model, the save
 * version, the active class-version table, the path being serialized and the id counter, which
 * must be right again after a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/annotations/bx_font.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_geometry.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/document/thumbnail.h"
#include "model/entity/attribute.h"
#include "model/entity/attribute_named.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/entity/undo_log.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/background_image.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/camera.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/view_page.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_file.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_zip_file.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve_repair_list.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/polyline3d.h"
#include "model/topology/vertex.h"
#include "platform/clock.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/mem_file.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/scoped_value.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"

namespace {

/// The length of the header text's record: its length prefix and the 14 UTF-16 units of "Brixelon Model".
constexpr size_t kHeaderSize = 4 + 2 * 14;

std::string AsText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

Bytes AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

/// A model whose load leaves the current model as it was: the tests look at the load alone.
struct LoadOutcome {
  // What Load returned. True does not mean that a model was read: a foreign header or a file that
  // is too new also gives true and is told by the status alone.
  bool read;
  LoadStatus status;
};

LoadOutcome LoadInto(CBrixelonModel& model, const std::string& bytes) {
  // The memory file wants a writable buffer, so it gets a copy, which must outlive the archive.
  std::string copy = bytes;
  mfc::CMemFile file(reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(copy.size()));
  CArchive archive(&file, CArchive::kLoad);
  const bool read = model.Load(archive);
  return {read, model.GetLoadStatus()};
}

/// An attribute that cannot be written, so that a save fails in the middle.
class UnwritableAttribute : public CAttribute {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
};

// Registered as transient, unlike the persistent class below, whose records get as far as their
// own Load and Store.
constinit const CRuntimeClass UnwritableAttribute::kClass =
    CRuntimeClass::Transient<UnwritableAttribute, CAttribute>("CUnwritableAttribute");

/// An attribute whose record throws a standard exception, on the way in or on the way out.
class ThrowingAttribute : public CAttribute {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
  // Off by default, so that a proper record can be saved first and then fail on load. The flag is
  // shared by all instances and has to be put back after use.
  static inline bool throw_on_store = false;

 protected:
  void Load(CArchive& /*archive*/) override { throw std::runtime_error("unreadable"); }
  void Store(CArchive& archive) const override {
    if (throw_on_store) throw std::runtime_error("unwritable");
    CAttribute::Store(archive);
  }
};

constinit const CRuntimeClass ThrowingAttribute::kClass =
    CRuntimeClass::Persistent<ThrowingAttribute, CAttribute>("CThrowingProbe", ClassSchemas::Always(0));

using ModelFile = ModelTest;

TEST_F(ModelFile, AStandardExceptionInARecordRestoresTheModelThePathTheVersionAndTheTable) {
  model.AddAttribute(new ThrowingAttribute);
  const std::string saved = SaveToBytes(model);
  const ModelPtr fresh = NewModel();
  // The load catches the exception and reports false, whereas the save further down lets it
  // through to the caller.
  EXPECT_FALSE(LoadInto(*fresh, saved).read);
  EXPECT_EQ(GetCurrentModel(), &model);
  EXPECT_EQ(mfc::GetActiveVersionMap(), nullptr);
  EXPECT_EQ(GetPathBeingSerialized(), u"");

  ThrowingAttribute::throw_on_store = true;
  // Resets the flag however the test ends, as later tests in the same process share it.
  const utils::ScopeExit writable([] { ThrowingAttribute::throw_on_store = false; });
  // An older version is chosen so that the return to the newest one can be seen below.
  mfc::SetSaveVersion(7000);
  // The failed load left this model usable, so it can serve for the failing save.
  fresh->AddAttribute(new ThrowingAttribute);
  EXPECT_ANY_THROW(StoreToBytes([&](CArchive& archive) { fresh->Serialize(archive); }));
  EXPECT_EQ(GetCurrentModel(), &model);
  EXPECT_EQ(GetPathBeingSerialized(), u"");
  EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);
}

TEST_F(ModelFile, StartsWithTheHeaderTextAndTheVersionRecord) {
  const std::string hex = ToHex(AsBytes(SaveToBytes(model)));
  // A text record starts with the mark FF FE FF and a length byte, here 0E for 14 units, followed
  // by UTF-16 with the low byte first.
  const std::string header =
      "FF FE FF 0E 42 00 72 00 69 00 78 00 65 00 6C 00 6F 00 6E 00 20 00 4D 00 6F 00 64 00 65 00 6C 00";
  // The version is a text as well: "{16.1.2105}" has 11 units, hence the length byte 0B.
  const std::string version = "FF FE FF 0B 7B 00 31 00 36 00 2E 00 31 00 2E 00 32 00 31 00 30 00 35 00 7D 00";
  // The extra 1 is the blank between the two parts of the hex dump.
  EXPECT_EQ(hex.substr(0, header.size() + 1 + version.size()), header + " " + version);
}

TEST_F(ModelFile, TheHeadHoldsTheGuidAndTheFieldsAfterTheTableAsGiven) {
  // Distinct bytes show the order of storage: the first three fields are written low byte first,
  // the last eight bytes as they stand.
  model.SetGuid(utils::Guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}});
  const std::string hex = ToHex(AsBytes(SaveToBytes(model)));
  const std::string version = "7B 00 31 00 36 00 2E 00 31 00 2E 00 32 00 31 00 30 00 35 00 7D 00";
  const size_t after_version = hex.find(version) + version.size() + 1;
  // The GUID, then the empty spare text.
  EXPECT_EQ(hex.substr(after_version, 20 * 3 - 1), "04 03 02 01 06 05 08 07 09 0A 0B 0C 0D 0E 0F 10 FF FE FF 00");
  // The table ends with its end mark and a 0; then come the two numbers, the reserved number, a null preview and the
  // preview flag.
  std::string end_mark;
  for (const char letter : std::string("End-Of-Version-Map"))
    end_mark += ToHex(Bytes{static_cast<uint8_t>(letter), 0}) + " ";
  // Skips the 4-byte zero that follows the end mark; a byte is three characters wide in the dump.
  const size_t after_table = hex.find(end_mark) + end_mark.size() + size_t{4} * 3;
  // Fifteen bytes: three 4-byte numbers, two bytes for the null object and one for the flag.
  EXPECT_EQ(hex.substr(after_table, 15 * 3 - 1), "01 00 00 00 B0 04 00 00 00 00 00 00 00 00 01");
}

TEST_F(ModelFile, TheTableOfEachVersionGivesTheModelItsSchema) {
  // Runs parallel to the list of save versions, newest first, so a new version needs a new entry
  // at the same place.
  const std::array<int32_t, 10> expected = {25, 24, 24, 22, 22, 22, 18, 12, 12, 10};
  for (size_t index = 0; index < mfc::kSaveVersions.size(); ++index) {
    const int32_t version = mfc::kSaveVersions[index];
    const Bytes bytes = AsBytes(SaveToBytes(model, version));
    // No schema is negative, so the value shows if the table was not reached.
    int32_t schema = -1;
    LoadFromBytes(bytes, [&](CArchive& archive) {
      // The fields before the table carry no marks to skip by, so they must be read one by one in
      // the order of writing.
      archive.ReadString();
      archive.ReadString();  // the version record
      utils::Guid guid;
      archive >> guid;
      archive.ReadString();
      archive.ReadInt();
      schema = mfc::ReadVersionMap(archive)->GetVersion(&CBrixelonModel::kClass);
    });
    EXPECT_EQ(schema, expected[index]) << version;
  }
}

TEST_F(ModelFile, EachVersionKeepsWhatItCanHold) {
  model.SetDescription(u"A shed");
  model.SetName(u"Shed");
  model.SetMipmapping(true);
  model.SetDefaultMatchPhotoMode(2);
  // The name, the mipmapping and the photo mode come back only from version 7000 on; older files
  // give their defaults, while the description and the GUID survive everywhere.
  for (const int32_t version : mfc::kSaveVersions) {
    const ModelPtr reloaded = SaveAndReload(model, version);
    const bool current = version >= 7000;
    EXPECT_EQ(reloaded->GetVersion().GetMajor(), version / 1000);
    EXPECT_EQ(reloaded->GetDescription(), u"A shed") << version;
    EXPECT_EQ(reloaded->GetName(), current ? u"Shed" : u"") << version;
    EXPECT_EQ(reloaded->IsMipmapping(), current) << version;
    EXPECT_EQ(reloaded->GetDefaultMatchPhotoMode(), current ? 2 : 0) << version;
    EXPECT_EQ(reloaded->GetGuid(), model.GetGuid()) << version;
    // The version is set for one save only and must be the newest again before the next round.
    EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);
  }
}

TEST_F(ModelFile, TheViewTheDisplayAndTheShadowsComeBackFromEveryVersion) {
  CCamera camera;
  // The eye is straight above the target, so the direction expected after the reload is (0, 0,
  // -1).
  camera.Set(CPoint3d(1, 2, 3), CPoint3d(1, 2, 0), CVector3d(0, 1, 0), 0.5, 50, /*perspective=*/true, 35, 10);
  model.SetCamera(camera);
  model.GetRenderingOptions()->SetDisplayFog(true);
  model.GetShadowInfo()->SetDisplayShadows(true);
  for (const int32_t version : mfc::kSaveVersions) {
    const ModelPtr reloaded = SaveAndReload(model, version);
    EXPECT_EQ(reloaded->GetCamera().GetEye(), CPoint3d(1, 2, 3)) << version;
    EXPECT_EQ(reloaded->GetCamera().GetDirection(), CUnitVector3d(0, 0, -1)) << version;
    EXPECT_DOUBLE_EQ(reloaded->GetCamera().GetFieldOfView(), 35) << version;
    // Fog came with version 6000.
    EXPECT_EQ(reloaded->GetRenderingOptions()->GetDisplayFog(), version >= 6000) << version;
    EXPECT_TRUE(reloaded->GetShadowInfo()->GetDisplayShadows()) << version;
  }
}

TEST_F(ModelFile, TheBackgroundImageComesBackFromVersion6000On) {
  auto* photo = new CBackgroundImage;
  model.SetBackgroundImage(photo);
  // The model is the one user of the image; the count is compared again after loads that involve
  // relationships.
  EXPECT_EQ(photo->GetUseCount(), 1);
  for (const int32_t version : mfc::kSaveVersions) {
    const ModelPtr reloaded = SaveAndReload(model, version);
    EXPECT_EQ(reloaded->GetBackgroundImage() != nullptr, version >= 6000) << version;
  }
}

// A relationship's record may be the first to name an entity. An element that no component takes goes with the
// relationship once the file is read, and so does a relationship that names what went along with it, such as the
// vertex of a stray edge; the background image, which the model holds without parenting it, stays.
TEST_F(ModelFile, WhatOnlyARelationshipNamesGoesWithItButTheBackgroundImageStays) {
  auto* photo = new CBackgroundImage;
  model.SetBackgroundImage(photo);
  // The line and the edge are held by the test alone and belong to no component, so in the file
  // only the relationships lead to them.
  const EntityPtr<CPolyline3d> stray_line(new CPolyline3d);
  const EntityPtr<CEdge> stray_edge(new CEdge(new CVertex({0, 0, 0}), new CVertex({1, 0, 0}), false));
  CRelationshipMap* relationships = model.GetRootComponent()->GetRelationshipMap();
  relationships->AddRelationship(new CRelationship(photo, stray_line.get()));
  relationships->AddRelationship(new CRelationship(stray_edge.get(), nullptr));
  // The vertex belongs to the stray edge. It goes when the edge does, and this relationship must
  // go too rather than keep naming it.
  relationships->AddRelationship(new CRelationship(stray_edge->GetStartVertex(), nullptr));
  const ModelPtr reloaded = SaveAndReload(model);
  EXPECT_EQ(reloaded->GetRootComponent()->GetRelationshipMap()->GetCount(), 0);
  ASSERT_NE(reloaded->GetBackgroundImage(), nullptr);
  // The dropped relationship has given up its use of the image, which leaves the model's own.
  EXPECT_EQ(reloaded->GetBackgroundImage()->GetUseCount(), 1);
  // A second round trip shows that nothing removed is still named in the loaded model.
  EXPECT_NE(SaveAndReload(*reloaded)->GetBackgroundImage(), nullptr);
  // The map names entities that the test's own pointers hold, so it is emptied before they let go.
  relationships->EraseAll(/*clear=*/true);
}

// A relationship ties two elements. One whose end is an attribute would outlive that end, which goes with the model's
// attributes and tells nobody; one between placed elements is kept.
TEST_F(ModelFile, ARelationshipWithAnAttributeForAnEndGoesWithTheLoad) {
  CComponent& root = *model.GetRootComponent();
  CFace* face = Sketch(root).Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  CComponentDefinition& box = *model.CreateComponentDefinition(u"Box");
  CComponentInstance* glued = box.CreateInstance();
  CComponentInstance* tied = box.CreateInstance();
  root.AddElement(glued);
  root.AddElement(tied);
  CRelationshipMap* relationships = root.GetRelationshipMap();
  relationships->AddRelationship(new CRelationship(face, glued));
  // The driving end is the properties dictionary, an attribute, where the relationship before has
  // a face.
  relationships->AddRelationship(new CRelationship(&model.GetOrCreateModelProperties(), tied));
  const ModelPtr reloaded = SaveAndReload(model);
  const CRelationshipMap* kept = reloaded->GetRootComponent()->GetRelationshipMap();
  ASSERT_EQ(kept->GetCount(), 1);
  EXPECT_EQ(kept->GetAt(0)->GetDriving()->GetType(), EntityType::kFace);
  // Only the relationship is dropped; the dictionary it named stays with the model.
  EXPECT_NE(reloaded->GetModelProperties(), nullptr);
  relationships->EraseAll(/*clear=*/true);
}

// Scenes come after the components, so an instance that only a scene hides was placed by nobody: it leaves the list
// of its definition with the load.
TEST_F(ModelFile, AnInstanceThatOnlyASceneHidesLeavesItsDefinition) {
  CComponentDefinition& box = *model.CreateComponentDefinition(u"Box");
  CComponentInstance* stray = box.CreateInstance();
  CComponent& root = *model.GetRootComponent();
  root.AddElement(stray);
  // The instance must be placed and hidden while the scene takes its snapshot. It is removed
  // afterwards, so that the scene alone still names it in the file.
  stray->SetHidden(true);
  auto* scene = new CViewPage(u"Hiding", u"", kSceneHiddenGeometry);
  model.GetPageList()->InsertPage(scene);
  scene->UpdateFromView(model, nullptr, nullptr, kSceneHiddenGeometry, false);
  ASSERT_TRUE(root.RemoveElement(stray));
  const ModelPtr reloaded = SaveAndReload(model);
  ASSERT_EQ(reloaded->GetDefinitionList()->GetCount(), 1);
  // The definition is kept, but the instance read through the scene no longer counts among its
  // instances.
  EXPECT_EQ(reloaded->GetDefinitionList()->GetAtChecked(0)->GetInstanceCount(), 0);
  EXPECT_NE(SaveAndReload(*reloaded), nullptr);
  root.AddElement(stray);
}

TEST_F(ModelFile, KeepsOnlyImagesThatHoldData) {
  static const uint8_t bytes[] = {0x42, 0x4D, 9, 8, 7};
  utils::RefPtr<CDib> encoded(new CDib);
  // The array stays with the test, which is why it is static.
  encoded->SetEncodedBytes(sizeof bytes, bytes, /*take_ownership=*/false);
  model.SetPreviewImage(encoded);
  // An image without encoded bytes: the load is expected to give null for it and not an empty
  // image.
  model.SetThumbnailImage(utils::RefPtr<CDib>(new CDib));
  const ModelPtr reloaded = SaveAndReload(model);
  ASSERT_NE(reloaded->GetPreviewImage(), nullptr);
  EXPECT_EQ(reloaded->GetPreviewImage()->GetEncodedLength(), sizeof bytes);
  EXPECT_EQ(reloaded->GetThumbnailImage(), nullptr);
  EXPECT_EQ(SaveAndReload(model, 6000)->GetThumbnailImage(), nullptr) << "6000 keeps no thumbnail image";
}

TEST_F(ModelFile, AnImageNamedTwiceInTheFileHasBothOwnersOrNeither) {
  static const uint8_t bytes[] = {0x42, 0x4D, 1, 2};
  utils::RefPtr<CDib> encoded(new CDib);
  encoded->SetEncodedBytes(sizeof bytes, bytes, /*take_ownership=*/false);
  model.SetPreviewImage(encoded);
  // The archive writes an object once and refers back to it afterwards, so both owners must end up
  // with the very same image, as the pointer comparison below checks.
  model.SetThumbnailImage(encoded);
  const ModelPtr shared = SaveAndReload(model);
  ASSERT_NE(shared->GetPreviewImage(), nullptr);
  EXPECT_EQ(shared->GetThumbnailImage(), shared->GetPreviewImage());

  // The preview drops an image without data that the thumbnail names again further on.
  const utils::RefPtr<CDib> blank(new CDib);
  model.SetPreviewImage(blank);
  model.SetThumbnailImage(blank);
  const ModelPtr neither = SaveAndReload(model);
  EXPECT_EQ(neither->GetPreviewImage(), nullptr);
  // The second mention must not bring back an image that the first owner has already dropped.
  EXPECT_EQ(neither->GetThumbnailImage(), nullptr);
}

TEST_F(ModelFile, AcceptsTheLegacyHeaderAndAnEmptyStream) {
  model.SetDescription(u"Old");
  const std::string saved = SaveToBytes(model);
  // The legacy text has 12 units against 14, so the header is replaced as a whole record; all that
  // follows it comes from the current save.
  const std::string legacy =
      AsText(FromHex("FF FE FF 0C 56 00 65 00 6C 00 6D 00 6F 00 72 00 61 00 20 00 70 00 61 00 67 00 65 00")) +
      saved.substr(kHeaderSize);
  const ModelPtr reloaded = LoadFromBytes(legacy);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->GetDescription(), u"Old");

  const ModelPtr fresh = NewModel();
  const LoadOutcome empty = LoadInto(*fresh, "");
  // An empty stream is no read error, so the result is true and only the status tells that there
  // was no model.
  EXPECT_TRUE(empty.read);
  EXPECT_EQ(empty.status, LoadStatus::kNotAModelFile) << "an empty stream holds no header";
}

TEST_F(ModelFile, AnyOtherHeaderIsNotAModelFile) {
  // A well-formed text of two units in front of an otherwise valid file: the header alone decides.
  const std::string other = AsText(FromHex("FF FE FF 02 41 00 42 00")) + SaveToBytes(model).substr(kHeaderSize);
  const ModelPtr fresh = NewModel();
  const LoadOutcome outcome = LoadInto(*fresh, other);
  EXPECT_TRUE(outcome.read);
  EXPECT_EQ(outcome.status, LoadStatus::kNotAModelFile);
}

/// The head of a file whose class-version table is the given one.
std::string HeadWithTable(const mfc::CVersionMap& table, const utils::Guid& guid) {
  // Writes the fields in the order of a real file and stops right after the table, so the load has
  // to decide from the table without meeting the end of the data.
  return AsText(StoreToBytes([&](CArchive& archive) {
    archive << quillo_ustring(kModelFileHeader);
    mfc::CVersionInfo(16, 1, 2105).Serialize(archive);
    archive << guid << quillo_ustring() << int32_t{0};
    archive.WriteObject(&table);
  }));
}

TEST_F(ModelFile, TheLastFieldCountsThePackagesOfTheActiveSchemasFromVersion14000On) {
  auto* schema = new CSchema(new CSchemaZipFile(u"walls.skc"));
  ASSERT_EQ(model.GetSchemaManager()->AddSchema(schema), 0);
  ASSERT_TRUE(model.GetSchemaManager()->ActivateSchema(schema));
  // This schema has no package and is not activated, so it must neither add to the count nor leave
  // a null in the file.
  model.GetSchemaManager()->AddSchema(new CSchema);
  const Bytes with_package = AsBytes(SaveToBytes(model));
  EXPECT_NE(LoadFromBytes(AsText(with_package)), nullptr);
  // The two sides of the boundary: a 14000 file carries the packages, a 13000 file has no classes
  // for them, and both must load.
  for (const int32_t version : {14000, 13000}) {
    SCOPED_TRACE(version);
    EXPECT_NE(LoadFromBytes(SaveToBytes(model, version)), nullptr);
  }

  model.GetSchemaManager()->RemoveAll();
  const Bytes empty = AsBytes(SaveToBytes(model));
  // Without active schemas the file ends with a count of zero, four bytes long.
  ASSERT_EQ(ToHex(std::span(empty).last(4)), "00 00 00 00");
  // The active schema's package, not the inactive one's absent package.
  EXPECT_NE(AsText(with_package).find("CSchemaZipFile"), std::string::npos);
  EXPECT_EQ(AsText(empty).find("CSchemaZipFile"), std::string::npos);

  // The file without its count, to which each case adds a count of its own.
  const Bytes body(empty.begin(), empty.end() - 4);
  const Bytes null_object = StoreToBytes([](CArchive& archive) { archive.WriteObject(nullptr); });
  struct Case {
    const char* tail;
    bool loads;
  };
  // The bytes are low byte first: -1 is refused as a count, 1 promises an object that does not
  // follow, and 2 is followed by the two objects added below.
  for (const Case& c : {Case{"ff ff ff ff", false}, Case{"01 00 00 00", false}, Case{"02 00 00 00", true}}) {
    SCOPED_TRACE(c.tail);
    Bytes bytes = body;
    const Bytes tail = FromHex(c.tail);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    // Two null objects: each is skipped.
    if (c.loads) {
      for (int i = 0; i < 2; ++i) bytes.insert(bytes.end(), null_object.begin(), null_object.end());
    }
    EXPECT_EQ(LoadFromBytes(AsText(bytes)) != nullptr, c.loads);
  }
}

TEST_F(ModelFile, ATableThatNamesAnUnknownClassOrANewerSchemaIsTooNew) {
  const utils::Guid guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
  mfc::CVersionMap newer_model;
  // One above 25, the model's schema in the newest table.
  newer_model.Add(&CBrixelonModel::kClass, 26);
  mfc::CVersionMap unknown_class;
  // The model's schema is acceptable here, so that only the unknown class can cause the refusal.
  unknown_class.Add(&CBrixelonModel::kClass, 25);
  unknown_class.Add("CNoSuchClass", 0);
  for (const mfc::CVersionMap* table : {&newer_model, &unknown_class}) {
    const ModelPtr fresh = NewModel();
    const LoadOutcome outcome = LoadInto(*fresh, HeadWithTable(*table, guid));
    // Being too new is an answer and not a read error: Load gives true and the status tells the
    // reason.
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(outcome.status, LoadStatus::kTooNew);
    EXPECT_EQ(fresh->GetGuid(), guid) << "the head read so far stays";
    // The table read from the file must not stay active, or it would govern whatever is read next.
    EXPECT_EQ(mfc::GetActiveVersionMap(), nullptr);
  }
}

TEST_F(ModelFile, ACutFileIsNotAModelFileWithinItsHeaderAndFailsBeyond) {
  model.SetName(u"Cut");
  const std::string saved = SaveToBytes(model);
  // A temporary entity takes the next id, which gives a mark to compare with after the loop.
  const int32_t issued = CEntity().GetId();
  for (size_t length = 1; length < saved.size(); ++length) {
    const ModelPtr fresh = NewModel();
    // The name tells the two outcomes apart: a model left untouched keeps it, an emptied one loses
    // it.
    fresh->SetName(u"Before");
    const LoadOutcome outcome = LoadInto(*fresh, saved.substr(0, length));
    // Lengths 1 to 31 end inside the header, where the model is not touched yet. From 32 on the
    // header is whole, loading has begun, and any cut must fail.
    if (length < kHeaderSize) {
      EXPECT_TRUE(outcome.read) << length;
      EXPECT_EQ(outcome.status, LoadStatus::kNotAModelFile) << length;
      EXPECT_EQ(fresh->GetName(), u"Before") << length;
    } else {
      EXPECT_FALSE(outcome.read) << length;
      EXPECT_EQ(fresh->GetName(), u"") << "a failed load leaves an empty model";
    }
    EXPECT_EQ(GetCurrentModel(), &model);
    EXPECT_EQ(mfc::GetActiveVersionMap(), nullptr);
    EXPECT_EQ(GetPathBeingSerialized(), u"");
  }
  // The failed loads emptied their models while this one stayed open, so no id is issued twice.
  EXPECT_GT(CEntity().GetId(), issued);
}

// What each version's table names decides which records a file of that version can hold; -1 is a class that the
// table lacks.
TEST(ModelFileAlone, EachVersionsTableNamesTheDocumentsClassesWithTheirSchemas) {
  // The columns of the rows below follow this order, newest first.
  constexpr std::array<int32_t, 10> kVersions = {16000, 15000, 14000, 13000, 8000, 7000, 6000, 5000, 4000, 3000};
  struct Row {
    const mfc::CRuntimeClass* runtime_class;
    std::array<int32_t, 10> schemas;
  };
  const Row rows[] = {
      {&CBrixelonModel::kClass, {25, 24, 24, 22, 22, 22, 18, 12, 12, 10}},
      {&CAttributeNamed::kClass, {1, 1, 1, 1, 1, 1, 0, 0, 0, -1}},
      {&CAttribute::kClass, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
      {&CThumbnail::kClass, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {&CSchemaFile::kClass, {1, 1, 1, -1, -1, -1, -1, -1, -1, -1}},
      {&CSchemaZipFile::kClass, {1, 1, 1, -1, -1, -1, -1, -1, -1, -1}},
      {&CSchemaFilterFile::kClass, {0, 0, 0, -1, -1, -1, -1, -1, -1, -1}},
      {&CConstructionGeometry::kClass, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    for (size_t index = 0; index < kVersions.size(); ++index) {
      SCOPED_TRACE(testing::Message() << row.runtime_class->GetName() << " in " << kVersions[index]);
      const mfc::CVersionMap& table = mfc::GetVersionMap(kVersions[index]);
      const int32_t expected = row.schemas[index];
      // Presence is asserted first, because a version can only be asked of a class that the table
      // names.
      ASSERT_EQ(table.Contains(row.runtime_class), expected >= 0);
      if (expected >= 0) {
        EXPECT_EQ(table.GetVersion(row.runtime_class), expected);
      }
    }
  }
}

// Without another open model no id can be issued twice, so the failed load starts the ids again.
TEST(ModelFileAlone, AFailedLoadIntoTheOnlyOpenModelStartsTheIdsAgain) {
  // No fixture is used here, since its model would stay open and keep the ids from starting again.
  std::string saved;
  {
    // The source lives in its own block, so that it is closed before the load.
    const ModelPtr source = NewModel();
    source->SetName(u"Cut");
    saved = SaveToBytes(*source);
  }
  const ModelPtr only = NewModel();
  // Pushes the id counter well ahead of what a new model needs by itself.
  for (int count = 0; count < 1000; ++count) CEntity();
  const int32_t issued = CEntity().GetId();
  EXPECT_FALSE(LoadInto(*only, saved.substr(0, saved.size() / 2)).read);
  // If the ids start again, the next one is about a thousand lower. The 900 leaves some room for
  // ids taken by the emptied model.
  EXPECT_LT(CEntity().GetId(), issued - 900);
}

// A cut inside the definitions also frees each definition's own lists and managers, which the sanitizer build shows.
TEST_F(ModelFile, ALoadCutAmongCurvesLeavesNoCurveWaitingForRepair) {
  CComponent& root = *model.GetRootComponent();
  // Curves in the root and in a definition that is nested in another put cuts among curves at
  // several depths.
  AddCircleOfFourEdges(root);
  CComponentDefinition& wheel = *model.CreateComponentDefinition(u"Wheel");
  AddCircleOfFourEdges(wheel);
  CComponentDefinition& cart = *model.CreateComponentDefinition(u"Cart");
  cart.AddElement(wheel.CreateInstance());
  root.AddElement(cart.CreateInstance());
  const std::string saved = SaveToBytes(model);
  // The whole file must load, or the failures below would prove nothing.
  ASSERT_NE(LoadFromBytes(saved), nullptr);
  // Starts at the end of the header, since a shorter piece is reported as no model file and Load
  // gives true for it.
  for (size_t length = kHeaderSize; length < saved.size(); ++length) {
    const ModelPtr fresh = NewModel();
    ASSERT_FALSE(LoadInto(*fresh, saved.substr(0, length)).read) << length;
    // The repair list is shared by the process, so a curve left on it by a failed load would still
    // be there for the next one.
    ASSERT_TRUE(CCurveRepairList::IsEmpty()) << length;
  }
}

class ModelFileOnDisk : public ModelTest {
 protected:
  static quillo_ustring PathOf(const char* name) { return quillo_ustring((TestFolder() / name).string()); }
};

TEST_F(ModelFileOnDisk, AFailedSaveLeavesTheTargetAndNothingBesideIt) {
  WriteTestFile(TestFolder() / "target.bxm", "former bytes");
  model.AddAttribute(new UnwritableAttribute);
  // The version must return to the newest although the save fails.
  mfc::SetSaveVersion(7000);
  EXPECT_FALSE(model.SaveToFile(PathOf("target.bxm")));
  EXPECT_EQ(ReadTestFile(TestFolder() / "target.bxm"), "former bytes");
  // Counts the entries of the folder: the target is the only one, so no partly written file
  // remains next to it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TestFolder()), {}), 1);
  EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);
  EXPECT_EQ(GetCurrentModel(), &model);
}

TEST_F(ModelFileOnDisk, ASaveGivesANullGuidAFreshOneAndKeepsItWithoutChanges) {
  ASSERT_TRUE(utils::IsNullGuid(model.GetGuid()));
  ASSERT_TRUE(model.SaveToFile(PathOf("first.bxm")));
  const utils::Guid first = model.GetGuid();
  EXPECT_FALSE(utils::IsNullGuid(first));
  ASSERT_TRUE(model.SaveToFile(PathOf("second.bxm")));
  // Nothing changed between the two saves, so both files carry the same GUID.
  EXPECT_EQ(model.GetGuid(), first);

  utils::Guid read;
  EXPECT_EQ(ReadModelGuid(PathOf("second.bxm"), read), HeadReadResult::kRead);
  EXPECT_EQ(read, first);
}

TEST_F(ModelFileOnDisk, AChangeRenewsTheGuidAtTheNextSaveOnlyAndTheSaveWritesNothingToTheUndoLog) {
  const ScopedUndoRecording recording(true);
  ASSERT_TRUE(model.SaveToFile(PathOf("first.bxm")));
  const utils::Guid first = model.GetGuid();
  CUndoManager& history = *model.GetUndoManager();
  // A committed operation is what marks the model as changed and so earns it a new GUID.
  history.StartOperation(OperationCode::kSetName, "Macro");
  model.GetRootComponent()->AddElement(new CConstructionPoint(CPoint3d(1, 2, 3)));
  history.CommitOperation();
  // A log that does not exist counts as empty, so the comparison also catches a save that creates
  // one.
  const auto log = [] {
    const std::filesystem::path path = CUndoLog::GetGlobalPath().ToUTF8();
    return std::filesystem::exists(path) ? ReadTestFile(path) : std::string();
  };
  // Taken after the commit, so whatever the operation itself logged is included and only the saves
  // can make a difference.
  const std::string logged = log();

  ASSERT_TRUE(model.SaveToFile(PathOf("second.bxm")));
  const utils::Guid second = model.GetGuid();
  EXPECT_NE(second, first);
  ASSERT_TRUE(model.SaveToFile(PathOf("third.bxm")));
  // The second save settled the change, so the third keeps its GUID.
  EXPECT_EQ(model.GetGuid(), second);
  EXPECT_EQ(log(), logged);
  EXPECT_FALSE(history.IsModified());
}

TEST_F(ModelFileOnDisk, TheGuidReaderTellsTheFailures) {
  const std::string saved = SaveToBytes(model);
  // The 30 bytes after the header are 26 of version record and 4 of the GUID, so the cut falls
  // inside the GUID.
  WriteTestFile(TestFolder() / "cut.bxm", saved.substr(0, kHeaderSize + 30));
  WriteTestFile(TestFolder() / "other.bxm", "not a model");
  // Not null to begin with, which makes the clearing on failure visible at the end.
  utils::Guid guid{1, 2, 3, {}};
  EXPECT_EQ(ReadModelGuid(PathOf("missing.bxm"), guid), HeadReadResult::kNotOpened);
  EXPECT_EQ(ReadModelGuid(PathOf("other.bxm"), guid), HeadReadResult::kNotAModelFile);
  EXPECT_EQ(ReadModelGuid(PathOf("cut.bxm"), guid), HeadReadResult::kFailed);
  EXPECT_TRUE(utils::IsNullGuid(guid));
}

TEST_F(ModelFileOnDisk, LoadingAFileKeepsItsPathAndAnEmptyFileLoadsAsNothing) {
  model.SetName(u"Disk");
  ASSERT_TRUE(model.SaveToFile(PathOf("disk.bxm")));
  const ModelPtr loaded = NewModel();
  ASSERT_TRUE(loaded->LoadFromFile(PathOf("disk.bxm")));
  EXPECT_EQ(loaded->GetLoadStatus(), LoadStatus::kLoaded);
  EXPECT_EQ(loaded->GetName(), u"Disk");
  EXPECT_EQ(loaded->GetFilePath(), PathOf("disk.bxm"));

  // A file of no bytes opened by path counts as loaded, unlike an empty stream handed to Load,
  // which is reported as no model file.
  WriteTestFile(TestFolder() / "empty.bxm", "");
  const ModelPtr empty = NewModel();
  EXPECT_TRUE(empty->LoadFromFile(PathOf("empty.bxm")));
  EXPECT_EQ(empty->GetLoadStatus(), LoadStatus::kLoaded);
  EXPECT_FALSE(empty->LoadFromFile(PathOf("missing.bxm")));
}

TEST_F(ModelFileOnDisk, AFailedLoadEmptiesTheModelAndItsPath) {
  model.SetName(u"Whole");
  ASSERT_TRUE(model.SaveToFile(PathOf("whole.bxm")));
  const std::string saved = ReadTestFile(TestFolder() / "whole.bxm");
  // The file ends with a 4-byte count, of which one byte is left, so the load fails only at the
  // very last field.
  WriteTestFile(TestFolder() / "cut.bxm", saved.substr(0, saved.size() - 3));
  const ModelPtr loaded = NewModel();
  ASSERT_TRUE(loaded->LoadFromFile(PathOf("whole.bxm")));
  // The same model held a complete file before. The failure takes away its name and its path, so
  // it cannot pass for the earlier file.
  EXPECT_FALSE(loaded->LoadFromFile(PathOf("cut.bxm")));
  EXPECT_EQ(loaded->GetFilePath(), u"");
  EXPECT_EQ(loaded->GetName(), u"");
}

TEST_F(ModelFileOnDisk, ResavingWritesTheSourceVersionAndRefusesABrokenSource) {
  model.SetName(u"Seven");
  // Holds for the next save only. The copy below must come out as version 7 because its source is,
  // not because of this setting.
  mfc::SetSaveVersion(7000);
  ASSERT_TRUE(model.SaveToFile(PathOf("seven.bxm")));
  const ModelPtr resaving = NewModel();
  ASSERT_TRUE(resaving->ResaveInFileVersion(PathOf("seven.bxm"), PathOf("copy.bxm")));
  const ModelPtr copy = NewModel();
  ASSERT_TRUE(copy->LoadFromFile(PathOf("copy.bxm")));
  EXPECT_EQ(copy->GetVersion().GetMajor(), 7);
  EXPECT_EQ(copy->GetName(), u"Seven");
  EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);

  const std::string saved = ReadTestFile(TestFolder() / "seven.bxm");
  // Only the last byte is missing, so the source has to be read to its end before the target may
  // be replaced.
  WriteTestFile(TestFolder() / "broken.bxm", saved.substr(0, saved.size() - 1));
  WriteTestFile(TestFolder() / "other.bxm", "not a model");
  WriteTestFile(TestFolder() / "target.bxm", "kept");
  const ModelPtr refusing = NewModel();
  EXPECT_FALSE(refusing->ResaveInFileVersion(PathOf("broken.bxm"), PathOf("target.bxm")));
  EXPECT_FALSE(refusing->ResaveInFileVersion(PathOf("other.bxm"), PathOf("target.bxm")));
  // Both refusals leave the target's former bytes.
  EXPECT_EQ(ReadTestFile(TestFolder() / "target.bxm"), "kept");

  // A file of major version 9 loads, but no version 9000 can be saved.
  const std::string version_16 =
      AsText(StoreToBytes([](CArchive& archive) { archive << quillo_ustring(u"{16.1.2105}"); }));
  const std::string version_9 =
      AsText(StoreToBytes([](CArchive& archive) { archive << quillo_ustring(u"{9.10.2105}"); }));
  // Saved in the newest version, so only the version text is changed; the class table still
  // describes the newest schemas.
  std::string nine = SaveToBytes(model);
  // Makes sure that the replaced text is the version record right after the header. Both texts
  // have 11 units, so nothing behind them shifts.
  ASSERT_EQ(nine.find(version_16), kHeaderSize);
  nine.replace(kHeaderSize, version_16.size(), version_9);
  WriteTestFile(TestFolder() / "nine.bxm", nine);
  const ModelPtr nine_loaded = NewModel();
  ASSERT_TRUE(nine_loaded->LoadFromFile(PathOf("nine.bxm")));
  ASSERT_EQ(nine_loaded->GetLoadStatus(), LoadStatus::kLoaded);
  // Major version 9 would mean saving as 9000, which is not among the versions that can be
  // written, so the target stays as it is.
  EXPECT_FALSE(refusing->ResaveInFileVersion(PathOf("nine.bxm"), PathOf("target.bxm")));
  EXPECT_EQ(ReadTestFile(TestFolder() / "target.bxm"), "kept");
  EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);
}

}  // namespace

namespace {

using ModelContents = ModelTest;

// An instance placed by what is no number places nothing that a box, a mesh or a save can use. Every load erases it,
// in the root and inside a definition, also while the checks are off, so that the next save writes what this load
// kept; its neighbours placed by numbers stay.
TEST_F(ModelContents, ALoadWithTheChecksOffErasesTheInstancesPlacedByNoNumbers) {
  // The point of the test is that the erasing does not depend on the validity checks, so they must
  // really be off.
  ASSERT_TRUE(CheckValidity::IsValidityCheckSkipped());
  CComponentDefinition& house = *model.CreateComponentDefinition(u"House");
  CComponentDefinition& door = *model.CreateComponentDefinition(u"Door");
  Sketch(door).Face(Square(0, 0, 10));
  const double no_number = std::numeric_limits<double>::quiet_NaN();
  const CTransformation kept = CTransformation::Translation(CVector3d(5, 0, 0));
  // A definition and the root each get one good placement and one bad one: a translation that is
  // not a number in the first, an infinite scaling in the second.
  const struct {
    CComponent& into;
    CComponentDefinition& placed;
    CTransformation placement;
  } placements[] = {
      {house, door, kept},
      {house, door, CTransformation::Translation(CVector3d(no_number, 0, 0))},
      {*model.GetRootComponent(), house, kept},
      {*model.GetRootComponent(), house, CTransformation::UniformScaling(HUGE_VAL)},
  };
  for (const auto& made : placements) {
    CComponentInstance* const instance = made.placed.CreateInstance();
    instance->SetTransformation(made.placement);
    made.into.AddElement(instance);
  }

  for (const int32_t version : mfc::kSaveVersions) {
    SCOPED_TRACE(version);
    const ModelPtr reloaded = SaveAndReload(model, version);
    CComponentDefinition* const house_read = reloaded->GetDefinitionList()->FindByName(u"House");
    ASSERT_NE(house_read, nullptr);
    for (const CComponent* list : std::initializer_list<const CComponent*>{reloaded->GetRootComponent(), house_read}) {
      // Two instances went into each list and one comes back; the comparison below shows that it
      // is the one placed by finite numbers.
      ASSERT_EQ(list->GetCount(), 1);
      const auto* placed = DynamicDownCast<CComponentInstance>(list->GetAt(0));
      ASSERT_NE(placed, nullptr);
      EXPECT_EQ(placed->GetTransformation(), kept);
    }
  }
}

TEST_F(ModelContents, NestedInstancesLayersAndAScenePassTheCheckAfterAReloadFromEveryVersion) {
  model.SetName(u"Shed");
  CComponent& root = *model.GetRootComponent();
  CComponentDefinition& house = *model.CreateComponentDefinition(u"House");
  CComponentDefinition& door = *model.CreateComponentDefinition(u"Door");
  CComponentInstance* door_instance = door.CreateInstance();
  house.AddElement(door_instance);
  CComponentInstance* house_instance = house.CreateInstance();
  root.AddElement(house_instance);
  house_instance->SetLayer(model.GetLayerManager()->AddLayer(u"Buildings"));
  model.GetPageList()->InsertPage(new CViewPage(u"Front", u"", 0));
  auto* wood = new CMaterial;
  wood->SetName(u"Wood");
  wood->SetTexture(new CTexture("wood.png", nullptr, 24, 12));
  model.GetMaterialManager()->AddMaterial(wood);
  // A square of side 10 with a hole of side 2: two loops and an area of 100 - 4 = 96.
  Sketch(door).Face(Square(0, 0, 10), {Square(4, 4, 2)})->SetMaterial(wood);
  // The model must pass before it is saved, so that a failure further down can be put down to the
  // round trip.
  ASSERT_TRUE(PassesValidityCheck(model));

  for (const int32_t version : mfc::kSaveVersions) {
    SCOPED_TRACE(version);
    const ModelPtr reloaded = SaveAndReload(model, version);
    EXPECT_TRUE(PassesValidityCheck(*reloaded));
    ASSERT_EQ(reloaded->GetRootComponent()->GetCount(), 1);
    const auto* placed = DynamicDownCast<CComponentInstance>(reloaded->GetRootComponent()->GetAt(0));
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->GetDefinition(), nullptr);
    EXPECT_EQ(placed->GetDefinition()->GetName(), u"House");
    EXPECT_EQ(CLayer::GetDisplayName(placed->GetLayer()), u"Buildings");
    ASSERT_EQ(placed->GetDefinition()->GetCount(), 1);
    const auto* nested = DynamicDownCast<CComponentInstance>(placed->GetDefinition()->GetAt(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetDefinition()->GetName(), u"Door");
    const CFace* panel = nullptr;
    // The definition also holds the edges of the face, so the face is looked up by type and not by
    // position.
    for (CDrawingElement* element : nested->GetDefinition()->GetElementSet()) {
      if (const auto* face = DynamicDownCast<CFace>(element)) panel = face;
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetLoopCount(), 2);
    EXPECT_NEAR(panel->GetArea(), 96, 1e-9);
    ASSERT_NE(panel->GetMaterial(), nullptr);
    EXPECT_EQ(panel->GetMaterial()->GetName(), u"Wood");
    ASSERT_NE(panel->GetMaterial()->GetTexture(), nullptr);
    EXPECT_DOUBLE_EQ(panel->GetMaterial()->GetTexture()->GetXScale(), 24);
    EXPECT_EQ(reloaded->IsMipmapping(), version >= 7000);
    // Versions before 7000 have no place for the model's name; the names of definitions, layers,
    // materials and scenes come back from each version.
    EXPECT_EQ(reloaded->GetName(), version >= 7000 ? u"Shed" : u"");
    ASSERT_EQ(reloaded->GetPageList()->GetCount(), 1);
    EXPECT_EQ(reloaded->GetPageList()->GetPage(0)->GetName(), u"Front");
  }
}

}  // namespace

namespace {

using ModelTemplate = ModelTest;

TEST_F(ModelTemplate, OpensAsANamelessModelWhoseShadowsFallOnToday) {
  model.SetName(u"Template");
  model.SetDescription(u"Starting point");
  model.GetShadowInfo()->SetShadowTime(CLocalTime::FromCalendar(2001, 2, 3, 14, 25, 0));
  const quillo_ustring path((TestFolder() / "template.bxm").string());
  ASSERT_TRUE(model.SaveToFile(path));

  const ModelPtr opened = NewModel();
  // Opening as a template loads the file and then removes what identifies it: name, description,
  // path and GUID.
  ASSERT_TRUE(opened->OpenAsTemplate(path));
  EXPECT_EQ(opened->GetName(), u"");
  EXPECT_EQ(opened->GetDescription(), u"");
  EXPECT_EQ(opened->GetFilePath(), u"");
  // A null GUID makes the next save to a file give the model one of its own, instead of sharing
  // the template's.
  EXPECT_TRUE(utils::IsNullGuid(opened->GetGuid()));
  const CLocalTime shadow_time = opened->GetShadowInfo()->GetShadowTime();
  const CLocalTime now = CLocalTime::Now();
  EXPECT_EQ(shadow_time.GetYear(), now.GetYear());
  EXPECT_EQ(shadow_time.GetDay(), now.GetDay());
  // Only the date moves to today; the time of day is the one stored in the template.
  EXPECT_EQ(shadow_time.GetHour(), 14);
  EXPECT_EQ(shadow_time.GetMinute(), 25);

  WriteTestFile(TestFolder() / "broken.bxm", "not a model");
  const ModelPtr failed = NewModel();
  EXPECT_FALSE(failed->OpenAsTemplate(quillo_ustring((TestFolder() / "broken.bxm").string())));
  // After a failure the model still has to be usable, with a root component and passing the check.
  EXPECT_NE(failed->GetRootComponent(), nullptr);
  EXPECT_TRUE(PassesValidityCheck(*failed));
}

TEST_F(ModelTemplate, TheShadowsKeepTheirClockTimeOnTodaysDateWhereTheModelIsOpened) {
  // Eight in the evening at Greenwich is the next morning in New Zealand.
  const ScopedEnvironment zone("TZ", "NZST-12NZDT");
  // In this notation a negative offset lies east of Greenwich, so 20:00 UTC on 10 June is 08:00 on
  // 11 June there.
  const platform::ScopedManualClock clock(CLocalTime::FromUTC(2024, 6, 10, 20, 0, 0).GetSeconds());
  model.GetShadowInfo()->SetShadowTime(CLocalTime::FromUTC(2001, 3, 3, 14, 25, 30));
  const quillo_ustring path((TestFolder() / "template.bxm").string());
  ASSERT_TRUE(model.SaveToFile(path));

  const ModelPtr opened = NewModel();
  ASSERT_TRUE(opened->OpenAsTemplate(path));
  // The date is the local one, the 11th, while the stored 14:25:30 is taken over without any shift
  // by the zone.
  EXPECT_EQ(opened->GetShadowInfo()->GetShadowTime(), CLocalTime::FromUTC(2024, 6, 11, 14, 25, 30));
}

}  // namespace

namespace {

using DefinitionFile = ModelTest;

TEST_F(DefinitionFile, AModelAroundADefinitionSavesItsElementsAndGivesEverythingBack) {
  CComponentDefinition& chair = *model.CreateComponentDefinition(u"Chair");
  CComponentDefinition& leg = *model.CreateComponentDefinition(u"Leg");
  CComponentInstance* leg_instance = leg.CreateInstance();
  chair.AddElement(leg_instance);
  CLayer* wood = model.GetLayerManager()->AddLayer(u"Wood");
  leg_instance->SetLayer(wood);
  model.GetRootComponent()->AddElement(chair.CreateInstance());
  ASSERT_TRUE(PassesValidityCheck(model));

  std::string saved;
  {
    // The temporary model is built around the definition and borrows from the open model instead
    // of copying it, so the two share entities for as long as this block runs.
    CBrixelonModel part(chair);
    EXPECT_EQ(part.GetUndoManager(), nullptr);
    // Brings in what the elements refer to, here the nested definition and the layer; without them
    // the saved file could not name either.
    part.CopyDefinitionContents(model);
    saved = SaveToBytes(part);
    // Must run before the temporary model is destroyed, because what it borrowed still belongs to
    // the open model.
    part.ReleaseBorrowedManagers(model, chair);
  }
  // Building and destroying the temporary model must leave the open one as the current model.
  EXPECT_EQ(GetCurrentModel(), &model);

  const ModelPtr loaded = LoadFromBytes(saved);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetName(), u"Chair");
  // The chair itself has become the model: the root holds its leg directly, not an instance of the
  // chair.
  ASSERT_EQ(loaded->GetRootComponent()->GetCount(), 1);
  const auto* placed = DynamicDownCast<CComponentInstance>(loaded->GetRootComponent()->GetAt(0));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetDefinition()->GetName(), u"Leg");
  EXPECT_EQ(CLayer::GetDisplayName(placed->GetLayer()), u"Wood");
  EXPECT_TRUE(PassesValidityCheck(*loaded));

  // The parents are compared because borrowing changes who holds an entity; each must be back with
  // its owner in the open model.
  EXPECT_EQ(leg_instance->GetParent(), &chair);
  EXPECT_EQ(wood->GetParent(), model.GetLayerManager());
  EXPECT_EQ(leg.GetParent(), model.GetDefinitionList());
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(DefinitionFile, TakesTheFontsOfItsTextsAndTheColourOfTheDefaultLayer) {
  CComponentDefinition& sign = *model.CreateComponentDefinition(u"Sign");
  CBxFont* font = model.GetFontManager()->FindOrCreate(u"Arial", false, false, 12, 0, false, 0);
  auto* text = new CText(u"Exit", 0, 0);
  text->SetFont(font, false);
  sign.AddElement(text);
  model.GetRootComponent()->AddElement(sign.CreateInstance());
  const CColor red(200, 10, 10, 255);
  // The default layer exists in both models, so its colour has to be carried over explicitly.
  model.GetLayerManager()->GetDefaultLayer()->GetMaterial()->SetColor(red);
  {
    CBrixelonModel part(sign);
    part.CopyDefinitionContents(model);
    // The same font object is looked for, not an equal one: it is borrowed for the save, and its
    // parent is checked after the release.
    EXPECT_TRUE(part.GetFontManager()->Contains(font));
    EXPECT_EQ(part.GetLayerManager()->GetDefaultLayer()->GetMaterial()->GetColor(), red);
    part.ReleaseBorrowedManagers(model, sign);
  }
  EXPECT_EQ(font->GetParent(), model.GetFontManager());
  EXPECT_EQ(text->GetParent(), &sign);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
