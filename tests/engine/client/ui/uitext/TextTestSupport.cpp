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

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace texttest {

void AddTextProperties()
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    struct Entry {
        PropertyID id;
        PropertyType type;
    };
    const Entry entries[] = {
        {112, PropertyType::StringInfo}, {1063, PropertyType::StringInfo}, {199, PropertyType::Int},
        {758, PropertyType::Int},        {516, PropertyType::Bool},        {759, PropertyType::Bool},
        {843, PropertyType::Bool},       {1687, PropertyType::Bool},       {1064, PropertyType::Bool},
        {1689, PropertyType::Bool},      {674, PropertyType::Bool},        {1452, PropertyType::Bool},
        {757, PropertyType::Bool},       {1884, PropertyType::Bool},       {675, PropertyType::Int},
        {844, PropertyType::Int},        {1310, PropertyType::Int},        {372, PropertyType::Int},
        {1144, PropertyType::Int},       {842, PropertyType::Int},         {1882, PropertyType::Float},
        {1688, PropertyType::Color},     {290, PropertyType::Int},         {443, PropertyType::Bool},
        {1062, PropertyType::UInt32},    {1769, PropertyType::UInt32},     {1146, PropertyType::UInt32},
        {1768, PropertyType::Color},     {1145, PropertyType::Color},      {1615, PropertyType::Bool},
        {1451, PropertyType::Bool},      {1061, PropertyType::Bool},       {1834, PropertyType::Bool},
        {1311, PropertyType::Bool},      {1066, PropertyType::Bool},       {38, PropertyType::Bool},
        {760, PropertyType::Bool},       {1960, PropertyType::Bool},       {114, PropertyType::Bool},
        {2837, PropertyType::Bool},      {113, PropertyType::Bool},        {1454, PropertyType::Float},
        {200, PropertyType::Float},      {676, PropertyType::Enum},        {107, PropertyType::Bool},
        {106, PropertyType::Bool},       {1684, PropertyType::Bool},       {438, PropertyType::Bool},
        {1446, PropertyType::Bool},      {832, PropertyType::Bool},        {970, PropertyType::Bool},
        {753, PropertyType::Bool},       {1376, PropertyType::Bool},       {1760, PropertyType::Float},
        {1759, PropertyType::Float},     {752, PropertyType::Int},         {587, PropertyType::Int},
        {672, PropertyType::Int},        {969, PropertyType::Bool},        {1057, PropertyType::Float},
        {30, PropertyType::Float},       {1305, PropertyType::Bool},       {286, PropertyType::Enum},
        {754, PropertyType::Enum},       {1306, PropertyType::Enum},       {439, PropertyType::Enum},
        {1823, PropertyType::Bool},      {368, PropertyType::Bool},        {1377, PropertyType::Bool},
    };
    for (const Entry& e : entries)
        if (table->FindDefinition(e.id) == nullptr) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
}

} // namespace texttest
