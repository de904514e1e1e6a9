/*
 * Supplies a font whose glyphs all have one width, a small table of link names read both ways, and
 * a scope that installs the names with the built-in tag handler. Layout tests can then work out
 * positions by hand, at 6 pixels a letter and 10 a line.
 */
#include "TextTestSupport.h"

#include "engine/client/render/core/texture/Surface.h"

namespace texttest {

Font* MakeFixedFont()
{
    Font* font = new Font();
    font->lineHeight = kLineHeight;
    font->baseline = kBaseline;
    auto add = [&](char16_t c, std::uint16_t slot) {
        GlyphRecord g;
        g.width = kGlyphWidth;
        g.height = 8;
        g.character = c;
        // Slots fill the page in rows of 32: 'A' is slot 65 - 32 = 33, column 1 of row 1, and so
        // lies at (6, 8).
        g.pageX = static_cast<std::uint16_t>((slot % 32) * kGlyphWidth);
        g.pageY = static_cast<std::uint16_t>((slot / 32) * 8);
        font->glyphs.push_back(g);
    };
    std::uint16_t slot = 0;
    for (char16_t c = 32; c < 127; ++c)
        add(c, slot++);
    for (char16_t c : {u'\u3001', u'\u3002', u'\u3042', u'\u4E00', u'\u4E01', u'\u4E03', u'\u4E07', u'\uFF08'})
        add(c, slot++);
    font->BuildGlyphIndex();
    return font;
}

bool FixedLinkNames::ValueOfName(std::u16string_view name, std::uint32_t& value) const
{
    static const std::map<std::u16string, std::uint32_t> table = {{u"Item", 1},     {u"Player", 2}, {u"Inst", 1},
                                                                  {u"InstStr", 2},  {u"Data", 3},   {u"InstData", 4},
                                                                  {u"InstEnum", 5}, {u"Red", 7}};
    auto it = table.find(std::u16string(name));
    if (it == table.end()) return false;
    value = it->second;
    return true;
}

bool FixedLinkNames::NameOfValue(std::uint32_t value, RefWString& name) const
{
    static const char16_t* const names[] = {nullptr,     u"Item",     u"Player", u"Data",
                                            u"InstData", u"InstEnum", nullptr,   u"Red"};
    // Names do not survive a round trip: "Inst" reads as 1, but 1 is named "Item" here. Value 6
    // has no name, like 0 and those from 8 up.
    if (value == 0 || value >= 8 || names[value] == nullptr) return false;
    name = RefWString(names[value]);
    return true;
}

LinkScope::LinkScope()
{
    SetTextLinkNames(&m_names);
    RegisterTextTagHandler(&BuiltInTextTagHandler());
}

LinkScope::~LinkScope()
{
    UnregisterTextTagHandler(&BuiltInTextTagHandler());
    // m_names dies with this object, so the pointer to it must be withdrawn here.
    SetTextLinkNames(nullptr);
}

TextStyle StyleWith(Font* font, std::uint32_t colour)
{
    TextStyle style;
    style.font = FontRef(font);
    style.SetColour(colour);
    return style;
}

std::u16string Plain(const RefWString& text)
{
    return std::u16string(text.CStr(), text.Length());
}

} // namespace texttest

