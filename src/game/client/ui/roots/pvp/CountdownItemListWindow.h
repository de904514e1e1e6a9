// CountdownItemListWindow: the entries the game sends for the local player (its notice
// 0x1000045B), each an item record with a quantity and an end time, shown as an item slot and a
// countdown; two actions run on the selected entry, a button asks the scripts to refresh, and a
// text shows the number of entries against the scripts' maximum. Only the first window made sets
// itself up; its process-wide pointer is cleared only by that window. Main thread only.
//
// The notice's object is the entries' array value (one property bag per entry).
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement;
class UIElement_ListBox;

// The game scripts the window calls; the default calls them, tests install their own.
class CountdownListScripts {
public:
    virtual ~CountdownListScripts() = default;
    virtual void Refresh();                                     // 0x01120011
    virtual void UseEntry(const PropertyValue& value);          // 0x01120014
    virtual void UseEntryAlternative(const PropertyValue& value); // 0x01120015
    virtual std::uint32_t MaximumEntries();                     // 0x01120017

    static CountdownListScripts& Get();
    // Null restores the default.
    static void Set(CountdownListScripts* scripts);
};

class CountdownItemListWindow final : public UIMessageHandler,
                                      public ECM_Session,
                                      public ECM_Game06,
                                      public ECM_Game05 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000E7;
    static constexpr UIElementID kWindow = 0x1000323B, kList = 0x10003249, kEntryElement = 0x10003252,
                                 kCountdown = 0x10003264, kCountText = 0x10003285, kClose = 0x10003241,
                                 kRefresh = 0x1000324A, kUse = 0x1000326A, kUseAlternative = 0x1000326B;
    static constexpr std::uint32_t kListClass = 0x100001E4, kTextClass = 16, kCountdownClass = 0x100000AC;
    static constexpr PropertyID kRecord = 0x10004E64, kQuantity = 0x10004E61, kEndTime = 0x10004E63,
                                kActionValue = 0x10004E62, kSlotValue = 0x100010EF;
    static constexpr std::uint32_t kCountTable = 0x100000A3, kCountToken = 0x0788A99C, kCountVariable = 0x076EC283,
                                   kMaximumVariable = 0x06CE8D33;

    explicit CountdownItemListWindow(UIMessageHandlerBase* host);
    ~CountdownItemListWindow() override;

    static CountdownItemListWindow* GetInstance();

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    bool IsActive() const { return GetShownByte() && !IsSuspended(); }

    // The player's entries: the list is refilled from the array.
    void OnEntries(const PropertyValue& entries);
    void UpdateButtons();
    void UseSelected();
    void UseSelectedAlternative();

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t value, std::int32_t source) override;
    void RecvNotice_1000045B(Entity* source, NoticeObject* entries) override;

    UIElement* GetWindow() const { return m_window; }
    UIElement_ListBox* GetList() const { return m_list; }

private:
    void ListenToPlayer();
    // The selected entry's action value; false without a selection or the value.
    bool SelectedValue(PropertyValue& out) const;

    UIElement* m_window = nullptr;
    UIElement_ListBox* m_list = nullptr;
};
