/*
 * Runs the screen from its open request to a chosen template. The constructor builds the root
 * layout and sends the request, the login notice makes BuildPages create the pages and fill the
 * lists, and a picked row, the choose button or the group's notice ends in
 * RequestTemplateCharacter. That stores the template's properties in the front end's data, ends
 * the session and sets a pending flag, which the next update turns into the screen change. List
 * box rows stand for entries of m_first and m_second by index. A creation result takes its own
 * path through OnCharGenResult.
 */
#include "game/client/ui/charselect/screen/TemplateCharacterScreen.h"

#include <algorithm>
#include <new>

#include "core/container/HashMap.h"
#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/ui/elements/text/CountdownTextElement.h"
#include "game/client/ui/frontend/FrontEndData.h"
#include "game/client/ui/shared/element/ElementHelpers.h"
#include "game/client/ui/shared/element/GameUIComparators.h"

namespace {

// A text that cannot be resolved or read gives an empty string, which SortByName places before all
// other names.
std::u16string TemplateName(const StringInfo& text)
{
    RefWString out;
    if (!text.Resolve(true, false) || !text.GetText(out, false)) return std::u16string();
    return std::u16string(out.CStr(), out.Length());
}

void SortByName(std::vector<CharacterScreenPorts::TemplateEntry>& list)
{
    // Names compare by UTF-16 code unit, so "Z" (0x5A) comes before "a" (0x61). The stable sort
    // keeps entries with equal names in the order the port gave them.
    std::stable_sort(list.begin(), list.end(),
                     [](const CharacterScreenPorts::TemplateEntry& a, const CharacterScreenPorts::TemplateEntry& b) {
                         return TemplateName(a.name) < TemplateName(b.name);
                     });
}

} // namespace

UIMainFramework* TemplateCharacterScreen::Create()
{
    return new (std::nothrow) TemplateCharacterScreen(GetCharacterScreenPorts());
}

TemplateCharacterScreen::TemplateCharacterScreen(CharacterScreenPorts& ports) : FrontEndScreen(kScreen), m_ports(ports)
{
    // The layout comes first because the lookups below search under m_root. The login notice is
    // subscribed before the open request goes out, so that an answer finds the screen listening.
    m_root = m_ports.CreateLayout(*this, nullptr, kLayoutKey, kRoot);
    if (auto* text = static_cast<UIElement_Text*>(FindTextPart(kWaitText))) text->ResetContent();
    // The landed countdown keeps a length, not an end: the scripts' time is its length.
    if (CountdownTextElement* countdown = Countdown())
        countdown->SetDuration(static_cast<float>(m_ports.TemplateCountdown()));
    SetChildElementVisible(m_root, kCountdownRow, false);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Keeps OnUpdateRequest called with this kind, which is where a pending request becomes the
    // change of screen.
    AddUpdateRequest(kInputKind);
    SendOpenRequest();
}

