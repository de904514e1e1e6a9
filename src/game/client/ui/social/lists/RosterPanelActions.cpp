// The roster tab's member actions: the buttons, the member menu with its organisation and group
// submenus, the six dialogs (one open at a time in each slot; a new one closes the slot's older
// one) and the script calls they end in. Nothing happens without a local player.
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/social/lists/RosterPanel.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace {

// Text table of the group submenu: its items, and its title while the group is split. Labels made
// without a table argument come from kRosterTextTable instead.
constexpr std::uint32_t kActGroupTable = 0x10000001;
constexpr std::uint32_t kActNoSelectionToken = 0xCA236F2;
// The kind decides how OnDialogAnswer reads the reply: a confirm dialog by the flag kActAnswerYes,
// a text dialog by the string in kActAnswerText.
constexpr std::uint32_t kActConfirmKind = 2, kActTextKind = 4;
// kActAnswerText travels both ways: OpenDialog puts the prefilled text in it, and the reply
// carries the typed text back under the same id.
constexpr PropertyID kActDialogKind = 0x517, kActDialogModal = 0x11C, kActQuestionText = 0x472, kActPromptText = 0x3C7,
                     kActPromptOkLabel = 0xBB, kActPromptCancelVisible = 0x6DE, kActPromptFocus = 0x3C6, kActAnswerText = 0xBA,
                     kActMaxLength = 0x1D, kActAnswerYes = 0x5A5;
// The note's length limit is the organisation settings object's; 48 when it says nothing.
constexpr std::uint32_t kActSettingsKey = 0x10000040, kActSettingsSelector = 10;
constexpr PropertyID kActNoteLimit = 0x10001919;
constexpr std::int32_t kActNoteLength = 48;

StringInfo ActionText(std::uint32_t token, std::uint32_t table = kRosterTextTable)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

// The command id set here is what OnMenuCommand later compares against, so an item needs a
// matching branch or table entry there to do anything.
ContextMenuItem MenuItem(std::uint32_t command, std::uint32_t token, std::uint32_t table = kRosterTextTable)
{
    ContextMenuItem item;
    item.kind = ContextMenuItem::kAction;
    item.commandId = command;
    item.label = ActionText(token, table);
    return item;
}

// A submenu without items is dropped, so callers can fill one conditionally and hand it over
// without checking. The title goes on both the parent's item and the submenu itself.
void AddMenuSub(ContextMenu& menu, ContextMenu&& sub, const StringInfo& title)
{
    if (sub.items.empty()) return;
    ContextMenuItem item;
    item.kind = ContextMenuItem::kSubMenu;
    item.label = title;
    sub.title = title;
    item.SetSubMenu(sub);
    menu.AddItem(item);
}

// Reads the name as the row displays it, not from the member list. A null row, a missing name
// child or a child that is no text element gives an empty name, which TellMember then refuses.
StringInfo MemberRowName(UIElement* row)
{
    StringInfo name;
    UIElement* child = row != nullptr ? row->FindDescendant(RosterPanel::kRowName) : nullptr;
    auto* text = child != nullptr ? static_cast<UIElement_Text*>(child->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (text != nullptr) name.SetLiteral(text->GetText(), false);
    return name;
}

// Answers false without sending when there is no player or no name. The notice gets the address of
// a local copy, so the caller's const name stays untouched.
bool TellMember(WorldEntity* player, const StringInfo& name)
{
    if (player == nullptr || name.IsEmpty()) return false;
    StringInfo text = name;
    return ECM_Game32::SendNoticeToSource_100001AA(AsNoticeEntity(player), &text);
}

} // namespace

// --- Buttons --------------------------------------------------------------------------------------

bool RosterPanel::OnActionButton(UIElementID button)
{
    using namespace social_scripts;
    // Zero means "not one of the three direct rank buttons"; no script id used here is zero, so
    // the value doubles as the test further down.
    std::uint32_t memberScript = 0;
    if (button == kPromoteButton) memberScript = kPromote;
    else if (button == kRaiseButton) memberScript = kRaise;
    else if (button == kLowerButton) memberScript = kLower;
    const bool known = memberScript != 0 || button == kSendMessageButton || button == kRemoveSelfButton ||
                       button == kInviteButton || button == kDismissButton || button == kLeaveButton ||
                       button == kSpecialButton || button == kNoteButton;
    // False is kept for buttons this method does not handle. From here on the answer is true even
    // when nothing is done, as without a player or without a needed selection.
    if (!known) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return true;
    const InstanceID member = GetSelectedMember();
    // These four buttons act on the selected member and stop with a text when there is none. The
    // others concern the player or typed text, so they work with an invalid member id.
    const bool needsMember = memberScript != 0 || button == kDismissButton;
    if (needsMember && member == kInvalidEntityInstanceID) {
        InvokeEntityTextCallback(player, ActionText(kActNoSelectionToken), 1);
        return true;
    }
    if (memberScript != 0) {
        SocialListScripts::Get().CallWithMember(memberScript, player, member);
    } else if (button == kSendMessageButton) {
        UIElement* box = Find(kMessageBox);
        auto* text = box != nullptr ? static_cast<UIElement_Text*>(box->IsA(UIElement_Text::kClassNumber)) : nullptr;
        if (text != nullptr) SocialListScripts::Get().CallWithText(kSendMessage, player, text->GetText());
    } else if (button == kRemoveSelfButton) {
        OpenDialog(Dialog::RemoveSelf, member);
    } else if (button == kInviteButton) {
        OpenDialog(Dialog::TextEntry, member);
    } else if (button == kDismissButton) {
        OpenDialog(Dialog::Dismiss, member);
    } else if (button == kLeaveButton) {
        OpenDialog(Dialog::Leave, member);
    } else if (button == kSpecialButton) {
        OpenDialog(Dialog::Special, member);
    } else {
        // Only kNoteButton can reach this branch, because the test of known buttons lets nothing
        // else through. A button added to that test without a branch of its own would open the
        // note dialog.
        OpenDialog(Dialog::Note, member);
    }
    return true;
}

// --- Dialogs --------------------------------------------------------------------------------------

void RosterPanel::OpenDialog(Dialog dialog, InstanceID member)
{
    // Fills one request for the chosen dialog and shows it in that dialog's slot. No script runs
    // here; the action follows in OnDialogAnswer once the reply arrives.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const bool a3 = IsAlignmentCode3(player);
    PropertyCollection request;
    request.SetBool(kActDialogModal, true);
    switch (dialog) {
    case Dialog::RemoveSelf:
        request.SetEnum(kActDialogKind, kActConfirmKind);
        request.SetStringInfo(kActQuestionText, ActionText(a3 ? 0xDCFDFA0 : 0x68DCFD4));
        break;
    case Dialog::Special:
        request.SetEnum(kActDialogKind, kActConfirmKind);
        request.SetStringInfo(kActQuestionText, ActionText(a3 ? 0x328DE80 : 0x9A328D0));
        break;
    case Dialog::Leave: {
        // Being the first mark outranks the alignment wording: such a player gets 0xA74DB4E
        // whatever a3 is, while another player gets 0xA744DB0 with a3 set and 0x49A7444 without
        // it.
        const bool first = player->instanceID == m_firstMark;
        request.SetEnum(kActDialogKind, kActConfirmKind);
        request.SetStringInfo(kActQuestionText, ActionText(first ? 0xA74DB4E : (a3 ? 0xA744DB0 : 0x49A7444)));
        break;
    }
    case Dialog::Dismiss: {
        StringInfo text = ActionText(0x4998E24);
        // Puts the name shown in the member's row into the question's variable. The member's id is
        // not part of the request.
        text.SetVariableStringInfo(0x5506DA2, MemberRowName(RowOf(member)));
        request.SetEnum(kActDialogKind, kActConfirmKind);
        request.SetStringInfo(kActQuestionText, text);
        break;
    }
    case Dialog::TextEntry: {
        request.SetEnum(kActDialogKind, kActTextKind);
        request.SetBool(kActPromptFocus, true);
        request.SetStringInfo(kActPromptText, ActionText(a3 ? 0x354D610 : 0xD3354D4));
        request.SetStringInfo(kActPromptOkLabel, ActionText(0x34C8C8E));
        request.SetBool(kActPromptCancelVisible, true);
        // The player's current target, when it is a player, is the one to invite.
        InstanceID target = kInvalidEntityInstanceID;
        GetEntityTargetId(target, player);
        // The prefill needs a target of the right id kind that can also be found as an entity. If
        // either test fails the dialog still opens, only without a suggested name.
        if (target != kInvalidEntityInstanceID && IsKind2InstanceID(target)) {
            if (WorldEntity* entity = GetEntityByInstanceID(target)) {
                RefWString name;
                StringInfo shown;
                shown.SetLiteral(GetEntityNameText(name, entity), false);
                request.SetStringInfo(kActAnswerText, shown);
            }
        }
        break;
    }
    case Dialog::Note: {
        request.SetEnum(kActDialogKind, kActTextKind);
        request.SetBool(kActPromptFocus, true);
        request.SetStringInfo(kActPromptText, ActionText(0x42DC8F5));
        request.SetStringInfo(kActPromptOkLabel, ActionText(0xDB173AE));
        // The note starts from the text in the player's own list entry, so it is edited rather
        // than retyped; a player not in the list starts from an empty one.
        const SocialGroupMember* self = m_list.Find(player->instanceID);
        StringInfo note;
        note.SetLiteral(self != nullptr ? self->text1 : RefWString(u""), false);
        request.SetStringInfo(kActAnswerText, note);
        const DBPropertiesRef settings(kActSettingsKey, kActSettingsSelector);
        request.SetInt(kActMaxLength, settings.InqIntOr(kActNoteLimit, kActNoteLength));
        request.SetBool(kActPromptCancelVisible, true);
        break;
    }
    }
    // The enum value is the slot index, and OnDialogAnswer casts the index back to a Dialog. The
    // enum's values therefore have to stay within the six slots, 0 to 5, and a change in their
    // number touches both places.
    m_dialogs[static_cast<int>(dialog)].Show(nullptr, request);
}

void RosterPanel::CloseDialogs()
{
    for (GameDialogSlot& slot : m_dialogs) slot.Close();
}

// Takes a closed dialog's notice only when one of the six slots holds its request number; a number
// no slot holds is ignored. Zero is turned away before the search, so it can never be matched to a
// slot. The full reply is then fetched by number and passed to OnDialogAnswer.
void RosterPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    if (request == 0) return;
    for (const GameDialogSlot& slot : m_dialogs)
        if (slot.GetRequest() == request) {
            OnDialogAnswer(request, TakeClosedDialogReply(request, answer));
            return;
        }
}

