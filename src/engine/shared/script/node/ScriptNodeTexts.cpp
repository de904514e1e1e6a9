/*
 * Builds the display lines of condition nodes and ports from property names, value texts and
 * script id names, and applies a property collection with one property moved to the front. The
 * text functions share small helpers that turn a failed lookup into an empty string, so a missing
 * name shortens the line instead of stopping it. Nothing is kept between calls.
 */
#include "engine/shared/script/node/ScriptNodeTexts.h"

#include <string>

#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// The map number under which EnumMapper is asked for the names of script ids.
constexpr std::uint32_t kScriptIdNames = 31;

std::string PropertyNameText(PropertyID id)
{
    RefString name;
    return MasterProperty::GetPropertyName(id, name) ? std::string(name.CStr()) : std::string();
}

std::string ValueText(const PropertyValue& value)
{
    RefString text;
    return value.GetValueText(text, false) ? std::string(text.CStr()) : std::string();
}

// "[a] OR [b]", the joiner after every name but the last.
void AppendNames(std::string& text, const Buffer<PropertyID>& names, const char* joiner)
{
    // Joins only the names themselves; the caller must already have put a joiner between its own
    // list and the first name.
    for (std::uint32_t i = 0; i < names.Count(); ++i) {
        text += "[" + PropertyNameText(names[i]);
        text += i + 1 < names.Count() ? std::string("]") + joiner : std::string("]");
    }
}

RefString Done(const std::string& text)
{
    return RefString(text.c_str());
}

} // namespace

RefString WhileConditionText(PropertyID property, bool inverse, const Buffer<PropertyValue>& values,
                             const Buffer<PropertyID>& names)
{
    if (property == 0) return RefString("[L] [Invalid Property]");
    // The joiner turns with the comparison: differing from a list means differing from every
    // entry, hence AND.
    const char* joiner = inverse ? " AND " : " OR ";
    std::string text = "[L] " + PropertyNameText(property) + (inverse ? " != " : " = ");
    for (std::uint32_t i = 0; i < values.Count(); ++i) {
        text += ValueText(values[i]);
        // The last value gets a joiner only when names follow. Two values and no names give one
        // joiner; adding one name gives two.
        if (i + 1 < values.Count() || names.Count() != 0) text += joiner;
    }
    AppendNames(text, names, joiner);
    return Done(text);
}

RefString WhenRunningText(bool persistent, const Buffer<std::uint32_t>& scripts, const Buffer<PropertyID>& names)
{
    std::string text = persistent ? "[P] " : "";
    if (scripts.Count() == 0) text += "[Please specify script IDs]";
    for (std::uint32_t i = 0; i < scripts.Count(); ++i) {
        text += EnumMapper::LookupNameOrEmpty(kScriptIdNames, scripts[i]).CStr();
        if (i + 1 < scripts.Count() || names.Count() != 0) text += " OR ";
    }
    AppendNames(text, names, " OR ");
    return Done(text);
}

RefString PropertyConditionText(PropertyID property, bool persistent, bool synchronized)
{
    RefString name;
    // A property without a name is refused here, whereas WhileConditionText goes on with an empty
    // name.
    if (property == 0 || !MasterProperty::GetPropertyName(property, name)) return RefString("[Invalid Property]");
    std::string text = persistent ? "[P] " : "";
    text += name.CStr();
    if (synchronized) text += " [Synchronized]";
    return Done(text);
}

RefString SetPropertyText(const PropertyValue& value)
{
    if (value.GetDefinition() == nullptr || value.GetPropertyID() == 0) return RefString("[Invalid Property]");
    std::string text = PropertyNameText(value.GetPropertyID()) + " = ";
    RefString shown;
    // Tested before the value's text is asked for, so an instance id is never printed, only the
    // fact that an object is set.
    if (value.GetType() == PropertyType::InstanceID)
        text += "[Object]";
    else if (value.GetValueText(shown, false))
        text += shown.CStr();
    else
        text += "[Invalid Value]";
    return Done(text);
}

RefString ConditionPortText(const PropertyValue& value, PropertyID name, std::uint32_t comparison)
{
    std::string compared;
    // A property name wins over a literal value, which is then not shown even if it is set.
    if (name != 0)
        compared = "[" + PropertyNameText(name) + "]";
    else if (value.GetDefinition() != nullptr)
        compared = ValueText(value);
    else
        compared = "[Invalid Property]";
    static const char* const kOperators[] = {"?? ", "<= ", ">= ", "!= ", "< ", "== ", "> "};
    std::string text = value.GetPropertyID() == kPropertyItemCount ? "ItemCount " : "";
    // The bound keeps the index inside the seven entries: 2 picks ">= ", while 9 falls back to
    // entry 0. Being unsigned, the number cannot lie below the table.
    text += comparison < 7 ? kOperators[comparison] : kOperators[0];
    text += compared;
    return Done(text);
}

bool ApplyPropertiesFirst(PropertyValidator& node, const PropertyCollection& values, PropertyID first)
{
    bool ok = true;
    // A collection without this property is no failure; the rest are still applied.
    if (const PropertyValue* value = values.Find(first))
        if (!node.ApplyProperty(*value)) ok = false;
    for (auto it = values.GetMap().Begin(); it != values.GetMap().End(); ++it)
        if (it->key != first && !node.ApplyProperty(it->value)) ok = false;
    return ok;
}
