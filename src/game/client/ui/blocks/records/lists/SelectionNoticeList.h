// SelectionNoticeList (0x1000009D): a list whose items game notices add, select and remove by
// key, and which reports its own selection as game notice 0x1000007F (the selected item's key,
// or none). A new key's text and whether it starts selected come from the scripts; items are
// made from a mapped layout. It refuses every drop. The local player's bool 0x1000156E turning
// false empties it, as does the player leaving while it is false. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class SelectionNoticeList : public UIElement_ListBox,
                            public ECM_Game100,
                            public ECM_Session,
                            public ECM_Physics,
                            public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000009D;
    static constexpr PropertyID kItemKey = 0x10000F10, kKeepItems = 0x1000156E;
    static constexpr std::uint32_t kItemLayout = 0x10000067, kItemElement = 0x10000261;
    static constexpr std::uint32_t kClearMessage = 4, kChosenMessage = 60;

    SelectionNoticeList(LayoutDesc* layout, const ElementDesc& desc);
    ~SelectionNoticeList() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    int HandleMessage(UIMessage& message) override;

    // A key's item: selected when the list has it (unless it is the selection already), else
    // made, appended and selected when the scripts say so.
    void OnItemNotice(std::uint32_t key);
    void OnRemoveNotice(std::uint32_t key);
    // Selects the key's item, unless it is the selection already; an unknown key changes nothing.
    void OnSelectionNotice(std::uint32_t key);
    // Empties the list unless the local player keeps its items.
    void OnClearNotice();
    UIElement* FindItem(std::uint32_t key) const;
    std::size_t GetMappedCount() const { return m_items.size(); }
    std::uint32_t GetFiredCount() const { return m_fired; }

    void RecvNotice_10000195(std::int32_t key) override;
    void RecvNotice_100000D1(std::uint32_t key) override;
    void RecvNotice_10000048(std::uint32_t key) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { OnClearNotice(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { OnClearNotice(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { OnClearNotice(); }

private:
    void AttachToPlayer(WorldEntity* player);
    void FireSelection(std::uint32_t key, bool any);
    void SelectItem(UIElement* item);

    std::unordered_map<std::uint32_t, UIElement*> m_items;
    InstanceID m_playerId = kInvalidEntityInstanceID;
    std::uint32_t m_fired = 0;
};
