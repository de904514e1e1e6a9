/*
 * Renames an existing character, either one from the front end's list or the player's own
 * character in the world. Open and OpenForPlayer set the mode, Show prepares the one window, and
 * ListenForAnswers then subscribes to the notices of that mode. Confirm checks the typed name and
 * asks for agreement unless the rename is compulsory; Submit sends it through the ports. The
 * answers close the window or show an error and unlock it again. The m_busy flag spans the time
 * from the question to the answer, and one shared window is kept at the end for callers that need
 * no window of their own.
 */
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"

#include <algorithm>
#include <memory>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/ui/character/selection/CharacterSelectRules.h"
#include "game/client/ui/character/selection/screen/CharacterNamingRules.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

std::uint32_t CharacterRenamePorts::ShowDialog(UIMessageHandlerBase* host, const PropertyCollection& properties)
{
    return ShowUIDialog(host, properties);
}

void CharacterRenamePorts::CloseDialog(std::uint32_t request)
{
    // Request 0 stands for no dialog, so callers can pass their stored id without testing it
    // first.
    if (request != 0) CloseUIDialog(request);
}

bool CharacterRenamePorts::GetDialogAnswer(std::uint32_t request, PropertyCollection& out)
{
    return GetClosedUIDialogAnswer(request, out);
}

// The name filter belongs to the account's owner, which the program installs.
std::uint32_t CharacterRenamePorts::CheckName(const std::u16string&)
{
    // Confirm takes zero as accepted and shows an error for another code.
    return 0;
}

// The account rename request: the character, its new name and the word its record carries for
// renames. A character the front end does not list has no record, so nothing is sent for it.
bool CharacterRenamePorts::SendRename(InstanceID character, const std::u16string& name)
{
    // The list is a copy, and entry points into it, so it has to stay alive until the request has
    // been built.
    const std::vector<FrontEndCharacter> listed = ListedCharacters();
    const auto entry = std::find_if(listed.begin(), listed.end(),
                                    [character](const FrontEndCharacter& c) { return c.id == character; });
    if (entry == listed.end()) return false;
    StringInfo text;
    text.SetLiteral(RefWString(name.c_str()), false);
    // The 64-bit id travels as two words, low word first: 0x0000000100000002 is sent as 2 and then
    // 1. Success only means that the request went out; the outcome arrives later as a notice.
    return SUCCEEDED(SendMsg_3000001F(static_cast<std::uint32_t>(character), static_cast<std::uint32_t>(character >> 32),
                                      text, entry->renameWord));
}

// True means that the script ran, not that the name was accepted; that is decided in
// OnOwnRenameResult.
bool CharacterRenamePorts::RenameOwnCharacter(const std::u16string& name)
{
    StringInfo text;
    text.SetLiteral(RefWString(name.c_str()), false);
    return InvokeScript_0DD0_000C(text) != RunStatus::Failed;
}

namespace {

// The descendant of that id as that class, or null.
UIElement* ElementOfClass(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* found = root != nullptr ? root->FindDescendant(id) : nullptr;
    return found != nullptr ? found->IsA(classNumber) : nullptr;
}

} // namespace

std::vector<FrontEndCharacter> CharacterRenamePorts::ListedCharacters()
{
    return GetFrontEndData().GetCharacterList();
}

bool CharacterRenamePorts::RenamesOnly(InstanceID character)
{
    return InvokeScript_0C2D_0019(GetConnectText(), character);
}

bool CharacterRenamePorts::GetErrorText(std::uint32_t code, StringInfo& out)
{
    return InvokeScript_010C_000F(static_cast<std::int32_t>(code), out);
}

std::int32_t CharacterRenamePorts::NameLengthLimit()
{
    return static_cast<std::int32_t>(InvokeScript_0882_0001());
}

void CharacterRenamePorts::UpdateCharacter(const CharacterDesc& character)
{
    GetFrontEndData().UpdateCharacter(character);
}

// The ports are kept by reference and used up to the destructor, so they must outlive the window.
CharacterRenameWindow::CharacterRenameWindow(UIMessageHandlerBase* host, CharacterRenamePorts& ports)
    : UIMessageHandler(host), m_ports(ports)
{
}

