/*
 * Checks that images pass through XML as an id and a path, with the pixels in a file in the
 * references folder. The fixture's current package supplies that folder to both the writer and the
 * reader. The tests write through Written, then reopen the text with InRootOf and read the image
 * back from the same package.
 */
#include "model/entity/image_references_xml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "model/materials/dib.h"
#include "model/schemas/document_persister.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_namespaces.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/model/current_package.h"

namespace {

using quillo::XmlDocumentType;
using quillo::XmlNamespace;

/// Holds one reference to an image.
struct HeldImage {
  // Null is accepted, so the result of a failed read can be held without a check.
  explicit HeldImage(CDib* held) : image(held) {
    if (image) image->AddRef();
  }
  ~HeldImage() {
    if (image) image->Release();
  }
  CDib* image;
};

class ImageReferences : public testing::Test {
 protected:
  ImageReferences() {
    stone.image->SetFromImageRep(*fixtures::Plain(2, 2, CColor(200, 10, 10, 255)), fixtures::ImageType::kPng, 90);
  }

  int CountReferenceFiles() {
    const std::filesystem::path folder(persister.GetReferencesFolder().ToUTF8());
    // Counts by walking from the first directory entry to the default iterator, which marks the
    // end.
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }

  CurrentPackage persister{XmlDocumentType(u"r", u"r.xml", u"r", XmlNamespace::kMaterial)};
  // Declared after the package, so the image is released while the package still exists.
  HeldImage stone{new CDib};
};

TEST_F(ImageReferences, AnImageIsSavedOnceAndReadBackShared) {
  const std::string written = Written([&](quillo::IXMLOutput& output) {
    quillo::WriteImageElement(output, u"first", stone.image, u"stone.png");
    quillo::WriteImageElement(output, u"second", stone.image, u"stone.png");
  });
  // The id is worked into the file name: stone.png with id 1 becomes stone_1.png. The second
  // element repeats both, and no second file appears.
  EXPECT_THAT(written, testing::HasSubstr(R"(<first id="1" path="stone_1.png" />)"));
  EXPECT_THAT(written, testing::HasSubstr(R"(<second id="1" path="stone_1.png" />)"));
  EXPECT_EQ(CountReferenceFiles(), 1);

  const auto input = InRootOf(written);
  const HeldImage first(quillo::ReadImageElement(*input, u"first"));
  const HeldImage second(quillo::ReadImageElement(*input, u"second"));
  ASSERT_NE(first.image, nullptr);
  // Both elements carry id 1, so the second read must return the object made by the first and not
  // a duplicate.
  EXPECT_EQ(first.image, second.image);
  EXPECT_EQ(first.image->GetWidth(), 2);
}

TEST_F(ImageReferences, APathOutOfTheReferencesFolderGivesNoImage) {
  // Puts stone_1.png on disk, so that a null result below means the path was refused and not that
  // the file was missing.
  Written([&](quillo::IXMLOutput& output) { quillo::WriteImageElement(output, u"image", stone.image, u"stone.png"); });
  const std::filesystem::path folder(persister.GetReferencesFolder().ToUTF8());
  // Each names the saved file, or none.
  const std::string around = "../" + folder.filename().string() + "/stone_1.png";
  const std::string absolute = (folder / "stone_1.png").string();
  for (const std::string& path : {around, absolute, std::string("missing.png")}) {
    SCOPED_TRACE(path);
    // Appending an absolute path to a folder yields the absolute path itself, so this one
    // expression covers both forms.
    ASSERT_TRUE(std::filesystem::exists(folder / path) || path == "missing.png");
    const auto input = InRootOf(R"(<r><image id="7" path=")" + path + R"("/></r>)");
    EXPECT_EQ(quillo::ReadImageElement(*input, u"image"), nullptr);
  }
}

TEST_F(ImageReferences, AListRoundTripsAndItsAbsenceLeavesTheReaderInPlace) {
  const quillo::XmlClassInfo info("CImageProbe", "probe", quillo::NamespaceUri(XmlNamespace::kMaterial), 0, 0, nullptr);
  const auto input = InRootOf("<r><other/></r>");
  EXPECT_EQ(quillo::ReadImageList(*input, info), nullptr);
  // A missing list must not move the reader, so the caller can go on with the other children. The
  // same holds after a successful read below.
  EXPECT_EQ(CurrentName(*input), quillo_ustring("r"));

  const std::string written =
      Written([&](quillo::IXMLOutput& output) { quillo::WriteImageList(output, info, stone.image, u"stone.png"); });
  const auto list = InRootOf(written);
  const HeldImage read(quillo::ReadImageList(*list, info));
  ASSERT_NE(read.image, nullptr);
  EXPECT_TRUE(read.image->IsEqual(stone.image));
  EXPECT_EQ(CurrentName(*list), quillo_ustring("r"));
}

}  // namespace
