/*
 * Turns link tags into TextLink objects and back, and runs a script when a link is activated.
 * ParseLink splits a start tag at its first two colons, resolves type and format through the
 * installed TextLinkNames, has CreateLink pick the class and lets that object read its payload.
 * Formatting goes the other way, with FormatStartTag asking the same object for its payload text.
 * Activate hands the parsed fields to a script stub that differs by class. The names source and
 * the tag handler are process-wide pointers that are replaced, not owned.
 */
#include "engine/client/ui/uitext/richtext/TextLink.h"

#include <string>

#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"

namespace {

constexpr std::uint32_t kLinkEnumeration = 36;

// Used while g_names is null, so GetTextLinkNames can return a reference in every case.
const TextLinkNames g_defaultNames;
const TextLinkNames* g_names = nullptr;
TextTagHandler g_builtInHandler;
TextTagHandler* g_handler = nullptr;

// A suspended script counts as success just as a finished one does; any other status makes
// Activate answer false.
bool Succeeded(RunStatus status)
{
    return status == RunStatus::Finished || status == RunStatus::Suspended;
}

// "instance:rest": the instance must parse whole.
bool SplitInstance(std::u16string_view text, std::uint64_t& instance, std::u16string_view& rest)
{
    // Only the first colon splits, so "5:a:b" gives instance 5 and rest "a:b". The rest may come
    // back empty, and each caller has to refuse that itself or through its next parse.
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos) return false;
    if (!ParseUnsignedNumber(text.substr(0, colon), UINT64_MAX, instance)) return false;
    rest = text.substr(colon + 1);
    return true;
}

void AppendInstance(RefWString& out, std::uint64_t instance)
{
    // The low half goes first: instance 0x0000000100000002 is passed as 2, then 1.
    out.AppendHex64(static_cast<std::uint32_t>(instance), static_cast<std::uint32_t>(instance >> 32));
}

RefWString Join(const RefWString& a, const char16_t* b)
{
    return RefWString::Concat(a, RefWString(b));
}

} // namespace

bool TextLinkNames::ValueOfName(std::u16string_view name, std::uint32_t& value) const
{
    if (name.empty()) return false;
    std::string narrow;
    for (char16_t c : name) {
        // The cast below keeps only the low byte, so without this test U+0141 would turn into "A"
        // and could match a real name. A zero character would cut the name short at c_str().
        if (c == 0 || c > 0x7F) return false;
        narrow.push_back(static_cast<char>(c));
    }
    return EnumMapper::LookupValue(kLinkEnumeration, RefString(narrow.c_str()), value);
}

bool TextLinkNames::NameOfValue(std::uint32_t value, RefWString& name) const
{
    RefString narrow;
    // Value 0 counts as unnamed, so a link whose type or format was never set cannot be written as
    // a tag.
    if (value == 0 || !EnumMapper::LookupName(kLinkEnumeration, value, narrow) || narrow.IsEmpty()) return false;
    name = RefWString::FromNarrow(narrow, 1252);
    return true;
}

// Only the pointer is kept, so the object must outlive its installation. Links look names up at
// each call, so a change also affects links that already exist.
void SetTextLinkNames(const TextLinkNames* names)
{
    g_names = names;
}
const TextLinkNames& GetTextLinkNames()
{
    return g_names != nullptr ? *g_names : g_defaultNames;
}

// The prefix picks the base: "0x10" gives 16, "010" gives 8, and "08" fails because 8 is no octal
// digit. A lone "0" takes the octal path and gives 0. On failure out is left untouched.
bool ParseUnsignedNumber(std::u16string_view text, std::uint64_t max, std::uint64_t& out)
{
    if (text.empty()) return false;
    unsigned base = 10;
    std::size_t at = 0;
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        at = 2;
        if (at == text.size()) return false;
    } else if (text[0] == u'0') {
        base = 8;
    }
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        // 99 is above either base, so a character that is no digit at all fails the same test as a
        // digit too large for the base.
        unsigned digit = 99;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit >= base) return false;
        // Tests before multiplying, so value never wraps. With max 4294967295 and value 429496729,
        // a next decimal digit of 5 is accepted, while 6 lowers the limit to 429496728 and is
        // refused.
        if (value > (max - digit) / base) return false;
        value = value * base + digit;
    }
    out = value;
    return true;
}

// ---------------------------------------------------------------- TextLink

