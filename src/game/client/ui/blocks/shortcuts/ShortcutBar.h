// ShortcutBar (0x10000039): one page of twelve quick-slot entries of a shortcut set that a game
// script keeps for the local player. Each entry is a list item with a ShortcutSlot beside it;
// clicks and key actions use an entry through the set's scripts, drags onto and off the bar fire
// the set's change notices 0x10000167 and 0x10000199, and the bar collapses (width and height
// exchanged), locks, and shows or hides by player properties and the bar's key binding.
//
// The page is taken only whole: a set shorter than the page offset + 12 leaves the bar empty.
// Change notices name set indices; an index outside the page, or beyond the slots or the list's
// items, changes nothing. Empty entries stay in the list, hidden but while a drag is in progress.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlot.h"

class UIElement_ListBox;
class WorldEntity;

// The game's side of the bar: the set's scripts and the two tests the bar cannot make itself.
// The defaults call the game scripts; tests and benchmarks install their own.
struct ShortcutBarServices {
    bool (*loadSet)(std::int32_t setId, Buffer<Shortcut>& out);                    // 0x01790003
    bool (*shortcutAt)(std::int32_t index, std::int32_t setId, Shortcut& out);     // 0x01790004
    void (*click)(std::int32_t setIndex, std::int32_t setId);                      // 0x01790006
    void (*action)(std::int32_t setIndex, std::int32_t setId);                     // 0x01790007
    bool (*store)(std::int32_t setIndex, const Shortcut& shortcut);                // 0x01790008
    bool (*playerCheck)(WorldEntity* player);                                      // 0x01870003
    // The entity the game reports for the player (0x01870002; invalid: none).
    InstanceID (*companionOf)(WorldEntity* player);
    // The main menu panel is open (nothing shows the bar then); false until that panel exists.
    bool (*mainMenuOpen)();
    // The local player may use the item (a drop of an item shortcut needs it).
    bool (*mayUseItem)(WorldEntity* player, WorldEntity* item);
};
ShortcutBarServices DefaultShortcutBarServices();
// Answers the services in use before.
ShortcutBarServices SetShortcutBarServices(const ShortcutBarServices& services);
const ShortcutBarServices& CurrentShortcutBarServices();
// Whether the services' main-menu test is the built-in one that answers "closed" (the client has no
// main menu panel), for the port registry.
bool ShortcutBarMainMenuIsStandIn(const ShortcutBarServices& services);

// The operations of the set's change notices, in their table order.
class ShortcutSetNoticeListener {
public:
    virtual void OnSetIndexRemoved(std::int32_t setIndex) = 0;
    virtual void OnSetIndexChanged(bool fromUser, std::int32_t setIndex, const Shortcut& shortcut) = 0;
    virtual void OnVisibilityNotice() = 0;
    virtual void OnVisibilityNoticeB() = 0;
    virtual void OnCollapseNotice() = 0;
    virtual void OnLockNotice() = 0;
    virtual void OnModeNotice() = 0;
    virtual void OnDragState(bool begun) = 0;
    virtual void OnEntryRebind(std::int32_t entryIndex) = 0;
    virtual void OnSlotKeyRemoved(std::uint32_t key) = 0;
    virtual void OnSlotKeyChanged(std::uint32_t key) = 0;

protected:
    ~ShortcutSetNoticeListener() = default;
};

