// The text forms of property values: short and long printing, one-line descriptions, and
// setting a value from text with its messages.
#include <cerrno>
#include <string>

#include "core/container/BitSet.h"
#include "core/container/List.h"
#include "core/math/Color.h"
#include "core/string/NameHash.h"
#include "core/string/text/SplitAtAnyOf.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/crt/Numbers.h"
#include "platform/crt/Utf16.h"

namespace property_text_detail {

// Vertical tab is not in this set, so a number followed by one does not count as complete.
constexpr const char* kWhitespace = " \n\r\t\f";
constexpr std::uint32_t kMaxStringInfoNameLength = 4095;

// Used on the tail left behind by a number parser: "12 " leaves a blank and passes, "12abc" leaves
// letters and fails. An empty tail passes. The loop stops at the terminator before strchr sees it,
// because strchr would report the terminator as found.
bool OnlyWhitespace(const char* p)
{
    for (; *p != '\0'; ++p)
        if (std::strchr(kWhitespace, *p) == nullptr) return false;
    return true;
}

// Callers that want no message pass null, so each failure path can report without testing the
// pointer itself.
void SetError(RefString* error, const RefString& message)
{
    if (error != nullptr) *error = message;
}

// The payload of an owning word ready for a change: created when absent, cloned when shared.
PropertyPayload* UniquePayload(PayloadWord& word, PropertyType type)
{
    // For owning types the word holds a payload pointer and one reference to it. Setters must go
    // through here, because writing into a payload with a count above 1 would change the other
    // holders' values too.
    auto* payload = reinterpret_cast<PropertyPayload*>(word);
    if (payload == nullptr) {
        payload = CreatePropertyPayload(type);
        word = reinterpret_cast<PayloadWord>(payload);
        return payload;
    }
    // The clone is made before the shared reference is given up, so a failed clone returns null
    // and leaves the word pointing at its old payload.
    if (payload->GetRefCount() != 1) {
        PropertyPayload* copy = payload->Clone();
        if (copy == nullptr) return nullptr;
        payload->Release();
        word = reinterpret_cast<PayloadWord>(copy);
        payload = copy;
    }
    return payload;
}

// Read-only view of an owning word. It takes no reference, so the result lasts only as long as the
// word's own payload.
const PropertyPayload* PayloadOf(PayloadWord word)
{
    return reinterpret_cast<const PropertyPayload*>(word);
}

// Falls back to the type's decimal number when the master table is not loaded or has no name for
// it, so an error message can still be built.
RefString TypeNameForMessage(PropertyType type)
{
    RefString name;
    if (MasterProperty::Get() != nullptr && PropertyValue::GetTypeName(type, name)) return name;
    return RefString::FromFormat("%lu", static_cast<unsigned long>(type));
}

// An unmapped value still counts as printed: the text says so and carries the number, in short
// form as well. With the name Foo and value 5 the long form is "Foo [0x00000005]" and the short
// form "Foo".
bool FormatEnumLike(std::uint32_t value, bool haveName, const RefString& name, RefString& out, bool shortForm)
{
    if (!haveName) {
        out = RefString::FromFormat("Unable to map Enum [0x%08X] to a valid string.", value);
    } else if (shortForm) {
        out = name;
    } else {
        out = RefString::FromFormat("%s [0x%08X]", name.CStr(), value);
    }
    return true;
}

// "%d:%d" (token, table), "%d:%ls" (token, unused name) or neither, as swscanf reads them.
struct StringInfoForm {
    // 2 means token and table were read, 1 a token followed by a name, 0 neither form. With 0 the
    // token may still have been filled in and must be ignored.
    int fields = 0;
    std::int32_t token = 0;
    std::int32_t table = 0;
};

// Reads one decimal integer after optional white space and moves p past it. On failure out is
// untouched, but p may already have passed blanks and a sign, so a caller that wants to try
// another form has to restore p itself.
bool ScanWideInt(const char16_t*& p, std::int32_t& out)
{
    while (platform::IsSpaceW(*p)) ++p;
    const char16_t* end = nullptr;
    const char16_t* start = p;
    // The sign is stepped over only to check that a digit follows; the conversion starts again
    // from start so that it sees the sign.
    if (*p == u'+' || *p == u'-') ++p;
    if (!platform::IsDigitW(*p)) return false;
    out = platform::StrToL32W(start, &end, 10);
    p = end;
    return true;
}

// "12:34" gives 2 fields and "12:abc" gives 1, while "12", "12:" and "abc" give 0. Text after the
// second number is not looked at, so "12:34abc" also gives 2.
StringInfoForm ScanStringInfoForm(const char16_t* text)
{
    StringInfoForm form;
    const char16_t* p = text;
    if (!ScanWideInt(p, form.token)) return form;
    if (*p != u':') return form;
    ++p;
    // Kept because a failed table scan can consume characters that belong to the name: in "12:+x"
    // it steps over the plus sign before giving up.
    const char16_t* afterColon = p;
    if (ScanWideInt(p, form.table)) {
        form.fields = 2;
        return form;
    }
    // "%ls": skips white space, then at least one non-white character (at most 4,095 are
    // taken; the name is not used further).
    p = afterColon;
    while (platform::IsSpaceW(*p)) ++p;
    std::uint32_t length = 0;
    while (*p != 0 && !platform::IsSpaceW(*p) && length < kMaxStringInfoNameLength) {
        ++p;
        ++length;
    }
    form.fields = length > 0 ? 1 : 0;
    return form;
}

// Text in neither numeric form becomes a literal, so a plain "12" is stored as the literal text
// "12" and not as token 12. The payload is made unique only after the StringInfo is complete.
bool ParseStringInfoText(PayloadWord& word, const char16_t* text)
{
    StringInfo info;
    const StringInfoForm form = ScanStringInfoForm(text);
    if (form.fields == 2) {
        info.SetTokenAndTable(static_cast<std::uint32_t>(form.token), static_cast<std::uint32_t>(form.table));
    } else if (form.fields == 1) {
        info.SetToken(static_cast<std::uint32_t>(form.token));
    } else {
        info.SetLiteral(RefWString(text), false);
    }
    PropertyPayload* payload = UniquePayload(word, PropertyType::StringInfo);
    return payload != nullptr && payload->SetStringInfo(info);
}

// Bit names of a text into a bit callback; false with a message when the text names nothing
// or the mapper cannot be had. unknownFails: a name the mapper lacks fails the parse.
template <class SetBit>
bool ParseBitNames(const PropertyDefinition& definition, const char* text, bool unknownFails, RefString* error,
                   SetBit setBit)
{
    // Blanks are the only separators, matching the way the Bitfield32 branch of FormatPayload
    // joins its names.
    List<RefString> words;
    if (SplitAtAnyOf(RefString(text), RefString(" "), words) <= 0) {
        SetError(error, RefString("Not enough arguments."));
        return false;
    }
    // The lookup hands over a reference, which is given back by the Release after the loop. The
    // loop therefore has no early return.
    EnumMapper* mapper = definition.enumMapper != InvalidDID ? GetDBObjectAs<EnumMapper>(definition.enumMapper) : nullptr;
    if (mapper == nullptr) {
        SetError(error, RefString("Property is not a bitfield."));
        return false;
    }
    // Bits are passed on as they are found, even if a later name turns out to fail. Callers
    // collect them in a local and store it only when this function answers true.
    bool ok = true;
    for (const RefString& w : words) {
        std::uint32_t value = 0;
        if (!mapper->FindValue(w, value)) {
            // With unknownFails false, an unknown name is skipped without a message, so a text
            // made up only of unknown names succeeds with no bits set.
            if (unknownFails) ok = false;
            continue;
        }
        // Mapper values count bits from 1: value 1 is bit 0 and value 32 is bit 31. Value 0 stands
        // for no bit, and without the test the subtraction would wrap to 0xFFFFFFFF.
        if (value != 0) setBit(value - 1);
    }
    mapper->Release();
    if (!ok) SetError(error, RefString("Could not parse bitfield enum names."));
    return ok;
}

// The count covers all members held, while the bracketed list has only those named by the
// definition's member list, in that order, so the two can differ. Two printable members out of
// three held give "Struct [3 items] [a, b]".
bool FormatStructLong(const PropertyPayload& payload, const PropertyDefinition* definition, RefString& out)
{
    const PropertyCollection* members = payload.GetMap();
    const std::uint32_t count = members != nullptr ? members->Count() : 0;
    RefString text = RefString::FromFormat("Struct [%d items]", static_cast<int>(count));
    RefString list;
    const MasterProperty* table = MasterProperty::Get();
    if (definition != nullptr && members != nullptr && table != nullptr) {
        for (PropertyID id : definition->memberList) {
            const PropertyValue* member = members->Find(id);
            // Skipped members (unknown to the table, not held, or without text) leave no gap,
            // because the comma is added only in front of a text that is really appended.
            if (table->FindDefinition(id) == nullptr || member == nullptr) continue;
            RefString memberText;
            // Long form again, so a struct inside a struct prints its own members through the same
            // path.
            if (!member->GetValueText(memberText, false) || memberText.IsEmpty()) continue;
            if (!list.IsEmpty()) list.Append(", ");
            list.AppendString(memberText);
        }
    }
    if (!list.IsEmpty()) text.AppendFormat(" [%s]", list.CStr());
    out = text;
    return true;
}

} // namespace property_text_detail

