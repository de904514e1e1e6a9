// ItemTallyWindowController: the window of an interaction between the player and an NPC that
// tallies item types: notices on the player add and remove entries, each shown with its scaled
// value, and the scaled total sits below them; another notice reports the inventory slots the
// player selected. Confirm, clear and cancel are script calls, each asked as a question first
// while slots are selected. It opens when the player's 0x10000B18 names the NPC and closes when
// that goes, when the NPC leaves reach, or by the player. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/items/npc/SlotRecordSet.h"

class RecordViewElement;
class UIElement_ListBox;
class WorldEntity;

class ItemTallyWindowController : public UIMessageHandler,
                                  public ECM_Client,
                                  public ECM_Game15,
                                  public ECM_Session,
                                  public ECM_Physics,
                                  public ECM_Game06,
                                  public ECM_Game14,
                                  public ECM_Game07,
                                  public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000005D;
    static constexpr UIElementID kWindow = 0x10000B6B, kTitle = 0x10000B71, kList = 0x10000B78, kTotal = 0x10000B7A,
                                 kConfirm = 0x10000B7C, kClear = 0x10000B7E, kCancelA = 0x10000B6F,
                                 kCancelB = 0x10000B7D;
    static constexpr PropertyID kNpcProperty = 0x10000B18, kValuesProperty = 0x10003903, kRowData = 0x10000A6B,
                                kShowFlag = 0x100012AD;
    static constexpr std::uint32_t kShortReason = 0x1000005C;
    // Sub-panels chosen by the NPC's flags on opening.
    static constexpr UIElementID kPanelMain = 0x100022C2, kPanelGated = 0x100022C0, kPanelGatedNote = 0x100022C1,
                                 kPanelPlain = 0x10000B73, kPanelFlagged = 0x10001F68;
    static constexpr PropertyID kNpcPanelFlag = 0x10002E2A, kNpcGateFlag = 0x10003791;
    // The player's stat captions, unless the player's caption mode is 1, and the stat frames' look.
    static constexpr PropertyID kCaptionMode = 0x1000069B;
    static constexpr UIElementID kStatTexts[4] = {0x10000215, 0x10000236, 0x10000233, 0x10000239};
    static constexpr std::uint32_t kStatTokens[4] = {0x0B36596C, 0x0732E8D2, 0x0F1CCF8C, 0x0E89F222};
    static constexpr UIElementID kStatFrames[4] = {0x1000020C, 0x1000022A, 0x1000023A, 0x1000023D};
    // The stat frame that is a record list (class 0x1000002B), refreshed at every opening.
    static constexpr UIElementID kRecordFrame = 0x1000023D;
    static constexpr std::uint32_t kFlaggedFrameState = 0x10000220, kNormalFrameState = 11;
    // Enumerations of the player handed to the stat panels' icons (first to 0x1000013B elements,
    // second to 0x10000059 elements).
    static constexpr PropertyID kFirstStatEnum = 0x100000FC, kSecondStatEnum = 0x10001089;
    static constexpr UIElementID kFirstStatIcons[2] = {0x10001CE2, 0x10000216};
    static constexpr UIElementID kSecondStatIcons[2] = {0x10001CE5, 0x10000220};
    static constexpr std::uint32_t kTextTable = 0x10000012, kNoSlotsToken = 0x0917B4C3, kCancelToken = 0x0B9640B4,
                                   kConfirmToken = 0x09C0814D, kConfirmAmountVariable = 0x6A6A4,
                                   kConfirmNothingToken = 0x05CFD0A5, kWrapToken = 0x0E446554,
                                   kWrapTextVariable = 0x6D09A4, kWrapNoteVariable = 0x79BA644,
                                   kPlayerNoteToken = 0x0DE25224, kGameNoteToken = 0x078863A9,
                                   kClearToken = 0x0B928784, kTitleToken = 0x00F29C05, kTitleVariable = 0x74835;

    explicit ItemTallyWindowController(UIMessageHandlerBase* host);
    ~ItemTallyWindowController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity*, std::uint32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000004C(Entity*, std::int32_t entry) override { AddEntry(static_cast<DID>(entry)); }
    void RecvNotice_100000BB(Entity*, std::int32_t entry) override { RemoveEntry(static_cast<DID>(entry)); }
    void RecvNotice_10000215(NoticeFiveFieldRecord record, bool selected) override;
    void RecvNotice_100000F7(Entity*, std::int32_t amount) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue& value) override;

    void Open(InstanceID npc);
    void Hide();
    void ShowSubPanels(InstanceID npc);
    void ShowStats();
    void AddEntry(DID entry);
    void RemoveEntry(DID entry);
    void SelectSlot(const SlotRecordSet::Record& record, bool selected);
    void Confirm();
    void Cancel();
    void Clear();
    void OnDialogAnswered(std::uint32_t request, bool accepted);

    // The factor's scaling: the product in single precision, rounded half away from zero.
    static std::uint32_t Scale(float factor, std::uint32_t value);

    InstanceID GetNpc() const { return m_npc; }
    std::uint32_t GetTotal() const { return m_total; }
    std::uint32_t GetMoney() const { return m_money; }
    std::size_t GetEntryCount() const { return m_entries.size(); }
    const SlotRecordSet& GetSelectedSlots() const { return m_slots; }
    bool IsConfirmDisabled() const { return m_confirmDisabled; }
    const StringInfo& GetConfirmReason() const { return m_reason; }
    std::uint32_t GetConfirmDialog() const { return m_confirmDialog; }
    std::uint32_t GetCancelDialog() const { return m_cancelDialog; }
    std::uint32_t GetClearDialog() const { return m_clearDialog; }

private:
    void AttachToPlayer(WorldEntity* player);
    void UpdateTotal();
    void UpdateRowValues();
    void UpdateButtons();
    void Reset();
    void ClearEntries();
    std::uint32_t Ask(const StringInfo& text);

    struct Entry {
        DID id;
        std::uint32_t value;
        UIElement* row;
    };

    UIElement* m_window = nullptr;
    UIElement* m_title = nullptr;
    UIElement_ListBox* m_list = nullptr;
    RecordViewElement* m_totalView = nullptr;
    UIElement* m_confirm = nullptr;
    UIElement* m_clear = nullptr;
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::uint32_t m_money = 0;
    std::vector<Entry> m_entries;
    std::uint32_t m_total = 0;
    SlotRecordSet m_slots;
    std::uint32_t m_confirmDialog = 0, m_cancelDialog = 0, m_clearDialog = 0;
    bool m_confirmDisabled = true;
    StringInfo m_reason;
    DistanceTriggerClient m_watch;
};
