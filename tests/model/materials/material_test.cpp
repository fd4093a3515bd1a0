/*
 * Exercises a single material outside a model: its setters and the notifications they post, how
 * its type governs texture and colour, copying, the binary record under schemas 0 to 12, the
 * validity check with its repairs, and the XML form. The record tests store bytes field by field
 * or through Serialize and read them back under a declared schema, so the order of the
 * hand-written fields has to match the order in which Serialize reads them. EntityPtr holds the
 * materials under test, while textures, bitmaps and dictionaries made with new are handed to the
 * object that takes them.
 */
#include "model/materials/material.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/layer.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/validity_check.h"
#include "model/materials/dib.h"
#include "model/materials/texture.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using namespace fixtures;
using Recorder = NotificationRecorder<MaterialNotification>;

class Materials : public testing::Test {
 protected:
  // As a member this outlives the local entities of a test body, so recording is still off while
  // they are destroyed.
  ScopedUndoRecording recording_{false};
};

// The raw pointer comes without an owner. Textured passes it straight to a CTexture constructor,
// and a new caller has to hand it on in the same way.
CDib* BitmapOf(std::unique_ptr<ImageRep> image) {
  auto* dib = new CDib;
  dib->SetImageRep(std::move(image));
  return dib;
}

/// A material of type 1 with a texture of one colour.
EntityPtr<CMaterial> Textured(CColor pixels, PixelType type = PixelType::kRGB) {
  EntityPtr<CMaterial> material(new CMaterial);
  // With a single colour in the image the average is exactly that colour, which the display and
  // read-back tests rely on. The scales 10 and 20 differ, so a mix-up of x and y would show.
  material->SetTexture(new CTexture("wall.png", BitmapOf(Plain(4, 4, pixels, type)), 10.0, 20.0));
  material->SetMaterialType(MaterialType::kTexture);
  return material;
}

TEST_F(Materials, ANewMaterialIsAnOpaqueUnusedColourNamedAuto) {
  const EntityPtr<CMaterial> material(new CMaterial);
  EXPECT_EQ(material->GetName(), "<auto>");
  EXPECT_EQ(material->GetMaterialType(), MaterialType::kColor);
  // The value of 0.5 is stored but not in use, which is why the opacity below is 1.0 and not 0.5.
  EXPECT_DOUBLE_EQ(material->GetTransparency(), 0.5);
  EXPECT_FALSE(material->GetUseTransparency());
  EXPECT_DOUBLE_EQ(material->GetOpacity(), 1.0);
  EXPECT_EQ(material->GetUseCount(), 0);
  EXPECT_TRUE(material->UsesColorOnly());
}

TEST_F(Materials, SettersPostAChangeOnlyWhenTheValueChanges) {
  const EntityPtr<CMaterial> material(new CMaterial);
  const auto changes = [&](const std::function<void()>& set) {
    // A fresh recorder for each call counts the notifications of that call alone, and its size is
    // taken before it goes out of scope.
    const Recorder recorder(kMaterialNotification);
    set();
    return recorder.posted.size();
  };
  // The new value is 0.0004 away from the initial 0.5, which counts as no change. The next call
  // moves by 0.25 and posts once.
  EXPECT_EQ(changes([&] { material->SetTransparency(0.5004); }), 0U);
  EXPECT_EQ(changes([&] { material->SetTransparency(0.25); }), 1U);
  // Setting a name compares it with case, so "<Auto>" is a change here although IsEquivalent
  // ignores case.
  EXPECT_EQ(changes([&] { material->SetName("<auto>"); }), 0U);
  EXPECT_EQ(changes([&] { material->SetName("<Auto>"); }), 1U);
  EXPECT_EQ(changes([&] { material->SetColor(CColor(1, 2, 3, 255)); }), 1U);
  EXPECT_EQ(changes([&] { material->SetColor(CColor(1, 2, 3, 255)); }), 0U);
  // The internal flag does change here, but it is announced as kEntityChanged, which this recorder
  // does not listen to.
  EXPECT_EQ(changes([&] { material->SetInternal(true); }), 0U);
  // The count goes from 0 to 1 without a notification, and the release with true brings it back to
  // 0 and posts one.
  EXPECT_EQ(changes([&] { material->AddUse(false); }), 0U);
  EXPECT_EQ(changes([&] { material->ReleaseUse(true); }), 1U);
  // One release more than there were uses leaves the count at 0; it must not become negative.
  material->ReleaseUse(false);
  EXPECT_EQ(material->GetUseCount(), 0);
}

