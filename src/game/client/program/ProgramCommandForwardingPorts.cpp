#include "game/client/program/ProgramCommandForwardingPorts.h"

#include "core/string/RefWString.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/component/keys/ActionKeySource.h"

bool ProgramCommandForwardingPorts::ReadShortcutTable(std::vector<ShortcutTableEntry>& out)
{
    out.clear();
    const DBObjectRef object(kTableKey, kTableSelector);
    const auto* table = dynamic_cast<const DBProperties*>(object.Get());
    PropertyValue entries;
    std::uint32_t count = 0;
    if (table == nullptr || !table->Get(kTableEntries, entries) || entries.GetType() != PropertyType::Array ||
        !entries.GetArraySize(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        ShortcutTableEntry entry;
        PropertyValue element;
        // The command may be an enumeration or a property name; the slot an integer.
        if (entries.GetArrayElement(i, element) && element.GetType() == PropertyType::Struct &&
            PropertyValueNested::GetObjectEnum(element, kEntryCommand, entry.command) && entry.command != 0 &&
            !PropertyValueNested::GetObjectInt(element, kEntrySlot, entry.slot))
            entry.slot = -1;
        out.push_back(entry);
    }
    return true;
}

bool ProgramCommandForwardingPorts::KeyTextForCommand(std::uint32_t command, RefWString& out)
{
    ActionKeySource& keys = GetActionKeySource();
    std::vector<KeyBindingInfo> bindings;
    if (!keys.GetActionBindings(command, bindings, kMaxBindings) || bindings.empty()) return false;
    out = keys.GetBindingText(bindings.front());
    return true;
}

std::uint32_t ProgramCommandForwardingPorts::ActionOfCommand(std::uint32_t command)
{
    return InvokeScript_0116_0001(static_cast<std::int32_t>(command));
}
