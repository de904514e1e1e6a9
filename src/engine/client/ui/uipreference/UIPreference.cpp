/*
 * Keeps one table of user-interface preferences, each a typed item laid over the console variable
 * of the same name. Current values stay in the console, which the typed getters and setters read
 * and write, while defaults, ranges and added choices live in the item. Registration picks the
 * item's class from a value type and needs the console variable to exist already. Afterwards
 * callers can work by name through free functions that find the item and pass the call on, giving
 * false for a name that is not registered.
 */
#include "engine/client/ui/uipreference/UIPreference.h"

#include <string>
#include <unordered_map>

#include "core/console/Console.h"
#include "core/file/DebugTrace.h"

namespace {

// The map is a function-local static, so it is built on first use and can be reached even during
// another file's static initialization. It owns the items through unique_ptr, so an item keeps its
// address when the map rehashes.
std::unordered_map<std::string, std::unique_ptr<UIPreferenceItem>>& Registry()
{
    static std::unordered_map<std::string, std::unique_ptr<UIPreferenceItem>> registry;
    return registry;
}

// An unlisted value type gives null, which RegisterUIPreference turns into a false result.
std::unique_ptr<UIPreferenceItem> MakeItem(std::uint32_t valueType)
{
    switch (valueType) {
    case UIPreferenceItem::kString: return std::make_unique<UIPreferenceString>();
    case UIPreferenceItem::kEnum: return std::make_unique<UIPreferenceEnum>();
    case UIPreferenceItem::kFloat: return std::make_unique<UIPreferenceFloat>();
    case UIPreferenceItem::kBool: return std::make_unique<UIPreferenceBool>();
    case UIPreferenceItem::kInt: return std::make_unique<UIPreferenceInt>();
    default: return nullptr;
    }
}

} // namespace

// The console lookup comes before any field is written, so a failed call leaves the item as it
// was. The entry serves only as proof that the variable exists: it is not kept, and its type is
// not compared with valueType. Later reads and writes look the variable up again by name.
bool UIPreferenceItem::Initialize(const RefString& name, std::uint32_t valueType, std::uint32_t stringTable,
                                  std::uint32_t label, std::uint32_t help)
{
    ConsoleEntry* entry = nullptr;
    if (!Console::FindVariable(name, entry) || entry == nullptr) {
        DebugTrace("UIPreferenceItem::Initialize: Attempted to initialize [%s] but the preference has not been "
                   "registered!\n",
                   name.CStr());
        return false;
    }
    m_name = name;
    m_valueType = valueType;
    m_stringTable = stringTable;
    m_label = label;
    m_help = help;
    return true;
}

// ---------------------------------------------------------------- typed items

bool UIPreferenceString::GetString(RefString& out) const
{
    return Console::GetVariable(GetName(), out);
}
bool UIPreferenceString::SetString(const RefString& value)
{
    return Console::SetVariable(GetName(), value);
}
bool UIPreferenceString::GetDefaultString(RefString& out) const
{
    out = m_default;
    return true;
}
// Changes only the item's own default; the console's current value stays as it is. The other typed
// defaults work the same way.
bool UIPreferenceString::SetDefaultString(const RefString& value)
{
    m_default = value;
    return true;
}

bool UIPreferenceEnum::GetEnum(std::int32_t& out) const
{
    // The console is read as unsigned into a local, so out keeps its old value when the read
    // fails.
    std::uint32_t value = 0;
    if (!Console::GetVariable(GetName(), value)) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}
bool UIPreferenceEnum::SetEnum(std::int32_t value)
{
    // The value is not checked against m_choices. A negative one goes through the unsigned cast,
    // so -1 is handed over as 4294967295 and GetEnum casts it back to -1.
    return Console::SetVariable(GetName(), static_cast<std::uint32_t>(value));
}
bool UIPreferenceEnum::GetChoices(std::vector<std::uint32_t>& out) const
{
    // Replaces whatever out held, unlike GetConsoleChoices, which appends to it.
    out = m_choices;
    return true;
}
bool UIPreferenceEnum::AddChoices(const std::vector<std::uint32_t>& choices)
{
    // Repeated calls add up and duplicates stay: {1, 2} followed by {2, 3} leaves {1, 2, 2, 3}.
    m_choices.insert(m_choices.end(), choices.begin(), choices.end());
    return true;
}
bool UIPreferenceEnum::GetConsoleChoices(std::vector<std::uint32_t>& out) const
{
    // This value is read only to learn whether the variable can be read; on failure out is left
    // untouched.
    std::uint32_t value = 0;
    if (!Console::GetVariable(GetName(), value)) return false;
    std::vector<std::uint32_t> values;
    Console::GetVariableValues(GetName(), values);
    out.insert(out.end(), values.begin(), values.end());
    return true;
}
bool UIPreferenceEnum::GetDefaultEnum(std::int32_t& out) const
{
    out = m_default;
    return true;
}
bool UIPreferenceEnum::SetDefaultEnum(std::int32_t value)
{
    m_default = value;
    return true;
}

bool UIPreferenceFloat::GetFloat(float& out) const
{
    return Console::GetVariable(GetName(), out);
}
bool UIPreferenceFloat::SetFloat(float value)
{
    // The stored range is not applied here: with a range of 0 to 1, a value of 2 still goes to the
    // console unchanged. SetInt does the same.
    return Console::SetVariable(GetName(), value);
}
bool UIPreferenceFloat::GetFloatRange(float& minimum, float& maximum) const
{
    minimum = m_minimum;
    maximum = m_maximum;
    return true;
}
bool UIPreferenceFloat::SetFloatRange(float minimum, float maximum)
{
    // The limits are kept as given, without checking their order, for callers to read back.
    m_minimum = minimum;
    m_maximum = maximum;
    return true;
}
bool UIPreferenceFloat::GetDefaultFloat(float& out) const
{
    out = m_default;
    return true;
}
bool UIPreferenceFloat::SetDefaultFloat(float value)
{
    m_default = value;
    return true;
}