// Returns null for an element that is not a text element, which is what lets the constructor cast
// the result straight to UIElement_Text.
UIElement* TemplateCharacterScreen::FindTextPart(UIElementID id) const
{
    UIElement* element = FindChildElement(m_root, id);
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

CountdownTextElement* TemplateCharacterScreen::Countdown() const
{
    return dynamic_cast<CountdownTextElement*>(FindChildElement(m_root, kCountdown));
}

// A count of 1 changes just the wait text; a count of 2 also shows the countdown row and starts
// the countdown, using the duration set in the constructor.
void TemplateCharacterScreen::OnWaitCount(std::uint32_t count)
{
    StringInfo text;
    text.SetTokenAndTable(kWaitToken, kWaitTable);
    text.SetUIntVariable(kWaitVariable, count);
    SetChildText(m_root, kWaitText, text);
    if (count <= 1) return;
    SetChildElementVisible(m_root, kCountdownRow, true);
    m_countdownShown = true;
    if (CountdownTextElement* countdown = Countdown()) countdown->Start(CountdownTextElement::kNow);
}

// Works one way: false hides the button, while true leaves it as it is and does not bring back a
// hidden one.
void TemplateCharacterScreen::OnFlagNotice(bool flag)
{
    if (!flag) SetChildElementVisible(m_root, kInstanceButton, false);
}

void TemplateCharacterScreen::RecvNotice_10000459(std::int32_t templateId)
{
    // The group's choice takes the same path as the player's own pick, including leaving the
    // screen.
    RequestTemplateCharacter(static_cast<DID>(templateId));
}

TemplateCharacterScreen::~TemplateCharacterScreen()
{
    // (The notices of the player and the group's choice end with the listener.)
    RemoveUpdateRequest(kInputKind);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    // LeaveScreen may already have dropped this subscription, and m_listening tells whether it
    // did.
    if (m_listening) ECM_Session::Unsubscribe(ECM_Session::kId_00000008, this);
    // The pages are still null if the login notice never came, so ReleaseLayout has to accept a
    // null page.
    for (UIElement*& page : m_pages) m_ports.ReleaseLayout(*this, page);
    m_ports.ReleaseLayout(*this, m_root);
}

bool TemplateCharacterScreen::IsPageOpen(Page page) const
{
    // A page that has not been built yet counts as closed.
    return m_pages[page] != nullptr && m_pages[page]->IsVisible();
}

void TemplateCharacterScreen::SetPageOpen(Page page, bool open)
{
    SetElementVisible(m_pages[page], open);
}

void TemplateCharacterScreen::FillTemplateList(UIElementID id, const std::vector<CharacterScreenPorts::TemplateEntry>& entries)
{
    UIElement* found = FindChildElement(m_pages[kChoicePage], id);
    auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    if (list == nullptr) return;
    list->ClearItems();
    for (const CharacterScreenPorts::TemplateEntry& entry : entries) {
        UIElement* row = m_ports.CreateLayout(*this, list, kPages[kChoicePage].layoutKey, kTemplateRow);
        if (row == nullptr) continue;
        SetChildText(row, kTemplateRowName, entry.name);
        // The id travels with the row, so HandleMessage can request the template from an activated
        // row without knowing its list or index.
        row->SetDataIDProperty(kTemplateProperty, DataID(entry.id, 0));
        list->AppendItem(row);
    }
    list->SortItems([](const UIElement* a, const UIElement* b) {
        return LessByChildText_1000323A(const_cast<UIElement*>(a), const_cast<UIElement*>(b));
    });
}

void TemplateCharacterScreen::FillItems()
{
    UIElement* found = FindChildElement(m_pages[kItemsPage], kItemList);
    auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    // Without a local player the item list stays empty, and BuildPages does not fill it a second
    // time.
    if (list == nullptr || m_ports.LocalPlayerNoticeSource() == nullptr) return;
    for (DID item : m_ports.GetTemplateItems()) {
        UIElement* row = m_ports.CreateLayout(*this, list, kPages[kItemsPage].layoutKey, kItemRow);
        if (row == nullptr) continue;
        row->SetDataIDProperty(kItemProperty, DataID(item, 0));
        list->AppendItem(row);
    }
    list->SortItems([](const UIElement* a, const UIElement* b) {
        return LessByChildText_100032E2(const_cast<UIElement*>(a), const_cast<UIElement*>(b));
    });
}

void TemplateCharacterScreen::ShowChoice(UIElement* row, const StringInfo& name)
{
    SetChildText(row, kTemplateRowName, name);
}

bool TemplateCharacterScreen::SendOpenRequest()
{
    // Subscribed before the message is sent, so that a quick answer is not missed. The flag keeps
    // a repeated call from subscribing twice.
    if (!m_listening) ECM_Session::Subscribe(ECM_Session::kId_00000008, this);
    m_listening = true;
    auto* message = new (std::nothrow) ClientRequestMessage();
    if (message == nullptr) return false;
    message->SetCustomised(true);
    message->SetBool(kOpenProperty, true);
    const bool sent = m_ports.SendRequestMessage(message);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Template character screen: open request %s\n",
                     sent ? "sent" : "not sent");
    return sent;
}

void TemplateCharacterScreen::RecvNotice_LoginFinished()
{
    BuildPages();
}

