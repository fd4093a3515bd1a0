/*
 * Builds a sample model that holds one or more objects of many model classes, and turns a model
 * into the bytes of its file. FillWithEveryClass fills the root component first, then the
 * definitions and their instances, then the document-wide parts. The first two steps must keep
 * that order, because the second looks in the root for a face that the first put there. The
 * pictures all start in TinyBitmap, which TinyDib wraps for textures, watermark, preview and
 * thumbnail. SaveModelToBytes is independent of the filling and takes whatever model it is given.
 */
#include "fuzz/every_class_model.h"

#include <cstdint>
#include <string>
#include <vector>

#include "model/annotations/annotation_anchor.h"
#include "model/annotations/dimension_linear.h"
#include "model/annotations/dimension_radial.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/components/layer_manager.h"
#include "model/entity/attribute_named.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/entity/validity_report.h"
#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/materials/watermark.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/view_page.h"
#include "model/scenes/watermark_manager.h"
#include "model/schemas/schema_manager.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/polyline3d.h"
#include "model/topology/section_plane.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/mem_file.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/model/sketch.h"

namespace fuzzing {

// The two types are declared in different ways on purpose of coverage: Wall is an element with an
// anonymous type and attributes, one of them an enumeration, while Door is a named type with a
// child element. The adjacent literals join into one string without line breaks.
const std::string_view kWallsSchema =
    R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:walls" targetNamespace="urn:walls">)"
    R"(<xs:element name="Wall"><xs:complexType><xs:attribute name="Height" type="xs:double"/>)"
    R"(<xs:attribute name="Finish"><xs:simpleType><xs:restriction base="xs:string">)"
    R"(<xs:enumeration value="Plaster"/><xs:enumeration value="Brick"/></xs:restriction></xs:simpleType>)"
    R"(</xs:attribute></xs:complexType></xs:element>)"
    R"(<xs:complexType name="Door"><xs:sequence><xs:element name="Width" type="xs:double"/></xs:sequence>)"
    R"(</xs:complexType></xs:schema>)";

// Names only Wall and its Height, so Finish and Door are the parts of the schema that it does not
// mention. FillDocument does not write it beside the schema.
const std::string_view kWallsFilter = "Wall\n{\nHeight\n}\n";

// Lays out a 14-byte file header, a 40-byte info header and then the rows of pixels. The vector
// starts zeroed, so header fields that are not set below, and the padding at the end of each row,
// stay 0.
std::vector<uint8_t> TinyBitmap(uint32_t width, uint32_t height) {
  constexpr uint32_t kHeaderSize = 14 + 40;
  // For a width of 2, the 6 bytes of pixels give (6 + 3) / 4 * 4 = 8 bytes a row, so a picture of
  // 2 by 2 takes 54 + 2 * 8 = 70 bytes.
  const uint32_t row_size = (3 * width + 3) / 4 * 4;  // three bytes a pixel, padded to four
  const uint32_t file_size = kHeaderSize + height * row_size;
  std::vector<uint8_t> bytes(file_size, 0);
  // The format stores numbers with the lowest byte first, whatever the host's byte order: 70
  // becomes 46 00 00 00 in hexadecimal.
  const auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, file_size);
  put32(10, kHeaderSize);
  put32(14, 40);
  put32(18, width);
  // A positive height means that the rows are stored from the bottom up.
  put32(22, height);
  bytes[26] = 1;                 // planes
  bytes[28] = 24;                // bits per pixel
  put32(34, height * row_size);  // image size
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t i = 0; i < 3 * width; ++i) {
      // Neighbouring bytes differ by 40, so the picture is not one flat colour. The cast keeps the
      // low eight bits: row 1, byte 5 gives 240, and a sum of 7 would give 280 and wrap to 24.
      bytes[kHeaderSize + row * row_size + i] = static_cast<uint8_t>(40 * (row + i));
    }
  }
  return bytes;
}

