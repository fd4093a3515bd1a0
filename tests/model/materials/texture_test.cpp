/*
 * Checks a texture's own data: its scales, name, colour and opacity, and the bitmap it holds. Most
 * tests build a small teal texture, send it through one form of storage (archive bytes, an image
 * file or XML) and compare what a fresh texture reads back. The archive tests skip the class
 * header that would carry the schema, so the schema for reading has to be given by hand and must
 * match the layout written.
 */
#include "model/materials/texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/validity_check.h"
#include "model/materials/dib.h"
#include "model/schemas/document_persister.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/current_package.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using namespace fixtures;

class Textures : public testing::Test {
 protected:
  ScopedUndoRecording recording_{false};
};

const CColor kTeal(0, 128, 128, 255);

// Returns a bitmap with one reference that nobody holds yet; the caller must pass it on to an
// owner, here the constructor of CTexture.
CDib* BitmapOf(std::unique_ptr<ImageRep> image) {
  auto* dib = new CDib;
  dib->SetImageRep(std::move(image));
  return dib;
}

EntityPtr<CTexture> TealTexture(int32_t width = 6, int32_t height = 4) {
  return EntityPtr<CTexture>(new CTexture("teal.png", BitmapOf(Plain(width, height, kTeal, PixelType::kRGBA)), 2, 3));
}

Bytes Stored(const CTexture& texture, int32_t version) {
  const mfc::ScopedSaveVersion saving(version);
  // Serialize both reads and writes and so is not const; the cast allows storing from a const
  // texture. The version object above must live until the bytes are made, because it decides the
  // layout.
  return StoreToBytes([&](CArchive& archive) { const_cast<CTexture&>(texture).Serialize(archive); });
}

// Returns the number of bytes left unread, so 0 means that the reader took exactly the whole
// record.
size_t LoadAsSchema(CTexture& texture, const Bytes& record, int32_t schema) {
  const ReadingSchema reading(CTexture::kClass, schema);
  return LoadFromBytes(record, [&](CArchive& archive) { texture.Serialize(archive); });
}

TEST_F(Textures, ANewTextureRepeatsEveryInchAndOneOfABitmapTakesItsColour) {
  const EntityPtr<CTexture> empty(new CTexture);
  // One twelfth is an inch when the unit is a foot.
  EXPECT_DOUBLE_EQ(empty->GetXScale(), 1.0 / 12.0);
  EXPECT_DOUBLE_EQ(empty->GetYScale(), 1.0 / 12.0);
  EXPECT_EQ(empty->GetOpacity(), 255);
  EXPECT_EQ(empty->GetPixelWidth(), 0);
  const EntityPtr<CTexture> teal = TealTexture();
  EXPECT_EQ(teal->GetAverageColor(), kTeal);
  // A count of 1 shows that the texture took over the reference and added none.
  EXPECT_EQ(teal->GetDib()->GetRefCount(), 1);
}

TEST_F(Textures, ColourisingFadesAndTakesTheColourOrElseTheBitmaps) {
  const EntityPtr<CTexture> texture = TealTexture();
  texture->Colorize(CColor(200, 10, 10, 255), 1, 0.25);
  // 0.75 × 255 = 191.25, cut to 191.
  EXPECT_EQ(texture->GetOpacity(), 191);
  EXPECT_EQ(texture->GetAverageColor(), CColor(200, 10, 10, 255));
  texture->Colorize(CColor(), 0, 0.0);
  // The opacity is worked out afresh on each call: a transparency of 0 brings back 255 rather than
  // scaling the earlier 191.
  EXPECT_EQ(texture->GetOpacity(), 255);
  EXPECT_EQ(texture->GetAverageColor(), kTeal);
}

TEST_F(Textures, AChangeIsAnnouncedOnlyForAnotherValue) {
  const EntityPtr<CTexture> texture = TealTexture();
  // Created after the texture, so changes posted while building it are not recorded.
  const NotificationRecorder<CEntity*> changes(kEntityChanged);
  texture->SetXScale(2);
  // Names that differ only in case count as equal, so the old spelling stays as well.
  texture->SetFileName("TEAL.PNG");
  EXPECT_TRUE(changes.posted.empty());
  EXPECT_EQ(texture->GetFileName(), "teal.png");
  texture->SetXScale(5);
  EXPECT_EQ(changes.posted.size(), 1U);
}