TEST_F(Materials, OpacityBelowOneMakesTheTransparencyApply) {
  const EntityPtr<CMaterial> material(new CMaterial);
  // One call has two effects: it switches on the flag that is off in a new material and sets the
  // value behind it. Without the flag GetOpacity would still answer 1.0.
  material->SetOpacity(0.75);
  EXPECT_TRUE(material->GetUseTransparency());
  EXPECT_DOUBLE_EQ(material->GetOpacity(), 0.75);
  EXPECT_TRUE(material->IsTransparent());
  EXPECT_FALSE(material->HasOpaqueParts());
}

TEST_F(Materials, TheTypeDecidesWhetherAndHowTheTextureIsColourised) {
  const CColor grey(128, 128, 128, 255), orange(255, 128, 0, 255);
  EntityPtr<CMaterial> material = Textured(grey);
  material->SetColor(orange);
  // A plain texture shows its own average colour, so the orange set on the material has no visible
  // effect yet.
  EXPECT_EQ(material->GetDisplayColor(), grey);
  material->SetMaterialType(MaterialType::kColorizedTexture);
  // Changing the type passes the material's colour on to the texture, although that colour was set
  // while the type was still kTexture.
  EXPECT_EQ(material->GetTexture()->GetColorizeColor(), orange);
  EXPECT_EQ(material->GetDisplayColor(), orange);
  material->SetMaterialType(MaterialType::kColor);
  // Going back to a plain colour drops the texture, while the material's own colour is kept and
  // shown again.
  EXPECT_EQ(material->GetTexture(), nullptr);
  EXPECT_EQ(material->GetDisplayColor(), orange);
}

TEST_F(Materials, SwitchingTheTransparencyOffMakesTheTextureOpaqueAgain) {
  EntityPtr<CMaterial> material = Textured(CColor(90, 90, 90, 255));
  material->SetUseTransparency(true);
  material->SetTransparency(0.25);
  // The texture holds opacity as a byte: (1 - 0.25) * 255 = 191.25, which ends up as 191.
  EXPECT_EQ(material->GetTexture()->GetOpacity(), 191);
  // The stored transparency stays at 0.25, so the texture's opacity has to be reset by the flag
  // and not by a new value.
  material->SetUseTransparency(false);
  EXPECT_EQ(material->GetTexture()->GetOpacity(), 255);
  EXPECT_EQ(material->GetTexture()->GetAverageColor(), CColor(90, 90, 90, 255));
}

TEST_F(Materials, AlphaOfTheTextureOrColourDecidesWhichPartsThereAre) {
  // The RGBA pixel type gives the image an alpha channel. With alpha 0 throughout, the material
  // has fully transparent parts and no opaque ones.
  EntityPtr<CMaterial> clear = Textured(CColor(0, 0, 0, 0), PixelType::kRGBA);
  EXPECT_TRUE(clear->IsTransparent());
  EXPECT_TRUE(clear->HasFullyTransparentParts());
  EXPECT_FALSE(clear->HasOpaqueParts());
  EXPECT_FALSE(clear->IsTextureOpaque());
  const EntityPtr<CMaterial> colour(new CMaterial);
  colour->SetColor(CColor(1, 2, 3, 255));
  EXPECT_TRUE(colour->HasOpaqueParts());
  EXPECT_FALSE(colour->HasFullyTransparentParts());
}