namespace {

utils::RefPtr<CDib> TinyDib() {
  const std::vector<uint8_t> bytes = TinyBitmap(2, 2);
  utils::RefPtr<CDib> dib(new CDib);
  dib->SetEncodedBytes(static_cast<uint32_t>(bytes.size()), bytes.data(), /*take_ownership=*/false);
  return dib;
}

CMaterial* AddTexturedMaterial(CBrixelonModel& model, const quillo_ustring& name) {
  auto* material = new CMaterial;
  material->SetName(name);
  // The temporary reference from TinyDib lives until the end of this statement, so the raw pointer
  // is valid while the texture is constructed. The texture is named after the material, as in
  // Brick.bmp.
  material->SetTexture(new CTexture(name + u".bmp", TinyDib().get(), 24, 24));
  model.GetMaterialManager()->AddMaterial(material);
  return material;
}

/// An open path of two edges that one plain curve joins.
void Path(CComponent& component, double y) {
  auto* curve = new CCurve;
  auto* a = new CVertex({0, y, 0});
  // Both edges share this vertex, which is what connects them. Its height of 1 keeps the path from
  // being a straight line.
  auto* b = new CVertex({5, y, 1});
  auto* c = new CVertex({10, y, 0});
  auto* first = new CEdge(a, b, false);
  auto* second = new CEdge(b, c, false);
  for (CEdge* edge : {first, second}) {
    component.AddElement(edge);
    edge->SetCurve(curve);
  }
  // The ends follow the direction of the path: first runs from a to b, second from b to c.
  curve->SetFirstEdge(first);
  curve->SetLastEdge(second);
}

// Holds one text and one integer, so that a saved dictionary carries two kinds of value. Each call
// makes a new object, which the callers attach to an element straight away.
CAttributeNamed* Dictionary(const quillo_ustring& name) {
  auto* dictionary = new CAttributeNamed(name);
  dictionary->SetValue(u"Colour", CTypedValue(quillo_ustring(u"red")));
  dictionary->SetValue(u"Count", CTypedValue(int32_t{3}));
  return dictionary;
}

void FillRoot(CBrixelonModel& model, CComponent& root) {
  CFace* slab = Sketch(root).Face(Square(0, 0, 40), {Square(10, 10, 5)});
  CMaterial* brick = AddTexturedMaterial(model, u"Brick");
  slab->SetMaterial(brick);
  auto* placement = new CFaceTextureCoords;
  placement->SetFrontPoint(CVector3d(0, 1, 0), true);
  placement->SetFrontCorrespondences({{CPoint2d(1, 2), CPoint2d(3, 4)}});
  slab->AddAttribute(placement);
  slab->AddAttribute(Dictionary(u"Survey"));
  root.AddElement(new CDimensionRadial(AddCircleOfFourEdges(root, {80, 0, 0})));
  Path(root, 60);
  root.AddElement(
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({40, 0, 0})));
  CBxFont* sans = model.GetFontManager()->FindOrCreate(u"Sans", false, true, 12, 0, false, 0);
  // The two texts go through different constructors: one is anchored to a point in the model with
  // a leader, the other has no anchor. Both use the same font object.
  for (auto* text :
       {new CText(u"corner", CText::kModelLeader, AnnotationAnchor::FromPoint({40, 40, 0}), CVector3d(5, 5, 0), true),
        new CText(u"note", 0, 0)}) {
    text->SetFont(sans, false);
    root.AddElement(text);
  }
  root.AddElement(new CConstructionLine(CPoint3d(0, 0, 0), CVector3d(1, 0, 0)));
  root.AddElement(new CConstructionPoint(CPoint3d(3, 4, 5)));
  auto* cut = new CSectionPlane;
  cut->SetPlane(CPlane3d(CPoint3d(0, 0, 20), CVector3d(0, 0, 1)));
  root.AddElement(cut);
  auto* polyline = new CPolyline3d;
  for (const CPoint3d& point : {CPoint3d(0, 0, 30), CPoint3d(10, 0, 30), CPoint3d(10, 10, 35)}) {
    polyline->AddPoint(point);
  }
  root.AddElement(polyline);
}

