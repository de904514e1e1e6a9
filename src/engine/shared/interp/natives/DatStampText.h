// The text form scripts see of a 16-byte data stamp: its first word, two 16-bit words and
// eight bytes as "%08X-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X", widened from the ANSI
// code page (the text is ASCII, so nothing is lost).
#pragma once

#include "core/object/GuidText.h"
#include "core/string/RefWString.h"
#include "engine/shared/datfile/DatFormat.h"

namespace interp_natives {

inline RefWString DatStampText(const DatStamp& stamp) { return RefWString::FromNarrow(FormatGuid(stamp.ToGuid()), 0); }

} // namespace interp_natives
