// Maps the quick-slot keys' commands onto quick-slot numbers from the game data's table and uses
// the slot when its key is pressed. The most recent instance answers which slot a command uses,
// and is the key registry the elements that label their entries ask.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/ui/shared/text/KeyRegistry.h"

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

private:
    std::unordered_map<std::uint32_t, std::int32_t> m_slotByCommand;
    std::unordered_map<std::int32_t, std::uint32_t> m_commandBySlot;
};
