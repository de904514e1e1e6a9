// DualSlotPanelElement (0x100000D3): a small panel of the local player that shows one game record,
// in an item slot or, for records of the special kind (both bits of 0x81 in their 0x126), in a
// shortcut view; a bar empties over a countdown the game hands it. It shows only while the
// player's 0x10000C6E and 0x100016DA (class default true) are both set; its close button asks for
// 0x100016DA to be cleared, and the interface option of 0x100016DA has it look again. The player's
// notices feed it: a record with the id it keeps for it (0x100000B5: record, entity, id), a
// countdown (0x100000D3: end time, length), and an id whose record is done (0x1000005C,
// 0x1000013A, 0x100000B4). Its item slot only shows what it is handed, and follows the player's
// target. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class ShortcutSlotElement;
class WorldEntity;

class DualSlotPanelElement : public UIElement_Type14,
                             public ECM_Session,
                             public ECM_Game15,
                             public ECM_Physics,
                             public ECM_Game02,
                             public ECM_Game13,
                             public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000D3;
    static constexpr UIElementID kView = 0x10001057, kItemSlot = 0x100010A7, kBar = 0x10001056, kClose = 0x10001058;
    static constexpr PropertyID kAllowed = 0x10000C6E, kShown = 0x100016DA, kRecordKind = 0x126,
                                kSlotData = 0x10000319;
    static constexpr PropertyID kFill = 0x2F3, kRunning = 0x24D, kLeft = 0x1F, kTarget = 0x20;
    static constexpr std::uint32_t kSpecialBits = 0x81, kClickMessage = 53;

    DualSlotPanelElement(LayoutDesc* layout, const ElementDesc& desc);
    ~DualSlotPanelElement() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The interface option that shows or hides the panel changed.
    void RecvNotice_10000238() override { UpdateVisibility(); }
    void RecvNotice_100000B5(Entity* source, std::int32_t record, std::uint64_t, std::int32_t id) override;
    void RecvNotice_100000D3(Entity* source, double endTime, float length) override;
    void RecvNotice_1000005C(Entity* source, std::int32_t id) override;
    void RecvNotice_1000013A(Entity* source, std::int32_t id) override;
    void RecvNotice_100000B4(Entity* source, std::int32_t id) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnPlayerProperty(value); }

    void SetShown(bool on);
    void UpdateVisibility();
    static bool IsSpecialRecord(DID record);
    // The game hands it a record (and the id it keeps for it) or a countdown, or takes the record back.
    void ShowRecord(DID record, std::uint32_t pendingId);
    void StartCountdown(double endTime, float length);
    void ClearRecord(std::uint32_t id);

    std::uint32_t GetPendingId() const { return m_pendingId; }
    ItemSlotElement* GetItemSlot() const { return m_itemSlot; }
    ShortcutSlotElement* GetView() const { return m_view; }

private:
    void OnPlayerProperty(const PropertyValue& value);
    void BindPlayer(WorldEntity* player);
    bool IsPlayers(Entity* source) const;

    ShortcutSlotElement* m_view = nullptr;
    ItemSlotElement* m_itemSlot = nullptr;
    UIElement* m_bar = nullptr;
    std::uint32_t m_pendingId = 0;
    WorldEntity* m_player = nullptr;
};