using namespace property_text_detail;

// --- Payload ToString of the classes whose text depends on this module --------------------

bool StructPayload::ToString(const PropertyDefinition* definition, RefString& out, bool detail) const
{
    // Short form is the bare member count; the definition is needed only for the long form.
    if (!detail) {
        out = RefString::FromFormat("%d", static_cast<int>(m_members.Count()));
        return true;
    }
    return FormatStructLong(*this, definition, out);
}

namespace property_payload_detail {

// Three shapes: a literal prints its text, short form prints the rendered text, and long form
// prints the table and token ids, with the rendered text in front when the cache flag is on.
bool FormatStringInfo(const StringInfo& info, RefString& out, bool detail)
{
    if (info.IsLiteral()) {
        RefWString literal;
        info.GetLiteralText(literal, false);
        const RefString narrow = RefString::FromWideAnsi(literal.CStr());
        out = detail ? RefString::FromFormat("Literal: %s", narrow.CStr()) : narrow;
        return true;
    }
    if (!detail) {
        const RefWString rendered = info.GetText();
        out = RefString::FromFormat("%ls", rendered.CStr());
        return true;
    }
    const RefString table = RefString::FromFormat("0x%08X", info.GetTable());
    // The token's name is preferred to its number when there is one.
    const RefString token = info.GetTokenName().IsEmpty() ? RefString::FromFormat("0x%08x", info.GetToken())
                                                          : info.GetTokenName();
    // Without this flag the string is not resolved, and only "table:token" is printed.
    if (!GetCacheFlag2()) {
        out = RefString::FromFormat("%s:%s", table.CStr(), token.CStr());
        return true;
    }
    RefString rendered;
    // If the string cannot be resolved, rendered stays empty and the line starts with [""] before
    // the ids.
    if (info.Resolve(false, false)) rendered = RefString::FromWideAnsi(info.GetText().CStr());
    // Keeps the line short: the first 32 characters stay and dots follow. A text of exactly 32
    // characters takes this path too.
    if (rendered.Length() >= 32) {
        rendered = RefString::FromChars(rendered.CStr(), 32);
        rendered.Append("...");
    }
    const RefString quoted = RefString::FromFormat("[\"%s\"]", rendered.CStr());
    out = RefString::FromFormat("%s %s:%s", quoted.CStr(), table.CStr(), token.CStr());
    return true;
}

} // namespace property_payload_detail

