#ifndef BRIXELON_TEXTURE_WRITER_H
#define BRIXELON_TEXTURE_WRITER_H

/* The texture writer collects the textures that faces and other elements use, writes them out as image files, and
 * gives texture coordinates that fit those files; it serves a caller that exports a model to another format.
 *
 * Each load gives a texture id: ids start at 1, and 0 stands for no texture. Elements that use a texture as it is
 * share one id; a face side that distorts its texture by a projective placement gets an id for each distinct
 * placement, whose file holds the part of the image that its faces cover. The writer is the caller's; it refers to
 * the textures of a model without owning them. A texture that is freed after its load, with its model or its
 * material, or replaced, leaves its ids given out but empty: they write no file (7), and the writer never reads it
 * again. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* A new, empty writer of the caller's. Whatever *writer held is overwritten. 3: writer null. */
BX_EXPORT BXResult BXTextureWriterCreate(BXTextureWriterHandle* writer);

/* Destroys the writer, not the textures, and sets *writer to null. 1: writer null. 2: *writer null. */
BX_EXPORT BXResult BXTextureWriterRelease(BXTextureWriterHandle* writer);

/* Loads the texture of an element's material: of a component instance, a group or a layer, or an image's own. *id
 * receives its id, 0 when nothing was loaded.
 * 2: writer or entity null. 3: id null. 6: the entity is of another kind or has no texture. */
BX_EXPORT BXResult BXTextureWriterLoadEntity(BXTextureWriterHandle writer, BXEntityHandle entity, int32_t* id);

/* Loads both sides of a face. The id of each side that has a texture is written to its output; the output of a side
 * without texture is left as it was. A side loaded before a null output was found stays loaded.
 * 2: writer or face null. 3: the output of a textured side null. 6: neither side has a texture. */
BX_EXPORT BXResult BXTextureWriterLoadFace(BXTextureWriterHandle writer, BXFaceHandle face, int32_t* front_id,
                                           int32_t* back_id);

/* The number of ids given out. 2: writer null. 3: count null. */
BX_EXPORT BXResult BXTextureWriterGetNumTextures(BXTextureWriterHandle writer, uint32_t* count);

/* Writes one texture to a file (UTF-8 path), whose extension chooses the type. With reduce set, the image's sides
 * are reduced to powers of two and it is written as JPEG of quality 35; without, the stored bytes are written
 * unchanged when they are of the file's type. A file at the path is replaced only once the new one is complete.
 * 2: writer null. 1: path null. 7: no such id, an empty path, or the file cannot be written. */
BX_EXPORT BXResult BXTextureWriterWriteTexture(BXTextureWriterHandle writer, int32_t id, const char* path, bool reduce);

/* Writes every texture into the folder (UTF-8 path), replacing files of the same names. Each file is named after the
 * texture's file, without its folders and with the extension png unless it is jpg, tif or png; a name already given
 * to another id, and any name of a projective id, gets a number (brick.jpg, brick1.jpg, ...).
 * BXTextureWriterGetTextureFilePath then tells each name.
 * 2: writer null. 1: folder null. 7: a texture could not be written; the others are written all the same. */
BX_EXPORT BXResult BXTextureWriterWriteAllTextures(BXTextureWriterHandle writer, const char* folder);

/* Whether the id's texture is used without projective distortion.
 * 2: writer null. 3: affine null. 9: no such id. */
BX_EXPORT BXResult BXTextureWriterIsTextureAffine(BXTextureWriterHandle writer, int32_t id, bool* affine);

/* The file name, within the folder, that BXTextureWriterWriteAllTextures gave the id's texture.
 * 2: writer null. 3: path null. 4: *path not created. 9: no such id, or no file written for it yet. */
BX_EXPORT BXResult BXTextureWriterGetTextureFilePath(BXTextureWriterHandle writer, int32_t id, BXStringHandle* path);

/* The texture coordinates (u, v) of count points of the face's front, which fit the files that the writer writes: for
 * a projective id they run from 0 to 1 across the part of the image written, else they count repetitions of the
 * texture. u and v are not divided by q (see BXUVHelperGetFrontUVQ).
 * 2: writer or face null. 1: points null. 3: uv null. */
BX_EXPORT BXResult BXTextureWriterGetFrontFaceUVCoords(BXTextureWriterHandle writer, BXFaceHandle face, uint32_t count,
                                                       const BXPoint3d* points, BXPoint2d* uv);

/* The same for the face's back. */
BX_EXPORT BXResult BXTextureWriterGetBackFaceUVCoords(BXTextureWriterHandle writer, BXFaceHandle face, uint32_t count,
                                                      const BXPoint3d* points, BXPoint2d* uv);

/* The id already loaded for an element, as BXTextureWriterLoadEntity would load it, without loading; *id receives 0
 * when there is none.
 * 2: writer or entity null. 3: id null. 6: not loaded, or the entity is of another kind. */
BX_EXPORT BXResult BXTextureWriterGetTextureIdForEntity(BXTextureWriterHandle writer, BXEntityHandle entity,
                                                        int32_t* id);

/* The id already loaded for one side of a face, without loading; *id receives 0 when there is none.
 * 2: writer or face null. 3: id null. 6: not loaded. */
BX_EXPORT BXResult BXTextureWriterGetTextureIdForFace(BXTextureWriterHandle writer, BXFaceHandle face, bool front,
                                                      int32_t* id);

BX_EXTERN_C_END

#endif
