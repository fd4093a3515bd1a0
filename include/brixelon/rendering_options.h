#ifndef BRIXELON_RENDERING_OPTIONS_H
#define BRIXELON_RENDERING_OPTIONS_H

/* Rendering options and shadow settings, read and written one key at a time as typed values. Keys are matched exactly,
 * case included. The handles come from a model or a scene, which owns the objects.
 *
 * The 60 rendering-option keys, all readable and writable:
 *   int:    RenderMode EdgeDisplayMode EdgeColorMode FaceColorMode EdgeType LineExtension SilhouetteWidth
 *           DepthQueWidth LineEndWidth TransparencySort GroundTransparency SectionCutWidth
 *   double: FogStartDist FogEndDist InactiveFade InstanceFade
 *   colour: BackgroundColor ForegroundColor GroundColor SkyColor HorizonColor HighlightColor ConstructionColor
 *           FaceFrontColor FaceBackColor FogColor SectionActiveColor SectionInactiveColor SectionDefaultCutColor
 *           BandColor LockedColor
 *   bool:   all others: DrawBackEdges SectionCutDrawEdges ModelTransparency MaterialTransparency Texture JitterEdges
 *           DisplayInstanceAxes DisplayColorByLayer DrawHorizon DrawGround DrawUnderground ExtendLines
 *           DrawSilhouettes DrawDepthQue DrawLineEnds DrawProfilesOnly DrawHidden InactiveHidden InstanceHidden
 *           DisplayWatermarks DisplayFog FogUseBkColor HideConstructionGeometry ShowViewName DisplayDims DisplayText
 *           DisplayTavikAxes DisplaySectionPlanes DisplaySectionCuts
 * BandColor, SectionCutDrawEdges and ShowViewName are settings of the open model alone: no file version holds them,
 * so a load gives their defaults.
 *
 * The 23 shadow keys, in the order of BXShadowInfoGetKeys (byte order): City Country (text), Dark (int), DayOfYear
 * (int, read only), DaylightSavings DisplayNorth DisplayOnAllFaces DisplayOnGroundPlane DisplayShadows
 * EdgesCastShadows (bool), Latitude (double), Light (int), Longitude NorthAngle (double), ShadowTime (time),
 * ShadowTime_time_t (int), SunDirection (unit vector, read only), SunRise (time, read only), SunRise_time_t (int, read
 * only), SunSet (time, read only), SunSet_time_t (int, read only), TZOffset (double), UseSunForAllShading (bool).
 *
 * A value set is converted to the key's type: numbers and booleans convert to each other (a double is truncated for
 * an int key), and a colour key also takes a colour word, a colour name or text, or an array of 3 or 4 channels. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* Assigns the key's value to the caller's typed value; an unknown key leaves it empty. Results: 2 options null, 1 key
 * null, 3 value null, 4 value not created, 9 unknown key. */
BX_EXPORT BXResult BXRenderingOptionsGetValue(BXRenderingOptionsHandle options, const char* key,
                                              BXTypedValueHandle* value);
/* Sets the key from the typed value. A saved file keeps only the values that the load's check accepts, so others are
 * refused: RenderMode 0 to 5; EdgeDisplayMode, EdgeColorMode and TransparencySort 0 to 2; EdgeType and FaceColorMode
 * 0 and 1; InactiveFade and InstanceFade from -0.001 to 1.001; FogStartDist and FogEndDist finite. Results: 2 options
 * or value null, 1 key null, 9, with nothing changed, for an unknown key, a value that does not convert to the key's
 * type or one of those refused. */
BX_EXPORT BXResult BXRenderingOptionsSetValue(BXRenderingOptionsHandle options, const char* key,
                                              BXTypedValueHandle value);

/* The number of shadow keys, 23. Results: 2 shadow info null, 3 count null. */
BX_EXPORT BXResult BXShadowInfoGetNumKeys(BXShadowInfoHandle shadow_info, uint32_t* count);
/* Writes the first min(capacity, 23) keys, in byte order, into the caller's strings, and their number. All capacity
 * strings must have been created, else nothing is written. Results: 2 shadow info null, 3 keys null, 4 a string not
 * created, 3 count null. */
BX_EXPORT BXResult BXShadowInfoGetKeys(BXShadowInfoHandle shadow_info, uint32_t capacity, BXStringHandle keys[],
                                       uint32_t* count);
/* Assigns the key's value to the caller's typed value; an unknown key leaves it as it was. Results: 2 shadow info
 * null, 1 key null, 3 value null, 4 value not created, 9 unknown key. */
BX_EXPORT BXResult BXShadowInfoGetValue(BXShadowInfoHandle shadow_info, const char* key, BXTypedValueHandle* value);
/* Sets the key from the typed value; the sun follows. Results: 2 shadow info or value null, 1 key null, 9 unknown
 * key, read-only key, or a value that does not convert. */
BX_EXPORT BXResult BXShadowInfoSetValue(BXShadowInfoHandle shadow_info, const char* key, BXTypedValueHandle value);

BX_EXTERN_C_END

#endif
