/*
 * Edits the permissions of one roster's groups and members in a list with one check box per
 * permission bit. Open asks the game for the roster, which arrives later as a notice and is copied
 * into a local roster that the list is built from. Changes go into that copy and, in parallel,
 * into a set of edits that Apply or the confirmation dialog sends to the game. Notices about the
 * roster count only while the panel is open, and dialogs answer asynchronously, matched by their
 * request number.
 */
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

// kAnswer is 1445 in decimal, the bool that TakeClosedDialogReply fills in from the notice when
// the closing properties lack it.
constexpr PropertyID kDialogKind = 0x517, kDialogMessage = 0x472, kDialogModal = 0x11C, kPromptText = 0x3C7,
                     kPromptFlag = 0x3C6, kPromptLength = 0x1D, kAnswer = 0x5A5, kAnswerText = 0xBA;
constexpr std::uint32_t kQuestionKind = 2, kTextEntryKind = 4;

// Overwrites an existing node instead of inserting a second one, so a key keeps a single mask
// however often it is edited.
template <class Table, class Key> void SetMask(Table& table, const Key& key, std::uint32_t mask)
{
    if (auto* node = table.FindNode(key))
        node->value = mask;
    else
        table.InsertNode(new HashMapNode<Key, std::uint32_t>(key, mask));
}

// An absent key gives 0, meaning no permissions in a permission table and no locked boxes in the
// lock table.
template <class Table, class Key> std::uint32_t MaskOf(const Table& table, const Key& key)
{
    const auto* node = table.FindNode(key);
    return node != nullptr ? node->value : 0;
}

StringInfo Token(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, RosterPermissionsPanel::kTextTable);
    return text;
}

// Gives null both when the id is not found and when the element is not of the class asked for, so
// callers test one pointer for either case.
template <class T> T* ChildOf(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* child = root->FindDescendant(id);
    return child != nullptr ? static_cast<T*>(child->IsA(classNumber)) : nullptr;
}

} // namespace

// Both subscriptions last from construction: the login notice brings the player, and the client
// notice 0x15 brings the answers of closed dialogs.
RosterPermissionsPanel::RosterPermissionsPanel(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

// The pointer is kept and handed to each dialog opened later, so the owner must stay valid for as
// long as the panel may open one.
void RosterPermissionsPanel::SetDialogOwner(UIMessageHandlerBase* owner)
{
    m_dialogOwner = owner;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RosterPermissionsPanel 0x%08X: its dialogs %s\n",
                     static_cast<unsigned>(GetElementID()),
                     owner != nullptr ? "belong to the window that holds it" : "have no owner");
}

void RosterPermissionsPanel::LogDialogOpened(const char* which, std::uint32_t request) const
{
    // Only the dialog on screen is current; a request that is not yet current is logged as
    // waiting.
    const UIDialog* dialog = IsCurrentUIDialog(request) ? GetOpenUIDialog() : nullptr;
    const char* where = dialog == nullptr                                                  ? "waits its turn"
                        : m_dialogOwner != nullptr && m_dialogOwner->IndexOfChild(dialog) >= 0 ? "opened under its owner"
                                                                                            : "opened with no owner";
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RosterPermissionsPanel 0x%08X: %s dialog %u %s\n",
                     static_cast<unsigned>(GetElementID()), which, static_cast<unsigned>(request), where);
}

// Binds the child pointers the other methods use. A child that is missing or of another class
// leaves its pointer null, which is why they test before each use.
void RosterPermissionsPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_list = ChildOf<UIElement_ListBox>(this, kList, 7);
    m_addButton = ChildOf<UIElement>(this, kAddButton, 9);
    m_removeButton = ChildOf<UIElement>(this, kRemoveButton, 9);
    m_applyButton = ChildOf<UIElement>(this, kApplyButton, 9);
    m_countText = ChildOf<UIElement_Text>(this, kCountText, 16);
    m_entryTitle = ChildOf<UIElement_Text>(this, kEntryTitle, 16);
    for (int i = 0; i < kBitCount; ++i) {
        m_icons[i] = ChildOf<UIElement>(this, kIcons[i], 14);
        m_boxes[i] = ChildOf<UIElement>(this, kBoxes[i], 9);
    }
    // Made in the world, no login follows: with its icons bound it takes the player at once.
    if (!m_playerPresent) OnPlayerPresent();
}

