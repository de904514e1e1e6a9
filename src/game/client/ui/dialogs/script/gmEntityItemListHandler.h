// gmEntityItemListHandler: the items another world entity offers the player, read from that
// entity's item array (property 0x100039B3: bags of an item DataID and a quantity) and rebuilt
// whenever the array changes. The player's notice 0x100004DB names the entity and opens the
// window; the entity leaving the world, or the window hiding, ends the watch. The use button is
// usable only while an entry is selected. Main thread only.
#pragma once

#include <vector>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class UIElement_ListBox;

class gmEntityItemListHandler : public ScriptPanelHandler,
                                public ECM_Game73,
                                public ECM_Physics,
                                public ECM_Session,
                                public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000105;
    static constexpr UIElementID kRoot = 0x10003AC4, kItemList = 0x10003B15, kCloseButton = 0x10003AC8,
                                 kUseButton = 0x10003ACC;
    static constexpr PropertyID kItems = 0x100039B3, kItemData = 0x100039B7, kItemQuantity = 0x100039B6;
    static constexpr std::uint32_t kSelectionChanged = 60;

    struct Entry {
        std::uint32_t item = 0;
        std::int32_t quantity = 0;
        UIElement* slot = nullptr;
    };

    explicit gmEntityItemListHandler(UIMessageHandlerBase* host);
    ~gmEntityItemListHandler() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_100004DB(Entity*, std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // A handler made before the player exists binds to it once the login finished.
    void RecvNotice_LoginFinished() override { BindPlayer(); }
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnItems(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override { OnItems(owner, value); }
    void OnPropertyRemoved(void* owner, const PropertyValue&) override { OnItems(owner, PropertyValue(kItems)); }

    void RebuildList(const PropertyValue& value);
    void Select(std::int32_t entry);
    void UseSelected();
    InstanceID GetWatched() const { return m_watched; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    bool IsUseDisabled() const { return m_useDisabled; }

private:
    void OnItems(void* owner, const PropertyValue& value);
    void StartWatching();
    void StopWatching();
    void UpdateUseButton();
    void BindPlayer();

    UIElement_ListBox* m_list = nullptr;
    InstanceID m_watched = kInvalidEntityInstanceID;
    WorldEntity* m_watchedEntity = nullptr;
    std::vector<Entry> m_entries;
    std::int32_t m_selected = -1;
    bool m_useDisabled = true;
    Entity* m_player = nullptr;
};
