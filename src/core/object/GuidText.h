// New GUIDs and the text form of a GUID.
//
// The text form is "4A28B2A4-B129-4853-97B8-13DB479F762C": upper-case hexadecimal in the
// 8-4-4-4-12 grouping, Data4 bytes in order, no braces. ParseGuid reads what FormatGuid
// writes (lower-case digits too); braces and short texts are refused.
#pragma once

#include "core/string/RefString.h"
#include "platform/base/Guid.h"

// A fresh random GUID. False when the system could not supply one (*out then holds whatever
// the generator left there).
bool CreateGuid(GUID* out);

RefString FormatGuid(const GUID& guid);
RefWString FormatGuidWide(const GUID& guid);

// Reads the text form at the start of text (a null text counts as empty). On failure the
// GUID is all zero and the result is false.
bool ParseGuid(GUID* guid, const char* text);