// Starts a roster request; the return value is only that of the request call, and the list fills
// when RecvNotice_1000025C delivers the data. Reopening the same id and owner keeps the local
// roster and the edits, while any other pair clears them first.
bool RosterPermissionsPanel::Open(InstanceID context, std::uint32_t id, std::uint32_t owner)
{
    if (id != m_rosterId || owner != m_rosterOwner) Reset();
    // The open flag and the ids are set before the request because OnRosterReceived drops a roster
    // that comes while closed or that does not match them.
    m_isOpen = true;
    m_applied = false;
    m_rosterContext = context;
    m_rosterId = id;
    m_rosterOwner = owner;
    // This must follow Reset, which puts the permission back to true; RefreshGroupLocks passes it
    // on when the roster arrives.
    m_editPermission = InvokeScript_07A6_005D(static_cast<std::int32_t>(owner));
    return InvokeScript_07A6_0010(context, static_cast<std::int32_t>(id), static_cast<std::int32_t>(owner));
}

// Edits already sent by Apply close without a question. Otherwise the edits and the roster ids
// stay in place after closing, since a yes in the dialog still has to send them.
void RosterPermissionsPanel::RequestClose()
{
    m_isOpen = false;
    if (m_edits.HasEntries() && !m_applied) OpenConfirmDialog();
}

// Returns to the state of no roster. The widgets are tested because they may not have been bound.
void RosterPermissionsPanel::Reset()
{
    m_rosterContext = kInvalidEntityInstanceID;
    m_rosterId = InvalidDID;
    m_rosterOwner = InvalidDID;
    if (m_list != nullptr) m_list->ClearItems();
    if (m_countText != nullptr) m_countText->ResetContent();
    if (m_entryTitle != nullptr) m_entryTitle->ResetContent();
    m_editPermission = true;
    m_groupLocks.Clear();
    m_roster.ClearAll();
    m_edits.ClearAll();
}

void RosterPermissionsPanel::RecvNotice_LoginFinished()
{
    OnPlayerPresent();
}

void RosterPermissionsPanel::OnPlayerPresent()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player nothing is subscribed and m_playerPresent stays false, so the login notice
    // or the next UpdateChildren can try again.
    if (player == nullptr) return;
    m_playerPresent = true;
    SubscribeToPlayerPresence(*this, player);
    ECM_Game51::Subscribe(ECM_Game51::kId_1000025C, this);
    ECM_Game51::Subscribe(ECM_Game51::kId_1000025F, this);
    ECM_Game51::Subscribe(ECM_Game51::kId_1000025D, this);
    // Icon ids are cached here because every row made later picks its granted or denied image from
    // these arrays.
    LoadPermissionIcons();
    m_maxEntries = InvokeScript_07A6_0012();
}

void RosterPermissionsPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
}

// The first loop fills the arrays even for icons that are not bound; the second sets the panel's
// own icons, so it needs the children from UpdateChildren.
void RosterPermissionsPanel::LoadPermissionIcons()
{
    for (int i = 0; i < kBitCount; ++i) {
        const auto bit = static_cast<std::int32_t>(kBits[i]);
        m_permissionIconIds[i] = InvokeScript_07A6_000F(bit);
        m_grantedIconIds[i] = InvokeScript_07A6_0064(bit);
        m_deniedIconIds[i] = InvokeScript_07A6_0065(bit);
    }
    for (int i = 0; i < kBitCount; ++i)
        if (m_icons[i] != nullptr) m_icons[i]->SetImageSource(m_permissionIconIds[i], kImageMode);
}

UIElement* RosterPermissionsPanel::GetSelected() const
{
    return m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
}

// Reads the mask that SetEntryIcons stored on the row, so the row itself is the source for the
// check boxes and for toggling. A null row or an unset property gives 0.
std::uint32_t RosterPermissionsPanel::FlagsOf(const UIElement* entry)
{
    std::uint32_t flags = 0;
    return entry != nullptr && entry->GetBitfieldProperty(kEntryFlags, flags) ? flags : 0;
}

// An invalid id marks a group row, or no row at all; the other methods tell members from groups by
// this.
InstanceID RosterPermissionsPanel::MemberOf(const UIElement* entry)
{
    std::uint64_t member = kInvalidEntityInstanceID;
    return entry != nullptr && entry->GetInstanceIDProperty(kEntryMember, member) ? member : kInvalidEntityInstanceID;
}