// Finds which dialog was answered by offering the request to the slots, then runs the script
// belonging to it. The loop offers it to all six without stopping early, and an index still at -1
// means that no slot took it.
void RosterPanel::OnDialogAnswer(std::uint32_t request, const PropertyCollection& answer)
{
    using namespace social_scripts;
    int index = -1;
    for (int i = 0; i < 6; ++i)
        if (m_dialogs[i].TakeAnswer(request)) index = i;
    if (index < 0) return;
    // The player is looked up again, since the one present when the dialog opened may be gone by
    // the time it is answered.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    SocialListScripts& scripts = SocialListScripts::Get();
    const auto dialog = static_cast<Dialog>(index);
    if (dialog == Dialog::TextEntry || dialog == Dialog::Note) {
        StringInfo text;
        // For the two text dialogs the text itself is the answer, and kActAnswerYes is not read. A
        // reply without the text, or with one that does not resolve, ends here with no script
        // call.
        if (!answer.GetStringInfo(kActAnswerText, text) || !text.Resolve(true, false)) return;
        const RefWString rendered = text.GetText();
        // An invitation needs a name, so an empty one is dropped. An empty note goes on to
        // kSetNote, which lets the player submit a blank note.
        if (dialog == Dialog::TextEntry && rendered.IsEmpty()) return;
        scripts.CallWithText(dialog == Dialog::TextEntry ? kInvite : kSetNote, player, rendered);
        return;
    }
    bool yes = false;
    // A missing flag counts as no, the same as a false one, so the script runs only on an explicit
    // yes.
    if (!answer.GetBool(kActAnswerYes, yes) || !yes) return;
    if (dialog == Dialog::RemoveSelf) {
        scripts.Call(kRemoveSelf, player);
    } else if (dialog == Dialog::Special) {
        scripts.Call(kSpecial, player);
    } else if (dialog == Dialog::Leave) {
        // The mark is compared at answer time, not remembered from the question, so the script
        // follows the mark as it stands when the player agrees.
        scripts.Call(player->instanceID == m_firstMark ? kLeaveAsFirst : kLeave, player);
    } else {
        const InstanceID member = GetSelectedMember();
        if (member != kInvalidEntityInstanceID) scripts.CallWithMember(kDismiss, player, member);
    }
}