bool UIPreferenceBool::GetBool(bool& out) const
{
    return Console::GetVariable(GetName(), out);
}
bool UIPreferenceBool::SetBool(bool value)
{
    return Console::SetVariable(GetName(), value);
}
bool UIPreferenceBool::GetDefaultBool(bool& out) const
{
    out = m_default;
    return true;
}
bool UIPreferenceBool::SetDefaultBool(bool value)
{
    m_default = value;
    return true;
}

bool UIPreferenceInt::GetInt(std::int32_t& out) const
{
    return Console::GetVariable(GetName(), out);
}
bool UIPreferenceInt::SetInt(std::int32_t value)
{
    return Console::SetVariable(GetName(), value);
}
bool UIPreferenceInt::GetIntRange(std::int32_t& minimum, std::int32_t& maximum) const
{
    minimum = m_minimum;
    maximum = m_maximum;
    return true;
}
bool UIPreferenceInt::SetIntRange(std::int32_t minimum, std::int32_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    return true;
}
bool UIPreferenceInt::GetDefaultInt(std::int32_t& out) const
{
    out = m_default;
    return true;
}
bool UIPreferenceInt::SetDefaultInt(std::int32_t value)
{
    m_default = value;
    return true;
}

// ---------------------------------------------------------------- registry

bool RegisterUIPreference(const RefString& name, std::uint32_t valueType, std::uint32_t stringTable,
                          std::uint32_t label, std::uint32_t help)
{
    const std::string key(name.CStr());
    // A second registration under the same name is refused before an item is made, so the first
    // keeps its settings. Names compare exactly, including case.
    if (Registry().count(key) != 0) return false;
    std::unique_ptr<UIPreferenceItem> item = MakeItem(valueType);
    // The null test must come first. If Initialize fails, the unique_ptr frees the item and the
    // table is unchanged.
    if (item == nullptr || !item->Initialize(name, valueType, stringTable, label, help)) return false;
    return Registry().emplace(key, std::move(item)).second;
}

// Destroys the item, so pointers obtained earlier from FindUIPreference become invalid. The
// console variable is not touched.
bool UnregisterUIPreference(const RefString& name)
{
    return Registry().erase(std::string(name.CStr())) != 0;
}

// The table keeps ownership of the returned item; callers must not delete it.
UIPreferenceItem* FindUIPreference(const RefString& name)
{
    const auto it = Registry().find(std::string(name.CStr()));
    return it == Registry().end() ? nullptr : it->second.get();
}

std::size_t GetUIPreferenceCount()
{
    return Registry().size();
}

bool GetUIPreferenceInfo(const RefString& name, std::uint32_t& stringTable, std::uint32_t& label, std::uint32_t& help)
{
    const UIPreferenceItem* item = FindUIPreference(name);
    // Returns before any output is written, so the caller's three values survive an unknown name.
    if (item == nullptr) return false;
    stringTable = item->GetStringTable();
    label = item->GetLabelToken();
    help = item->GetHelpToken();
    return true;
}

// Defines a by-name function around one item method. The parameter list comes last, as
// __VA_ARGS__, because it may contain commas; the call argument must use the same parameter names.
#define QORIN_UI_PREFERENCE_FORWARD(function, call, ...)                                                               \
    bool function(const RefString& name, __VA_ARGS__)                                                                  \
    {                                                                                                                  \
        UIPreferenceItem* item = FindUIPreference(name);                                                               \
        return item != nullptr && item->call;                                                                          \
    }

// Expands to a function taking name, minimum and maximum that returns item->SetFloatRange(minimum,
// maximum), or false without calling it when no item is found.
QORIN_UI_PREFERENCE_FORWARD(SetUIPreferenceFloatRange, SetFloatRange(minimum, maximum), float minimum, float maximum)
QORIN_UI_PREFERENCE_FORWARD(SetUIPreferenceIntRange, SetIntRange(minimum, maximum), std::int32_t minimum,
                            std::int32_t maximum)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceFloatRange, GetFloatRange(minimum, maximum), float& minimum, float& maximum)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceIntRange, GetIntRange(minimum, maximum), std::int32_t& minimum,
                            std::int32_t& maximum)
QORIN_UI_PREFERENCE_FORWARD(AddUIPreferenceChoices, AddChoices(choices), const std::vector<std::uint32_t>& choices)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceChoices, GetChoices(choices), std::vector<std::uint32_t>& choices)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceConsoleChoices, GetConsoleChoices(choices),
                            std::vector<std::uint32_t>& choices)
QORIN_UI_PREFERENCE_FORWARD(SetUIPreferenceBool, SetBool(value), bool value)
QORIN_UI_PREFERENCE_FORWARD(SetUIPreferenceInt, SetInt(value), std::int32_t value)
QORIN_UI_PREFERENCE_FORWARD(SetUIPreferenceEnum, SetEnum(value), std::int32_t value)
QORIN_UI_PREFERENCE_FORWARD(SetUIPreferenceFloat, SetFloat(value), float value)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceBool, GetBool(value), bool& value)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceInt, GetInt(value), std::int32_t& value)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceEnum, GetEnum(value), std::int32_t& value)
QORIN_UI_PREFERENCE_FORWARD(GetUIPreferenceFloat, GetFloat(value), float& value)

#undef QORIN_UI_PREFERENCE_FORWARD