// Shows the selected row's name, flags and locks; with no selection the boxes keep what they last
// showed.
void RosterPermissionsPanel::RefreshCheckBoxes()
{
    UIElement* entry = GetSelected();
    if (entry == nullptr) return;
    const std::uint32_t flags = FlagsOf(entry);
    std::uint32_t locks = 0;
    if (!entry->GetBitfieldProperty(kEntryLocks, locks)) locks = 0;
    StringInfo name;
    entry->GetStringInfoProperty(kEntryNameText, name);
    if (m_entryTitle != nullptr) {
        StringInfo title = Token(kTitleToken);
        title.SetVariableStringInfo(kTitleVariable, name);
        m_entryTitle->SetTextContent(title);
    }
    // The three passes keep an order: every box is enabled, then ticked or unticked, then disabled
    // if locked. No state is therefore set on a box still disabled from the previous selection.
    // With flags 0x3 and locks 0x1, the box for bit 0x1 ends ticked and disabled, and the one for
    // 0x2 ticked and enabled.
    for (int i = 0; i < kBitCount; ++i)
        if (m_boxes[i] != nullptr) m_boxes[i]->SetBoolProperty(kDisabled, false);
    for (int i = 0; i < kBitCount; ++i)
        if (m_boxes[i] != nullptr) m_boxes[i]->SetState((flags & kBits[i]) != 0 ? kTicked : kUnticked);
    for (int i = 0; i < kBitCount; ++i)
        if (m_boxes[i] != nullptr) m_boxes[i]->SetBoolProperty(kDisabled, (locks & kBits[i]) != 0);
}

// Remove works for member rows only, Apply needs edits that have not been sent, and Add needs a
// free place and no addition still waiting for the game. Without a selected row all three keep
// their state.
void RosterPermissionsPanel::RefreshButtons()
{
    UIElement* entry = GetSelected();
    if (entry == nullptr) return;
    if (m_removeButton != nullptr)
        m_removeButton->SetState(MemberOf(entry) == kInvalidEntityInstanceID ? kUnusable : kUsable);
    if (m_applyButton != nullptr) m_applyButton->SetState(m_edits.HasEntries() && !m_applied ? kUsable : kUnusable);
    if (m_addButton != nullptr)
        m_addButton->SetState(m_entryCount < m_maxEntries && !m_additionPending ? kUsable : kUnusable);
}

void RosterPermissionsPanel::RefreshCountText()
{
    if (m_countText == nullptr) return;
    StringInfo text = Token(kCountToken);
    text.SetIntVariable(kCountVariable, m_entryCount);
    text.SetIntVariable(kMaxVariable, m_maxEntries);
    m_countText->SetTextContent(text);
}

// Takes the box's current state as the new value, not as the one to flip. With flags 0x5, a ticked
// box for bit 0x2 gives 0x7, and an unticked one for bit 0x4 gives 0x1.
void RosterPermissionsPanel::ToggleFlag(UIElement* box, std::uint32_t bit)
{
    const std::uint32_t flags = FlagsOf(GetSelected());
    SetSelectedFlags(box != nullptr && box->GetState() == kTicked ? flags | bit : flags & ~bit);
}

// Writes the whole mask to both the edits, which are sent, and the local roster, which RebuildList
// reads; updating only the edits would make a rebuilt row show the old permissions.
void RosterPermissionsPanel::SetSelectedFlags(std::uint32_t flags)
{
    UIElement* entry = GetSelected();
    if (entry == nullptr) return;
    const InstanceID member = MemberOf(entry);
    if (member == kInvalidEntityInstanceID) {
        std::uint32_t group = 0;
        // Group 0 counts as no group, so such a row changes nothing.
        if (entry->GetEnumProperty(kEntryGroup, group) && group != 0) {
            SetMask(m_edits.permissions.groupPermissions, group, flags);
            SetMask(m_roster.groupPermissions, group, flags);
            SetEntryIcons(entry, flags);
        }
    } else {
        SetMask(m_edits.permissions.userPermissions, member, flags);
        SetMask(m_roster.userPermissions, member, flags);
        SetEntryIcons(entry, flags);
    }
    RefreshButtons();
}