// --- Printing -------------------------------------------------------------------------------

bool PropertyValueWrapper::FormatPayload(PayloadWord word, const PropertyDefinition* definition, RefString& out,
                                         bool shortForm)
{
    // The word carries no type of its own. Only the definition tells whether it is a plain 32-bit
    // value or a payload pointer, so nothing can be printed without it.
    if (definition == nullptr) return false;
    const PropertyType type = definition->type;
    const auto w32 = static_cast<std::uint32_t>(word);
    if (IsOwningType(type)) {
        const PropertyPayload* payload = PayloadOf(word);
        PropertyPayload* fallback = nullptr;
        // A null owning word means the value was never set. It prints as a freshly created payload
        // of its type would; that temporary is released here and the word stays null, so printing
        // never changes the value.
        if (payload == nullptr) payload = fallback = CreatePropertyPayload(type);
        // Payloads take a detail flag, the opposite of shortForm.
        const bool ok = payload != nullptr && payload->ToString(definition, out, !shortForm);
        if (fallback != nullptr) fallback->Release();
        return ok;
    }
    switch (type) {
    case PropertyType::Tristate:
        if (w32 == 0) out = "False";
        else if (w32 == 1) out = "True";
        else if (w32 == 255) out = "Undef";
        else return false;
        return true;
    case PropertyType::Enum: {
        RefString name;
        // The mapper is asked only when the property has one; otherwise the value prints as
        // unmapped.
        const bool named = definition->enumMapper != InvalidDID &&
                           EnumMapper::LookupNameByDID(definition->enumMapper, w32, name);
        return FormatEnumLike(w32, named, name, out, shortForm);
    }
    case PropertyType::PropertyName: {
        RefString name;
        const bool named = MasterProperty::GetPropertyName(w32, name);
        return FormatEnumLike(w32, named, name, out, shortForm);
    }
    case PropertyType::Float: {
        float f;
        // The float is stored by its bits, so they are copied back. A numeric cast would turn the
        // stored word 0x3F800000 into 1065353216 instead of 1.0.
        std::memcpy(&f, &w32, 4);
        out = RefString::FromFormat("%f", static_cast<double>(f));
        return true;
    }
    case PropertyType::Bitfield32: {
        Buffer<RefString> names;
        // No text at all is produced when the bits cannot be named; out keeps its old content.
        if (!definition->GetBitNames(w32, names)) return false;
        RefString text;
        for (std::uint32_t i = 0; i < names.Count(); ++i) {
            if (i != 0) text.Append(" ");
            text.AppendString(names[i]);
        }
        out = text;
        return true;
    }
    case PropertyType::Int: out = RefString::FromFormat("%d", static_cast<std::int32_t>(w32)); return true;
    case PropertyType::UInt32:
        // Zero prints as words instead of 0x00000000.
        out = w32 == 0 ? RefString("<file unset>") : RefString::FromFormat("0x%08X", w32);
        return true;
    // Any nonzero word prints as True, although the parser stores only 0 or 1.
    case PropertyType::Bool: out = w32 != 0 ? "True" : "False"; return true;
    default: return false;
    }
}

