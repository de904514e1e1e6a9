// What the command forwarding handlers reach: the quick-slot table of the game data (DID map 15,
// key 0x10000010; its array 0x100010E4 of bags with a command 0x10000FF4 and a slot 0x10000C1D),
// the input manager's key names and command category, and the local player's action controller.
// The stand-ins have no table, no bindings and no controller.
#pragma once

#include <cstdint>
#include <vector>

class RefWString;

struct ShortcutTableEntry {
    std::uint32_t command = 0; // 0: the element had none of the allowed types
    std::int32_t slot = -1;    // -1: the element had no slot
};

class CommandForwardingPorts {
public:
    virtual ~CommandForwardingPorts() = default;
    // The table's elements in order; false when the table is missing or not an array.
    virtual bool ReadShortcutTable(std::vector<ShortcutTableEntry>&) { return false; }
    virtual bool KeyTextForCommand(std::uint32_t, RefWString&) { return false; }
    // The forwarding handler (the owner) takes or gives up the input manager's command category.
    virtual void SetCommandCategory(const void*, bool) {}
    // The local player's action controller.
    virtual bool IsActionHeld() { return false; }
    virtual void EndHeldAction() {}
    virtual void ActionStarted(std::uint32_t, double) {}
    virtual void ActionEnded(std::uint32_t, double) {}
    // The game script's action for a command (0: none).
    virtual std::uint32_t ActionOfCommand(std::uint32_t) { return 0; }
    virtual void ShowHeldActionEndedText() {}
};

// Null puts the stand-in back.
void SetCommandForwardingPorts(CommandForwardingPorts* ports);
CommandForwardingPorts& GetCommandForwardingPorts();
