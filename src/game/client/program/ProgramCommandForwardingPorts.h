// What the in-game root's command forwarding handlers reach in the program: the quick-slot table
// of the game data (the data object DID map 15 gives for key 0x10000010), the key names of the
// input manager's bindings, the input manager's command category (input map 0x10000002, owned by
// the forwarding handler while the player is in control), the game scripts' action of a command
// and the text that tells the player a held action ended. The local player's action controller
// (its held state, the actions started and ended) belongs to the game client state, which keeps
// none: those four keep the stand-in's answers.
#pragma once

#include "game/client/ui/roots/gameplay/commands/CommandForwardingPorts.h"

class ProgramCommandForwardingPorts final : public CommandForwardingPorts {
public:
    static constexpr std::uint32_t kTableSelector = 15, kTableKey = 0x10000010;
    static constexpr std::uint32_t kTableEntries = 0x100010E4, kEntryCommand = 0x10000FF4, kEntrySlot = 0x10000C1D;
    static constexpr std::size_t kMaxBindings = 10;
    static constexpr std::uint32_t kCommandCategory = 0x10000002;
    static constexpr std::uint32_t kHeldEndedTable = 0x10000069, kHeldEndedToken = 0x0B87AC37, kHeldEndedKind = 8;

    bool ReadShortcutTable(std::vector<ShortcutTableEntry>& out) override;
    bool KeyTextForCommand(std::uint32_t command, RefWString& out) override;
    void SetCommandCategory(const void* owner, bool on) override;
    std::uint32_t ActionOfCommand(std::uint32_t command) override;
    void ShowHeldActionEndedText() override;
};