TEST_F(Materials, OnlyAColourisedTextureWithABitmapHasAColourShift) {
  const CColor green(0, 255, 0, 255), blue(0, 0, 255, 255);
  // A starting value of -7 is not a result expected below, so an output that was left alone can be
  // told from one that was written.
  double hue = -7, saturation = -7, lightness = -7;
  bool shift_hue = false;
  EntityPtr<CMaterial> material = Textured(green);
  material->SetColor(blue);
  EXPECT_FALSE(material->ComputeColorShift(hue, saturation, lightness, shift_hue));
  EXPECT_EQ(hue, -7);

  // Two colours of hue: type 0 shifts the hue by the difference, type 1 sets it; the routine answers false.
  material->SetMaterialType(MaterialType::kColorizedTexture);
  EXPECT_FALSE(material->ComputeColorShift(hue, saturation, lightness, shift_hue));
  EXPECT_TRUE(shift_hue);
  // On the colour circle green lies at 120 degrees and blue at 240, so the shift is 240 - 120 =
  // 120. Both are fully saturated and equally light, which leaves the other two shifts at 0.
  EXPECT_NEAR(hue, 120, 1e-9);
  EXPECT_NEAR(saturation, 0, 1e-9);
  EXPECT_NEAR(lightness, 0, 1e-9);
  material->SetColorizeType(ColorizeType::kRelative);
  EXPECT_FALSE(material->ComputeColorShift(hue, saturation, lightness, shift_hue));
  EXPECT_FALSE(shift_hue);
  // In this mode the result is the target's own hue, 240 for blue, and shift_hue is false to tell
  // the caller that it is not a difference.
  EXPECT_NEAR(hue, 240, 1e-9);

  // A grey target takes all saturation away.
  material->SetColor(CColor(50, 50, 50, 255));
  EXPECT_TRUE(material->ComputeColorShift(hue, saturation, lightness, shift_hue));
  EXPECT_EQ(saturation, -1);

  // Without a bitmap, or without a texture, there is nothing to shift from.
  material->SetTexture(new CTexture);
  EXPECT_FALSE(material->ComputeColorShift(hue, saturation, lightness, shift_hue));
  material->SetTexture(nullptr);
  EXPECT_FALSE(material->ComputeColorShift(hue, saturation, lightness, shift_hue));
}

TEST_F(Materials, EquivalenceIgnoresCaseAndTrailingDigitsOfTheName) {
  const EntityPtr<CMaterial> a(new CMaterial), b(new CMaterial);
  a->SetName("Brick12");
  b->SetName("brick");
  // Without its trailing digits "Brick12" becomes "Brick", which equals "brick" when case is
  // ignored.
  EXPECT_TRUE(a->IsEquivalent(*b));
  b->SetColor(CColor(1, 1, 1, 255));
  EXPECT_FALSE(a->IsEquivalent(*b));
  // Both colours are the default again, so the next mismatch can come from the name alone.
  b->SetColor(CColor());
  b->SetName("Stone");
  EXPECT_FALSE(a->IsEquivalent(*b));
}

TEST_F(Materials, ACopyHasItsOwnTextureAndNoUses) {
  EntityPtr<CMaterial> source = Textured(CColor(10, 20, 30, 255));
  source->SetName("wall");
  source->AddUse(false);
  const EntityPtr<CMaterial> copy(new CMaterial);
  // The use count belongs to the target and is not copied: the source has one use, the copy none.
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->GetName(), "wall");
  EXPECT_EQ(copy->GetUseCount(), 0);
  ASSERT_NE(copy->GetTexture(), nullptr);
  EXPECT_NE(copy->GetTexture(), source->GetTexture());
  EXPECT_EQ(copy->GetTexture()->GetParent(), copy.get());
  EXPECT_DOUBLE_EQ(copy->GetTexture()->GetYScale(), 20.0);
  EXPECT_EQ(copy->GetTexture()->GetFileName(), "wall.png");
  // Only a current model can hold the copy's bitmap.
  EXPECT_EQ(copy->GetTexture()->GetDib(), nullptr);
}

// The record

size_t LoadAsSchema(CMaterial& material, const Bytes& record, int32_t schema) {
  // The declared schema holds for the lifetime of this object, so it needs a name; an unnamed
  // temporary would be gone before Serialize runs.
  const ReadingSchema reading(CMaterial::kClass, schema);
  return LoadFromBytes(record, [&](CArchive& archive) { material.Serialize(archive); });
}

