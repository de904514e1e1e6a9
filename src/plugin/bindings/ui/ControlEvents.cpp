/*
 * Supplies the event and argument names that scripts see and fills the argument tables of control
 * events. Both name lists are built once, on first use, and live until the program ends, so the
 * returned references stay valid.
 */
#include "plugin/bindings/ui/ControlEvents.h"

#include <vector>

#include "plugin/bindings/ui/ControlInput.h"

namespace {

const std::vector<RefString>& EventNames()
{
    static const std::vector<RefString> names = [] {
        std::vector<RefString> out;
        out.reserve(kPluginEventRowCount + 1);
        for (const PluginEventRow& row : kPluginEventRows) out.emplace_back(row.name);
        out.emplace_back("");
        return out;
    }();
    return names;
}

const std::vector<RefString>& KeyNames()
{
    static const std::vector<RefString> names(std::begin(kPluginEventKeyNames), std::end(kPluginEventKeyNames));
    return names;
}

} // namespace

const RefString& GetControlEventName(std::uint32_t event)
{
    const std::vector<RefString>& names = EventNames();
    // An event number past the table selects the extra empty name at the end, so any value gives a
    // valid reference.
    return names[event < kPluginEventRowCount ? event : kPluginEventRowCount];
}

const RefString& GetControlEventKey(PluginEventKey key)
{
    // There is no range check: the key names must follow the order of PluginEventKey.
    return KeyNames()[static_cast<std::size_t>(key)];
}

void SetEventArgument(const LuaRef& args, PluginEventKey key, double value)
{
    args.Index(LuaValue(GetControlEventKey(key))).SetNumber(value);
}

void SetKeyModifiers(const LuaRef& args)
{
    const ControlInputState& input = GetControlInputState();
    // Without an input state all three modifiers are still written, as false.
    const bool exists = input.Exists();
    args.Index(LuaValue(GetControlEventKey(PluginEventKey::Alt))).SetBoolean(exists && input.IsAltDown());
    args.Index(LuaValue(GetControlEventKey(PluginEventKey::Control))).SetBoolean(exists && input.IsControlDown());
    args.Index(LuaValue(GetControlEventKey(PluginEventKey::Shift))).SetBoolean(exists && input.IsShiftDown());
}