/// A door inside a house, the house placed on a layer and glued to the slab, a group and an image.
void FillDefinitions(CBrixelonModel& model, CComponent& root) {
  CComponentDefinition& house = *model.CreateComponentDefinition(u"House");
  CComponentDefinition& door = *model.CreateComponentDefinition(u"Door");
  house.SetDescription(u"A house with a door");
  Sketch(door).Face(Square(0, 0, 10));
  door.AddAttribute(Dictionary(u"Hardware"));
  // The door is placed inside the definition of the house, not in the root, so the root reaches it
  // only through an instance of the house.
  house.AddElement(door.CreateInstance());
  Sketch(house).Face(Square(-20, -20, 20));
  CComponentInstance* placed = house.CreateInstance();
  root.AddElement(placed);
  placed->SetLayer(model.GetLayerManager()->AddLayer(u"Buildings"));
  // Takes the first face found directly in the root and stops, so exactly one relationship is
  // added. If FillRoot had not run, there would be no face here and no relationship.
  for (CDrawingElement* element : root.GetElementSet()) {
    if (auto* face = DynamicDownCast<CFace>(element)) {
      root.GetRelationshipMap()->AddRelationship(new CRelationship(face, placed));
      break;
    }
  }

  // Unlike the house and the door, this definition is created with an explicit kind and is then
  // added to the definition list by hand. The photo below takes the same route.
  CComponentDefinition* shed = CComponentDefinition::Create(u"Shed", DefinitionKind::kGroup);
  root.GetDefinitionList()->AddDefinition(shed);
  Sketch(*shed).Face(Square(100, 100, 8));
  root.AddElement(shed->CreateInstance());

  CComponentDefinition* photo = CComponentDefinition::Create(u"photo_image", DefinitionKind::kImage);
  root.GetDefinitionList()->AddDefinition(photo);
  // The image is represented by a square face of 2 by 2 whose material carries the picture.
  CFace* picture = Sketch(*photo).Face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  picture->SetMaterial(AddTexturedMaterial(model, u"photo"));
  root.AddElement(photo->CreateInstance());
}

void FillDocument(CBrixelonModel& model, const std::string& folder) {
  model.SetName(u"Every class");
  model.SetPreviewImage(TinyDib());
  model.SetThumbnailImage(TinyDib());
  model.GetPageList()->InsertPage(new CViewPage(u"Front", u"The front", 0));
  auto* paper = new CWatermark(u"Paper");
  paper->SetDib(TinyDib().get());
  model.GetWatermarkManager()->Add(paper);
  auto* style = new CBxmStyle;
  style->SetName(u"Ink");
  model.GetStyleManager()->AddStyle(style);
  model.SetBackgroundImage(new CBackgroundImage);
  model.GetOrCreateModelProperties().SetValue(u"Author", CTypedValue(quillo_ustring(u"the seeds")));
  const std::string schema = folder + "/walls.xsd";
  if (FILE* file = std::fopen(schema.c_str(), "wb")) {
    std::fwrite(kWallsSchema.data(), 1, kWallsSchema.size(), file);
    // Closing the file flushes what is still buffered, so this must come before the import, which
    // reads the schema back by its path. A walls.xsd already in the folder is overwritten.
    std::fclose(file);
  }
  int result = 0;
  model.GetSchemaManager()->ImportSchema(schema, &result);
}

}  // namespace

void FillWithEveryClass(CBrixelonModel& model, const std::string& folder) {
  CComponent& root = *model.GetRootComponent();
  FillRoot(model, root);
  FillDefinitions(model, root);
  FillDocument(model, folder);
}

std::string SaveModelToBytes(CBrixelonModel& model, int32_t version, bool checked) {
  mfc::CMemFile file;
  {
    // The check setting and the save version are scoped objects, so they must be declared before
    // Serialize runs and stay alive until the archive is closed. The block ends their effect
    // before the bytes are read.
    const CheckValidity::EnableChecks checks(checked);
    const mfc::ScopedSaveVersion save_version(version);
    CArchive archive(&file, CArchive::kStore);
    model.Serialize(archive);
    // The archive buffers its output, so it is closed before the contents of the memory file are
    // taken.
    archive.Close();
  }
  const std::span<const uint8_t> contents = file.GetContents();
  // Copies the bytes through the iterator range while the memory file still exists. The string may
  // contain zero bytes, so its length must come from size().
  return {contents.begin(), contents.end()};
}

}  // namespace fuzzing