// The dialog notice is dropped first, so closing the two dialogs below cannot call back into a
// window that is being destroyed. Dialogs that are not open have the id 0, which CloseDialog
// ignores.
CharacterRenameWindow::~CharacterRenameWindow()
{
    if (m_listening) ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    ListenForAnswers(false);
    m_ports.CloseDialog(m_confirmRequest);
    m_ports.CloseDialog(m_messageRequest);
    if (m_window != nullptr) NotifyHost(m_window);
}

// The mode is set before Show, which picks the window's content by it, and before
// ListenForAnswers, which picks the notices by it.
void CharacterRenameWindow::Open(InstanceID character, const std::u16string& currentName)
{
    m_ownCharacter = false;
    m_compulsory = false;
    Show(character, currentName);
    ListenForAnswers(true);
}

// Reacts only to the entity it subscribed to, and only while the window is open for the player's
// own character.
void CharacterRenameWindow::RecvNotice_1000045C(Entity* player, std::uint32_t code)
{
    if (player == m_playerSource && m_open && m_ownCharacter) OnOwnRenameResult(code);
}

// The two modes use different sources: the player entity for its own rename, and two session-wide
// notices for listed characters. Switching off releases both kinds, whatever the mode is now,
// since the mode may have changed since they were subscribed.
void CharacterRenameWindow::ListenForAnswers(bool on)
{
    if (!on && m_playerSource != nullptr) {
        ECM_Game80::UnsubscribeFromSource(m_playerSource, ECM_Game80::kId_1000045C, this);
        m_playerSource = nullptr;
    }
    // Expects the former source to be released already, because m_playerSource is overwritten
    // here; Show does that by switching off first. If the player entity is not found, no source is
    // kept and none is subscribed.
    if (on && m_ownCharacter) {
        // The player raises the answer to its own rename.
        WorldEntity* player = GetLiveEntityByInstanceID(m_character);
        m_playerSource = player != nullptr ? AsNoticeEntity(player) : nullptr;
        if (m_playerSource != nullptr) ECM_Game80::SubscribeToSource(m_playerSource, ECM_Game80::kId_1000045C, this);
        return;
    }
    // Keeps the two notices from being subscribed or unsubscribed twice when called again with the
    // same value.
    if (on == m_hearingAnswers) return;
    m_hearingAnswers = on;
    for (const std::uint32_t id : {ECM_Game85::kId_100003CD, ECM_Game85::kId_100003CE}) {
        if (on)
            ECM_Game85::Subscribe(id, this);
        else
            NoticeUnsubscribe(ECM_Game85::kTable, id, static_cast<ECM_Game85*>(this));
    }
}

// Cancelling clears m_open but keeps the subscription, so an answer arriving after the window was
// closed is dropped here.
void CharacterRenameWindow::RecvNotice_100003CD(std::uint32_t code)
{
    if (m_open && !m_ownCharacter) OnRenameFailed(code);
}

void CharacterRenameWindow::RecvNotice_100003CE(NoticeRecord* record)
{
    if (record != nullptr && m_open && !m_ownCharacter) OnRenamed(*reinterpret_cast<const CharacterDesc*>(record));
}

// A compulsory rename has no cancel button, skips the confirmation question and closes without a
// success message.
void CharacterRenameWindow::OpenForPlayer(InstanceID player, const std::u16string& currentName, bool compulsory)
{
    m_ownCharacter = true;
    m_compulsory = compulsory;
    Show(player, currentName);
    ListenForAnswers(true);
}

// Serves first and repeated openings alike: the window is fetched once and reused, while its
// texts, list, name box and state are set anew each time.
void CharacterRenameWindow::Show(InstanceID character, const std::u16string& currentName)
{
    m_character = character;
    m_currentName = currentName;
    // A new opening hears only the answers of its own mode.
    ListenForAnswers(false);
    if (m_window == nullptr) m_window = QueryHost(kLayoutKey, kWindow);
    if (m_ownCharacter) {
        if (auto* text = static_cast<UIElement_Text*>(ElementOfClass(m_window, kOwnCharacterText, UIElement_Text::kClassNumber))) {
            StringInfo own;
            own.SetTokenAndTable(kOwnCharacterToken, kOwnCharacterTable);
            text->SetTextContent(own);
        }
    } else {
        FillCharacterList();
    }
    // The box starts empty; the current name is kept only for the comparison in Confirm and for
    // the question's text.
    SetUpNameBox(u"");
    SetChildElementVisible(m_window, kCancelButton, !m_compulsory);
    // This subscription reports closed dialogs. It is made once and stays through later openings
    // until the destructor.
    if (!m_listening) ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    m_listening = true;
    // Needed because an earlier opening may have left the window busy, and both Confirm and Cancel
    // do nothing in that state.
    SetBusy(false);
    m_open = true;
    SetElementVisible(m_window, true);
}

