#pragma once

#include <cstddef>

/// Conversions between the three encodings of Unicode. Lenient mode lets surrogate values through as they are.
namespace quillo::utils {

enum ConversionResult {
  ConversionOK = 0,
  /// A UTF-8 sequence runs past the end of the input.
  SourceExhausted = 1,
  TargetExhausted = 2,
  /// The input is ill-formed, or holds a value that strict mode refuses.
  SourceIllegal = 3,
};

enum ConversionFlags { StrictConversion = 0, LenientConversion = 1 };

/// Each leaves both cursors just past what it converted, so after a failure `source` is at the character at fault.
ConversionResult ConvertUTF8ToUTF16(const char*& source, const char* source_end, char16_t*& target,
                                    char16_t* target_end, ConversionFlags flags);
ConversionResult ConvertUTF8ToUTF32(const char*& source, const char* source_end, char32_t*& target,
                                    char32_t* target_end);
/// A high surrogate that ends the input passes in both modes.
ConversionResult ConvertUTF16ToUTF8(const char16_t*& source, const char16_t* source_end, char*& target,
                                    char* target_end, ConversionFlags flags);
ConversionResult ConvertUTF16ToUTF32(const char16_t*& source, const char16_t* source_end, char32_t*& target,
                                     char32_t* target_end, ConversionFlags flags);
/// A value above U+10FFFF becomes U+FFFD; strict mode skips it instead, goes on, and gives SourceIllegal at the end.
ConversionResult ConvertUTF32ToUTF16(const char32_t*& source, const char32_t* source_end, char16_t*& target,
                                     char16_t* target_end, ConversionFlags flags);
/// A value too large for four bytes becomes U+FFFD.
ConversionResult ConvertUTF32ToUTF8(const char32_t*& source, const char32_t* source_end, char*& target,
                                    char* target_end, ConversionFlags flags);

/// Whether the bytes are exactly one well-formed sequence. Encoded surrogates count as well-formed.
bool IsLegalUTF8(const char* sequence, size_t length);
/// Whether a well-formed sequence begins at `start` and fits before `end`.
bool IsLegalUTF8Sequence(const char* start, const char* end);

/// The number of units that the conversion would write, or its failure's ConversionResult negated.
ptrdiff_t UTF8ToUTF16Length(const char* start, const char* end, ConversionFlags flags);
ptrdiff_t UTF16ToUTF8Length(const char16_t* start, const char16_t* end, ConversionFlags flags);
ptrdiff_t UTF32ToUTF16Length(const char32_t* start, const char32_t* end, ConversionFlags flags);

}  // namespace quillo::utils
