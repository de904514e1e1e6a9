/*
 * Chooses an element's icon by looking up a key in a table held as a property of that element.
 * Applying the key property leads through SelectIcon to SelectKeyedIcon, which walks the table,
 * sets the image and then updates the tooltip. The free functions take the property ids as a
 * parameter, so elements of other classes can use the same walk.
 */
#include "game/client/ui/elements/icons/KeyedIconElement.h"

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

KeyedIconElement::~KeyedIconElement() = default;

void KeyedIconElement::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() != kKey) return;
    std::uint32_t key = 0;
    // An unreadable key becomes 0 and is still looked up, so a record keyed 0 can supply the icon;
    // key 0 gets no tooltip.
    if (!ReadEnumWord(value, key)) key = 0;
    SelectIcon(key);
}

bool KeyedIconElement::SelectIcon(std::uint32_t key)
{
    return SelectKeyedIcon(*this, kKeyedIconIds, key);
}

void KeyedIconElement::ShowKeyTooltip(std::uint32_t key)
{
    ShowKeyedIconTooltip(*this, kKeyedIconIds, key);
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
        // The key is read before the icon field, so a record with another key may lack a valid
        // icon without stopping the walk.
        if (recordKey != key) continue;
        PropertyValue icon;
        std::uint32_t did = 0;
        if (!fields->Get(ids.icon, icon) || icon.GetType() != PropertyType::UInt32 || !icon.GetUInt(did)) return false;
        element.SetImageSource(did, KeyedIconElement::kIconDrawMode);
        ShowKeyedIconTooltip(element, ids, key);
        return true;
    }
    return false;
}

void ShowKeyedIconTooltip(UIElement& element, const KeyedIconIds& ids, std::uint32_t key)
{
    StringInfo name;
    if (key != 0 && element.IsPropertyTrue(ids.tooltipSwitch) && EnumMapper::LookupStringInfo(ids.keyEnumeration, key, name)) {
        element.SetBoolProperty(uiprop::kShowsTooltip, true);
        element.SetText(name);
        return;
    }
    // Reached for key 0, a switch that is off, or a key with no name; clearing removes the text of
    // an earlier key.
    element.ClearText();
}
