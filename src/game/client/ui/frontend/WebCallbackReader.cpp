/*
 * Turns a page's callback name and argument list into a WebCallbackCall without carrying anything
 * out. FirstTextArgument extracts the text, ReadWebCallbackText matches the name against kKinds,
 * and the kind found decides whether the text is checked as an address or parsed as an id.
 */
#include "game/client/ui/frontend/WebCallbackReader.h"

#include "engine/shared/property/PropertyValue.h"
#include "platform/crt/Utf16.h"
#include "platform/shellopen/ShellOpen.h"

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above every base used, so such a character ends the number. Letters past "f" do too,
    // since "g" already gives 16.
    return 99;
}

struct NamedKind {
    const char16_t* name;
    WebCallbackKind kind;
};

// The order the handler compares them in.
constexpr NamedKind kKinds[] = {
    {u"OpenDressingRoom", WebCallbackKind::OpenDressingRoom},
    {u"TryOnMountAppearanceTrait", WebCallbackKind::TryOnMountAppearanceTrait},
    {u"ExaminInChat", WebCallbackKind::ExamineInChat},
    {u"ExaminePinned", WebCallbackKind::ExaminePinned},
    {u"OpenExternalUrl", WebCallbackKind::OpenExternalUrl},
};

} // namespace

// "0x1F" gives 31, "017" gives 15 and "12ab" gives 12. Text without any digits gives 0, not
// InvalidDID.
DID ParseCallbackDID(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    if (at < text.size() && text[at] == '-') return InvalidDID;
    if (at < text.size() && text[at] == '+') ++at;
    int base = 10;
    if (at < text.size() && text[at] == '0') {
        base = 8;
        // The prefix counts only with a hexadecimal digit after it; a bare "0x" is read as octal 0
        // and stops at the "x".
        if (at + 2 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X') && DigitValue(text[at + 2]) < 16) {
            base = 16;
            at += 2;
        }
    }
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at]);
        if (digit >= base) break;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checking after each digit keeps value within 32 bits, so the next multiplication by at
        // most 16 cannot overflow 64.
        if (value > 0xFFFFFFFFull) return InvalidDID;
    }
    return static_cast<DID>(value);
}

WebCallbackCall ReadWebCallbackText(std::u16string_view name, std::optional<std::string> argument)
{
    WebCallbackCall call;
    call.argument = std::move(argument);
    // Without an argument even a known name keeps the kind None.
    if (!call.argument.has_value()) return call;
    // The view need not end in a null character, which c_str() below provides. The lengths are
    // compared too, so a name with an embedded null cannot match by its beginning alone.
    const std::u16string own(name);
    for (const NamedKind& row : kKinds)
        if (own.size() == std::char_traits<char16_t>::length(row.name) &&
            platform::WcsICmp(own.c_str(), row.name) == 0) {
            call.kind = row.kind;
            break;
        }
    if (call.kind == WebCallbackKind::OpenExternalUrl)
        call.addressAllowed = platform::IsExternalWebAddress(*call.argument);
    else if (call.kind != WebCallbackKind::None)
        call.did = ParseCallbackDID(*call.argument);
    return call;
}

// Gives nothing for a value that is no array, an empty array or a first item that is not a string;
// an empty string still counts as an argument.
std::optional<std::string> FirstTextArgument(const PropertyValue& arguments, bool onlyOne)
{
    std::uint32_t count = 0;
    if (arguments.GetType() != PropertyType::Array || !arguments.GetArraySize(count) || count == 0) return std::nullopt;
    if (onlyOne && count != 1) return std::nullopt;
    PropertyValue first;
    RefWString text;
    if (!arguments.GetArrayElement(0, first) || first.GetType() != PropertyType::String || !first.GetText(text))
        return std::nullopt;
    return platform::Utf16ToUtf8Lossy(std::u16string_view(text.CStr(), text.Length()));
}

WebCallbackCall ReadWebCallback(std::u16string_view name, const PropertyValue& arguments)
{
    // Arguments after the first are ignored here.
    return ReadWebCallbackText(name, FirstTextArgument(arguments, false));
}