void TemplateCharacterScreen::BuildPages()
{
    // Set at the first call, so a repeated login notice neither builds a second set of layouts nor
    // subscribes again.
    if (m_pagesBuilt) return;
    m_pagesBuilt = true;
    for (std::uint32_t page = 0; page < kPageCount; ++page) {
        m_pages[page] = m_ports.CreateLayout(*this, nullptr, kPages[page].layoutKey, kPages[page].root);
        SetPageOpen(static_cast<Page>(page), false);
    }
    m_first = m_ports.GetTemplates(kFirstKind);
    m_second = m_ports.GetTemplates(kSecondKind);
    // Sorted before the list boxes are filled. SelectTemplate uses a row's index directly as an
    // index into these vectors, so the vectors and the list boxes must keep the same order.
    SortByName(m_first);
    SortByName(m_second);
    FillTemplateList(kFirstList, m_first);
    FillTemplateList(kSecondList, m_second);
    FillItems();
    m_chooseEnabled = false;
    SetChildElementDisabled(ChoiceRoot(), kChooseButton, true);
    // The local player's notices: its waiting group and its instance flag; the group's choice
    // arrives as a global notice. The choice page opens for a player without the instance flag,
    // unless the game keeps it closed.
    m_player = m_ports.LocalPlayerNoticeSource();
    // With the option set the page stays closed. Otherwise a player without the instance flag gets
    // it open and a player with the flag gets it closed; with no player it stays hidden, as the
    // loop above left it.
    if (m_ports.GameOption(kChoiceClosedOption))
        SetPageOpen(kChoicePage, false);
    else if (m_player != nullptr)
        SetPageOpen(kChoicePage, !m_ports.LocalPlayerFlag(kInstanceFlagProperty));
    // The player is the source of the notices below, so without one the setup ends here and the
    // global choice notice is not subscribed either.
    if (m_player == nullptr) return;
    ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_10000456, this);
    ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_10000458, this);
    // With the flag, the instance button stays and notice 1000045C can hide it later. Without it
    // the button is hidden at once, so that notice is not needed.
    if (m_ports.LocalPlayerFlag(kInstanceFlagProperty)) {
        m_ports.OpenInstancePanelForLocalPlayer();
        ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_1000045C, this);
    } else {
        SetChildElementVisible(m_root, kInstanceButton, false);
    }
    ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_10000457, this);
    ECM_Game80::Subscribe(ECM_Game80::kId_10000459, this);
}

void TemplateCharacterScreen::SelectTemplate(std::uint32_t kind, std::int32_t row)
{
    const auto& list = GetList(kind);
    // An index outside the list changes nothing, so an earlier pick stands. The negative test must
    // come first, because -1 converted to size_t becomes a huge number.
    if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return;
    (kind == kFirstKind ? m_firstSelected : m_secondSelected) = row;
    (kind == kFirstKind ? m_secondSelected : m_firstSelected) = -1;
    // One of the two indexes is now -1. Picking row 2 of kind 3, for example, sets
    // m_secondSelected to 2 and m_firstSelected to -1, so Choose finds a single pick.
    m_chooseEnabled = true;
    // The other list's selection goes.
    if (UIElement* other = FindChildElement(m_pages[kChoicePage], kind == kFirstKind ? kSecondList : kFirstList))
        if (auto* otherList = static_cast<UIElement_ListBox*>(other->IsA(UIElement_ListBox::kClassNumber)))
            otherList->SetCurrentItem(nullptr, false);
    SetChildElementDisabled(ChoiceRoot(), kChooseButton, false);
    const DID chosen = list[static_cast<std::size_t>(row)].id;
    m_ports.ShowTemplateChoice(chosen);
    m_ownRow.choice = TemplateName(chosen);
    ShowChoice(FindChildElement(m_pages[kChoicePage], kOwnRow), m_ownRow.choice);
}

// Searches the first list before the second and gives an empty text for an unknown id or before
// BuildPages has run. Inside the class this name hides the file-level TemplateName that SortByName
// uses.
StringInfo TemplateCharacterScreen::TemplateName(DID templateId) const
{
    for (const auto* list : {&m_first, &m_second})
        for (const CharacterScreenPorts::TemplateEntry& entry : *list)
            if (entry.id == templateId) return entry.name;
    return StringInfo();
}