TEST_F(Materials, EachSchemaReadsItsFieldsAndFillsInTheRest) {
  for (int32_t schema = 0; schema <= 12; ++schema) {
    const Bytes record = StoreToBytes([&](CArchive& archive) {
      archive.WriteObject(nullptr);
      archive << quillo_ustring("m");
      // The 7 must be read past and dropped: under schemas 0 and 1 the use count is expected to be
      // 0, and under schema 2 it is the 5 written further down.
      if (schema < 3) archive << true << int32_t{7};
      // This flag says that no texture follows. Records with a texture write true here and the
      // texture right after it.
      archive << false;
      if (schema >= 2 && schema <= 4) archive << int32_t{5};
      if (schema >= 6) archive << true;
      if (schema >= 7) archive << CColor(10, 20, 30, 255);
      if (schema >= 8) archive << quillo_ustring("s");
      // The stored type is 1, yet the material comes back as kColor, since a textured type without
      // a texture does not survive the reading.
      if (schema >= 9) archive << int32_t{1};
      if (schema >= 10) archive << int32_t{1};
      if (schema >= 11) archive << 0.25;
      if (schema >= 12) archive << false;
    });
    const EntityPtr<CMaterial> material(new CMaterial);
    ASSERT_EQ(LoadAsSchema(*material, record, schema), 0U) << schema;
    EXPECT_EQ(material->GetName(), "m") << schema;
    EXPECT_EQ(material->GetUseCount(), schema >= 2 && schema <= 4 ? 5 : 0) << schema;
    EXPECT_EQ(material->IsInternal(), schema >= 6) << schema;
    EXPECT_EQ(material->GetColor(), schema >= 7 ? CColor(10, 20, 30, 255) : CColor(64, 64, 64, 255)) << schema;
    EXPECT_EQ(material->GetSecondName(), schema >= 8 ? "s" : "") << schema;
    EXPECT_EQ(material->GetMaterialType(), MaterialType::kColor) << schema;  // no texture
    EXPECT_EQ(material->GetColorizeType(), schema >= 10 ? ColorizeType::kRelative : ColorizeType::kAbsolute);
    // Older records give 0.0 and not the 0.5 of a new material, so reading has to overwrite the
    // constructor's value even when the field is absent.
    EXPECT_DOUBLE_EQ(material->GetTransparency(), schema >= 11 ? 0.25 : 0.0) << schema;
    // Schema 11 has a transparency of 0.25 but no flag, and the material read from it uses the
    // transparency. Schema 12 stores the flag, here false, and that stored value wins.
    EXPECT_EQ(material->GetUseTransparency(), schema == 11) << schema;
  }
}

TEST_F(Materials, ATexturedMaterialReadBackTakesItsTexturesAverageColour) {
  EntityPtr<CMaterial> material = Textured(CColor(30, 60, 90, 255), PixelType::kRGBA);
  // This colour differs from the texture's on purpose: after reading, the texture's average (30,
  // 60, 90) has replaced (1, 1, 1).
  material->SetColor(CColor(1, 1, 1, 255));
  material->SetTransparency(0.3);
  material->SetSecondName("second");
  const Bytes record = StoreToBytes([&](CArchive& archive) { material->Serialize(archive); });
  const EntityPtr<CMaterial> read(new CMaterial);
  ASSERT_EQ(LoadAsSchema(*read, record, 12), 0U);
  EXPECT_EQ(read->GetMaterialType(), MaterialType::kTexture);
  EXPECT_EQ(read->GetColor(), CColor(30, 60, 90, 255));
  EXPECT_DOUBLE_EQ(read->GetTransparency(), 0.3);
  EXPECT_EQ(read->GetSecondName(), "second");
  ASSERT_NE(read->GetTexture(), nullptr);
  EXPECT_EQ(read->GetTexture()->GetParent(), read.get());
  EXPECT_EQ(read->GetTexture()->GetFileName(), "wall.png");
  EXPECT_TRUE(read->HasTexture());
}

TEST_F(Materials, ACutRecordFreesTheTextureItRead) {
  EntityPtr<CMaterial> material = Textured(CColor(30, 60, 90, 255));
  Bytes record = StoreToBytes([&](CArchive& archive) { material->Serialize(archive); });
  // The last byte belongs to the transparency flag, which comes after the texture. The texture has
  // therefore been read in full when the archive runs out.
  record.pop_back();
  const EntityPtr<CMaterial> read(new CMaterial);
  const ReadingSchema reading(CMaterial::kClass, 12);
  EXPECT_EQ(LoadFailure(record, [&](CArchive& archive) { read->Serialize(archive); }), mfc::ArchiveCause::kEndOfFile);
  EXPECT_EQ(read->GetTexture(), nullptr);
}

