// The reading of a web page's call into the game: which of the five callback names it is (in
// any case), its first argument as 8-bit text, the data id that argument names and, for
// "OpenExternalUrl", whether the address may be opened. Pages are remote content: the id is
// read with bounds (at most 32 bits, no sign) and only an absolute http or https address is
// ever opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/shared/database/DataID.h"

class PropertyValue;

enum class WebCallbackKind : std::uint8_t {
    None,
    OpenDressingRoom,
    TryOnMountAppearanceTrait,
    ExamineInChat,
    ExaminePinned,
    OpenExternalUrl,
};

struct WebCallbackCall {
    WebCallbackKind kind = WebCallbackKind::None;
    std::optional<std::string> argument;
    // The id the argument names (InvalidDID when it names none or is out of range).
    DID did = InvalidDID;
    // "OpenExternalUrl" with an address that may be opened.
    bool addressAllowed = false;
};

// The names in the order the handler registers them.
inline constexpr const char16_t* kWebCallbackNames[] = {u"OpenDressingRoom", u"ExaminInChat", u"ExaminePinned",
                                                        u"TryOnMountAppearanceTrait", u"OpenExternalUrl"};

// The C library's unsigned conversion in base 0 (blanks, an optional "+", "0x" hexadecimal, a
// leading 0 octal, else decimal; it stops at the first character that does not fit), refusing
// a minus sign and anything beyond 32 bits: InvalidDID then.
DID ParseCallbackDID(std::string_view text);
// The name and the first argument as text (none: the callback runs no handler).
WebCallbackCall ReadWebCallbackText(std::u16string_view name, std::optional<std::string> argument);
// The same over the page's argument list: the first argument when the list's item 0 is a
// string value.
WebCallbackCall ReadWebCallback(std::u16string_view name, const PropertyValue& arguments);
// The first argument's text of a list value, when item 0 is a string; with `onlyOne` only for a
// list of exactly one item.
std::optional<std::string> FirstTextArgument(const PropertyValue& arguments, bool onlyOne);