// Draws the granted or denied image for each bit and stores the mask on the row, which keeps the
// picture and the value FlagsOf reads in step.
void RosterPermissionsPanel::SetEntryIcons(UIElement* entry, std::uint32_t flags)
{
    if (entry == nullptr) return;
    for (int i = 0; i < kBitCount; ++i) {
        UIElement* icon = ChildOf<UIElement>(entry, kEntryIcons[i], 14);
        if (icon == nullptr) continue;
        StringInfo tooltip;
        if (EnumMapper::LookupStringInfo(kPermissionTexts, kBits[i], tooltip)) icon->SetText(tooltip);
        icon->SetImageSource((flags & kBits[i]) != 0 ? m_grantedIconIds[i] : m_deniedIconIds[i], kImageMode);
    }
    // Stored even when some icons are missing, since toggling and the check boxes depend on this
    // property and not on the images.
    entry->SetBitfieldProperty(kEntryFlags, flags);
}

UIElement* RosterPermissionsPanel::MakeEntryElement()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kEntryLayoutKey, kEntryLayoutId)
                              : nullptr;
}

UIElement* RosterPermissionsPanel::CreateEntry(const StringInfo& name, std::uint32_t flags)
{
    UIElement* entry = MakeEntryElement();
    if (entry == nullptr) return nullptr;
    if (auto* text = ChildOf<UIElement_Text>(entry, kEntryName, 16)) text->SetTextContent(name);
    // RefreshCheckBoxes reads the name back from this property for the title, so it is stored even
    // if the row has no text child.
    entry->SetStringInfoProperty(kEntryNameText, name);
    SetEntryIcons(entry, flags);
    return entry;
}

// The row carries a group and no member id, which makes SetSelectedFlags treat it as a group and
// keeps RemoveSelected from removing it. Its locks are copied from m_groupLocks now, so those must
// already be up to date.
UIElement* RosterPermissionsPanel::CreateGroupEntry(std::uint32_t group)
{
    StringInfo name;
    EnumMapper::LookupStringInfo(kGroupTexts, group, name);
    UIElement* entry = CreateEntry(name, MaskOf(m_roster.groupPermissions, group));
    if (entry == nullptr) return nullptr;
    if (UIElement* mark = entry->FindDescendant(group == 2 || group == 11 ? kLeaderMark : kGroupMark))
        mark->SetVisible(true);
    entry->SetEnumProperty(kEntryGroup, group);
    entry->SetBitfieldProperty(kEntryLocks, MaskOf(m_groupLocks, group));
    return entry;
}

// Sets the member id but no locks, so all boxes are enabled when a member row is selected.
UIElement* RosterPermissionsPanel::CreateMemberEntry(InstanceID member)
{
    UIElement* entry = CreateEntry(m_roster.GetUserName(member), MaskOf(m_roster.userPermissions, member));
    if (entry == nullptr) return nullptr;
    if (UIElement* mark = entry->FindDescendant(kMemberMark)) mark->SetVisible(true);
    entry->SetInstanceIDProperty(kEntryMember, member);
    return entry;
}

// Asks the game for a lock mask per group, using the permission that Open obtained for the owner.
void RosterPermissionsPanel::RefreshGroupLocks()
{
    m_groupLocks.Clear();
    for (std::uint32_t group : m_roster.GroupValues())
        SetMask(m_groupLocks, group, InvokeScript_07A6_0016(static_cast<std::int32_t>(group), m_editPermission));
}

// Makes every row anew from the local roster, groups first and members after them. The selection
// is not restored here; callers select the first row afterwards.
void RosterPermissionsPanel::RebuildList()
{
    if (m_list == nullptr) return;
    m_list->ClearItems();
    m_entryCount = 0;
    for (std::uint32_t group : m_roster.GroupValues()) {
        UIElement* entry = CreateGroupEntry(group);
        if (entry == nullptr) continue;
        // Groups 2 and 11 go to the top, each pushing earlier rows down: values arriving as 1, 2,
        // 11 end up listed as 11, 2, 1.
        if (group == 2 || group == 11)
            m_list->InsertItemAt(entry, 0);
        else
            m_list->AppendItem(entry);
    }
    for (InstanceID member : m_roster.UserIds()) {
        UIElement* entry = CreateMemberEntry(member);
        if (entry == nullptr) continue;
        m_list->AppendItem(entry);
        // Only members whose row could be made are counted, since the limit in m_maxEntries is
        // compared with members and not with group rows.
        ++m_entryCount;
    }
    RefreshCountText();
}

