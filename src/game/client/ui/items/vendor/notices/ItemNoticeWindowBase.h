// What the seven item notice windows share: a window element asked of the host, hidden until
// its opening notice; brought to the front when shown again; closed by its close buttons and by
// the close notice 0x1000004D naming it (or 0, for every unlocked, shown window). Windows with a
// target hold it only while shown and close when the player walks out of its range. Option rows
// are the option row elements (0x10000147) built from the entries a notice carries; a chosen
// option is the list's current row. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/state/scripts/TriggerClient.h"

class UIElement_ListBox;

class ItemNoticeWindowBase : public UIMessageHandler, public ECM_Game06, public ECM_Game15 {
public:
    static constexpr std::uint32_t kWindowClass = 0x1000009D, kOptionLayoutKey = 0x100000B3;
    static constexpr UIElementID kOptionRowId = 0x10001C41;

    ItemNoticeWindowBase(UIMessageHandlerBase* host, UIElementID window, std::vector<UIElementID> closeButtons);
    ~ItemNoticeWindowBase() override;
    ItemNoticeWindowBase(const ItemNoticeWindowBase&) = delete;
    ItemNoticeWindowBase& operator=(const ItemNoticeWindowBase&) = delete;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_1000004D(std::int32_t windowId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t id) override;

    UIElement* GetWindow() const { return m_window; }
    InstanceID GetItem() const { return m_item; }
    InstanceID GetTarget() const { return m_target; }
    bool IsOn() const { return GetShownByte() && !IsSuspended(); }
    // The value of the list's current option row; the invalid DataID when none.
    static DID SelectedValue(UIElement_ListBox* list);
    static DID RowValue(const UIElement* row);

protected:
    UIElement* Child(UIElementID id) const;
    UIElement_ListBox* ListChild(UIElementID id) const;
    // Shows the item in the slot child (an item slot, class 0x10000081).
    void ShowItem(UIElementID slotId, InstanceID item);
    // One option row per entry, then sorted by their values unless told not to.
    void FillOptions(UIElement_ListBox* list, InstanceID item, const std::vector<IdWordsRecord>& entries, bool sort);
    void HoldTarget(InstanceID target);
    // Called before the window hides (targets are released after it).
    virtual void OnHidden() {}
    virtual void OnCloseNotice() {}

private:
    class Triggers final : public TriggerClient {};
    Triggers m_triggers;
    UIElement* m_window = nullptr;
    std::vector<UIElementID> m_closeButtons;

protected:
    InstanceID m_item = kInvalidEntityInstanceID;
    InstanceID m_target = kInvalidEntityInstanceID;
};

// The entries a notice carries as its array of option records.
std::vector<IdWordsRecord> OptionEntries(const void* buffer);