void TemplateCharacterScreen::OnMembers(const std::vector<std::pair<InstanceID, std::u16string>>& members,
                                        InstanceID localPlayer)
{
    UIElement* found = FindChildElement(m_pages[kChoicePage], kMemberList);
    auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    // Rows and m_members are emptied together, so OnMemberChoice does not write into a row of an
    // earlier listing.
    if (list != nullptr) list->ClearItems();
    m_members.clear();
    for (const auto& [id, text] : members) {
        if (id == localPlayer) {
            m_ownRow.id = id;
            m_ownRow.text = text;
            continue;
        }
        // A member listed twice keeps one row.
        const auto known = std::find_if(m_members.begin(), m_members.end(),
                                        [memberId = id](const TemplateMemberRow& row) { return row.id == memberId; });
        // The entry keeps its place and takes the later text: A "x", B "y", A "z" ends as A "z", B
        // "y".
        if (known != m_members.end()) {
            known->text = text;
            continue;
        }
        TemplateMemberRow row;
        row.id = id;
        row.text = text;
        m_members.push_back(std::move(row));
    }
    // If the listing lacks the local player, the own row shows the text kept from an earlier one.
    StringInfo ownText;
    ownText.SetLiteral(RefWString(m_ownRow.text.c_str()), false);
    SetChildText(FindChildElement(m_pages[kChoicePage], kOwnRow), kMemberRowText, ownText);
    // Rows are created in a second pass, once repeated members have been folded together. Without
    // a list box, or when a row cannot be created, the member stays in m_members with a null
    // element.
    for (TemplateMemberRow& row : m_members) {
        if (list == nullptr) break;
        row.element = m_ports.CreateLayout(*this, list, kPages[kChoicePage].layoutKey, kMemberRow);
        if (row.element == nullptr) continue;
        StringInfo text;
        text.SetLiteral(RefWString(row.text.c_str()), false);
        SetChildText(row.element, kMemberRowText, text);
        list->AppendItem(row.element);
    }
    SetPageOpen(kChoicePage, true);
}

// Flattens the notice's map into a vector for OnMembers, so member rows follow the map's iteration
// order. The raiser must pass exactly this map type, since the cast does no conversion or check.
void TemplateCharacterScreen::RecvNotice_10000456(Entity*, NoticeRecord* members)
{
    // The raiser hands the members over as a map of InstanceIDs to texts.
    const auto* map = reinterpret_cast<const HashTable<HashMapNode<std::uint64_t, StringInfo>>*>(members);
    if (map == nullptr) return;
    std::vector<std::pair<InstanceID, std::u16string>> listed;
    for (auto it = map->Begin(); it != map->End(); ++it) {
        RefWString text;
        it->value.GetText(text, false);
        listed.emplace_back(it->key, std::u16string(text.CStr(), text.Length()));
    }
    OnMembers(listed, m_ports.LocalPlayerId());
}

void TemplateCharacterScreen::OnMemberChoice(InstanceID member, DID templateId)
{
    // The local player has no entry in m_members, so a choice under its id matches nothing here;
    // SelectTemplate fills the own row instead.
    for (TemplateMemberRow& row : m_members)
        if (row.id == member) {
            row.choice = TemplateName(templateId);
            ShowChoice(row.element, row.choice);
        }
}

bool TemplateCharacterScreen::Choose()
{
    DID chosen = InvalidDID;
    if (m_firstSelected >= 0)
        chosen = m_first[static_cast<std::size_t>(m_firstSelected)].id;
    else if (m_secondSelected >= 0)
        chosen = m_second[static_cast<std::size_t>(m_secondSelected)].id;
    // With nothing picked, chosen is still InvalidDID and the request is not attempted.
    return chosen != InvalidDID && RequestTemplateCharacter(chosen);
}

bool TemplateCharacterScreen::RequestTemplateCharacter(DID templateId)
{
    PropertyCollection filled;
    // Tested before anything is changed: when preparation fails or yields no properties, the
    // screen stays open with its subscriptions and another template can be tried.
    if (!m_ports.PrepareTemplateCharacter(templateId, filled) || filled.Count() == 0) return false;
    if (PropertyCollection* frontEnd = GetFrontEndData().GetProperties()) frontEnd->CopyValuesFrom(filled, true);
    LeaveScreen();
    // The screen change is left to OnUpdateRequest, so a caller such as HandleMessage can finish
    // its work on this screen first.
    m_requestPending = true;
    return true;
}

// Stops the wait count and creation result notices and ends the template session. Clearing
// m_listening keeps the destructor from unsubscribing again and lets a new SendOpenRequest
// subscribe afresh.
void TemplateCharacterScreen::LeaveScreen()
{
    if (m_player != nullptr) ECM_Game80::UnsubscribeFromSource(m_player, ECM_Game80::kId_10000457, this);
    if (m_listening) ECM_Session::Unsubscribe(ECM_Session::kId_00000008, this);
    m_listening = false;
    m_ports.EndTemplateSession();
}

void TemplateCharacterScreen::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kInputKind || !m_requestPending) return;
    // Cleared before the request so that further updates do not ask for the screen again.
    m_requestPending = false;
    RequestScreen(kRequestScreen);
}

