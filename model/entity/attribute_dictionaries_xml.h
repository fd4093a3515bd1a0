#pragma once

#include "model/base_types.h"

namespace quillo {

class IXMLInput;
class IXMLOutput;

// The attribute dictionaries of an entity as XML, in the types namespace:
//
//     <AttributeDictionaries count="1">
//       <AttributeDictionary name="Wood" count="2">
//         <Attribute key="Kind" type="10">Oak</Attribute>
//         <Attribute key="Origin" type="17"><point x="0" y="0" z="1"/></Attribute>
//       </AttributeDictionary>
//     </AttributeDictionaries>
//
// Array values are not written, so their keys read back with an empty value. The readers end on the element where
// they started, and treat absent elements and attributes as empty.

/// The dictionaries that the current save version keeps.
void WriteAttributeDictionariesXML(IXMLOutput& output, const CAttributeContainer& container);
/// A null container writes a dictionaries element with a count of 0.
void WriteAttributeDictionariesXML(IXMLOutput& output, const CAttributeContainer* container);
/// Attaches each dictionary below the current element to the entity. True when there is none; false when the
/// dictionaries element has no count.
bool ReadAttributeDictionariesXML(IXMLInput& input, CEntity& entity);
inline bool ReadAttributeDictionariesXML(IXMLInput& input, CEntity* entity) {
  return entity && ReadAttributeDictionariesXML(input, *entity);
}

void WriteAttributeDictionaryXML(IXMLOutput& output, const CAttributeNamed& dictionary);
/// The current element when it is a dictionary, else its first dictionary child; null when there is none. The reader
/// then stands on the next dictionary, or back in the parent after the last. The new dictionary belongs to the caller.
CAttributeNamed* ReadAttributeDictionaryXML(IXMLInput& input);

/// The "type" attribute and the value, in the current element.
void WriteTypedValueXML(IXMLOutput& output, const CTypedValue& value);
/// Leaves the value alone when there is no "type". A number that does not convert gives an empty value. Always true.
bool ReadTypedValueXML(IXMLInput& input, CTypedValue& value);

/// True for 0 and every power of two.
constexpr bool IsPowerOfTwo(uint32_t number) { return (number & (number - 1)) == 0; }
/// True for -1, 0 and the powers of two from 2 on.
constexpr bool IsPowerOfTwoSize(int32_t number) {
  return number == -1 || number == 0 || (number > 1 && IsPowerOfTwo(static_cast<uint32_t>(number)));
}

}  // namespace quillo