void RosterPermissionsPanel::LogRosterNotice(const char* what) const
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RosterPermissionsPanel 0x%08X: %s%s\n", GetElementID(), what,
                     m_isOpen ? "" : ", ignored while closed");
}

void RosterPermissionsPanel::RecvNotice_1000025C(std::int32_t id, std::int32_t owner, NoticeObject* roster)
{
    LogRosterNotice("the roster arrives");
    if (roster != nullptr)
        OnRosterReceived(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(owner),
                         *static_cast<const HousePermissions*>(roster));
}

void RosterPermissionsPanel::OnRosterReceived(std::uint32_t id, std::uint32_t owner, const HousePermissions& roster)
{
    // A late answer for a roster viewed before has another id or owner and is dropped here, so it
    // cannot replace the current one.
    if (!m_isOpen || id != m_rosterId || owner != m_rosterOwner) return;
    m_roster = roster;
    // The locks come before the list because CreateGroupEntry copies them into each row.
    RefreshGroupLocks();
    RebuildList();
    if (m_list != nullptr) m_list->SelectIndex(0, true);
}

void RosterPermissionsPanel::RecvNotice_1000025F(std::int32_t, std::int32_t, bool)
{
    LogRosterNotice("the roster's edits are stored");
    OnEditsStored();
}

// The stored edits are dropped and m_applied is lowered, so Apply stays unusable until something
// changes again.
void RosterPermissionsPanel::OnEditsStored()
{
    if (!m_isOpen) return;
    m_applied = false;
    m_edits.ClearAll();
    RefreshButtons();
}

void RosterPermissionsPanel::RecvNotice_1000025D(std::uint64_t member, NoticeObject* name)
{
    LogRosterNotice("a member is added");
    const StringInfo empty;
    // A notice without a name object still adds the member, with an empty name.
    OnMemberAdded(member, name != nullptr ? *static_cast<const StringInfo*>(name) : empty);
}

// Ends the wait that the add dialog began, whatever the outcome. An invalid id or the player's own
// adds nothing, and a member already on the roster only brings up a message.
void RosterPermissionsPanel::OnMemberAdded(InstanceID member, const StringInfo& name)
{
    if (!m_isOpen) return;
    m_additionPending = false;
    InstanceID self = kInvalidEntityInstanceID;
    GetLocalPlayerID(self);
    if (member == kInvalidEntityInstanceID || member == self) {
        RefreshButtons();
        return;
    }
    if (m_roster.userPermissions.FindNode(member) != nullptr || m_roster.userNames.FindNode(member) != nullptr) {
        RefreshButtons();
        InvokeScript_010C_0001(static_cast<std::int32_t>(kAlreadyMemberMessage));
        return;
    }
    // A new member starts with the mask the local roster holds for kNewMemberGroup, including any
    // change to that group not yet applied. It is recorded as an edit too, so it is sent with the
    // next Apply.
    const std::uint32_t flags = MaskOf(m_roster.groupPermissions, kNewMemberGroup);
    SetMask(m_edits.permissions.userPermissions, member, flags);
    SetMask(m_roster.userPermissions, member, flags);
    // Inserting without a lookup is correct only because the test above found no name under this
    // id.
    m_roster.userNames.InsertNode(new HashMapNode<std::uint64_t, StringInfo>(member, name));
    RebuildList();
    if (m_list != nullptr) m_list->SelectIndex(0, true);
}

// The edits are kept after sending and cleared only when the stored notice arrives; m_applied
// keeps the button unusable and the closing question away in between.
void RosterPermissionsPanel::Apply()
{
    InvokeScript_07A6_0018(m_rosterContext, static_cast<std::int32_t>(m_rosterId),
                           static_cast<std::int32_t>(m_rosterOwner), m_edits);
    m_applied = true;
    RefreshButtons();
}

void RosterPermissionsPanel::RemoveSelected()
{
    UIElement* entry = GetSelected();
    const InstanceID member = MemberOf(entry);
    if (entry == nullptr || member == kInvalidEntityInstanceID) return;
    // The removal is recorded for sending and also made in the local roster, so a later
    // RebuildList does not bring the member back.
    m_edits.AddId(member);
    m_roster.RemoveUser(member);
    if (m_list != nullptr) {
        // The row is taken out of the list first and destroyed later, so the list no longer holds
        // it when it goes.
        if (UIElement* removed = m_list->RemoveItem(entry)) removed->DestroyLater();
        m_list->SelectIndex(0, true);
    }
    // The list is not rebuilt here, so the count has to be lowered by hand before the text and the
    // Add button are refreshed.
    if (m_entryCount > 0) --m_entryCount;
    RefreshCountText();
    RefreshButtons();
}