void CharacterRenameWindow::FillCharacterList()
{
    auto* list = static_cast<UIElement_ListBox*>(ElementOfClass(m_window, kCharacterList, UIElement_ListBox::kClassNumber));
    if (list == nullptr) return;
    list->ClearItems();
    // When this is set, the list holds only the character the window was opened for, so the player
    // cannot pick another.
    const bool onlyStored = m_ports.RenamesOnly(m_character);
    for (const FrontEndCharacter& character : m_ports.ListedCharacters()) {
        if (character.deleted || (onlyStored && character.id != m_character)) continue;
        UIElement* row = QueryHost(kLayoutKey, kCharacterRow);
        if (row == nullptr) return;
        // The row carries the character's id, which HandleMessage reads back when the row is
        // selected.
        row->SetInstanceIDProperty(kRowCharacter, character.id);
        StringInfo name;
        name.SetLiteral(RefWString(character.name.c_str()), false);
        row->SetStringInfoProperty(kRowNameProperty, name);
        if (auto* text = static_cast<UIElement_Text*>(ElementOfClass(row, kRowName, UIElement_Text::kClassNumber)))
            text->SetLiteralText(RefWString(character.name.c_str()));
        list->AppendItem(row);
        if (character.id == m_character) list->SetCurrentItem(row, false);
    }
}

void CharacterRenameWindow::SetUpNameBox(const std::u16string& name)
{
    auto* box = static_cast<UIElement_Text*>(ElementOfClass(m_window, kNameBox, UIElement_Text::kClassNumber));
    if (box == nullptr) return;
    if (const std::int32_t limit = m_ports.NameLengthLimit(); limit > 0) box->SetIntProperty(kMaxLength, limit);
    box->SetLiteralText(RefWString(name.c_str()));
}

// A missing box reads as an empty name, which Confirm answers with its no-name message.
std::u16string CharacterRenameWindow::TypedText() const
{
    auto* box = static_cast<UIElement_Text*>(ElementOfClass(m_window, kNameBox, UIElement_Text::kClassNumber));
    const RefWString typed = box != nullptr ? box->GetText() : RefWString();
    return std::u16string(typed.CStr(), typed.Length());
}

// Enter confirms and Escape cancels. After other keys the text is formatted again, with the caret
// moved along, and the box is written only if the formatter changed something. All keys count as
// handled.
int CharacterRenameWindow::OnNameKey(const UIMessage& message)
{
    if (message.param1 == kEnterKey) {
        Confirm(TypedText());
    } else if (message.param1 == kEscapeKey) {
        Cancel();
    } else if (auto* box = static_cast<UIElement_Text*>(ElementOfClass(m_window, kNameBox, UIElement_Text::kClassNumber))) {
        std::u16string text = TypedText();
        std::size_t caret = box->GetCaret();
        std::int32_t limit = 0;
        box->GetIntProperty(kMaxLength, limit);
        if (charnaming::FormatTypedName(text, caret, limit > 0 ? static_cast<std::size_t>(limit) : 0)) {
            box->SetLiteralText(RefWString(text.c_str()));
            box->SetCaret(static_cast<std::uint32_t>(caret), 0);
        }
    }
    return 2;
}

// Disabling the buttons does not stop the Enter and Escape keys or the input actions, so Confirm
// and Cancel also test m_busy themselves.
void CharacterRenameWindow::SetBusy(bool busy)
{
    m_busy = busy;
    SetChildElementDisabled(m_window, kConfirmButton, busy);
    SetChildElementDisabled(m_window, kCancelButton, busy);
}

