/*
 * Checks how CSchemaFilter reads its text format and what it then hides. A filter file lists
 * types, each with an optional block of attributes to show, and may have a nameless block of
 * attributes to hide on types it does not list. The tests write such a text to a file, load it
 * through Filter and ask Hidden and Filtered about single names.
 */
#include "model/schemas/schema_filter.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_type.h"
#include "tests/model/schemas/schema_fixtures.h"
#include "tests/support/test_folder.h"

namespace {

using SchemaFilter = SchemaTest;

struct Filter {
  explicit Filter(const char* text) {
    WriteTestFile(TestFolder() / "walls.xsd.filter", text);
    filter = CSchemaFilter::LoadFilterFile((TestFolder() / "walls.xsd.filter").string());
  }
  // The filter is released through Erase; a rejected text left a null pointer and nothing to
  // release.
  ~Filter() {
    if (filter) filter->Erase();
  }
  CSchemaFilter* filter;
};

bool Hidden(const CSchemaFilter& filter, const char* type_name, const char* attribute_name) {
  CSchemaType type(type_name);
  CSchemaAttribute attribute(attribute_name);
  return filter.IsAttributeHidden(&type, attribute);
}

bool Filtered(const CSchemaFilter& filter, const char* type_name) {
  CSchemaType type(type_name);
  return filter.IsTypeFiltered(&type);
}

TEST_F(SchemaFilter, ShowsTheListedAttributesOfAListedTypeAndHidesTheGlobalOnesElsewhere) {
  // The text also covers a trailing comment, blank lines, carriage returns and an end without a
  // line feed.
  const Filter file("Wall // a comment\n{\nHeight\n\nWidth\n}\n\n{\r\nComment\r\n}");
  ASSERT_NE(file.filter, nullptr);
  const CSchemaFilter& filter = *file.filter;
  EXPECT_FALSE(Hidden(filter, "urn:b:Wall", "urn:b:Height"));
  EXPECT_FALSE(Hidden(filter, "urn:b:Wall", "Width"));
  EXPECT_TRUE(Hidden(filter, "urn:b:Wall", "Comment"));
  // Wall has a block, so whatever the block does not name is hidden, even though Colour appears
  // nowhere in the file.
  EXPECT_TRUE(Hidden(filter, "urn:b:Wall", "Colour"));
  EXPECT_TRUE(Hidden(filter, "urn:b:Door", "urn:b:Comment"));
  EXPECT_FALSE(Hidden(filter, "urn:b:Door", "Colour"));
  // Without a type nothing is hidden, not even an attribute of the global block.
  EXPECT_FALSE(filter.IsAttributeHidden(nullptr, CSchemaAttribute("Comment")));
  EXPECT_FALSE(Filtered(filter, "urn:b:Wall"));
  EXPECT_TRUE(Filtered(filter, "urn:b:Door"));
  EXPECT_FALSE(filter.IsTypeFiltered(nullptr));
}

TEST_F(SchemaFilter, TypesAreListedByLocalOrQualifiedNameWithOrWithoutAFinalLineFeed) {
  for (const char* text : {"urn:b:Door\nWall", "urn:b:Door\nWall\n"}) {
    const Filter file(text);
    ASSERT_NE(file.filter, nullptr) << text;
    EXPECT_FALSE(Filtered(*file.filter, "urn:b:Door")) << text;
    EXPECT_FALSE(Filtered(*file.filter, "urn:b:Wall")) << text;
    EXPECT_TRUE(Filtered(*file.filter, "urn:b:Roof")) << text;
    // An entry without names shows every attribute.
    EXPECT_FALSE(Hidden(*file.filter, "urn:b:Wall", "Height")) << text;
  }
}

TEST_F(SchemaFilter, AMisplacedBraceRejectsTheWholeFileAndAnEmptyOneFiltersEveryType) {
  // The first text opens a block inside an open one; the second closes a block that was never
  // opened.
  for (const char* text : {"Wall\n{\nHeight\n{\n", "}\nWall\n"}) {
    EXPECT_EQ(Filter(text).filter, nullptr) << text;
  }
  CSchemaFilter filter;
  EXPECT_FALSE(filter.Parse("Wall\n{\n{\n"));
  // Wall had been read before the misplaced brace, yet no entry of it remains.
  EXPECT_TRUE(filter.IsEmpty());

  // An empty file gives a filter without entries, which filters every type, whereas a missing file
  // gives no filter at all.
  const Filter empty("");
  ASSERT_NE(empty.filter, nullptr);
  EXPECT_TRUE(Filtered(*empty.filter, "urn:b:Wall"));
  EXPECT_EQ(CSchemaFilter::LoadFilterFile((TestFolder() / "none.filter").string()), nullptr);
}

TEST_F(SchemaFilter, ABraceAfterANameOnItsLineOpensTheGlobalBlock) {
  // The name before the brace is dropped: no entry for Wall arises, and Height is hidden on Door,
  // a type the text never names.
  const Filter file("Wall {\nHeight\n}\n");
  ASSERT_NE(file.filter, nullptr);
  EXPECT_TRUE(file.filter->GetEntries().empty());
  EXPECT_TRUE(Hidden(*file.filter, "urn:b:Door", "Height"));
}

}  // namespace
