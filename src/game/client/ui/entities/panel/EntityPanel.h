// EntityPanel (0x10000112): the window about one world entity the local player works with.
// Without an entity it lists the player's items that can become that entity and lets the player
// pick one (the choose button, activating a row, or dropping an item on the panel). With one it
// shows the entity's name, owner, counts, usage, slot bar and timer, its entries (or its tasks in
// task mode), a record panel and record slots bound to the entity, and acts on the selected entry
// after the player confirms. The kind (0x1000236C) tells the scripts which sort of entity the
// panel serves; it is also its record panel's context and picks the kind's page.
//
// The panel acts only on the entry it asked about: when the answer arrives and the entity or the
// current entry changed meanwhile (a notice refilled the list), the answer is dropped. Children
// are looked up when used: the layout may replace them. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class EntityRecordSlot;
class IdWordsRecord;
class PlayerRecordPanel;
class TaskRow;
class UIElement_ListBox;
class UIElement_Text;
class WorldEntity;

// Fires game notice 0x10000303 asking for the window of a kind (0x100029A7 = kind, 0x1000299E = 2).
void SendOpenKindNotice(std::int32_t kind);

class EntityPanel : public UIElement,
                    public EntityWatcher,
                    public ECM_Client,
                    public ECM_Physics,
                    public ECM_Game04,
                    public ECM_Game14,
                    public ECM_Game52 {
public:
    static constexpr std::uint32_t kClassId = 0x10000112;
    static constexpr UIElementID kEntriesListId = 0x1000169E, kItemsListId = 0x10001906,
                                 kEntityFrameId = 0x10001904, kNoEntityFrameId = 0x10001905,
                                 kRecordPanelId = 0x1000192D, kActButtonId = 0x1000191F;
    // The displays and buttons.
    static constexpr UIElementID kEntityDisplayId = 0x10001657, kNameTextId = 0x10001A96,
                                 kRenameEntryId = 0x10003D1B, kRenameButtonId = 0x10003D17,
                                 kRenameOkId = 0x10003D19, kRenameCancelId = 0x10003D1A,
                                 kRenameGroupId = 0x10003D18, kChooseButtonId = 0x10001908,
                                 kActionLabelId = 0x10001C56, kActionButtonId = 0x10001C55,
                                 kTimerBarId = 0x1000191B, kTimerTextId = 0x10001926, kUsageTextId = 0x1000191A,
                                 kCountAId = 0x10001A69, kCountBId = 0x10001A6C, kOwnerTextId = 0x10001BB3,
                                 kSlotBarId = 0x1000310D, kTaskSummaryId = 0x10003C69, kTaskNoticeButtonId = 0x10003CB3;
    // The rows the panel makes.
    static constexpr UIElementID kEntryRowId = 0x10001C2D, kSpecialRowId = 0x100017E4, kItemRowId = 0x1000190F,
                                 kItemSlotId = 0x10001910, kTaskRowId = 0x10003C31, kSpecialTaskRowId = 0x10003CBF,
                                 kPlaceholderRowId = 0x10003CB1;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000B3, kSpecialRowLayoutKey = 0x1000009E,
                                   kItemRowLayoutKey = 0x1000004A;
    static constexpr PropertyID kKindProperty = 0x1000236C, kKindPages = 0x10002BB4, kPageKind = 0x10002BA5,
                                kPageElement = 0x10002BB2, kAvailablePoints = 0x10001D9D,
                                kPlayerLocked = 0x10002AB8, kRowBlocked = 0x100025B1, kRowCost = 0x1000241C,
                                kRowEntry = 0x100026C6, kRowSpecial = 0x100031A6, kRowOther = 0x10001F98,
                                kAnswerYes = 0x5A5, kSlotList = 0x100020BC, kEntryModeIds = 0x100060F2,
                                kTaskModeIds = 0x100061DF;
    // The entity's properties the panel reads and watches.
    static constexpr PropertyID kTaskMode = 0x100060B5, kRunning = 0x100027CE, kNeedsReady = 0x100026E1,
                                kPaused = 0x10001F6C, kUsage = 0x10001D5F, kTimeNow = 0x10001D60,
                                kTimeEnd = 0x10001D99, kTimePaused = 0x100027AB, kSecondCount = 0x10002506,
                                kSlotTotal = 0x100049F8, kSlotFilled = 0x10004996, kUsageLimit = 0x10003101,
                                kEntityName = 852, kSpecialEntryKind = 0x1000317A, kPlayerItems = 0x10001011;
    static constexpr std::uint32_t kConfirmToken = 0x0663B1BC, kTexts = 0x10000074;
    static constexpr StateID kButtonOn = 11, kButtonOff = 18, kSlotFull = 0x100002E4, kSlotEmpty = 0x100002E5,
                             kTimerPaused = 0x100001DC, kTimerStopped = 0x100001DB;
    static constexpr std::int32_t kTaskRowsShown = 8;

    EntityPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityPanel() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;

    // Notices.
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t final) override;
    void RecvNotice_100001B9(std::uint64_t item, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
    void RecvNotice_100001B8(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_10000021(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_1000009D(Entity*, NoticeObject* value, NoticeObject*) override;
    void RecvNotice_1000019C(Entity*, NoticeObject* value, NoticeObject*) override;
    void RecvNotice_10000286() override;
    void RecvNotice_100002C8(std::uint64_t item, NoticeObjectList*) override;
    void RecvNotice_10000308() override;
    void RecvNotice_100004E7(std::uint64_t entity, NoticeObject* tasks) override;
    void RecvNotice_1000028C(std::uint64_t entity) override;
    void RecvNotice_100002C7(std::int32_t kind, std::uint64_t entity) override;
    void RecvNotice_100002E7(std::uint64_t entity) override;
    void OnPropertyChanged(WorldEntity* owner, const PropertyValue& value);

    // The local player.
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

    // Structure and modes.
    void BindChildren();
    void CollectSlots(const PropertyValue& list);
    void ShowKindPages();
    void SetEntity(InstanceID id);
    void ShowNoEntity();
    void EnterEntityMode();
    void SetSlotsEntity();

    // Input.
    void BeginRename(bool on);
    void CommitRename();
    static bool AcceptsItemDrop(const void* dragged, const UIElement& target);
    void HandleDrop(const UIElement* dragged);
    void ChooseItem();
    bool CanAct(UIElement* row) const;
    void AskActOnEntry();
    void ActOnEntry(bool confirmed);
    void SyncRecordPage(const UIElement* element);

    // Lists (the entries or tasks of the entity, the items without one).
    void RefreshEntries();
    void ShowModeElements();
    void FillEntries();
    void FillTasks();
    UIElement* CreateEntryRow(const IdWordsRecord& record);
    UIElement* CreateSpecialEntryRow(const IdWordsRecord& record);
    UIElement* CreatePlaceholderRow();
    void UpdateTasks(const PropertyValue& tasks);
    void ShowTaskSummary(const PropertyValue& tasks);
    void RefreshItems();
    void AddItem(InstanceID item);
    void RemoveItem(InstanceID item);
    UIElement* CreateItemRow(InstanceID item);
    void UpdateChooseButton();
    void RememberSelectedEntry();

    // Displays.
    void RefreshActions();
    void ShowTimer();
    void ShowUsageText();
    void ShowEntityName();
    void ShowCounts();
    void ShowOwnerName();
    void ShowSlotBar();
    void UpdateActButton();
    void UpdateActButtonTooltip();
    bool IsPlayerLocked() const;

    UIElement_ListBox* GetEntriesList() const;
    UIElement_ListBox* GetItemsList() const;
    PlayerRecordPanel* GetRecordPanel() const;
    UIElement* GetCurrentEntry() const;
    InstanceID GetEntity() const { return m_entity; }
    InstanceID GetPendingEntity() const { return m_pendingEntity; }
    std::int32_t GetKind() const { return m_kind; }
    bool IsBound() const { return m_bound; }
    bool IsTaskMode() const { return m_taskMode; }
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }
    DID GetSelectedEntry() const { return m_selectedEntry; }
    DID GetTimerSourceId() const { return m_timerSource; }
    const std::vector<EntityRecordSlot*>& GetRecordSlots() const { return m_slots; }
    std::size_t GetItemRowCount() const { return m_itemRows.size(); }
    TaskRow* GetTaskRow(DID task) const;

private:
    // What identifies an entry row to act on: its entry id and its special flags.
    struct EntryKey {
        DID entry = InvalidDID;
        bool special = false, other = false;
        bool operator==(const EntryKey&) const = default;
    };
    // The entity properties' notices, handed to OnPropertyChanged.
    class PropertyNotices final : public PropertyObserver {
    public:
        explicit PropertyNotices(EntityPanel& panel) : m_panel(panel) {}
        void OnPropertyAdded(void* owner, const PropertyValue& value) override;
        void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
        void OnPropertyRemoved(void*, const PropertyValue&) override {}

    private:
        EntityPanel& m_panel;
    };

    static EntryKey KeyOf(const UIElement* row);
    WorldEntity* GetLiveEntity() const;
    void StopWatchingEntity();
    void ForgetEntity();
    void ClearItemRows();
    UIElement_Text* TextChild(UIElementID id) const;
    void SetButtonState(UIElementID id, bool on) const;
    void OnTimerSourceNotice(NoticeObject* value);

    InstanceID m_entity = kInvalidEntityInstanceID;
    InstanceID m_pendingEntity = kInvalidEntityInstanceID;
    std::int32_t m_kind = 0;
    bool m_bound = false;
    bool m_taskMode = false;
    std::int32_t m_availablePoints = 0;
    DID m_selectedEntry = InvalidDID;
    DID m_timerSource = InvalidDID;
    std::uint32_t m_pendingDialog = 0;
    // What the pending dialog asks about.
    InstanceID m_askedEntity = kInvalidEntityInstanceID;
    EntryKey m_askedEntry;
    // Rows of the panel's own lists, dropped whenever the list is emptied.
    std::unordered_map<InstanceID, UIElement*> m_itemRows;
    std::unordered_map<DID, TaskRow*> m_taskRows;
    std::vector<EntityRecordSlot*> m_slots;
    PropertyNotices m_propertyNotices{*this};
};