// The first row that fits both codes wins, and kAny in a row accepts every reason. Result
// 0x8CDB0018 with reason 25 gives the NameBanned token, 0x8CDB0017 gives NameInUse whatever the
// reason, and 0x8CDB0018 with the unlisted reason 7 gives 0.
std::uint32_t TemplateCharacterScreen::ResultToken(std::uint32_t result, std::uint32_t reason)
{
    struct Row {
        std::uint32_t result, reason;
        const char* name;
    };
    static constexpr std::uint32_t kAny = 0xFFFFFFFF;
    static constexpr Row kRows[] = {
        {0x8CDB0017, kAny, "ID_Character_Err_NameInUse"},
        {0x8CDB0018, 16, "ID_Character_Err_NameNEqualCharactersInARow"},
        {0x8CDB0018, 25, "ID_Character_Err_NameBanned"},
        {0x8CDB0018, 43, "ID_Character_Err_NameOutOfGenre"},
        {0x8CDB0018, 50, "ID_Character_Err_NameReservedSpecial"},
        {0x8CDB0018, 51, "ID_Character_Err_NameVulgar"},
        {0x8CDB0018, 59, "ID_Character_Err_NameGibberish"},
        {0x8CDB0018, 65, "ID_Character_Err_NameReserved"},
        {0x8CDB001B, kAny, "ID_Character_Err_NoMoreSlots"},
    };
    for (const Row& row : kRows)
        if (row.result == result && (row.reason == kAny || row.reason == reason)) return NameHash(row.name);
    return 0;
}

void TemplateCharacterScreen::RecvNotice_00000008(std::uint32_t result, CharacterDesc* character, std::uint32_t reason)
{
    OnCharGenResult(result, character, reason);
}

void TemplateCharacterScreen::OnCharGenResult(std::uint32_t result, const CharacterDesc* character,
                                              std::uint32_t reason)
{
    if (result == 0) {
        // A success without a character has no id to play, so the screen stays as it is.
        if (character == nullptr) return;
        FrontEndCharacter entry;
        entry.id = character->id;
        entry.name.assign(character->name.CStr(), character->name.Length());
        // The new character joins the front end's data before the play request for its id goes
        // out.
        GetFrontEndData().AddCharacter(entry);
        m_ports.SendPlayCharacter(character->id);
        return;
    }
    // Emptied first so that a result without a token does not carry the text of an earlier
    // failure; such a result goes back to the character screen without a message.
    m_errorText = StringInfo();
    if (const std::uint32_t token = ResultToken(result, reason); token != 0) {
        m_errorText.SetTokenAndTable(token, kTable);
        m_errorText.SetUIntVariable(NameHash("response"), result);
        m_errorText.SetStringVariable(NameHash("weenieError"), RefWString());
    }
    // The text goes with the request, so the character screen shows it in its message list.
    if (m_errorText.GetToken() != 0)
        RequestScreen(kCharacterScreen, m_errorText);
    else
        RequestScreen(kCharacterScreen);
}

int TemplateCharacterScreen::HandleMessage(UIMessage& message)
{
    if (message.type == kActivated) {
        DataID chosen;
        // The close elements are checked apart from the chain below, with one close id for each
        // page.
        for (std::uint32_t page = 0; page < kPageCount; ++page)
            if (message.targetId == kPages[page].close) SetPageOpen(static_cast<Page>(page), false);
        if (message.targetId == kLeaveButton) {
            LeaveScreen();
            RequestScreen(kCharacterScreen);
        } else if (message.targetId == kChooseButton) {
            Choose();
        } else if (message.targetId == kInstancePanelButton) {
            m_ports.OpenInstancePanelForLocalPlayer();
        } else if (message.targetId == kNoticeButton) {
            SetChildElementVisible(m_root, kNoticeButton, false);
            m_ports.DismissTemplateNotice();
        } else if (message.target != nullptr && message.target->GetDataIDProperty(kTemplateProperty, chosen) &&
                   chosen.did != InvalidDID) {
            // An activated row that carries a template id requests it at once, without the choose
            // button or a selection.
            RequestTemplateCharacter(chosen.did);
        }
    }
    if (message.type == kSelectionChanged && (message.targetId == kFirstList || message.targetId == kSecondList)) {
        UIElement* found = FindChildElement(m_pages[kChoicePage], message.targetId);
        auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
        if (list != nullptr)
            SelectTemplate(message.targetId == kFirstList ? kFirstKind : kSecondKind, list->GetCurrentIndex());
    }
    // The base class receives every message, including those already acted on above.
    return FrontEndScreen::HandleMessage(message);
}
