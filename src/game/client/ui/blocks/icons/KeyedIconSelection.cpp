/*
 * Finds the record for a key in an element's icon table, sets its image and then updates the
 * tooltip. The property ids are passed in, so one walk serves several element classes.
 */
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

bool ReadEnumWord(const PropertyValue& value, std::uint32_t& out)
{
    if (value.GetType() == PropertyType::Enum) return value.GetEnum(out);
    if (value.GetType() == PropertyType::PropertyName) return value.GetNameWord(out);
    return false;
}

} // namespace

std::uint32_t KeyedIconKeyOf(const PropertyValue& value)
{
    std::uint32_t key = 0;
    // Zero doubles as "no key": the tooltip step clears the text for it, although the table walk
    // still compares it like any other key.
    return ReadEnumWord(value, key) ? key : 0;
}

bool SelectKeyedIcon(UIElement& element, const KeyedIconIds& ids, std::uint32_t key)
{
    PropertyValue table;
    std::uint32_t count = 0;
    if (!element.GetProperty(ids.table, table) || table.GetType() != PropertyType::Array || !table.GetArraySize(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record;
        if (!table.GetArrayElement(i, record) || record.GetType() != PropertyType::Struct) return false;
        const PropertyCollection* fields = record.GetSubCollection();
        PropertyValue keyField;
        std::uint32_t recordKey = 0;
        if (fields == nullptr || !fields->Get(ids.key, keyField) || !ReadEnumWord(keyField, recordKey)) return false;
        // Skipped before the icon is read, so a bad icon in another record does no harm. The first
        // match wins over later duplicates.
        if (recordKey != key) continue;
        PropertyValue icon;
        std::uint32_t did = 0;
        if (!fields->Get(ids.icon, icon) || icon.GetType() != PropertyType::UInt32 || !icon.GetUInt(did)) return false;
        element.SetImageSource(did, kKeyedIconDrawMode);
        // Reached only after an image was set; a failed selection leaves the old tooltip in place.
        ShowKeyedIconTooltip(element, ids, key);
        return true;
    }
    return false;
}

void ShowKeyedIconTooltip(UIElement& element, const KeyedIconIds& ids, std::uint32_t key)
{
    StringInfo name;
    // A zero key, a switched-off tooltip or a key without a name all end in clearing the text.
    if (key != 0 && element.IsPropertyTrue(ids.tooltipSwitch) && EnumMapper::LookupStringInfo(ids.enumeration, key, name)) {
        element.SetBoolProperty(uiprop::kShowsTooltip, true);
        element.SetText(name);
        return;
    }
    element.ClearText();
}

bool HandleNestedPropertyListQuery(UIElement& element, std::uint32_t key)
{
    return SelectKeyedIcon(element, kNestedPropertyListIcons, key);
}
