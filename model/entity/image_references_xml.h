#pragma once

#include "model/base_types.h"

namespace quillo {

class IXMLInput;
class IXMLOutput;
class XmlClassInfo;

// An image in XML is a reference into the references folder of the document package being written or read:
//
//     <images><image id="3" path="stone_3.jpg"/></images>
//
// The current document persister numbers the images, names their files and saves each image once per document.
// Reading shares the image already read for an id, or one that the current model holds.

/// "images" and "image" in the namespace of the class. False when the list could not be begun.
bool WriteImageList(IXMLOutput& output, const XmlClassInfo& class_info, const CDib* image,
                    const quillo_ustring& file_name);
/// Null when the list or its image is absent or cannot be read. The caller takes its own reference.
CDib* ReadImageList(IXMLInput& input, const XmlClassInfo& class_info);

/// An element of the given name for the image, which may be null. False without a current document persister.
bool WriteImageElement(IXMLOutput& output, const quillo_ustring& name, const CDib* image,
                       const quillo_ustring& file_name);
/// Reads the current element. A path that leaves the references folder, like a file that does not load, gives null.
CDib* ReadImageElement(IXMLInput& input);
/// Enters the child of that name, reads it and leaves it; null when there is none.
CDib* ReadImageElement(IXMLInput& input, const quillo_ustring& name);

}  // namespace quillo