// --- The member menu ------------------------------------------------------------------------------

void RosterPanel::OpenMemberMenu(UIElement* row)
{
    if (row == nullptr || GetLocalPlayerEntity() == nullptr) return;
    // The selection has to move to this row because the dismiss answer takes its member from
    // GetSelectedMember, not from m_menuTarget.
    SelectRow(row);
    const InstanceID member = MemberOfRow(row);
    // A menu command arrives as a bare number, so the member it is meant for is kept here until
    // OnMenuCommand takes it.
    m_menuTarget = member;
    ShowContextMenu(BuildMemberMenu(member, MemberRowName(row)));
}

// Builds the menu from the state at the moment of opening: the member list, the first mark and the
// group scripts' answers. Without a player it is empty. The item order here is the order shown.
ContextMenu RosterPanel::BuildMemberMenu(InstanceID member, const StringInfo& name) const
{
    using namespace social_scripts;
    ContextMenu menu;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return menu;
    menu.title = ActionText(0xFBF0DF5);
    menu.title.SetVariableStringInfo(NameHash("NAME"), name);
    const bool self = member == player->instanceID;
    const SocialGroupMember* entry = m_list.Find(member);
    // A member missing from the list counts as offline, which removes both the tell item and the
    // group invitation.
    const bool online = entry != nullptr && roster_fields::OfflineTime(*entry) == 0;
    if (!self && online) menu.AddItem(MenuItem(kMenuTell, 0xDFBEC4C));

    // The organisation's actions the player's own rank allows.
    const SocialGroupMember* own = m_list.Find(player->instanceID);
    // A player without a list entry of their own is allowed nothing, so all three permission
    // checks fail together.
    const auto may = [own](std::uint32_t mask) { return own != nullptr && own->HasPermissions(mask); };
    // The second test keeps an unset mark from matching a player whose id is itself invalid.
    const bool playerIsFirst = player->instanceID == m_firstMark && m_firstMark != kInvalidEntityInstanceID;
    ContextMenu organisation;
    if (self) {
        if (playerIsFirst) organisation.AddItem(MenuItem(kMenuRemoveSelf, 0x1B371B4));
        organisation.AddItem(MenuItem(kMenuLeave, playerIsFirst ? 0x82730AE : 0x4408CC4));
    } else {
        // Promotion depends on the first mark alone, while the other three items each need their
        // own permission. A player with neither leaves the submenu empty, and AddMenuSub then
        // leaves it out.
        if (playerIsFirst) organisation.AddItem(MenuItem(kMenuPromote, 0x36B2A62));
        if (may(kMayRaise)) organisation.AddItem(MenuItem(kMenuRaise, 0xD50D125));
        if (may(kMayLower)) organisation.AddItem(MenuItem(kMenuLower, 0xF01A9D5));
        if (may(kMayDismiss)) organisation.AddItem(MenuItem(kMenuDismiss, 0x7F64C4C));
    }
    const bool a3 = IsAlignmentCode3(player);
    AddMenuSub(menu, std::move(organisation), ActionText(a3 ? 0x3CDDA20 : 0x3CDD5));

    // The group's actions.
    SocialListScripts& scripts = SocialListScripts::Get();
    const bool grouped = scripts.Call(kInGroup, player);
    const bool split = scripts.Ask(kGroupSplit);
    ContextMenu group;
    if (self) {
        if (grouped) group.AddItem(MenuItem(kMenuGroupLeave, 0xA21737C, kActGroupTable));
    } else if (!grouped) {
        if (online) group.AddItem(MenuItem(kMenuGroupInvite, 0xCDD782C, kActGroupTable));
    } else {
        const bool leads = scripts.CallWithMember(kLeadsGroup, player, member);
        // The assistant question is asked only for a split group; otherwise the short circuit
        // gives false without running the script.
        const bool assists = split && scripts.AskAbout(kSplitAssistant, member);
        if (leads || assists) {
            if (scripts.CallWithMember(kGroupHasMember, player, member)) {
                if (!leads && !scripts.Ask(kGroupLocked))
                    group.AddItem(MenuItem(kMenuGroupMakeLeader, 0x5993B0C, kActGroupTable));
                if (leads) {
                    group.AddItem(MenuItem(kMenuGroupRemove, 0xE3B2F5C, kActGroupTable));
                    // In a split group this one place shows either of two items: a member who is
                    // already an assistant gets the unassist command, another member gets assist.
                    if (split)
                        group.AddItem(scripts.AskAbout(kSplitAssistant, member)
                                          ? MenuItem(kMenuGroupUnassist, 0xDABB9EC, kActGroupTable)
                                          : MenuItem(kMenuGroupAssist, 0x86689BC, kActGroupTable));
                }
            } else if (online) {
                group.AddItem(MenuItem(kMenuGroupInvite, 0xCDD782C, kActGroupTable));
            }
        }
    }
    // A split group takes its title from the group's text table whatever the alignment; otherwise
    // the roster table supplies one of two titles, chosen by a3.
    AddMenuSub(menu, std::move(group), split ? ActionText(0x5085BC, kActGroupTable) : ActionText(a3 ? 0xC5E8280 : 0x8AC5E85));
    return menu;
}