class ShortcutBar : public UIElement_Type14,
                    public ECM_Session,
                    public ECM_Game82,
                    public ECM_Game15,
                    public ShortcutSetNoticeListener {
public:
    static constexpr std::uint32_t kClassId = 0x10000039;
    static constexpr std::int32_t kPageSize = 12;
    static constexpr UIElementID kEntryId = 0x1000078B;
    static constexpr PropertyID kShortcutIndex = 0x10000507, kSetIdOfEntry = 0x1000503E;
    static constexpr PropertyID kBarAction = 0x10000064, kShowProperty = 0x10000999, kCollapsedProperty = 0x1000040E,
                                kPageOffset = 0x100004FE, kLockProperty = 0x100007B7, kListId = 0x1000099A,
                                kServiceRequests = 0x1000099B, kToggleButton = 0x10000A6F,
                                kShowWhenCollapsed = 0x10000D0E, kShowWhenExpanded = 0x10000D0F,
                                kNoDrops = 0x10000F0D, kLocked = 0x100011B3, kDragSources = 0x100014A7,
                                kSetId = 0x10004F5B, kKeepLocked = 0x1000284A, kKeepOnDragOff = 0x100008A3,
                                kWantedProperty = 0x10000FEE, kWantedValue = 0x100010DF;
    static constexpr PropertyID kEntryDisabled = 0x51F, kItemEnabled = 1607, kRowFlow = 441, kRows = 590,
                                kColumns = 514, kSizeMode = 515;
    static constexpr PropertyID kDragItem = 0x100013BF, kDragItemData = 0x1000065C, kDragText = 0x1000099E,
                                kDragWord = 0x1000031F;
    static constexpr std::uint32_t kChangeNotice = 0x10000167, kRemoveNotice = 0x10000199;
    static constexpr std::uint32_t kInputMap = 10, kActionCategory = 4;
    // The commands whose start or end (the periodic service of kinds 6 and 4) may change whether
    // the bar is wanted, so the bar asks again.
    static constexpr std::uint32_t kWatchedCommands[] = {0x10000064, 0x10000077, 0x10000002, 0x1000001D, 0x10000053};

    ShortcutBar(LayoutDesc* layout, const ElementDesc& desc);
    ~ShortcutBar() override;

    // UIElement
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void SetState(StateID state) override;
    void SetVisible(bool visible) override;
    void ApplyProperty(const PropertyValue& value) override;
    bool DescribeProperties(PropertyCollection& out) override;
    // Element messages 48 and 6 of the drag sources.
    int HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t param1) override;
    void UpdateChildren() override;
    // ECM_Session
    void RecvNotice_LoginFinished() override;
    // ECM_Game82: the shortcut set's change notices, in the listener's table order.
    void RecvNotice_10000199(std::uint32_t setIndex) override;
    void RecvNotice_10000167(bool fromUser, std::int32_t setIndex, NoticeObject* shortcut) override;
    void RecvNotice_1000015A() override { OnVisibilityNotice(); }
    void RecvNotice_1000005F() override { OnVisibilityNoticeB(); }
    void RecvNotice_1000018E() override { OnCollapseNotice(); }
    void RecvNotice_1000012F() override { OnLockNotice(); }
    void RecvNotice_100004E9() override { OnModeNotice(); }
    void RecvNotice_100000E7(bool begun) override { OnDragState(begun); }
    void RecvNotice_10000101(std::uint32_t entryIndex) override;
    void RecvNotice_1000000B(std::uint32_t key) override { OnSlotKeyRemoved(key); }
    void RecvNotice_100001C9(std::int32_t key) override { OnSlotKeyChanged(static_cast<std::uint32_t>(key)); }
    // ECM_Game15: an input action's key binding changed.
    void RecvNotice_10000093(std::uint32_t action) override { OnKeyBindingChanged(action); }

    // The bar's own operations, in their table order.
    virtual void UpdateBarVisibility();
    virtual bool ToggleCollapsed();
    virtual void UpdateLockState();
    virtual void SetItemsEnabled(bool enabled);

    // ShortcutSetNoticeListener
    void OnSetIndexRemoved(std::int32_t setIndex) override;
    void OnSetIndexChanged(bool fromUser, std::int32_t setIndex, const Shortcut& shortcut) override;
    void OnVisibilityNotice() override { UpdateBarVisibility(); }
    void OnVisibilityNoticeB() override { UpdateBarVisibility(); }
    void OnCollapseNotice() override;
    void OnLockNotice() override { UpdateLockState(); }
    void OnModeNotice() override;
    void OnDragState(bool begun) override;
    void OnEntryRebind(std::int32_t entryIndex) override;
    void OnSlotKeyRemoved(std::uint32_t key) override;
    void OnSlotKeyChanged(std::uint32_t key) override;
    // The key binding of an input action changed: the entry of the shortcut index the key
    // registry maps it to shows the name the name registry keeps for that index, and the bar's
    // own action tests its binding again.
    void OnKeyBindingChanged(std::uint32_t action);

    // The whole page again from the set.
    void RefreshPage();
    bool IsBarWanted();
    void ApplyCollapsedState(bool collapsed);
    // Entry i (0..11) from s; fromUser stores s in the set as well.
    void ReplaceEntry(std::int32_t i, const Shortcut& s, bool fromUser);
    void ClearEntry(std::int32_t i) { ReplaceEntry(i, Shortcut(), true); }
    void UpdateItemEnabling(bool enable, UIElement* element);
    bool HasKeyBinding() const;
    // Reads a Shortcut from a dragged element; false when none can be read.
    bool ReadDraggedShortcut(const UIElement& element, Shortcut& out) const;
    // The list's drop rule while drops are allowed.
    static bool AcceptsDrop(const void* object, const UIElement& target);

    UIElement_ListBox* GetList() const { return m_list; }
    std::int32_t GetPageOffset() const { return m_pageOffset; }
    std::int32_t GetSetId() const { return m_shortcutSetId; }
    std::uint32_t GetDragNesting() const { return m_dragNesting; }
    bool IsElementDragActive() const { return m_elementDragActive; }
    bool IsMessageFlagSet() const { return m_messageFlag; }
    const ShortcutSlot* GetSlot(std::int32_t i) const
    {
        return i >= 0 && i < kPageSize ? m_slots[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // The entry index a slot key maps to; -1 when none.
    std::int32_t EntryIndexOfKey(std::uint32_t key) const;
    std::uint32_t GetRebuildCount() const { return m_rebuilds; }

protected:
    virtual void OnPlayerAvailable(WorldEntity* player);
    bool CollapsedValue(bool fallback) const;
    bool ApplyBaseVisibility();

private:
    UIElement* MakeEntry(std::int32_t i, const Shortcut& s, std::unique_ptr<ShortcutSlot>& slot);
    // The player's subscriptions and the page, once for each local player.
    void NoticePlayer();
    void DropSlot(std::int32_t i);
    void DropSlots();
    void BindChildrenFromProperties();
    void SetDropFilter();
    void ActivateEntry(UIElement* item, bool click);
    void FireDropNotices(UIElement& source, UIElement* item);
    bool PlayerBool(PropertyID namingProperty, bool& out) const;

    bool m_messageFlag = false;
    bool m_elementDragActive = false;
    std::int32_t m_pageOffset = -1;
    std::uint32_t m_barAction = 0;
    std::uint32_t m_dragNesting = 0;
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_toggleButton = nullptr;
    UIElement* m_showWhenExpanded = nullptr;
    UIElement* m_showWhenCollapsed = nullptr;
    std::array<std::unique_ptr<ShortcutSlot>, kPageSize> m_slots;
    std::unordered_map<std::uint32_t, std::int32_t> m_entryIndexByKey;
    std::vector<std::uint32_t> m_watchedServiceKinds;
    bool m_hasKeyBinding = false;
    std::int32_t m_shortcutSetId = -1;
    bool m_requests = false;
    InstanceID m_player = kInvalidEntityInstanceID;
    std::uint32_t m_rebuilds = 0;
    // The set's global notices are subscribed once, whichever player comes later.
    bool m_hearsSetNotices = false;
};
