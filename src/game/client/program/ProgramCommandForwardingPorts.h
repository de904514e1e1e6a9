// What the in-game root's command forwarding handlers reach in the program: the quick-slot table
// of the game data (the data object DID map 15 gives for key 0x10000010), the key names of the
// input manager's bindings, the input manager's command category (input map 0x10000002, owned by
// the forwarding handler while the player is in control), the game scripts' action of a command
// and the text that tells the player a held action ended. The action controller is the music
// manager's live-note layer: an action held is a song playing, ending it stops the song at once,
// and an action started or ended is a live note of its slot (velocity 90) begun or stopped.
#pragma once

#include "game/client/ui/roots/gameplay/commands/CommandForwardingPorts.h"

class ProgramCommandForwardingPorts final : public CommandForwardingPorts {
public:
    static constexpr std::uint32_t kTableSelector = 15, kTableKey = 0x10000010;
    static constexpr std::uint32_t kTableEntries = 0x100010E4, kEntryCommand = 0x10000FF4, kEntrySlot = 0x10000C1D;
    static constexpr std::size_t kMaxBindings = 10;
    static constexpr std::uint32_t kCommandCategory = 0x10000002;
    static constexpr std::uint32_t kHeldEndedTable = 0x10000069, kHeldEndedToken = 0x0B87AC37, kHeldEndedKind = 8;
    static constexpr std::uint32_t kLiveNoteVelocity = 0x5A;

    bool ReadShortcutTable(std::vector<ShortcutTableEntry>& out) override;
    bool KeyTextForCommand(std::uint32_t command, RefWString& out) override;
    void SetCommandCategory(const void* owner, bool on) override;
    std::uint32_t ActionOfCommand(std::uint32_t command) override;
    bool IsActionHeld() override;
    void EndHeldAction() override;
    // The notes are stamped with the music manager's frame time, as every other note it sends;
    // the handler's game time is not used.
    void ActionStarted(std::uint32_t action, double time) override;
    void ActionEnded(std::uint32_t action, double time) override;
    void ShowHeldActionEndedText() override;

private:
    bool m_endedTextTold = false;
};
