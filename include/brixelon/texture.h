#ifndef BRIXELON_TEXTURE_H
#define BRIXELON_TEXTURE_H

/* Textures: the image that a material lays over the faces it paints, and the size in inches of one repetition of it.
 *
 * A texture made here is the caller's until BXMaterialSetTexture gives it to a material, which then owns it. Pixel
 * data, given and handed out, is a block of rows from the top of the image down; each pixel is blue, green, red and,
 * for 32 bits, alpha, or one grey byte for 8 bits. Data given to BXTextureCreateFromImageData has no padding; data
 * handed out has the row length of the decoded image, which BXTextureGetImageDataSize counts in. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXTextureToEntity(BXTextureHandle texture);

/* The entity as a texture when it is one; else null. */
BX_EXPORT BXTextureHandle BXTextureFromEntity(BXEntityHandle entity);

/* A new texture of the caller's from pixels of 32, 24 or 8 bits, one inch wide and high and without a file name.
 * 32-bit pixels are kept losslessly as PNG; 24- and 8-bit pixels are kept as JPEG, which loses detail, and the
 * texture's file name is then ".jpg".
 * 1: pixels null. 3: texture null. 5: *texture already set. 6: a size of 0, another depth, or pixels that cannot be
 * kept; nothing is made then. */
BX_EXPORT BXResult BXTextureCreateFromImageData(BXTextureHandle* texture, uint32_t width, uint32_t height,
                                                uint32_t bits_per_pixel, const uint8_t* pixels);

/* A new texture of the caller's from an image file (UTF-8 path); one repetition is s_size inches wide and t_size
 * inches high. The content tells the image's type, whatever the file's extension. With a current model, an equal
 * image that the model holds already is shared.
 * 1: path null. 3: texture null. 5: *texture already set. 7: the file cannot be read. 6: it is empty, or its content
 * is no image that can be decoded. Nothing is made on failure. */
BX_EXPORT BXResult BXTextureCreateFromFile(BXTextureHandle* texture, const char* path, double s_size, double t_size);

/* Erases a texture of the caller's and sets *texture to null.
 * 1: texture null. 2: *texture null. 6: a material holds the texture; nothing changes then. */
BX_EXPORT BXResult BXTextureRelease(BXTextureHandle* texture);

/* The image's size in pixels, and the repetitions per inch along s and t (the reciprocals of the sizes).
 * 2: texture null. 3: any output null. 9: the texture has no image that can be decoded. */
BX_EXPORT BXResult BXTextureGetDimensions(BXTextureHandle texture, uint32_t* width, uint32_t* height, double* s_scale,
                                          double* t_scale);

/* The size in bytes of the decoded pixel block that BXTextureGetImageData hands out, and its bits per pixel.
 * 2: texture null. 3: either output null. 9: the texture has no image that can be decoded. 8: the block has more
 * bytes than 32 bits count. */
BX_EXPORT BXResult BXTextureGetImageDataSize(BXTextureHandle texture, uint32_t* data_size, uint32_t* bits_per_pixel);

/* Copies the decoded pixel block into the buffer of buffer_size bytes.
 * 2: texture null. 3: buffer null. 9: the texture has no image that can be decoded. 10: the buffer is too small. */
BX_EXPORT BXResult BXTextureGetImageData(BXTextureHandle texture, uint32_t buffer_size, uint8_t* buffer);

/* Writes the image to a file (UTF-8 path), whose extension chooses the type: the stored bytes unchanged when they
 * are of that type, else the image encoded anew. A file at the path is replaced only once the new one is complete.
 * 2: texture null. 1: path null. 9: the texture has no image. 7: the file cannot be written. */
BX_EXPORT BXResult BXTextureWriteToFile(BXTextureHandle texture, const char* path);

/* The file name of the texture's path, without its folders; a name without extension gets the one of the image's
 * type.
 * 2: texture null. 3: name null. 4: *name not created. 9: the name has no extension and the texture no image.
 * 6: the name has no extension and the image's type has none. In both cases the name is given without extension. */
BX_EXPORT BXResult BXTextureGetFileName(BXTextureHandle texture, BXStringHandle* name);

/* Whether some pixel is partly transparent: an alpha other than 0 and 255.
 * 2: texture null. 3: use_alpha null. 9: the texture has no image that can be decoded. */
BX_EXPORT BXResult BXTextureGetUseAlphaChannel(BXTextureHandle texture, bool* use_alpha);

BX_EXTERN_C_END

#endif
