#ifndef BRIXELON_IMAGE_H
#define BRIXELON_IMAGE_H

/* Images: a picture file shown as a flat, textured rectangle, one inch per pixel before any scaling. An image is an
 * instance of a definition of the image kind whose only contents are the rectangle's face and edges. A created image
 * belongs to no model until BXEntitiesAddImage takes it.
 *
 * Pixels are handed out as the decoded picture holds them: rows from the top, each pixel blue, green, red and, with
 * 32 bits per pixel, alpha. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as another kind; the From casts give null unless the entity is an image. */
BX_EXPORT BXEntityHandle BXImageToEntity(BXImageHandle image);
BX_EXPORT BXImageHandle BXImageFromEntity(BXEntityHandle entity);
BX_EXPORT BXDrawingElementHandle BXImageToDrawingElement(BXImageHandle image);
BX_EXPORT BXImageHandle BXImageFromDrawingElement(BXDrawingElementHandle element);

/* A new image of the picture file at the UTF-8 path, with the identity transformation; its definition is named
 * after the file, without folders and extension, followed by "_image". 1: path null; 3: out null; 5: *image already
 * set; 6: the file cannot be read or decoded as a picture, and nothing is made. */
BX_EXPORT BXResult BXImageCreateFromFile(BXImageHandle* image, const char* path);

/* The name. 2: image null; 3: name null; 4: string not created. */
BX_EXPORT BXResult BXImageGetName(BXImageHandle image, BXStringHandle* name);

/* Sets the name, trimmed of white space; one undo step. 2: image null; 1: name null. */
BX_EXPORT BXResult BXImageSetName(BXImageHandle image, const char* name);

/* The transformation (see component_instance.h). 2: image null; 3: transformation null. */
BX_EXPORT BXResult BXImageGetTransform(BXImageHandle image, BXTransformation* transformation);

/* Sets the transformation; one undo step. An image keeps a z axis square to its x and y axes and of length 1.
 * 2: image null; 1: transformation null; 8, with nothing changed: it holds a number that is no number or infinite, or
 * its m[15] is 0 (see component_instance.h), or its x and y axes are so long that the z axis made of them is no
 * number; 6, with nothing changed: the image is glued to a face and the transformation, its z axis squared, takes it
 * off the face (see component_instance.h). */
BX_EXPORT BXResult BXImageSetTransform(BXImageHandle image, const BXTransformation* transformation);

/* The path of the picture file; empty when the image has no picture. 2: image null; 3: name null; 4: string not
 * created. */
BX_EXPORT BXResult BXImageGetFileName(BXImageHandle image, BXStringHandle* name);

/* The size in inches: each scale of the transformation times the picture's pixel count along it; 0 without a
 * picture. 2: image null; 3: width or height null. */
BX_EXPORT BXResult BXImageGetDimensions(BXImageHandle image, double* width, double* height);

/* The picture's size in pixels; 0 without a picture. 2: image null; 3: width or height null. */
BX_EXPORT BXResult BXImageGetPixelDimensions(BXImageHandle image, uint32_t* width, uint32_t* height);

/* The size in bytes of the decoded pixel block (height times the bytes of a row) and its bits per pixel.
 * 2: image null; 3: data_size or bits_per_pixel null; 9: the image has no picture, or it cannot be decoded;
 * 8: the block is larger than a 32-bit size can tell. */
BX_EXPORT BXResult BXImageGetDataSize(BXImageHandle image, uint32_t* data_size, uint32_t* bits_per_pixel);

/* Copies the decoded pixel block into the buffer. 2: image null; 3: buffer null; 9: the image has no picture, or it
 * cannot be decoded; 10: the buffer is smaller than the block. */
BX_EXPORT BXResult BXImageGetData(BXImageHandle image, uint32_t buffer_size, uint8_t* buffer);

BX_EXTERN_C_END

#endif