TEST_F(Textures, NewerFilesReferToTheBitmapAndOlderOnesHoldItInline) {
  const EntityPtr<CTexture> texture = TealTexture();
  // Each pair is the version saved for and the schema that its layout has; 16000 and 6000 share
  // one schema.
  for (const auto& [version, schema] : {std::pair(16000, 6), std::pair(6000, 6), std::pair(5000, 4)}) {
    const Bytes record = Stored(*texture, version);
    const EntityPtr<CTexture> read(new CTexture);
    ASSERT_EQ(LoadAsSchema(*read, record, schema), 0U) << version;
    EXPECT_EQ(read->GetFileName(), "teal.png");
    EXPECT_DOUBLE_EQ(read->GetYScale(), 3.0);
    EXPECT_EQ(read->GetAverageColor(), kTeal);
    ASSERT_NE(read->GetDib(), nullptr) << version;
    EXPECT_EQ(read->GetDib()->GetRefCount(), 1);
    EXPECT_EQ(read->GetDib()->GetEncodedLength(), texture->GetDib()->GetEncodedLength());
    EXPECT_EQ(read->GetDib()->GetAverageColor(), kTeal);
  }
  // Before 6000 there is no entity record: the record opens with the flag that a bitmap follows.
  EXPECT_EQ(Stored(*texture, 5000)[0], 1);
}

TEST_F(Textures, EachSchemaReadsItsFieldsAndConsumesThemAll) {
  const EntityPtr<CTexture> teal = TealTexture();
  CDib* dib = teal->GetDib();
  const CColor stored(1, 2, 3, 4);
  // The record is built by hand in the reader's order: entity part, bitmap, two scales, name,
  // colour. Schemas 2 to 5 hold the bitmap inline behind a flag, while 0, 1 and 6 store it as an
  // object. A changed order would shift every later field.
  for (int32_t schema = 0; schema <= 6; ++schema) {
    const bool has_entity = schema >= 5;
    const bool inline_bitmap = schema >= 2 && schema <= 5;
    const Bytes record = StoreToBytes([&](CArchive& archive) {
      if (has_entity) archive.WriteObject(nullptr);
      if (inline_bitmap) {
        archive << true;
        dib->Serialize(archive);
      } else {
        archive.WriteObject(dib);
      }
      archive << 1.5 << 2.5 << quillo_ustring("a.png");
      if (schema != 0) archive << stored;
      // Only schema 3 ends with two more integers; the reader has to consume them, or bytes would
      // be left over.
      if (schema == 3) archive << int32_t{9} << int32_t{9};
    });
    const EntityPtr<CTexture> read(new CTexture);
    EXPECT_EQ(LoadAsSchema(*read, record, schema), 0U) << schema;
    EXPECT_DOUBLE_EQ(read->GetXScale(), 1.5) << schema;
    EXPECT_DOUBLE_EQ(read->GetYScale(), 2.5) << schema;
    EXPECT_EQ(read->GetFileName(), "a.png") << schema;
    // Schema 0 keeps no colour: the bitmap's own is taken.
    EXPECT_EQ(read->GetAverageColor(), schema == 0 ? kTeal : stored) << schema;
    ASSERT_NE(read->GetDib(), nullptr) << schema;
    // The teal texture still holds the original, so a count of 1 also shows that the bitmap read
    // is another object.
    EXPECT_EQ(read->GetDib()->GetRefCount(), 1) << schema;
  }
}

TEST_F(Textures, WritingAnImageChecksTheTypeAndRoundsToPowersOfTwo) {
  const EntityPtr<CTexture> empty(new CTexture);
  EXPECT_EQ(empty->SaveImageFile("out.png", nullptr, nullptr, false), CTexture::SaveResult::kFailed);
  const EntityPtr<CTexture> texture = TealTexture(300, 200);
  // The type comes from the extension of the name, and a GIF name is refused although the texture
  // has a bitmap.
  EXPECT_EQ(texture->SaveImageFile("out.gif", nullptr, nullptr, false), CTexture::SaveResult::kWrongType);
  ASSERT_EQ(texture->SaveImageFile("out.jpg", nullptr, nullptr, true), CTexture::SaveResult::kSaved);
  CDib written;
  ASSERT_TRUE(written.LoadFromFile("out.jpg"));
  // Saving rounds 300 × 200 down to 256 × 128, whereas preparing the same size for drawing rounds
  // up to 512 × 256.
  EXPECT_EQ(written.GetWidth(), 256);
  EXPECT_EQ(written.GetHeight(), 128);
}

TEST_F(Textures, WritingTheWholeImageCopiesItsBytes) {
  const EntityPtr<CTexture> texture = TealTexture();
  ASSERT_EQ(texture->SaveImageFile("whole.png", nullptr, nullptr, false), CTexture::SaveResult::kSaved);
  const CDib* dib = texture->GetDib();
  const std::string expected(dib->GetEncodedImage()->GetBytes(),
                             dib->GetEncodedImage()->GetBytes() + dib->GetEncodedLength());
  // With no box and no rounding the encoded bytes are written as they are. Encoding again could
  // change them even where the pixels stay equal.
  EXPECT_EQ(ReadTestFile("whole.png"), expected);
}