void CharacterRenameWindow::ShowMessage(const StringInfo& text)
{
    // Only one message id is stored, so the earlier dialog is closed before its id is overwritten.
    m_ports.CloseDialog(m_messageRequest);
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, 3);
    properties.SetStringInfo(kMessageText, text);
    properties.SetBool(kModal, false);
    properties.SetBool(kMovable, true);
    m_messageRequest = m_ports.ShowDialog(this, properties);
}

void CharacterRenameWindow::ShowError(std::uint32_t code)
{
    StringInfo text;
    // The general error text is used both for the unknown code and for codes that have no text of
    // their own.
    if (code == kUnknownCode || !m_ports.GetErrorText(code, text)) text.SetTokenAndTable(kErrorToken, kErrorTable);
    ShowMessage(text);
}

void CharacterRenameWindow::Confirm(const std::u16string& typed)
{
    if (!m_open || m_busy) return;
    // Kept because Submit may run much later, after the question is answered, and must send the
    // name that was asked about even if the box has changed.
    m_typedName = typed;
    if (typed.empty()) {
        StringInfo text;
        text.SetTokenAndTable(NameHash("ID_Character_Err_NoName"), 0x1000002D);
        ShowMessage(text);
        return;
    }
    // Case is ignored, so typing "KESTREL" for a character named "Kestrel" is refused with
    // kSameNameCode and no request is sent.
    if (charselect::NamesMatchIgnoringCase(typed, m_currentName)) {
        ShowError(kSameNameCode);
        return;
    }
    if (const std::uint32_t code = m_ports.CheckName(typed); code != 0) {
        ShowError(code);
        return;
    }
    if (m_compulsory) {
        Submit();
        return;
    }
    StringInfo question;
    question.SetTokenAndTable(kConfirmToken, kRenameTable);
    question.SetStringVariable(kOldNameVariable, RefWString(m_currentName.c_str()));
    question.SetStringVariable(kNewNameVariable, RefWString(typed.c_str()));
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, 2);
    properties.SetStringInfo(kQuestionText, question);
    properties.SetBool(kModal, false);
    properties.SetBool(kMovable, true);
    m_confirmRequest = m_ports.ShowDialog(this, properties);
    // Locks the window while the question is open, so a second Confirm cannot open another one;
    // OnDialogResult unlocks it.
    SetBusy(true);
}

void CharacterRenameWindow::Submit()
{
    const bool sent = m_ownCharacter ? m_ports.RenameOwnCharacter(m_typedName)
                                     : m_ports.SendRename(m_character, m_typedName);
    // Set before the failure branch below, because the failure handlers clear it. The other way
    // round, a request that was not sent would leave the window locked.
    SetBusy(true);
    // A request that never left gets no answer: it is refused here, so the window stays usable.
    if (!sent) m_ownCharacter ? OnOwnRenameResult(kUnknownCode) : OnRenameFailed(kUnknownCode);
}

// Hides the window without destroying it or its subscriptions. While busy it does nothing, so a
// rename under way cannot be abandoned halfway.
void CharacterRenameWindow::Cancel()
{
    if (m_compulsory || m_busy) return;
    m_open = false;
    SetElementVisible(m_window, false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Rename window: cancelled\n");
}

void CharacterRenameWindow::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    // The notice reports closed dialogs in general, so foreign ids are skipped. Zero is excluded
    // first because both stored ids are 0 when no dialog is open and would match it.
    if (request == 0 || (request != m_confirmRequest && request != m_messageRequest)) return;
    PropertyCollection result;
    // If no answer can be fetched the collection stays without one, and OnDialogResult takes that
    // as no agreement.
    m_ports.GetDialogAnswer(request, result);
    OnDialogResult(request, result);
}

void CharacterRenameWindow::OnDialogResult(std::uint32_t request, const PropertyCollection& result)
{
    if (request == m_confirmRequest && request != 0) {
        // The id and the busy state are reset before Submit, which sets the window busy again for
        // its own request. Without a yes, the window is simply usable again.
        m_confirmRequest = 0;
        SetBusy(false);
        bool yes = false;
        if (result.GetBool(kAnswer, yes) && yes) Submit();
    } else if (request == m_messageRequest && request != 0) {
        m_messageRequest = 0;
        SetBusy(false);
    }
}

