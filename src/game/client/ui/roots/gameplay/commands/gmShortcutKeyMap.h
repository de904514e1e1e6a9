// Maps the quick-slot keys' commands onto quick-slot numbers from the game data's table and uses
// the slot when its key is pressed. The most recent instance answers which slot a command uses,
// and is the key registry the elements that label their entries ask; its key labels are the name
// registry's names of the shortcut indices (the key text of the command on that slot).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/ui/blocks/services/text/KeyRegistry.h"
#include "game/client/ui/blocks/services/text/NameRegistry.h"

class gmShortcutKeyMap final : public UIMessageHandler, public KeyRegistry {
public:
    static constexpr std::uint32_t kUseSlotScript = 0x01790006;
    static constexpr std::uint32_t kShiftFlag = 0x100061ED, kShiftObject = 0x10005F25;
    static constexpr std::int32_t kShiftedSlots = 24, kShift = 12;

    explicit gmShortcutKeyMap(UIMessageHandlerBase* host);
    ~gmShortcutKeyMap() override;
    gmShortcutKeyMap(const gmShortcutKeyMap&) = delete;
    gmShortcutKeyMap& operator=(const gmShortcutKeyMap&) = delete;

    static gmShortcutKeyMap* GetInstance();

    void LoadTable();
    void Update(std::uint32_t kind, std::uint32_t command);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override
    {
        Update(kind, static_cast<std::uint32_t>(argument));
    }
    bool GetSlotForCommand(std::uint32_t command, std::int32_t& slot) const;
    std::uint32_t GetCommandForSlot(std::int32_t slot) const;
    bool FindShortcutIndex(std::uint32_t action, std::int32_t& index) const override
    {
        return GetSlotForCommand(action, index);
    }
    RefWString GetKeyTextForCommand(std::uint32_t command) const;
    void UseShortcut(std::uint32_t command);
    // Slots below 24 move by 12 while the player's shift flag and shift object hold.
    static std::int32_t ShiftSlot(std::int32_t slot);
    // The key text of the command the table puts on the slot; false when the slot has no
    // command or the command no key.
    bool FindKeyLabel(std::int32_t slot, RefWString& label) const;

private:
    // The name registry while the map lives: the names set on it, then the slots' key labels.
    class KeyLabels final : public NameRegistry {
    public:
        explicit KeyLabels(const gmShortcutKeyMap& map) : m_map(map) {}
        bool FindName(std::uint32_t key, RefWString& name) const override;

    private:
        const gmShortcutKeyMap& m_map;
    };

    KeyLabels m_keyLabels{*this};
    std::unordered_map<std::uint32_t, std::int32_t> m_slotByCommand;
    std::unordered_map<std::int32_t, std::uint32_t> m_commandBySlot;
};