// Records of schema 3 name their texture. Two that name one each get a texture of their own, so that erasing one
// material leaves the other's whole; freed without an erasure, a layer takes its material's texture along.
TEST_F(Materials, MaterialsThatNameOneTextureReadBackWithATextureEach) {
  EntityPtr<CMaterial> source = Textured(CColor(30, 60, 90, 255));
  const Bytes records = StoreToBytes([&](CArchive& archive) {
    for (const char16_t* name : {u"first", u"second"}) {
      archive.WriteObject(nullptr);
      archive << quillo_ustring(name) << true;
      // The second pass writes the same pointer into the same archive, so the record named
      // "second" refers back to the texture stored with "first".
      archive.WriteObject(source->GetTexture());
      archive << int32_t{0};
    }
  });
  EntityPtr<CMaterial> first(new CMaterial);
  auto* layer = new CLayer;
  const ReadingSchema reading(CMaterial::kClass, 3);
  // Both materials have to be read in one archive, because the reference in the second record can
  // be resolved only where the first has been read.
  ASSERT_EQ(LoadFromBytes(records,
                          [&](CArchive& archive) {
                            first->Serialize(archive);
                            layer->GetMaterial()->Serialize(archive);
                          }),
            0U);
  CTexture* const second = layer->GetMaterial()->GetTexture();
  ASSERT_NE(first->GetTexture(), nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->GetTexture(), second);
  EXPECT_EQ(second->GetParent(), layer->GetMaterial());
  EXPECT_EQ(second->GetFileName(), "wall.png");
  first.reset();
  // If the two materials shared one texture, this pointer would dangle after the reset above.
  EXPECT_EQ(second->GetFileName(), "wall.png");
  CEntity::Destroy(layer);
}

// A texture whose record names the attributes of a material read before shares them in a container of its own. A
// layer freed without an erasure frees that container with its material's texture, and lets go of the dictionary,
// whether the read ends well or is cut short inside the layer's material.
TEST_F(Materials, ALayerFreedWithoutAnErasureLetsGoOfTheAttributesItsTextureShares) {
  EntityPtr<CMaterial> source(new CMaterial);
  auto* dictionary = new CAttributeNamed("Supplier");
  dictionary->SetValue(u"Code", CTypedValue(int32_t{42}));
  source->AddAttribute(dictionary);
  const Bytes records = StoreToBytes([&](CArchive& archive) {
    source->Serialize(archive);
    // The layer's material, whose inline texture names the container written above.
    archive.WriteObject(nullptr);
    archive << quillo_ustring(u"layer colour") << true;
    // The container was already stored with the source, so this writes a reference to it, and the
    // reader meets a container that belongs to the first material.
    archive.WriteObject(source->GetAttributeContainer());
    archive.WriteObject(nullptr);
    archive << 1.0 << 1.0 << quillo_ustring(u"wall.png") << CColor(30, 60, 90, 255);
    archive << false << CColor(30, 60, 90, 255) << quillo_ustring() << int32_t{0} << int32_t{0} << 0.0 << false;
  });
  for (const bool cut : {false, true}) {
    // The cut version lacks just the final transparency flag, so the texture and its attributes
    // have been read when the failure comes.
    const Bytes bytes(records.begin(), records.end() - (cut ? 1 : 0));
    EntityPtr<CMaterial> first(new CMaterial);
    auto* layer = new CLayer;
    const ReadingSchema reading(CMaterial::kClass, 12);
    const auto read = [&](CArchive& archive) {
      first->Serialize(archive);
      layer->GetMaterial()->Serialize(archive);
    };
    if (cut) {
      EXPECT_EQ(LoadFailure(bytes, read), mfc::ArchiveCause::kEndOfFile);
      EXPECT_EQ(layer->GetMaterial()->GetTexture(), nullptr);
    } else {
      ASSERT_EQ(LoadFromBytes(bytes, read), 0U);
      const CTexture* texture = layer->GetMaterial()->GetTexture();
      ASSERT_NE(texture, nullptr);
      ASSERT_NE(texture->GetAttributeContainer(), nullptr);
      EXPECT_NE(texture->GetAttributeContainer(), first->GetAttributeContainer());
    }
    ASSERT_NE(first->GetAttributeContainer(), nullptr);
    // The first material keeps its own reference to the end of the pass, so this pointer stays
    // valid after the layer is destroyed.
    const CAttribute* shared = first->GetAttributeContainer()->GetAt(0);
    ASSERT_NE(shared, nullptr);
    // A complete read leaves two holders, the first material's container and the texture's own.
    // After the cut read the texture is already gone and the count is back to 1.
    EXPECT_EQ(shared->GetRefCount(), cut ? 1 : 2) << cut;
    CEntity::Destroy(layer);
    EXPECT_EQ(shared->GetRefCount(), 1) << cut;
  }
}