bool TextLink::IsEndTag(std::u16string_view text) const
{
    if (text.size() < 2 || text.front() != u'<' || text[1] != u'\\' || text.back() != u'>') return false;
    std::uint32_t value = 0;
    if (text.size() < 3) return false;
    // Drops the two opening characters and the closing one: a tag of 7 characters leaves a name of
    // 4. The comparison is by value, so the name must map to this link's own type.
    return GetTextLinkNames().ValueOfName(text.substr(2, text.size() - 3), value) && value == m_type;
}

bool TextLink::FormatEndTag(RefWString& out) const
{
    RefWString name;
    if (m_type == 0 || !GetTextLinkNames().NameOfValue(m_type, name)) return false;
    out = Join(Join(RefWString(u"<\\"), name.CStr()), u">");
    return true;
}

bool TextLink::FormatStartTag(RefWString& out) const
{
    // The pieces are built in locals and out is assigned last, so a failed format leaves the
    // caller's string as it was. FormatPayload can refuse too, for example for an empty string or
    // an unnamed enum value.
    RefWString type, format, payload;
    if (!GetTextLinkNames().NameOfValue(m_type, type) || !GetTextLinkNames().NameOfValue(m_format, format) ||
        !FormatPayload(payload))
        return false;
    RefWString text = Join(RefWString(u"<"), type.CStr());
    text = Join(Join(text, u":"), format.CStr());
    text = Join(Join(text, u":"), payload.CStr());
    out = Join(text, u">");
    return true;
}

// ---------------------------------------------------------------- formats

bool TextLink_Instance::ParsePayload(std::u16string_view text)
{
    return ParseUnsignedNumber(text, UINT64_MAX, instance);
}

bool TextLink_Instance::FormatPayload(RefWString& out) const
{
    out = RefWString();
    AppendInstance(out, instance);
    return true;
}

bool TextLink_Instance::Activate(int which, std::int32_t argument, const StringInfo& text)
{
    if (which != 0) return false;
    return Succeeded(InvokeScript_0009_0002(static_cast<std::int32_t>(GetType()), instance, argument, text));
}

bool TextLink_InstanceString::ParsePayload(std::u16string_view text)
{
    std::u16string_view rest;
    std::uint64_t parsed = 0;
    // The string may hold further colons but must not be empty; FormatPayload refuses an empty one
    // as well. The members are written only once every check has passed.
    if (!SplitInstance(text, parsed, rest) || rest.empty()) return false;
    instance = parsed;
    string = RefWString::FromChars(rest.data(), static_cast<std::uint32_t>(rest.size()));
    return true;
}

bool TextLink_InstanceString::FormatPayload(RefWString& out) const
{
    if (string.IsEmpty()) return false;
    out = RefWString();
    AppendInstance(out, instance);
    out = Join(Join(out, u":"), string.CStr());
    return true;
}

bool TextLink_InstanceString::Activate(int which, std::int32_t argument, const StringInfo& text)
{
    if (which != 0) return false;
    return Succeeded(InvokeScript_0009_0004(static_cast<std::int32_t>(GetType()), instance, string, argument, text));
}

bool TextLink_DataID::ParsePayload(std::u16string_view text)
{
    std::uint64_t parsed = 0;
    // The 32-bit limit makes the narrowing below lossless; 0x100000000 is refused instead of
    // becoming 0.
    if (!ParseUnsignedNumber(text, UINT32_MAX, parsed)) return false;
    id = static_cast<std::uint32_t>(parsed);
    return true;
}

bool TextLink_DataID::FormatPayload(RefWString& out) const
{
    out = RefWString();
    out.AppendHex32(id);
    return true;
}

bool TextLink_DataID::Activate(int which, std::int32_t argument, const StringInfo& text)
{
    if (which != 0) return false;
    return Succeeded(
        InvokeScript_0009_0001(static_cast<std::int32_t>(GetType()), static_cast<std::int32_t>(id), argument, text));
}

bool TextLink_InstanceDataID::ParsePayload(std::u16string_view text)
{
    std::u16string_view rest;
    std::uint64_t parsed = 0, number = 0;
    // Both numbers choose their base separately, so "0x10:20" gives instance 16 and id 20.
    if (!SplitInstance(text, parsed, rest) || !ParseUnsignedNumber(rest, UINT32_MAX, number)) return false;
    instance = parsed;
    id = static_cast<std::uint32_t>(number);
    return true;
}

bool TextLink_InstanceDataID::FormatPayload(RefWString& out) const
{
    out = RefWString();
    AppendInstance(out, instance);
    RefWString second;
    second.AppendHex32(id);
    out = Join(Join(out, u":"), second.CStr());
    return true;
}

