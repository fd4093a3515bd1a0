#pragma once

#include "quillo/utils/ustring.h"

/// Translations between the dialects of format templates. Argument numbers have one digit here.
namespace quillo::utils {

/// Turns "%1!d!" into "%1$d", and a bare "%1" before a space, a full stop or the end into "%1$s".
quillo_ustring RewriteFormatMessageMarkers(const quillo_ustring& format);
/// Exchanges "%s" and "%S", with or without an argument number.
quillo_ustring SwapStringConversions(const quillo_ustring& format);
/// Turns "%1$d" into "%d".
quillo_ustring StripPositionalMarkers(const quillo_ustring& format);

}  // namespace quillo::utils