TEST_F(Materials, TheCheckRepairsTheTransparencyButNotTheType) {
  const EntityPtr<CMaterial> material(new CMaterial);
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << quillo_ustring("m") << false << false << CColor(1, 2, 3, 255) << quillo_ustring();
    archive << int32_t{0} << int32_t{0} << 1.5 << true;
  });
  LoadAsSchema(*material, record, 12);
  // Checking without repair reports the 1.5 as repairable; the repair run that follows replaces it
  // with 0.0 and then answers kValid.
  const CheckOutcome found = CheckEntity(material.get(), CheckMode::kCheck);
  EXPECT_EQ(found.result, Validity::kRepairable);
  const CheckOutcome repaired = CheckEntity(material.get(), CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_THAT(repaired.report, testing::HasSubstr("The transparency value for CMaterial"));
  EXPECT_THAT(repaired.report, testing::EndsWith(" - fixed\n"));
  EXPECT_DOUBLE_EQ(material->GetTransparency(), 0.0);

  const Bytes bad_colorize_type = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << quillo_ustring("m") << false << false << CColor(1, 2, 3, 255) << quillo_ustring();
    archive << int32_t{0} << int32_t{3} << 0.0 << false;
  });
  LoadAsSchema(*material, bad_colorize_type, 12);
  // A colorize type of 3 has no repair, so even the repairing mode ends with kInvalid.
  EXPECT_EQ(CheckEntity(material.get(), CheckMode::kRepair).result, Validity::kInvalid);
}

TEST_F(Materials, TheCheckGoesOnPastABadNameAndABadType) {
  const EntityPtr<CMaterial> material(new CMaterial);
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << quillo_ustring() << false << false << CColor(1, 2, 3, 255) << quillo_ustring();
    archive << int32_t{0} << int32_t{2} << 1.5 << true;
  });
  LoadAsSchema(*material, record, 12);
  // The type has to be set after loading, because a record without a texture reads back as a plain
  // colour whatever type it stores.
  material->SetMaterialType(static_cast<MaterialType>(3));
  const CheckOutcome repaired = CheckEntity(material.get(), CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kInvalid);
  // All four messages must be in one report, so the check may not stop at the first fault, and the
  // transparency is mended even though the result is invalid.
  for (const char* message : {"The name for", "The transparency value for", "The type for", "The colorize type for"}) {
    EXPECT_THAT(repaired.report, testing::HasSubstr(message));
  }
  EXPECT_DOUBLE_EQ(material->GetTransparency(), 0.0);
}

