#include "quillo/utils/unicode.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace quillo::utils {
namespace {

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kFirstPairValue = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kLastFourByteValue = 0x1FFFFF;
constexpr int kBitsPerSurrogate = 10;
constexpr int kBitsPerContinuation = 6;
constexpr uint8_t kContinuationMark = 0x80;
constexpr uint8_t kContinuationMask = 0x3F;

constexpr bool IsSurrogate(char32_t value) { return value >= kFirstHighSurrogate && value <= kLastSurrogate; }
constexpr bool IsLowSurrogate(char32_t value) { return value >= kFirstLowSurrogate && value <= kLastSurrogate; }
constexpr bool IsHighSurrogate(char32_t value) { return IsSurrogate(value) && !IsLowSurrogate(value); }

/// A character and the number of units that held it, or the reason why there is none.
struct Decoded {
  char32_t value = 0;
  int length = 0;
  ConversionResult result = ConversionOK;
};

Decoded AdmitValue(char32_t value, int length, ConversionFlags flags) {
  if (flags == StrictConversion && IsSurrogate(value)) return {.result = SourceIllegal};
  return {value, length};
}

/// The length that a lead byte announces, whether or not that is legal.
int GetSequenceLength(char lead) { return std::clamp(std::countl_one(static_cast<uint8_t>(lead)), 1, 6); }

/// The source must not be empty, here and in the two overloads below.
Decoded Decode(const char* source, const char* end, ConversionFlags flags) {
  constexpr char32_t kLeastValueByLength[] = {0, 0, 0x80, 0x800, kFirstPairValue};
  const auto lead = static_cast<uint8_t>(*source);
  if (lead < kContinuationMark) return {lead, 1};

  const int length = GetSequenceLength(*source);
  if (length > end - source) return {.result = SourceExhausted};
  if (length == 1 || length > 4) return {.result = SourceIllegal};
  char32_t value = lead & (0x7F >> length);
  for (int index = 1; index < length; ++index) {
    const auto byte = static_cast<uint8_t>(source[index]);
    if ((byte & ~kContinuationMask) != kContinuationMark) return {.result = SourceIllegal};
    value = value << kBitsPerContinuation | (byte & kContinuationMask);
  }
  if (value < kLeastValueByLength[length] || value > kLastCodePoint) return {.result = SourceIllegal};
  return AdmitValue(value, length, flags);
}

Decoded Decode(const char16_t* source, const char16_t* end, ConversionFlags flags) {
  const char32_t unit = *source;
  if (IsHighSurrogate(unit)) {
    if (source + 1 == end) return {unit, 1};
    if (IsLowSurrogate(source[1])) {
      const char32_t offset = (unit - kFirstHighSurrogate) << kBitsPerSurrogate | (source[1] - kFirstLowSurrogate);
      return {kFirstPairValue + offset, 2};
    }
  }
  return AdmitValue(unit, 1, flags);
}

Decoded Decode(const char32_t* source, const char32_t*, ConversionFlags flags) { return AdmitValue(*source, 1, flags); }

/// The units of one character.
template <typename Unit>
struct Encoded {
  Unit units[4 / sizeof(Unit)];
  int length;
};

Encoded<char> EncodeUTF8(char32_t value) {
  constexpr uint8_t kLeadMarkByLength[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  if (value > kLastFourByteValue) value = kReplacementCharacter;
  Encoded<char> encoded{{}, 1 + (value >= 0x80) + (value >= 0x800) + (value >= kFirstPairValue)};
  for (int index = encoded.length - 1; index > 0; --index) {
    encoded.units[index] = static_cast<char>(kContinuationMark | (value & kContinuationMask));
    value >>= kBitsPerContinuation;
  }
  encoded.units[0] = static_cast<char>(kLeadMarkByLength[encoded.length] | value);
  return encoded;
}

Encoded<char16_t> EncodeUTF16(char32_t value) {
  if (value > kLastCodePoint) value = kReplacementCharacter;
  if (value < kFirstPairValue) return {{static_cast<char16_t>(value)}, 1};
  const char32_t offset = value - kFirstPairValue;
  return {{static_cast<char16_t>(kFirstHighSurrogate + (offset >> kBitsPerSurrogate)),
           static_cast<char16_t>(kFirstLowSurrogate + offset % (1 << kBitsPerSurrogate))},
          2};
}

Encoded<char32_t> EncodeUTF32(char32_t value) { return {{value}, 1}; }

/// With `room_first`, a full target is reported before strict mode refuses a surrogate value, as the conversion from
/// UTF-8 to UTF-16 does; the others refuse the value first.
template <auto encode, bool room_first = false, typename Source, typename Target>
ConversionResult Convert(const Source*& source, const Source* source_end, Target*& target, Target* target_end,
                         ConversionFlags flags) {
  while (source < source_end) {
    const Decoded character = Decode(source, source_end, room_first ? LenientConversion : flags);
    if (character.result != ConversionOK) return character.result;
    const Encoded<Target> encoded = encode(character.value);
    if (encoded.length > target_end - target) return TargetExhausted;
    if (room_first && AdmitValue(character.value, character.length, flags).result != ConversionOK) {
      return SourceIllegal;
    }
    for (int index = 0; index < encoded.length; ++index) *target++ = encoded.units[index];
    source += character.length;
  }
  return ConversionOK;
}

template <auto encode, typename Source>
ptrdiff_t Measure(const Source* source, const Source* end, ConversionFlags flags) {
  ptrdiff_t length = 0;
  while (source < end) {
    const Decoded character = Decode(source, end, flags);
    if (character.result != ConversionOK) return -ptrdiff_t{character.result};
    if (flags == StrictConversion && character.value > kLastCodePoint) return -ptrdiff_t{SourceIllegal};
    length += encode(character.value).length;
    source += character.length;
  }
  return length;
}

}  // namespace

ConversionResult ConvertUTF8ToUTF16(const char*& source, const char* source_end, char16_t*& target,
                                    char16_t* target_end, ConversionFlags flags) {
  return Convert<EncodeUTF16, true>(source, source_end, target, target_end, flags);
}

ConversionResult ConvertUTF8ToUTF32(const char*& source, const char* source_end, char32_t*& target,
                                    char32_t* target_end) {
  return Convert<EncodeUTF32>(source, source_end, target, target_end, LenientConversion);
}

ConversionResult ConvertUTF16ToUTF8(const char16_t*& source, const char16_t* source_end, char*& target,
                                    char* target_end, ConversionFlags flags) {
  return Convert<EncodeUTF8>(source, source_end, target, target_end, flags);
}

ConversionResult ConvertUTF16ToUTF32(const char16_t*& source, const char16_t* source_end, char32_t*& target,
                                     char32_t* target_end, ConversionFlags flags) {
  return Convert<EncodeUTF32>(source, source_end, target, target_end, flags);
}

ConversionResult ConvertUTF32ToUTF16(const char32_t*& source, const char32_t* source_end, char16_t*& target,
                                     char16_t* target_end, ConversionFlags flags) {
  ConversionResult result = ConversionOK;
  while (source < source_end) {
    if (target == target_end) return TargetExhausted;
    if (flags == StrictConversion && *source > kLastCodePoint) {
      result = SourceIllegal;
      ++source;
      continue;
    }
    const ConversionResult step = Convert<EncodeUTF16>(source, source + 1, target, target_end, flags);
    if (step != ConversionOK) return step;
  }
  return result;
}

ConversionResult ConvertUTF32ToUTF8(const char32_t*& source, const char32_t* source_end, char*& target,
                                    char* target_end, ConversionFlags flags) {
  return Convert<EncodeUTF8>(source, source_end, target, target_end, flags);
}

bool IsLegalUTF8(const char* sequence, size_t length) {
  return IsLegalUTF8Sequence(sequence, sequence + length) &&
         static_cast<size_t>(GetSequenceLength(*sequence)) == length;
}

bool IsLegalUTF8Sequence(const char* start, const char* end) {
  return start < end && Decode(start, end, LenientConversion).result == ConversionOK;
}

ptrdiff_t UTF8ToUTF16Length(const char* start, const char* end, ConversionFlags flags) {
  return Measure<EncodeUTF16>(start, end, flags);
}

ptrdiff_t UTF16ToUTF8Length(const char16_t* start, const char16_t* end, ConversionFlags flags) {
  return Measure<EncodeUTF8>(start, end, flags);
}

ptrdiff_t UTF32ToUTF16Length(const char32_t* start, const char32_t* end, ConversionFlags flags) {
  return Measure<EncodeUTF16>(start, end, flags);
}

}  // namespace quillo::utils
