// The chat window's texts move between the wide strings of its model and the reference-counted
// texts of the elements and string tables.
#pragma once

#include <string>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace chatui {

inline std::u16string ToWideText(const RefWString& text) { return std::u16string(text.CStr(), text.Length()); }

inline RefWString ToRefText(const std::u16string& text)
{
    return RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

// The rendered text; empty when it does not render (an unknown token, a missing table).
inline std::u16string RenderedText(const StringInfo& info)
{
    RefWString text;
    return info.GetText(text, true) ? ToWideText(text) : std::u16string();
}

} // namespace chatui
