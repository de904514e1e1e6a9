// The survey and web page addresses: a 32-bit number (little-endian) and up to five 0-separated
// server strings in, one address out. Whatever the strings hold, the address keeps exactly the
// template's fields: no value adds a field, a fragment or a space.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/shared/stringtable/StringTable.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/TextServices.h"
#include "game/client/ui/blocks/controls/web/WebWindowAddress.h"

namespace {

// The survey's template entry and the MakeSurveyAddress call below both use this value. They must
// agree, or the number has no matching slot in the template.
constexpr std::uint32_t kWebAddressNumberVariable = 0x0BADF00D;

void AddAddressEntry(StringTable& table, std::uint32_t token, std::initializer_list<const char16_t*> pieces,
                     std::initializer_list<std::uint32_t> hashes)
{
    // Pieces and hashes are stored in the order given, and each caller passes one piece more than
    // it has hashes, so that every variable sits between two pieces. The survey has 9 pieces
    // around 8 variables, and the empty first piece lets the address open with the base.
    StringTableEntry& entry = table.AddEntry(token);
    for (const char16_t* p : pieces) entry.pieces.Add(RefWString(p));
    for (std::uint32_t h : hashes) entry.variableHashes.Add(h);
}

// The rendered address after the base: only the template's separators, never a value's.
void CheckFields(const RefString& address, const std::string& base, std::size_t ampersands, std::size_t equals)
{
    const std::string text(address.CStr(), address.Length());
    // This also fails when the text is shorter than the base, so the loop below starts within the
    // text.
    fuzzsupport::Check(text.compare(0, base.size(), base) == 0);
    std::size_t amp = 0, eq = 0;
    for (std::size_t i = base.size(); i < text.size(); ++i) {
        // Where char is signed, a byte of 0x80 or more would compare as negative, so the range
        // test works on the unsigned value.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        fuzzsupport::Check(c > 0x20 && c < 0x7F && c != '#');
        amp += c == '&';
        eq += c == '=';
    }
    fuzzsupport::Check(amp == ampersands && eq == equals);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(webaddress)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 14)) return 0;
    fuzzsupport::TextServices services;
    StringTable table;
    AddAddressEntry(table, webwindow::kSurveyToken,
                    {u"", u"?n=", u"&a=", u"&b=", u"&c=", u"&d=", u"&e=", u"&id=", u""},
                    {webwindow::kBaseVariable, kWebAddressNumberVariable, webwindow::kSurveyTextVariables[0],
                     webwindow::kSurveyTextVariables[1], webwindow::kSurveyTextVariables[2],
                     webwindow::kSurveyTextVariables[3], webwindow::kSurveyTextVariables[4],
                     webwindow::kCharacterVariable});
    AddAddressEntry(table, webwindow::kPageToken,
                    {u"", u"?a=", u"&b=", u"&c=", u"&d=", u"&v=", u"&id=", u"&t=", u"&x=", u""},
                    {webwindow::kBaseVariable, webwindow::kPageTextVariables[0], webwindow::kPageTextVariables[1],
                     webwindow::kPageTextVariables[2], webwindow::kPageTextVariables[3], webwindow::kVersionVariable,
                     webwindow::kCharacterVariable, webwindow::kNameTextVariable, webwindow::kAccountVariable});
    services.Serve(fuzzsupport::TextServices::kTableDID, &table);

    webwindow::SurveyRequest survey;
    std::size_t at = 0;
    // Bytes 01 02 00 00 give 0x0201, or 513. Input shorter than four bytes leaves the higher bytes
    // unset.
    for (int i = 0; i < 4 && at < size; ++i, ++at) survey.number |= static_cast<std::uint32_t>(data[at]) << (8 * i);
    for (RefString& text : survey.texts) {
        std::string piece;
        while (at < size && data[at] != 0) piece.push_back(static_cast<char>(data[at++]));
        // Steps over the 0 that ended the string. At the end of the input this moves past size,
        // which is harmless because each read tests the position first; the remaining texts are
        // then empty. The bytes "ab", 0, 0, "c" give "ab", "" and "c".
        ++at;
        text = RefString(piece.c_str());
    }
    const std::string base = "http://surveys.test/q";
    StringInfo address = webwindow::MakeSurveyAddress(RefString(base.c_str()), survey, 0x0200000000000001ull,
                                                      kWebAddressNumberVariable);
    address.SetTokenAndTableID(webwindow::kSurveyToken, fuzzsupport::TextServices::kTableDID);
    // Six pieces start with & (a to e, and id); ?n= adds the seventh equals sign.
    CheckFields(webwindow::RenderAddress(address), base, 6, 7);

    webwindow::PageRequest page;
    for (std::size_t i = 0; i < page.texts.size(); ++i) page.texts[i] = survey.texts[i];
    page.number = survey.number;
    webwindow::PageContext context;
    // The page reuses the survey's strings, so one input string can land in several fields: the
    // first is both a page text and the name text.
    context.version = survey.texts[4];
    context.nameText = survey.texts[0];
    context.accountText = survey.texts[1];
    StringInfo pageAddress = webwindow::MakePageAddress(RefString(base.c_str()), page, context);
    pageAddress.SetTokenAndTableID(webwindow::kPageToken, fuzzsupport::TextServices::kTableDID);
    // Seven pieces start with & (b, c, d, v, id, t, x); ?a= brings the equals signs to eight.
    CheckFields(webwindow::RenderAddress(pageAddress), base, 7, 8);
    return 0;
}
