/*
 * Builds two lookups from the quick-slot table, command to slot and slot to command, and answers
 * shortcut and key-label queries from them. The constructor installs the instance in both
 * registries and loads the table before it asks the element manager for command updates. An update
 * that names a quick-slot command runs the use script with the slot after shifting.
 */
#include "game/client/ui/roots/gameplay/commands/gmShortcutKeyMap.h"

#include "core/log/LogSystem.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/roots/gameplay/commands/CommandForwardingPorts.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"

namespace {
gmShortcutKeyMap* g_keyMap = nullptr;
constexpr std::uint32_t kShortcutCommandKind = 6;
} // namespace

gmShortcutKeyMap::gmShortcutKeyMap(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    g_keyMap = this;
    KeyRegistry::Install(this);
    NameRegistry::Install(&m_keyLabels);
    LoadTable();
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kShortcutCommandKind);
}

gmShortcutKeyMap::~gmShortcutKeyMap()
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kShortcutCommandKind);
    // Only the newest map is reachable through g_keyMap; an older one going away must not clear
    // it.
    if (g_keyMap == this) g_keyMap = nullptr;
    KeyRegistry::Uninstall(this);
    NameRegistry::Uninstall(&m_keyLabels);
}

gmShortcutKeyMap* gmShortcutKeyMap::GetInstance()
{
    return g_keyMap;
}

void gmShortcutKeyMap::LoadTable()
{
    m_slotByCommand.clear();
    std::vector<ShortcutTableEntry> entries;
    if (!GetCommandForwardingPorts().ReadShortcutTable(entries)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmShortcutKeyMap: no quick-slot table\n");
        return;
    }
    for (const ShortcutTableEntry& entry : entries) {
        // Elements without a usable command or slot are skipped, but they still count in the total
        // that the log line prints.
        if (entry.command == 0 || entry.slot == -1) continue;
        // A later element overwrites an earlier one in each direction on its own: with commands 5
        // and 6 both on slot 3, both still find slot 3, while slot 3 answers with command 6.
        m_slotByCommand[entry.command] = entry.slot;
        m_commandBySlot[entry.slot] = entry.command;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmShortcutKeyMap: %u quick-slot commands of %u table entries\n",
                     static_cast<unsigned>(m_slotByCommand.size()), static_cast<unsigned>(entries.size()));
}

void gmShortcutKeyMap::Update(std::uint32_t kind, std::uint32_t command)
{
    if (kind == kShortcutCommandKind) UseShortcut(command);
}

bool gmShortcutKeyMap::GetSlotForCommand(std::uint32_t command, std::int32_t& slot) const
{
    const auto found = m_slotByCommand.find(command);
    if (found == m_slotByCommand.end()) return false;
    slot = found->second;
    return true;
}

std::int32_t gmShortcutKeyMap::ShiftSlot(std::int32_t slot)
{
    GamePlayUIServices& services = GetGamePlayUIServices();
    if (slot < 0 || slot >= kShiftedSlots) return slot;
    bool shifted = false;
    if (!services.GetPlayerBool(kShiftFlag, shifted) || !shifted || !services.PlayerNamesValidObject(kShiftObject))
        return slot;
    // Swaps the two halves of the first 24 slots: 3 becomes 15, and 15 becomes 27 % 24 = 3.
    // Applying it twice gives the slot back, which is why GetCommandForSlot can use the same
    // function for the reverse lookup.
    return (slot + kShift) % kShiftedSlots;
}

std::uint32_t gmShortcutKeyMap::GetCommandForSlot(std::int32_t slot) const
{
    if (GetGamePlayUIServices().HasLocalPlayer()) slot = ShiftSlot(slot);
    const auto found = m_commandBySlot.find(slot);
    return found == m_commandBySlot.end() ? 0 : found->second;
}

bool gmShortcutKeyMap::FindKeyLabel(std::int32_t slot, RefWString& label) const
{
    // The label names the slot's own key: the table's command, not the shifted one.
    const auto found = m_commandBySlot.find(slot);
    if (found == m_commandBySlot.end()) return false;
    RefWString text = GetKeyTextForCommand(found->second);
    if (text.IsEmpty()) return false;
    label = text;
    return true;
}

bool gmShortcutKeyMap::KeyLabels::FindName(std::uint32_t key, RefWString& name) const
{
    if (NameRegistry::FindName(key, name)) return true;
    // Names set on the registry win over key labels. A key above INT32_MAX has no matching slot
    // number, so it is refused before the cast.
    return key <= static_cast<std::uint32_t>(INT32_MAX) && m_map.FindKeyLabel(static_cast<std::int32_t>(key), name);
}

RefWString gmShortcutKeyMap::GetKeyTextForCommand(std::uint32_t command) const
{
    RefWString text;
    if (!GetCommandForwardingPorts().KeyTextForCommand(command, text)) return RefWString();
    return text;
}

void gmShortcutKeyMap::UseShortcut(std::uint32_t command)
{
    std::int32_t slot = 0;
    // The update request covers a whole kind, so commands that belong to no quick slot arrive here
    // too and are dropped.
    if (!GetSlotForCommand(command, slot)) return;
    GamePlayUIServices& services = GetGamePlayUIServices();
    if (!services.HasLocalPlayer()) return;
    services.RunScriptWith(kUseSlotScript, ShiftSlot(slot), -1);
}