// An unbound value has no definition and answers false with out untouched.
bool PropertyValue::GetValueText(RefString& out, bool shortForm) const
{
    if (m_definition == nullptr) return false;
    return PropertyValueWrapper::FormatPayload(m_payload, m_definition, out, shortForm);
}

// Built on the long form. Both parts are fetched before out is written, so a value without a name
// or without a text leaves out as it was.
bool PropertyValue::ToLine(RefString& out) const
{
    RefString name, value;
    if (!GetPropertyName(name) || !GetValueText(value, false)) return false;
    out = RefString::FromFormat("%s = %s", name.CStr(), value.CStr());
    return true;
}

bool PropertyValue::ToWideLine(RefWString& out) const
{
    RefString line;
    if (!ToLine(line)) return false;
    out = RefWString::FromAnsi(line.CStr());
    return true;
}

// Id, property name, type name and long value text on one line. If one of the three lookups fails,
// nothing is written.
bool PropertyValue::Describe(RefWString& out) const
{
    RefString name, typeName, value;
    if (!GetPropertyName(name) || !GetTypeName(typeName) || !GetValueText(value, false)) return false;
    out = RefWString::FromFormat(u"0x%08x %hs %hs %hs", GetPropertyID(), name.CStr(), typeName.CStr(), value.CStr());
    return true;
}

