// RosterPermissionsPanel (0x100000ED): edits a roster the game keeps (a house's permissions): a
// list of the roster's rank groups and members, six permission boxes for the selected entry's
// six-bit flag word, and buttons to add a member by name, remove the selected member and apply
// the edits. Edits change the panel's copy at once and are recorded in a change set that the
// apply script receives; the apply button stays unusable from an apply until the game confirms
// it. Roster notices count only for the open roster's id and owner and only while the panel is
// open. Names reach the scripts as StringInfo only. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/social/HousePermissions.h"

class UIElement_ListBox;
class UIElement_Text;
class UIMessageHandlerBase;

class RosterPermissionsPanel : public UIElement_Type14,
                               public ECM_Game51,
                               public ECM_Session,
                               public ECM_Client,
                               public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000ED;
    static constexpr int kBitCount = 6;
    // Every bit-by-bit step runs in this order.
    static constexpr std::uint32_t kBits[kBitCount] = {1, 2, 16, 8, 32, 4};
    static constexpr UIElementID kBoxes[kBitCount] = {0x100011DE, 0x100011EA, 0x100011ED, 0x100011F0, 0x1000144C, 0x100011F3};
    static constexpr UIElementID kIcons[kBitCount] = {0x100011DC, 0x100011E8, 0x100011EB, 0x100011EE, 0x1000144A, 0x100011F1};
    static constexpr UIElementID kEntryIcons[kBitCount] = {0x100011FD, 0x100011FE, 0x100011FF, 0x10001200, 0x1000144E, 0x10001201};
    static constexpr UIElementID kList = 0x100011D4, kAddButton = 0x100011D7, kRemoveButton = 0x100011D8,
                                 kApplyButton = 0x100011E5, kCountText = 0x100011E7, kEntryTitle = 0x100011DA;
    static constexpr UIElementID kEntryLayoutId = 0x100011FB, kEntryName = 0x100011FC;
    static constexpr UIElementID kLeaderMark = 0x10001328, kGroupMark = 0x10001329, kMemberMark = 0x1000132A;
    static constexpr std::uint32_t kEntryLayoutKey = 0x10000088;
    static constexpr PropertyID kEntryFlags = 0x1000196B, kEntryLocks = 0x10001975, kEntryMember = 0x1000196C,
                                kEntryGroup = 0x1000196D, kEntryNameText = 0x1000196F, kDisabled = 1311;
    static constexpr std::uint32_t kTextTable = 0x10000071, kTitleToken = 0x0262A7BC, kTitleVariable = 0x071C4000,
                                   kCountToken = 0x076F3D8C, kCountVariable = 0x08A76A74, kMaxVariable = 0x00005168,
                                   kAddPromptToken = 0x0D3D4314, kConfirmToken = 0x0D019BF4;
    static constexpr std::uint32_t kPermissionTexts = 0x1000008E, kGroupTexts = 0x1000008F;
    static constexpr std::uint32_t kNewMemberGroup = 3, kAlreadyMemberMessage = 0x100003EE;
    static constexpr StateID kTicked = 7, kUnticked = 11, kUsable = 11, kUnusable = 18;
    static constexpr std::uint32_t kSelectionChanged = 60, kPressed = 53;
    static constexpr std::uint32_t kImageMode = 4;

    RosterPermissionsPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~RosterPermissionsPanel() override = default;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000025C(std::int32_t id, std::int32_t owner, NoticeObject* roster) override;
    void RecvNotice_1000025F(std::int32_t, std::int32_t, bool) override;
    void RecvNotice_1000025D(std::uint64_t member, NoticeObject* name) override;

    bool Open(InstanceID context, std::uint32_t id, std::uint32_t owner);
    void RequestClose();
    void Reset();
    void OnPlayerPresent();
    // One log line per roster notice, saying whether the closed panel let it pass.
    void LogRosterNotice(const char* what) const;
    void LoadPermissionIcons();
    void RefreshCheckBoxes();
    void RefreshButtons();
    void RefreshCountText();
    void ToggleFlag(UIElement* box, std::uint32_t bit);
    void SetSelectedFlags(std::uint32_t flags);
    void SetEntryIcons(UIElement* entry, std::uint32_t flags);
    UIElement* CreateEntry(const StringInfo& name, std::uint32_t flags);
    UIElement* CreateGroupEntry(std::uint32_t group);
    UIElement* CreateMemberEntry(InstanceID member);
    void RefreshGroupLocks();
    void RebuildList();
    void OnRosterReceived(std::uint32_t id, std::uint32_t owner, const HousePermissions& roster);
    void OnEditsStored();
    void OnMemberAdded(InstanceID member, const StringInfo& name);
    void Apply();
    void RemoveSelected();
    void OpenAddDialog();
    void OpenConfirmDialog();
    void OnDialogResult(std::uint32_t request, const PropertyCollection& result);

    UIElement* GetSelected() const;
    const HousePermissions& GetRoster() const { return m_roster; }
    const HouseAccessRecord& GetEdits() const { return m_edits; }
    UIElement_ListBox* GetList() const { return m_list; }
    UIElement* GetBox(int index) const { return m_boxes[index]; }
    std::uint32_t GetEntryCount() const { return m_entryCount; }
    std::uint32_t GetMaxEntries() const { return m_maxEntries; }
    bool IsOpen() const { return m_isOpen; }
    // The window handler the panel's dialogs belong to (the window that embeds it sets itself):
    // its dialogs are that handler's children, shown and hidden with it.
    void SetDialogOwner(UIMessageHandlerBase* owner);
    UIMessageHandlerBase* GetDialogOwner() const { return m_dialogOwner; }
    bool IsApplied() const { return m_applied; }
    bool IsAdditionPending() const { return m_additionPending; }
    std::uint32_t GetTextDialog() const { return m_pendingTextDialog; }
    std::uint32_t GetConfirmDialog() const { return m_pendingConfirmDialog; }

protected:
    // A new list entry: the element of the mapped layout 0x10000088.
    virtual UIElement* MakeEntryElement();

private:
    static std::uint32_t FlagsOf(const UIElement* entry);
    static InstanceID MemberOf(const UIElement* entry);
    // Says where a dialog the panel asked for went: under its owner, without one, or queued.
    void LogDialogOpened(const char* which, std::uint32_t request) const;

    UIElement_ListBox* m_list = nullptr;
    UIElement* m_addButton = nullptr;
    UIElement* m_removeButton = nullptr;
    UIElement* m_applyButton = nullptr;
    UIElement_Text* m_countText = nullptr;
    UIElement_Text* m_entryTitle = nullptr;
    std::array<UIElement*, kBitCount> m_icons{};
    std::array<UIElement*, kBitCount> m_boxes{};
    InstanceID m_rosterContext = kInvalidEntityInstanceID;
    std::uint32_t m_rosterId = InvalidDID;
    std::uint32_t m_rosterOwner = InvalidDID;
    std::array<DID, kBitCount> m_permissionIconIds{};
    std::array<DID, kBitCount> m_grantedIconIds{};
    std::array<DID, kBitCount> m_deniedIconIds{};
    HousePermissions m_roster;
    HouseAccessRecord m_edits;
    std::uint32_t m_maxEntries = 0;
    std::uint32_t m_entryCount = 0;
    std::uint32_t m_pendingTextDialog = 0;
    std::uint32_t m_pendingConfirmDialog = 0;
    WordHashTable m_groupLocks{23};
    bool m_editPermission = false;
    bool m_additionPending = false;
    bool m_applied = false;
    bool m_isOpen = false;
    bool m_playerPresent = false;
    UIMessageHandlerBase* m_dialogOwner = nullptr;
};
