// ContainerItemPage: a page that lists the items stored in a world container and lets the
// player take one or all of them, as far as the player's capacity allows. Entries larger than
// the capacity are marked; taking one that does not fit reports it instead. The filter button
// flips a player setting that keeps only marked entries. The store window uses it as its fourth
// page, opened on the NPC. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class RecordViewElement;

class ContainerItemPage : public UIMessageHandler,
                          public ECM_Session,
                          public ECM_Physics,
                          public ECM_Game07,
                          public ECM_Game04 {
public:
    static constexpr UIElementID kPage = 0x10000BC0, kListFrame = 0x1000056A, kList = 0x10000BCD,
                                 kUsage = 0x1000056D, kTake = 0x1000056B, kTakeAll = 0x1000056E,
                                 kFilter = 0x1000109B, kEntry = 0x10000572;
    static constexpr PropertyID kCapacity = 0x100010BF, kFilterSetting = 0x100016FA, kWatchedProperties = 0x10000EF2;
    static constexpr std::uint32_t kNormalState = 11, kDisabledState = 18, kFilterOnState = 7;

    struct Entry {
        ItemSlotElement* element = nullptr;
        InstanceID item = kInvalidEntityInstanceID;
        std::uint32_t size = 0;
        // The slot's two further numbers the scripts give with the size.
        std::uint32_t first = 0, second = 0;
        bool marked = false;
    };

    ContainerItemPage(UIMessageHandlerBase* host, UIElement* parent);
    ~ContainerItemPage() override;

    void Open(InstanceID container);
    void Close();
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity*, std::uint32_t) override;
    void RecvNotice_100000F7(Entity*, std::int32_t value) override;
    void RecvNotice_100001B9(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        AddItem(id);
    }
    void RecvNotice_10000184(std::uint64_t id, NoticeObject*, std::int32_t, NoticeObject*) override { RemoveItem(id); }
    void RecvNotice_100000E6(std::uint64_t id, std::uint32_t, std::uint32_t) override;
    // An item's own state changed: its entries show it afresh.
    void RecvNotice_100001B8(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override
    {
        RefreshItem(id);
    }
    void RecvNotice_10000021(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override
    {
        RefreshItem(id);
    }
    void RefreshItem(InstanceID item);

    void AddItem(InstanceID item);
    void RemoveItem(InstanceID item);
    void Select(std::int32_t index);
    void TakeSelected();
    void TakeAll();
    void RefreshAll();
    // Shows or hides each entry under the player's "marked only" setting.
    void ApplyFilter();
    bool EntryShown(const Entry& entry) const;

    InstanceID GetContainer() const { return m_container; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetUsed() const { return m_used; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    bool IsTakeEnabled() const { return m_takeEnabled; }
    bool IsTakeAllEnabled() const { return m_takeAllEnabled; }
    // How often the whole page was refreshed (the entries re-judged against the capacity).
    std::uint32_t GetRefreshCount() const { return m_refreshes; }
    // How many entries an item's own notices refreshed.
    std::uint32_t GetItemRefreshCount() const { return m_itemRefreshes; }

private:
    void ReadCapacity();
    void Populate();
    bool CreateEntry(InstanceID item, Entry& out);
    void ClearEntries();
    bool Fits(const Entry& entry, bool report) const;
    void UpdateButtons();

    UIElement* m_page = nullptr;
    RecordViewElement* m_usage = nullptr;
    UIElement* m_list = nullptr;
    UIElement* m_take = nullptr;
    UIElement* m_takeAll = nullptr;
    UIElement* m_filter = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_used = 0;
    InstanceID m_container = kInvalidEntityInstanceID;
    std::uint32_t m_refreshes = 0;
    std::uint32_t m_itemRefreshes = 0;

    void WatchProperties();
    void StopWatching();
    void OnPlayerProperty(const PropertyValue& value);
    // The player's filter setting re-filters; other watched properties refresh the page.
    class PropertyWatch final : public PropertyObserver {
    public:
        explicit PropertyWatch(ContainerItemPage& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { m_owner.OnPlayerProperty(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
        {
            m_owner.OnPlayerProperty(value);
        }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { m_owner.OnPlayerProperty(value); }

    private:
        ContainerItemPage& m_owner;
    };
    PropertyWatch m_propertyWatch{*this};
    bool m_watching = false;
    std::vector<Entry> m_entries;
    std::int32_t m_selected = -1;
    bool m_takeEnabled = false;
    bool m_takeAllEnabled = false;
};