// --- Parsing --------------------------------------------------------------------------------

bool PropertyValueWrapper::SetValueFromString(PayloadWord& word, const PropertyDefinition* definition,
                                              const char* text, RefString* error)
{
    // Cleared before anything can fail, so after a success the caller finds an empty message and
    // not one from an earlier call.
    if (error != nullptr) *error = RefString();
    if (text == nullptr) text = "";
    if (definition == nullptr) return false;
    const PropertyType type = definition->type;

    char* end = nullptr;
    // Base 0 takes the base from the prefix: "0x10" is 16, "010" is 8 and "10" is 10. The result
    // is shared by the 32-bit branches below; 64-bit types parse the text again because this
    // number is too narrow for them.
    const std::uint32_t number = platform::StrToUL32(text, &end, 0);
    // True when nothing but white space follows the number: "12 " passes, "12abc" and "1.5" do
    // not. Empty text passes as well, having nothing left over.
    const bool integral = OnlyWhitespace(end);
    // Integral-typed branches store only a complete number; the value stays as it was
    // otherwise.
    auto nonIntegral = [&]() {
        SetError(error, RefString::FromFormat("PropertyValueWrapper::SetValueFromString given a non integral string "
                                              "(%s) for an integral-type property.",
                                              text));
        return false;
    };

    switch (type) {
    case PropertyType::String: {
        // Payload types follow one pattern: make the payload unique, then set it. Doing it in this
        // order keeps other holders of a shared payload unchanged.
        PropertyPayload* p = UniquePayload(word, type);
        return p != nullptr && p->SetString(RefString(text));
    }
    case PropertyType::HashedName: {
        PropertyPayload* p = UniquePayload(word, type);
        if (p == nullptr) return false;
        // A complete number is taken as the hash itself; other text is handed over as the name.
        return integral ? p->SetNameHash(number) : p->SetString(RefString(text));
    }
    case PropertyType::TimeStamp: {
        PropertyPayload* p = UniquePayload(word, type);
        // The end of the number is not checked here, so text after it is ignored. Float and Color
        // below treat their numbers the same way.
        return p != nullptr && p->SetDouble(platform::StrToD(text, nullptr));
    }
    case PropertyType::Tristate:
        // The words match in any letter case and are the same three that FormatPayload prints.
        // Digits are not accepted, so "1" fails here although it works for Bool.
        if (platform::StrICmp(text, "True") == 0) word = 1;
        else if (platform::StrICmp(text, "False") == 0) word = 0;
        else if (platform::StrICmp(text, "Undef") == 0) word = 255;
        else {
            SetError(error, RefString::FromFormat("\"%s\" is not a valid tristate string.", text));
            return false;
        }
        return true;
    case PropertyType::InstanceID: {
        // Tested before UniquePayload, so rejected text neither creates nor clones a payload.
        if (!integral) return nonIntegral();
        PropertyPayload* p = UniquePayload(word, type);
        return p != nullptr && p->SetInstanceID(platform::StrToUI64(text, nullptr, 0));
    }
    case PropertyType::Enum:
    case PropertyType::PropertyName: {
        // A number is stored without asking the mapper whether it has a name for it; such a value
        // later prints as unmapped. Only non-numeric text goes through the name lookup.
        if (integral) {
            word = number;
            return true;
        }
        std::uint32_t value = 0;
        if (!definition->ParseEnumName(RefString(text), value)) {
            SetError(error, RefString::FromFormat("\"%s\" is not a valid enum string.", text));
            return false;
        }
        word = value;
        return true;
    }
    case PropertyType::Float: {
        const float f = static_cast<float>(platform::StrToD(text, nullptr));
        // The bits go into the word unchanged, the reverse of the copy in FormatPayload.
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        word = bits;
        return true;
    }
    case PropertyType::Bitfield32: {
        std::uint32_t bits = 0;
        if (!ParseBitNames(*definition, text, false, error, [&](std::uint32_t b) {
                // Shifting a 32-bit value by 32 or more is undefined, so higher bits are dropped
                // without failing the parse.
                if (b < 32) bits |= 1u << b;
            }))
            return false;
        // The parsed mask replaces the old one; bits not named in the text end up cleared.
        word = bits;
        return true;
    }
    case PropertyType::Bitfield64: {
        std::uint64_t bits = 0;
        if (!ParseBitNames(*definition, text, false, error, [&](std::uint32_t b) {
                // The constant has to be 64 bits wide, otherwise bits 32 to 63 could not be
                // reached by the shift.
                if (b < 64) bits |= std::uint64_t{1} << b;
            }))
            return false;
        PropertyPayload* p = UniquePayload(word, type);
        return p != nullptr && p->SetBits64(bits);
    }
    case PropertyType::BitSet: {
        BitSet bits;
        bool stored = true;
        // Stricter than the two bitfields: one unknown name fails the whole text. SetBit stands on
        // the left of && so that it still runs for later bits after one has failed, while stored
        // remembers the failure.
        if (!ParseBitNames(*definition, text, true, error, [&](std::uint32_t b) { stored = bits.SetBit(b, true) && stored; }))
            return false;
        PropertyPayload* p = UniquePayload(word, type);
        return stored && p != nullptr && p->SetBitSet(bits);
    }
    case PropertyType::Int: {
        if (!integral) return nonIntegral();
        // Parsed again as signed, so that negative text goes through the signed conversion; the
        // result is kept by its bits.
        word = static_cast<std::uint32_t>(platform::StrToL32(text, nullptr, 0));
        return true;
    }
    case PropertyType::Color: {
        List<RefString> pieces;
        // Exactly four pieces are required, which also keeps the loop inside c. Any other count
        // fails without a message.
        if (SplitAtAnyOf(RefString(text), RefString(" ;:"), pieces) != 4) return false;
        float c[4];
        int i = 0;
        // Pieces fill c in text order and reach the Color constructor in that order: "1;0.5;0;1"
        // gives 1, 0.5, 0 and 1.
        for (const RefString& piece : pieces) c[i++] = static_cast<float>(platform::StrToD(piece.CStr(), nullptr));
        PropertyPayload* p = UniquePayload(word, type);
        return p != nullptr && p->SetColor(Color(c[0], c[1], c[2], c[3]));
    }
    case PropertyType::Position: {
        Position position;
        RefString reason;
        // The parser's own reason is added to the message. The stored position is touched only
        // after a full parse.
        if (!Position::ParseText(RefString(text), position, &reason)) {
            SetError(error, RefString::FromFormat("\"%s\" is not a valid position string. %s", text, reason.CStr()));
            return false;
        }
        PropertyPayload* p = UniquePayload(word, type);
        return p != nullptr && p->SetPosition(position);
    }
    case PropertyType::Int64: {
        if (!integral) return nonIntegral();
        PropertyPayload* p = UniquePayload(word, type);
        // Uses its own 64-bit parse; number holds only 32 bits.
        return p != nullptr && p->SetInt64(platform::StrToI64(text, nullptr, 0));
    }
    case PropertyType::UInt32:
        if (!integral) return nonIntegral();
        word = number;
        return true;
    case PropertyType::Bool:
        // The words match in any letter case, the digits only as exactly "1" or "0", so "01" and
        // "1 " are rejected.
        if (platform::StrICmp(text, "True") == 0 || std::strcmp(text, "1") == 0) word = 1;
        else if (platform::StrICmp(text, "False") == 0 || std::strcmp(text, "0") == 0) word = 0;
        else {
            SetError(error, RefString("Bool values can only be [ true, false, 1, 0 ]."));
            return false;
        }
        return true;
    case PropertyType::StringInfo: {
        // Narrow input is widened first, so both entry points share one StringInfo parser.
        const RefWString wide = RefWString::FromAnsi(text);
        return ParseStringInfoText(word, wide.CStr());
    }
    default:
        // Types without a branch above end here with the word unchanged, and the message names the
        // type.
        SetError(error, RefString::FromFormat("PropertyValueWrapper::SetValueFromString setting properties of type "
                                              "\"%s\" is not yet supported.",
                                              TypeNameForMessage(type).CStr()));
        return false;
    }
}