void RosterPermissionsPanel::OpenAddDialog()
{
    // One add dialog at a time: the number stays nonzero until OnDialogResult receives the answer.
    if (m_pendingTextDialog != 0) return;
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kTextEntryKind);
    dialog.SetStringInfo(kPromptText, Token(kAddPromptToken));
    dialog.SetInt(kPromptLength, static_cast<std::int32_t>(InvokeScript_01BE_0006()));
    dialog.SetBool(kPromptFlag, true);
    m_pendingTextDialog = ShowUIDialog(m_dialogOwner, dialog);
    LogDialogOpened("add", m_pendingTextDialog);
}

void RosterPermissionsPanel::OpenConfirmDialog()
{
    // Closing the panel again while the question is pending opens no second one.
    if (m_pendingConfirmDialog != 0) return;
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kQuestionKind);
    dialog.SetStringInfo(kDialogMessage, Token(kConfirmToken));
    dialog.SetBool(kDialogModal, true);
    m_pendingConfirmDialog = ShowUIDialog(m_dialogOwner, dialog);
    LogDialogOpened("confirmation", m_pendingConfirmDialog);
}

void RosterPermissionsPanel::OnDialogResult(std::uint32_t request, const PropertyCollection& result)
{
    // Zero is the idle value of both pending fields, so without this test a zero request would
    // match a dialog that was never opened.
    if (request == 0) return;
    if (request == m_pendingTextDialog) {
        // Cleared before the answer is used, so a new add dialog can open whatever this one
        // brought.
        m_pendingTextDialog = 0;
        StringInfo name;
        const bool named = result.GetStringInfo(kAnswerText, name) && name.Resolve(true, false);
        // The game is asked only when a name was typed and resolved and a player exists; the
        // addition counts as pending only if that call succeeds, which keeps Add unusable until
        // OnMemberAdded.
        if (named && GetLocalPlayerEntity() != nullptr &&
            InvokeScript_07A6_006A(name, static_cast<std::int32_t>(m_rosterId), static_cast<std::int32_t>(m_rosterOwner)))
            m_additionPending = true;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RosterPermissionsPanel 0x%08X: the add dialog answered with a name of %u letters, %s\n",
                         static_cast<unsigned>(GetElementID()), named ? static_cast<unsigned>(name.GetText(false).Length()) : 0u,
                         m_additionPending ? "the addition waits for the game" : "nothing sent on");
        RefreshButtons();
    } else if (request == m_pendingConfirmDialog) {
        m_pendingConfirmDialog = 0;
        bool yes = false;
        if (result.GetBool(kAnswer, yes) && yes)
            InvokeScript_07A6_0018(m_rosterContext, static_cast<std::int32_t>(m_rosterId),
                                   static_cast<std::int32_t>(m_rosterOwner), m_edits);
        // Yes or no, the edits end here: they have either been sent just above or been given up.
        m_edits.ClearAll();
    }
}

// Arrives for dialogs of other owners as well; OnDialogResult ignores any request number that is
// not one of this panel's two.
void RosterPermissionsPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    OnDialogResult(request, TakeClosedDialogReply(request, answer));
}

int RosterPermissionsPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectionChanged && message.targetId == kList) {
        RefreshCheckBoxes();
        RefreshButtons();
        // The base class still sees the selection change, but its result is dropped and the
        // message stops here.
        UIElement_Type14::HandleMessage(message);
        return kUIHandledStop;
    }
    if (message.type == kPressed) {
        // Presses are matched by element pointer, and an unbound button is null and skipped. The
        // message then goes on to the base class, whose result is returned.
        if (m_applyButton != nullptr && message.target == m_applyButton) Apply();
        else if (m_addButton != nullptr && message.target == m_addButton) OpenAddDialog();
        else if (m_removeButton != nullptr && message.target == m_removeButton) RemoveSelected();
        else
            for (int i = 0; i < kBitCount; ++i)
                if (m_boxes[i] != nullptr && message.target == m_boxes[i]) ToggleFlag(m_boxes[i], kBits[i]);
    }
    return UIElement_Type14::HandleMessage(message);
}