void RosterPanel::OnMenuCommand(std::uint32_t command)
{
    using namespace social_scripts;
    const InstanceID member = m_menuTarget;
    WorldEntity* player = GetLocalPlayerEntity();
    if (member == kInvalidEntityInstanceID || player == nullptr) return;
    // The target is used up before anything runs, with the local copy carrying on. A second
    // command without a newly opened menu then finds an invalid member and stops at the test
    // above.
    m_menuTarget = kInvalidEntityInstanceID;
    SocialListScripts& scripts = SocialListScripts::Get();
    struct MemberCall {
        std::uint32_t command, script;
    };
    // Commands that run a (player, member) script at once, without a question. kMenuRaise, for
    // example, finds kRaise and goes to CallWithMember. Each script listed needs a case in that
    // method, or the call answers false and does nothing.
    static constexpr MemberCall kMemberCalls[] = {
        {kMenuPromote, kPromote},         {kMenuGroupAssist, kGroupAssist},  {kMenuGroupMakeLeader, kGroupMakeLeader},
        {kMenuGroupRemove, kGroupRemove}, {kMenuGroupInvite, kGroupInvite},  {kMenuRaise, kRaise},
        {kMenuGroupUnassist, kGroupUnassist}, {kMenuLower, kLower},
    };
    for (const MemberCall& call : kMemberCalls)
        if (call.command == command) {
            scripts.CallWithMember(call.script, player, member);
            return;
        }
    // Removing oneself, leaving and dismissing ask first through a dialog, while leaving the group
    // runs directly. Tell looks the row up again by member, as no row pointer is kept, and an
    // empty name sends nothing.
    if (command == kMenuRemoveSelf) OpenDialog(Dialog::RemoveSelf, member);
    else if (command == kMenuLeave) OpenDialog(Dialog::Leave, member);
    else if (command == kMenuDismiss) OpenDialog(Dialog::Dismiss, member);
    else if (command == kMenuGroupLeave) scripts.Call(kGroupLeave, player);
    else if (command == kMenuTell) TellMember(player, MemberRowName(RowOf(member)));
}

// Tells the row's member directly, without the menu or m_menuTarget. A row whose member is not in
// the list or not online is ignored.
void RosterPanel::SendTell(UIElement* row) const
{
    if (row == nullptr) return;
    const SocialGroupMember* entry = m_list.Find(MemberOfRow(row));
    if (entry != nullptr && roster_fields::Online(*entry)) TellMember(GetLocalPlayerEntity(), MemberRowName(row));
}