bool PropertyValueWrapper::SetValueFromWideString(PayloadWord& word, const PropertyDefinition* definition,
                                                  const char16_t* text, RefWString* error)
{
    if (error != nullptr) *error = RefWString();
    if (text == nullptr) text = u"";
    if (definition == nullptr) return false;
    // StringInfo is parsed straight from the wide text, because a literal could lose characters on
    // the way through the narrow form. The other types take the narrow path.
    if (definition->type == PropertyType::StringInfo) return ParseStringInfoText(word, text);
    const RefString narrow = RefString::FromWideAnsi(text);
    RefString message;
    // The narrow message is requested only when the caller wants one, then widened for it.
    const bool ok = SetValueFromString(word, definition, narrow.CStr(), error != nullptr ? &message : nullptr);
    if (error != nullptr) *error = RefWString::FromAnsi(message.CStr());
    return ok;
}

// Passes the payload word by reference, so the parser changes this value in place. An unbound
// value fails before the error text is cleared, leaving the caller's error as it was.
bool PropertyValue::SetValueFromString(const char* text, RefString* error)
{
    if (m_definition == nullptr) return false;
    return PropertyValueWrapper::SetValueFromString(m_payload, m_definition, text, error);
}

bool PropertyValue::SetValueFromWideString(const char16_t* text, RefWString* error)
{
    if (m_definition == nullptr) return false;
    return PropertyValueWrapper::SetValueFromWideString(m_payload, m_definition, text, error);
}

