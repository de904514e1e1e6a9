// What the in-game root's command forwarding handlers reach in the program: the quick-slot table
// of the game data (the data object DID map 15 gives for key 0x10000010), the key names of the
// input manager's bindings, and the game scripts' action of a command. The local player's action
// controller (its held state, the actions started and ended) and the input manager's command
// category have no owner in the client yet: they keep the stand-in's answers.
#pragma once

#include "game/client/ui/root/CommandForwardingPorts.h"

class ProgramCommandForwardingPorts final : public CommandForwardingPorts {
public:
    static constexpr std::uint32_t kTableSelector = 15, kTableKey = 0x10000010;
    static constexpr std::uint32_t kTableEntries = 0x100010E4, kEntryCommand = 0x10000FF4, kEntrySlot = 0x10000C1D;
    static constexpr std::size_t kMaxBindings = 10;

    bool ReadShortcutTable(std::vector<ShortcutTableEntry>& out) override;
    bool KeyTextForCommand(std::uint32_t command, RefWString& out) override;
    std::uint32_t ActionOfCommand(std::uint32_t command) override;
};