// Sound is what the check passes or mends: a face's check fails the face whose back an unsound material paints.
TEST_F(Materials, ASoundMaterialIsOneThatTheCheckPassesOrMends) {
  struct Case {
    const char* fault;
    quillo_ustring name;
    int32_t type;
    int32_t colorize_type;
    double transparency;
    bool sound;
  };
  for (const Case& each : {Case{"none", u"m", 0, 0, 0.0, true}, Case{"a transparency it mends", u"m", 0, 0, 1.5, true},
                           Case{"no name", u"", 0, 0, 0.0, false}, Case{"a type of 3", u"m", 3, 0, 0.0, false},
                           Case{"a colorize type of 2", u"m", 0, 2, 0.0, false}}) {
    SCOPED_TRACE(each.fault);
    const EntityPtr<CMaterial> material(new CMaterial);
    const Bytes record = StoreToBytes([&](CArchive& archive) {
      archive.WriteObject(nullptr);
      // An empty name, a bad colorize type and a transparency of 1.5 can come from the record, one
      // per case, whereas a bad type is set after loading.
      archive << each.name << false << false << CColor(1, 2, 3, 255) << quillo_ustring();
      archive << int32_t{0} << each.colorize_type << each.transparency << true;
    });
    LoadAsSchema(*material, record, 12);
    material->SetMaterialType(static_cast<MaterialType>(each.type));
    EXPECT_EQ(material->IsSound(), each.sound);
    // The comparison relies on kInvalid ranking above the valid and repairable results. IsSound is
    // asked first, since the repair changes the material.
    EXPECT_EQ(CheckEntity(material.get(), CheckMode::kRepair).result < Validity::kInvalid, each.sound);
  }
}

TEST_F(Materials, TheInternalFlagAnnouncesOnlyAChange) {
  const EntityPtr<CMaterial> material(new CMaterial);
  // This recorder listens for kEntityChanged and starts after construction, so it sees the two
  // SetInternal calls alone.
  const NotificationRecorder<CEntity*> changes(kEntityChanged);
  material->SetInternal(false);
  EXPECT_TRUE(changes.posted.empty());
  material->SetInternal(true);
  EXPECT_EQ(changes.posted.size(), 1U);
  EXPECT_TRUE(material->IsInternal());
}

TEST_F(Materials, XmlKeepsTheSettingsAndDictionariesButMakesTheColourOpaque) {
  const EntityPtr<CMaterial> material(new CMaterial);
  // The characters & < > have a meaning in XML, so the name survives only if they are escaped on
  // writing and restored on reading.
  material->SetName("Glass & <Steel>");
  material->SetColor(CColor(10, 20, 30, 40));
  material->SetColorizeType(ColorizeType::kRelative);
  material->SetTransparency(0.75);
  material->SetUseTransparency(true);
  auto* dictionary = new CAttributeNamed("Supplier");
  dictionary->SetValue(u"Code", CTypedValue(int32_t{42}));
  material->AddAttribute(dictionary);
  const std::string document = Written([&](quillo::IXMLOutput& output) { output.WriteObject(material.get()); });

  const EntityPtr<CMaterial> read(new CMaterial);
  // Reading replaces the dictionaries instead of adding to them: "Stale" must be gone, which
  // leaves a count of 1 below.
  read->AddAttribute(new CAttributeNamed("Stale"));
  ASSERT_TRUE(InRootOf(document)->ReadObject(read.get())) << document;
  EXPECT_EQ(read->GetName(), "Glass & <Steel>");
  EXPECT_EQ(read->GetColor(), CColor(10, 20, 30, 255));
  EXPECT_EQ(read->GetColorizeType(), ColorizeType::kRelative);
  EXPECT_DOUBLE_EQ(read->GetTransparency(), 0.75);
  EXPECT_TRUE(read->GetUseTransparency());
  EXPECT_EQ(read->GetTexture(), nullptr);
  const CAttributeContainer* attributes = read->GetAttributeContainer();
  ASSERT_NE(attributes, nullptr);
  ASSERT_EQ(attributes->GetCount(), 1);
  EXPECT_EQ(static_cast<const CAttributeNamed*>(attributes->GetAt(0))->GetName(), "Supplier");
}

TEST_F(Materials, XmlWithoutValuesReadsWhatIsThereAndFails) {
  const EntityPtr<CMaterial> read(new CMaterial);
  const std::string document = Written([](quillo::IXMLOutput& output) {
    output.BeginElement("material");
    output.WriteLeaf("trans", 0.125);
    output.EndElement("material");
  });
  EXPECT_FALSE(InRootOf(document)->ReadObject(read.get(), "material"));
  EXPECT_DOUBLE_EQ(read->GetTransparency(), 0.125);
  // A new material is called "<auto>", so the empty name shows that a missing element overwrites
  // the old value. The transparency that is present is still taken, although the read as a whole
  // fails.
  EXPECT_TRUE(read->GetName().IsEmpty());
}

}  // namespace