// --- Dumps ----------------------------------------------------------------------------------

bool DumpPropertySource(PropertySourceCollector& source, RefString& out)
{
    PropertyStoreCollection collection;
    if (!source.CollectProperties(collection) || collection.IsEmpty()) {
        out = "No properties.\n";
        return true;
    }
    DumpCollection(collection, out);
    return true;
}

// Two blanks go in front of each line, an empty one included. They are added when a line's first
// character arrives, so a final newline is not followed by stray blanks: "a\nb\n" becomes "  a\n
// b\n".
RefString IndentDumpLines(const RefString& text)
{
    std::string out;
    bool lineStart = true;
    for (const char* p = text.CStr(); *p != '\0'; ++p) {
        if (lineStart) out += "  ";
        out += *p;
        lineStart = *p == '\n';
    }
    return RefString(out.c_str());
}

void DumpCollection(const PropertyCollection& collection, RefString& out)
{
    RefString text;
    for (auto it = collection.GetMap().Begin(); it != collection.GetMap().End(); ++it) {
        RefString line;
        // A value that cannot be printed still gets a line with its key and a question mark, so
        // the dump shows one entry for each property held.
        if (!it->value.ToLine(line)) line = RefString::FromFormat("0x%08X = ?", it->key);
        text.AppendString(line);
        text.Append("\n");
    }
    // Assigned at the end, replacing what out held before.
    out = text;
}

bool DumpPropertySourceW(PropertySourceCollector& source, RefWString& out)
{
    RefString narrow;
    // The result needs no test, since the narrow dump answers true on every path.
    DumpPropertySource(source, narrow);
    out = RefWString::FromAnsi(narrow.CStr());
    return true;
}
