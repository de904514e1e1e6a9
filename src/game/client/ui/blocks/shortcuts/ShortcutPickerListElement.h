// ShortcutPickerListElement (0x100001A2): the shortcut list that reports the entry the player
// selects to its owner, takes its records from the player's record notice, drops the entries
// whose records went and keeps the selection across rebuilds. Its body is the game panel of its
// class (GamePanel_1A2), itself a shortcut list. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/client/ui/blocks/panels/GamePanel_1A2.h"

// Told the action the player selects.
class ShortcutPickerOwner {
public:
    virtual void OnShortcutPicked(std::uint32_t actionId) = 0;

protected:
    ~ShortcutPickerOwner() = default;
};

class ShortcutPickerListElement : public GamePanel_1A2 {
public:
    static constexpr std::uint32_t kClassId = 0x100001A2;
    static constexpr PropertyID kSelectOnRebuild = 0x6E3;

    ShortcutPickerListElement(LayoutDesc* layout, const ElementDesc& desc);

    // The local player is present: its record notice feeds the list.
    void RecvNotice_LoginFinished() override;
    // The record notice's list is the scripts' record array (script records of type 455: the
    // id, the two texts, then the kind and the group key in the next two words).
    void RecvNotice_10000172(Entity* source, std::uint32_t kind, NoticeObjectList* records) override;

    int HandleMessage(UIMessage& message) override;
    void Rebuild() override;
    void SetOwnerCallback(ShortcutPickerOwner* owner) { m_owner = owner; }
    // The player's record notice: the records are replaced, stale entries go, the list is rebuilt.
    void OnRecordNotice(std::uint32_t kind, std::vector<ShortcutActionRecord> records);
    void UpdateRecords();

private:
    ShortcutPickerOwner* m_owner = nullptr;
};
