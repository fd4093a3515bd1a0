#pragma once

#include <cstdint>
#include <span>

#include "quillo/xml/xml_variant.h"

class CRenderingOptions;
enum class RenderingOptionId : int32_t;

/// How a style item carries a rendering option: the item's key, the id with which the options announce a change of
/// it, and how the value goes from the options into the item and back.
struct StyleItemBinding {
  int32_t key;
  RenderingOptionId change_id;
  quillo::XmlVariant (*read)(const CRenderingOptions& options);
  void (*write)(CRenderingOptions& options, const quillo::XmlVariant& value);
};

/// Every item of the default set, in the order in which styles take them.
std::span<const StyleItemBinding> GetStyleItemBindings();
/// Null for a key that carries no option.
const StyleItemBinding* FindStyleItemBinding(int32_t key);
