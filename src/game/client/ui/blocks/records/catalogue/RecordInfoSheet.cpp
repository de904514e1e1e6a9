/*
 * Fills a panel of value fields from one record. UpdateChildren reads two layout arrays into
 * lookup tables, one from property to child element and one from enumeration value to colour, and
 * ShowRecord then runs two passes over a copy of the record. The first pass formats a fixed set of
 * properties and takes them out of the copy; the second writes the enumeration texts of what is
 * left. Both passes end in SetField, which finds the child through the first table, so a record
 * shown before UpdateChildren has filled that table changes nothing.
 */
#include "game/client/ui/blocks/records/catalogue/RecordInfoSheet.h"

#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {

const Color kDefaultColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::uint32_t kBitsMapper = 0x10000006, kKindMapper = 0x1000006D, kClassMapper = 0x1000001D,
                        kGroupMapper = 0x10000050, kGenericMapper = 0x10000093;

bool MapperText(std::uint32_t key, std::uint32_t value, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(key, value, out);
}

RecordSheetEnumText g_enumText = &MapperText;

StringInfo SheetToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, RecordInfoSheet::kTable);
    return text;
}

// The type is checked as well as presence, so a property stored under the right id with another
// type counts as missing and the caller's fallback applies.
bool TypedValue(const PropertyCollection& record, PropertyID id, PropertyType type, PropertyValue& out)
{
    return record.Get(id, out) && out.GetType() == type;
}

} // namespace

// Hands back the previous lookup so that a caller can put it back afterwards. Null selects
// MapperText, which keeps g_enumText callable without a check at its uses.
RecordSheetEnumText SetRecordSheetEnumText(RecordSheetEnumText lookup)
{
    const RecordSheetEnumText old = g_enumText;
    g_enumText = lookup != nullptr ? lookup : &MapperText;
    return old;
}

void RecordInfoSheet::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    BuildMaps();
}

// Both tables are emptied first, so a repeated UpdateChildren leaves no assignments from an
// earlier read. Entries lacking a key or an element are passed over without stopping the loop.
void RecordInfoSheet::BuildMaps()
{
    m_fields.Clear();
    m_colours.Clear();
    PropertyValue array;
    std::uint32_t count = 0;
    if (GetProperty(kFieldMap, array) && array.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            const PropertyCollection* fields = array.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
            std::uint32_t key = 0, element = 0;
            if (fields == nullptr || !fields->GetEnum(kFieldKey, key) || !fields->GetEnum(kFieldElement, element))
                continue;
            // The first entry for a property wins; a later duplicate is ignored.
            if (!m_fields.Contains(key)) m_fields.Set(key, element);
        }
    if (GetProperty(kColourMap, array) && array.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            const PropertyCollection* fields = array.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
            std::uint32_t key = 0;
            if (fields == nullptr || !fields->GetEnum(kColourKey, key) || m_colours.Contains(key)) continue;
            PropertyValue colourValue;
            Color colour;
            // A listed value whose colour is absent or of another type is stored with Color{}, and
            // ColourOf then returns that. The white default is for values the layout doesn't list
            // at all.
            if (!fields->Get(kColourValue, colourValue) || colourValue.GetType() != PropertyType::Color ||
                !colourValue.GetVector4(colour))
                colour = Color{};
            m_colours.Set(key, colour);
        }
}

// Zero stands for "no field", which SetField relies on to skip the property.
UIElementID RecordInfoSheet::FieldOf(PropertyID id) const
{
    std::uint32_t element = 0;
    m_fields.Get(id, element);
    return element;
}

Color RecordInfoSheet::ColourOf(std::uint32_t value) const
{
    Color colour = kDefaultColour;
    m_colours.Get(value, colour);
    return colour;
}

void RecordInfoSheet::SetField(PropertyID id, const StringInfo& text, const Color& colour)
{
    const UIElementID child = FieldOf(id);
    UIElement* element = child != 0 ? FindDescendant(child) : nullptr;
    if (element == nullptr) return;
    // A text field shows the text (its SetText would make it the tooltip).
    auto* field = dynamic_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber));
    if (field == nullptr) {
        element->SetText(text);
        return;
    }
    field->SetTextContent(text);
    field->SetColour(FloatColour{colour.r, colour.g, colour.b, colour.a}, true);
}