TEST_F(Textures, AHalfOfTheTextureCoordinatesWritesHalfTheImage) {
  auto image = std::make_unique<ImageRep>();
  image->Create(4, 2, PixelType::kRGB);
  for (int32_t y = 0; y < 2; ++y) {
    // The left two columns are red and the right two teal. Both rows are alike, so the result does
    // not depend on which way y runs.
    for (int32_t x = 0; x < 4; ++x) image->SetPixelColor(x, y, x < 2 ? CColor(255, 0, 0, 255) : kTeal);
  }
  auto* dib = new CDib;
  ASSERT_TRUE(dib->SetFromImageRep(*image, ImageType::kPng, 4));
  const EntityPtr<CTexture> texture(new CTexture("half.png", dib, 1, 1));
  CBoundingBox3d box;
  box.Add(CPoint3d(0, 0, 0));
  // The box holds texture coordinates, where 1 is the full side: 0.5 × 4 pixels gives a width of
  // 2.
  box.Add(CPoint3d(0.5, 1, 0));
  ASSERT_EQ(texture->SaveImageFile("left.png", nullptr, &box, false), CTexture::SaveResult::kSaved);
  CDib written;
  ASSERT_TRUE(written.LoadFromFile("left.png"));
  ASSERT_EQ(written.GetImageRep()->GetWidth(), 2);
  // Only the RGB part is compared; the alpha is left out.
  EXPECT_EQ(written.GetImageRep()->GetPixelColor(0, 0).GetRGB(), CColor(255, 0, 0, 255).GetRGB());
}

TEST_F(Textures, OnlyJpegTiffAndPngNamesAreWritable) {
  // The folder and base name are kept and only the extension changes.
  EXPECT_EQ(CTexture::MakeWritableFileName("a/b.bmp"), "a/b.png");
  EXPECT_EQ(CTexture::MakeWritableFileName("b.JPG"), "b.JPG");
  EXPECT_EQ(CTexture::MakeWritableFileName("b.tif"), "b.tif");
}

TEST_F(Textures, TheCheckRepairsAZeroScaleExceptWhenLenient) {
  const EntityPtr<CTexture> texture = TealTexture();
  texture->SetXScale(0.0);
  EXPECT_EQ(CheckEntity(texture.get(), CheckMode::kLenient).result, Validity::kValid);
  // This mode reports without changing anything. It has to run before the repair, which would
  // leave no zero to find.
  EXPECT_EQ(CheckEntity(texture.get(), CheckMode::kCheck).result, Validity::kRepairable);
  const CheckOutcome repaired = CheckEntity(texture.get(), CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_THAT(repaired.report, testing::HasSubstr("The X scale for CTexture"));
  // The repair sets 1, not the scale of 2 that the texture was built with.
  EXPECT_DOUBLE_EQ(texture->GetXScale(), 1.0);
}

TEST_F(Textures, XmlPutsTheImageIntoTheReferencesUnderAWritableName) {
  // Must live through both writing and reading, as the image travels in the package and not in the
  // XML text.
  CurrentPackage package(quillo::XmlDocumentType("doc", "document.xml", "d", quillo::XmlNamespace::kMaterial));
  const EntityPtr<CTexture> texture(
      new CTexture("c:\\maps\\teal.gif", BitmapOf(Plain(3, 2, kTeal, PixelType::kRGBA)), 2.5, 4));
  const std::string document = Written([&](quillo::IXMLOutput& output) { output.WriteObject(texture.get()); });
  EXPECT_THAT(document, testing::HasSubstr(".png\""));
  // Only an element ending in the GIF name is ruled out; the original name is still stored, since
  // it is read back below.
  EXPECT_THAT(document, testing::Not(testing::HasSubstr(".gif\"/>")));

  const EntityPtr<CTexture> read(new CTexture);
  ASSERT_TRUE(InRootOf(document)->ReadObject(read.get())) << document;
  EXPECT_EQ(read->GetFileName(), "c:\\maps\\teal.gif");
  EXPECT_DOUBLE_EQ(read->GetXScale(), 2.5);
  EXPECT_EQ(read->GetAverageColor(), kTeal);
  ASSERT_NE(read->GetDib(), nullptr);
  EXPECT_EQ(read->GetDib()->GetImageType(), ImageType::kPng);
  EXPECT_EQ(read->GetDib()->GetWidth(), 3);
}

TEST_F(Textures, XmlWithoutAnImageKeepsTheValuesButFails) {
  const EntityPtr<CTexture> plain(new CTexture);
  plain->SetXScale(7);
  const std::string document = Written([&](quillo::IXMLOutput& output) { output.WriteObject(plain.get()); });
  const EntityPtr<CTexture> read(new CTexture);
  EXPECT_FALSE(InRootOf(document)->ReadObject(read.get()));
  // A false result does not mean an untouched object: the scale was read before the missing image
  // made the reading fail.
  EXPECT_DOUBLE_EQ(read->GetXScale(), 7.0);
  EXPECT_EQ(read->GetDib(), nullptr);
}

}  // namespace