// The one built-in class that answers press (1) and hover (2) as well as click (0), each through
// its own script.
bool TextLink_InstanceDataID::Activate(int which, std::int32_t argument, const StringInfo& text)
{
    const auto type = static_cast<std::int32_t>(GetType());
    const auto value = static_cast<std::int32_t>(id);
    switch (which) {
    case 0: return Succeeded(InvokeScript_0009_0005(type, instance, value, argument, text));
    case 1: return Succeeded(InvokeScript_0009_0008(type, instance, value, argument, text));
    case 2: return Succeeded(InvokeScript_0009_0009(type, instance, value, argument, text));
    default: return false;
    }
}

bool TextLink_InstanceEnum::ParsePayload(std::u16string_view text)
{
    std::u16string_view rest;
    std::uint64_t parsed = 0;
    std::uint32_t named = 0;
    // The part after the colon must be a name, not a number, and is looked up in the same
    // enumeration as the tag's type and format.
    if (!SplitInstance(text, parsed, rest) || !GetTextLinkNames().ValueOfName(rest, named)) return false;
    instance = parsed;
    value = named;
    return true;
}

bool TextLink_InstanceEnum::FormatPayload(RefWString& out) const
{
    RefWString name;
    if (!GetTextLinkNames().NameOfValue(value, name)) return false;
    out = RefWString();
    AppendInstance(out, instance);
    out = Join(Join(out, u":"), name.CStr());
    return true;
}

bool TextLink_InstanceEnum::Activate(int which, std::int32_t argument, const StringInfo& text)
{
    if (which != 0) return false;
    return Succeeded(InvokeScript_0009_0003(static_cast<std::int32_t>(GetType()), instance,
                                            static_cast<std::int32_t>(value), argument, text));
}

// ---------------------------------------------------------------- the parser

TextLink* TextTagHandler::ParseLink(std::u16string_view tag)
{
    if (tag.size() < 2 || tag.front() != u'<' || tag.back() != u'>') return nullptr;
    const std::u16string_view inner = tag.substr(1, tag.size() - 2);
    // Colons after the second belong to the payload: in "<t:f:5:a:b>" it is "5:a:b", which the
    // string format splits again at its first colon.
    const std::size_t first = inner.find(u':');
    if (first == std::u16string_view::npos) return nullptr;
    const std::size_t second = inner.find(u':', first + 1);
    if (second == std::u16string_view::npos) return nullptr;
    std::uint32_t type = 0, format = 0;
    const TextLinkNames& names = GetTextLinkNames();
    if (!names.ValueOfName(inner.substr(0, first), type) ||
        !names.ValueOfName(inner.substr(first + 1, second - first - 1), format))
        return nullptr;
    const std::u16string_view payload = inner.substr(second + 1);
    if (payload.empty()) return nullptr;
    TextLink* link = CreateLink(type, format);
    if (link == nullptr) return nullptr;
    // Set before ParsePayload, so a derived class can consult its type and format while reading.
    link->SetType(type);
    link->SetFormat(format);
    if (!link->ParsePayload(payload)) {
        // A new link starts with one reference, so this deletes it. On success that reference
        // passes to the caller, which must adopt it and not add another.
        link->Release();
        return nullptr;
    }
    return link;
}

// Null for an unknown format makes ParseLink refuse the tag. An override can add classes and call
// this one for the rest.
TextLink* TextTagHandler::CreateLink(std::uint32_t, std::uint32_t format)
{
    switch (format) {
    case 1: return new TextLink_Instance();
    case 2: return new TextLink_InstanceString();
    case 3: return new TextLink_DataID();
    case 4: return new TextLink_InstanceDataID();
    case 5: return new TextLink_InstanceEnum();
    default: return nullptr;
    }
}

// The handler is not owned and must unregister before it is destroyed. Registering null leaves
// none installed.
void RegisterTextTagHandler(TextTagHandler* handler)
{
    g_handler = handler;
}

void UnregisterTextTagHandler(TextTagHandler* handler)
{
    // If B replaced A, a late unregister of A leaves B installed.
    if (g_handler == handler) g_handler = nullptr;
}

// Null until something is registered, since the built-in handler is not installed by itself. The
// markup parser then makes no links and tries tags as formatting only.
TextTagHandler* GetTextTagHandler()
{
    return g_handler;
}

// The built-in handler for programs that have no game object of their own.
TextTagHandler& BuiltInTextTagHandler()
{
    return g_builtInHandler;
}
