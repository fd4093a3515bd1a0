#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"

inline constexpr std::string_view kXmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)";

/// What `write` makes of a document with the root "r", without the declaration.
inline std::string Written(const std::function<void(quillo::IXMLOutput&)>& write, const quillo_ustring& uri = {},
                           const quillo_ustring& prefix = {}) {
  std::ostringstream stream;
  write(*quillo::CreateXMLOutput(stream, "r", uri, prefix));
  EXPECT_TRUE(stream.str().starts_with(kXmlDeclaration));
  return stream.str().substr(kXmlDeclaration.size());
}

/// A reader that stands in the document's root, "r".
inline std::unique_ptr<quillo::IXMLInput> InRootOf(const std::string& document) {
  auto input = quillo::CreateXMLInputFromText(std::string(kXmlDeclaration) + document);
  EXPECT_TRUE(input->EnterChild("r")) << document;
  return input;
}

inline quillo_ustring CurrentName(const quillo::IXMLInput& input) {
  quillo_ustring name;
  input.GetElementName(name);
  return name;
}