// The front end's list is updated before the notice goes out, so those who react to it by reading
// the list find the new name.
void CharacterRenameWindow::OnRenamed(const CharacterDesc& character)
{
    m_ports.UpdateCharacter(character);
    ECM_Game85::SendNotice_100003CB();
    OnRenamed(std::u16string(character.name.CStr(), character.name.Length()));
}

void CharacterRenameWindow::OnRenamed(const std::u16string& newName)
{
    SetBusy(false);
    m_open = false;
    SetElementVisible(m_window, false);
    StringInfo text;
    text.SetTokenAndTable(kRenamedToken, kRenameTable);
    text.SetStringVariable(kNewNameVariable, RefWString(newName.c_str()));
    ShowMessage(text);
}

// The window stays open with the typed name in its box, so the player can correct it and try
// again.
void CharacterRenameWindow::OnRenameFailed(std::uint32_t code)
{
    SetBusy(false);
    ShowError(code);
}

// Zero means accepted. With another code the window stays open, also for a compulsory rename,
// which therefore lasts until a name is accepted.
void CharacterRenameWindow::OnOwnRenameResult(std::uint32_t code)
{
    SetBusy(false);
    if (code != 0) {
        ShowError(code);
        return;
    }
    m_open = false;
    SetElementVisible(m_window, false);
    if (m_compulsory) {
        m_compulsory = false;
        return;
    }
    StringInfo text;
    text.SetTokenAndTable(kRenamedToken, kRenameTable);
    // The code brings no name with it, so the text uses the one that was submitted.
    text.SetStringVariable(kNewNameVariable, RefWString(m_typedName.c_str()));
    ShowMessage(text);
}

int CharacterRenameWindow::HandleMessage(UIMessage& message)
{
    // The character picked in the list is the one renamed.
    if (message.type == kListSelectionChanged && message.targetId == kCharacterList && !m_ownCharacter)
        if (auto* list = static_cast<UIElement_ListBox*>(ElementOfClass(m_window, kCharacterList, UIElement_ListBox::kClassNumber)))
            if (UIElement* row = list->GetCurrentItem()) {
                // A row without an id leaves m_character unchanged.
                InstanceID picked = kInvalidEntityInstanceID;
                if (row->GetInstanceIDProperty(kRowCharacter, picked)) m_character = picked;
            }
    if (message.type == kActivated && message.targetId == kCancelButton) {
        Cancel();
        return 2;
    }
    if (message.type == kActivated && message.targetId == kConfirmButton) {
        Confirm(TypedText());
        return 2;
    }
    if (message.type == kKeyMessage && message.targetId == kNameBox) return OnNameKey(message);
    // Input actions lead to the same Confirm and Cancel as the buttons and the keys, so all three
    // ways pass the same checks. Messages not handled here go to the base class.
    if (message.type == kInputActionMessage && message.param1 == kConfirmAction) {
        Confirm(TypedText());
        return 2;
    }
    if (message.type == kInputActionMessage && message.param1 == kCancelAction) {
        Cancel();
        return 2;
    }
    return UIMessageHandler::HandleMessage(message);
}

namespace {

// Made by the first OpenSharedWindowForPlayer call and kept until DestroySharedWindowService.
std::unique_ptr<CharacterRenameWindow> g_sharedRenameWindow;

} // namespace

// The host and the ports of the first call stay in use as long as the shared window exists; those
// given by later calls are ignored. A different host or ports take effect only after
// DestroySharedWindowService.
void OpenSharedWindowForPlayer(UIMessageHandlerBase* host, CharacterRenamePorts& ports, InstanceID character,
                               const std::u16string& name)
{
    if (g_sharedRenameWindow == nullptr) g_sharedRenameWindow = std::make_unique<CharacterRenameWindow>(host, ports);
    g_sharedRenameWindow->Open(character, name);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Rename window: opened for 0x%016llX, %s\n",
                     static_cast<unsigned long long>(character),
                     g_sharedRenameWindow->GetWindow() != nullptr ? "window shown" : "no window");
}

// Has to run while the ports given at creation still exist, since the window's destructor closes
// its dialogs through them.
void DestroySharedWindowService()
{
    g_sharedRenameWindow.reset();
}

// Null before the first opening and after the service was destroyed; the caller does not own the
// window.
CharacterRenameWindow* GetSharedRenameWindow()
{
    return g_sharedRenameWindow.get();
}