void RecordInfoSheet::ShowRecord(const PropertyCollection& record)
{
    // The fixed pass removes what it has shown, so it needs its own copy; the caller's record
    // stays unchanged.
    PropertyCollection copy(record);
    ShowFixedFields(copy);
    ShowGenericFields(copy);
}

// Writes its fields on every call, even for properties the record lacks: the level falls back to
// 1, the rates to 0, the enumerations to the "none" text and the flags to "no". Without this a
// field would keep the value of the record shown before.
void RecordInfoSheet::ShowFixedFields(PropertyCollection& record)
{
    PropertyValue v;
    const StringInfo none = SheetToken(kNoneToken);
    {
        StringInfo title;
        if (TypedValue(record, kTitle, PropertyType::StringInfo, v)) v.GetStringInfo(title);
        SetField(kTitle, title, kDefaultColour);
    }
    {
        std::int32_t level = 1;
        if (!TypedValue(record, kLevel, PropertyType::Int, v) || !v.GetInt(level)) level = 1;
        StringInfo text = SheetToken(kNumberToken);
        text.SetIntVariable(kNumberVariable, level);
        SetField(kLevel, text, kDefaultColour);
    }
    {
        std::uint32_t bits = 0;
        StringInfo text;
        // Zero is treated like a missing value and never reaches the lookup; a failed lookup also
        // ends in the "none" text.
        if (!TypedValue(record, kBits, PropertyType::Bitfield32, v) || !v.GetBitfield32(bits) || bits == 0 ||
            !g_enumText(kBitsMapper, bits, text))
            text = none;
        SetField(kBits, text, kDefaultColour);
    }
    const std::pair<PropertyID, std::uint32_t> enums[] = {
        {kKind, kKindMapper}, {kClass, kClassMapper}, {kGroup, kGroupMapper}};
    for (const auto& [id, mapper] : enums) {
        std::uint32_t value = 0;
        StringInfo text;
        if (!TypedValue(record, id, PropertyType::Enum, v) || !v.GetEnum(value) || value == 0 ||
            !g_enumText(mapper, value, text))
            text = none;
        SetField(id, text, kDefaultColour);
    }
    for (PropertyID id : {kRateA, kRateB}) {
        float rate = 0.0f;
        if (!TypedValue(record, id, PropertyType::Float, v) || !v.GetFloat(rate)) rate = 0.0f;
        StringInfo text = SheetToken(kNumberToken);
        text.SetFloatVariable(kNumberVariable, rate, 1);
        SetField(id, text, kDefaultColour);
    }
    std::uint32_t flags = 0;
    if (!TypedValue(record, kFlags, PropertyType::Bitfield32, v) || !v.GetBitfield32(flags)) flags = 0;
    const auto yesNo = [](bool on) { return SheetToken(on ? kYesToken : kNoToken); };
    // Both bits must be set: flags 0x4004 show "yes", while 0x4000 or 0x4 alone shows "no".
    SetField(kFlags, yesNo((flags & 0x4000) != 0 && (flags & 0x4) != 0), kDefaultColour);
    bool second = (flags & 0x100) != 0;
    // The flag bit has priority; the record's own boolean is read only when bit 0x100 is clear.
    if (!second) record.GetBool(kFlagField2, second);
    SetField(kFlagField2, yesNo(second), kDefaultColour);
    SetField(kFlagField3, yesNo((flags & 0x200) != 0), kDefaultColour);
    // Without the removal the generic pass would meet these properties again and could overwrite a
    // formatted field, for instance replacing the kKind text with one from kGenericMapper.
    for (PropertyID id : {kTitle, kLevel, kBits, kKind, kRateA, kRateB, kClass, kGroup, kFlagField2, kFlags, kFlagField3})
        record.Remove(id);
}

void RecordInfoSheet::ShowGenericFields(const PropertyCollection& record)
{
    for (const auto& node : record.GetMap()) {
        const PropertyValue& value = node.value;
        StringInfo text;
        std::uint32_t word = 0;
        if (value.GetType() == PropertyType::Enum && value.GetEnum(word)) g_enumText(kGenericMapper, word, text);
        // A value without a resolvable text leaves its field as it was.
        if (!text.Resolve(true, false)) continue;
        std::uint32_t key = 0;
        if (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName) value.GetEnum(key);
        // For an enumeration the same number picks both text and colour: value 5 is looked up as 5
        // in kGenericMapper and as 5 in the colour table, with white if the layout has no entry
        // for it.
        SetField(node.key, text, ColourOf(key));
    }
}
