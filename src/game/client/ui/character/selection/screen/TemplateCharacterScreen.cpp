/*
 * Runs the template screen from its open request to the change to another screen. The constructor
 * builds the layout, subscribes to the login notice and asks the server to open the screen; the
 * login notice then builds the pages once and subscribes to the player's and the group's notices.
 * A pick reaches RequestTemplateCharacter through global notice 10000459 or through an activated
 * element that carries a template id. That method prepares the character, ends the session and
 * sets m_requestPending, which the next kind-6 update turns into the screen change.
 */
#include "game/client/ui/character/selection/screen/TemplateCharacterScreen.h"

#include <algorithm>
#include <new>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
// The template screen hosts the social window's grouping page, while the social panel manager
// opens this family's rename window: the two families reach each other, one include each way.
#include "game/client/ui/social/listing/SocialWindowController.h"

// The nothrow form gives null when memory runs out, so the caller has to be ready to get no
// screen.
UIMainFramework* TemplateCharacterScreen::Create()
{
    return new (std::nothrow) TemplateCharacterScreen(GetCharacterScreenPorts());
}

TemplateCharacterScreen::TemplateCharacterScreen(CharacterScreenPorts& ports) : FrontEndScreen(kScreen), m_ports(ports)
{
    m_root = m_ports.CreateLayout(*this, nullptr, kLayoutKey, kRoot);
    // FindTextPart has already checked the element's class, so casting a non-null result back to a
    // text element is valid.
    if (auto* text = static_cast<UIElement_Text*>(FindTextPart(kWaitText))) text->ResetContent();
    // The landed countdown keeps a length, not an end: the scripts' time is its length.
    if (CountdownTextElement* countdown = Countdown())
        countdown->SetDuration(static_cast<float>(m_ports.TemplateCountdown()));
    // The row stays hidden until OnWaitCount reports a count above one.
    SetChildElementVisible(m_root, kCountdownRow, false);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Kind-6 updates drive both the toggle rows and the delayed change to the request screen; the
    // destructor withdraws this request.
    AddUpdateRequest(kInputKind);
    SendOpenRequest();
}

UIElement* TemplateCharacterScreen::FindTextPart(UIElementID id) const
{
    UIElement* element = FindChildElement(m_root, id);
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

CountdownTextElement* TemplateCharacterScreen::Countdown() const
{
    return dynamic_cast<CountdownTextElement*>(FindChildElement(m_root, kCountdown));
}

// The text follows each count, but only a count above one shows the row and starts the countdown.
// With 1 the text alone changes; with 3 the row appears and the countdown starts from now, and a
// further 2 starts it again. A later 1 does not hide the row.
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

// The notice can only take the button away: a true flag changes nothing and does not bring a
// hidden button back.
void TemplateCharacterScreen::OnFlagNotice(bool flag)
{
    if (!flag) SetChildElementVisible(m_root, kInstanceButton, false);
}

void TemplateCharacterScreen::RecvNotice_10000459(std::int32_t templateId)
{
    RequestTemplateCharacter(static_cast<DID>(templateId));
}

TemplateCharacterScreen::~TemplateCharacterScreen()
{
    // (The notices of the player and the group's choice end with the listener.)
    RemoveUpdateRequest(kInputKind);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    // LeaveScreen may have ended this subscription already; m_listening tells whether it still
    // stands.
    if (m_listening) ECM_Session::Unsubscribe(ECM_Session::kId_00000008, this);
    // The pages go before the layouts: the group page works on m_groupElement, and every page has
    // this screen as its host.
    m_info.reset();
    m_items.reset();
    m_choice.reset();
    m_groupPage.reset();
    m_ports.ReleaseLayout(*this, m_groupElement);
    m_ports.ReleaseLayout(*this, m_root);
}

// Gives null for a page before BuildPages has run and for kPageCount. SetPageOpen then does
// nothing, IsPageOpen answers false and PageState says "absent".
GameUIPanel* TemplateCharacterScreen::GetPagePanel(Page page) const
{
    switch (page) {
    case kChoicePage: return m_choice.get();
    case kItemsPage: return m_items.get();
    case kInfoPage: return m_info.get();
    default: return nullptr;
    }
}

bool TemplateCharacterScreen::IsPageOpen(Page page) const
{
    const UIElement* element = GetPage(page);
    return element != nullptr && element->IsVisible();
}

const char* TemplateCharacterScreen::PageState(Page page) const
{
    if (GetPage(page) == nullptr) return "absent";
    return IsPageOpen(page) ? "open" : "closed";
}

void TemplateCharacterScreen::SetPageOpen(Page page, bool open)
{
    if (GameUIPanel* panel = GetPagePanel(page)) panel->SetState(open);
}

bool TemplateCharacterScreen::SendOpenRequest()
{
    // Subscribing before the message is sent means an answer cannot arrive unheard. The flag keeps
    // a repeated open request from subscribing twice.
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
    // The flag is set before any page is built, so a second login notice cannot replace pages that
    // are in use.
    if (m_pagesBuilt) return;
    m_pagesBuilt = true;
    // The group page first, then the screen's own pages in their order.
    m_groupElement = CreateElementFromMappedLayout(kGroupPageLayoutKey, kGroupPageRoot);
    if (m_groupElement != nullptr) m_groupPage = std::make_unique<GroupingPageController>(this, m_groupElement);
    m_choice = std::make_unique<TemplateChoicePage>(this, m_ports);
    m_items = std::make_unique<TemplateItemsPage>(this, m_ports);
    m_info = std::make_unique<TemplateInfoPage>(this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Template character screen: pages built (group page %s, choice page %s, items page %s, info "
                     "page %s, %zu and %zu templates)\n",
                     m_groupPage != nullptr ? "shown" : "absent", PageState(kChoicePage), PageState(kItemsPage),
                     PageState(kInfoPage), m_choice->GetList(kFirstKind).size(), m_choice->GetList(kSecondKind).size());
    // The local player's notices: its waiting group and its instance flag; the group's choice
    // arrives as a global notice.
    m_player = m_ports.LocalPlayerNoticeSource();
    // Without a local player the pages exist, but the instance button is left as it is and none of
    // the notices below is subscribed.
    if (m_player == nullptr) return;
    // With the flag set, the panel opens at once and notice 1000045C may later hide the button
    // through OnFlagNotice. Without it the button is hidden here, so that notice is not needed.
    if (m_ports.LocalPlayerFlag(kInstanceFlagProperty)) {
        m_ports.OpenInstancePanelForLocalPlayer(m_root);
        ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_1000045C, this);
    } else {
        SetChildElementVisible(m_root, kInstanceButton, false);
    }
    ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_10000457, this);
    // TemplateChoicePage::Choose raises this notice, so the player's own pick comes back here and
    // takes the same path as one the group announces.
    ECM_Game80::Subscribe(ECM_Game80::kId_10000459, this);
}

void TemplateCharacterScreen::SelectTemplate(std::uint32_t kind, std::int32_t row)
{
    if (m_choice != nullptr) m_choice->SelectTemplate(kind, row);
}

// True means the choice page had a pick and announced it; the character request itself follows
// from the notice.
bool TemplateCharacterScreen::Choose()
{
    return m_choice != nullptr && m_choice->Choose();
}

bool TemplateCharacterScreen::RequestTemplateCharacter(DID templateId)
{
    PropertyCollection filled;
    // A failed preparation or an empty property set stops here, before the front end's data, the
    // session or the subscriptions are touched.
    if (!m_ports.PrepareTemplateCharacter(templateId, filled) || filled.Count() == 0) return false;
    // The values are put in the front end's collection before the start call and before the screen
    // changes, so they are in place for both.
    if (PropertyCollection* frontEnd = GetFrontEndData().GetProperties()) frontEnd->CopyValuesFrom(filled, true);
    m_ports.StartTemplateCharacter(templateId);
    LeaveScreen();
    // The screen is not changed inside the notice or click that led here; OnUpdateRequest does it
    // on the next kind-6 update.
    m_requestPending = true;
    return true;
}

// Ends the session and the subscriptions to the wait count and the creation result; from then on
// RecvNotice_00000008 no longer reaches this screen. Clearing m_listening keeps the destructor
// from unsubscribing again, and lets SendOpenRequest subscribe anew.
void TemplateCharacterScreen::LeaveScreen()
{
    if (m_player != nullptr) ECM_Game80::UnsubscribeFromSource(m_player, ECM_Game80::kId_10000457, this);
    if (m_listening) ECM_Session::Unsubscribe(ECM_Session::kId_00000008, this);
    m_listening = false;
    m_ports.EndTemplateSession();
}

// The row keeps a bare pointer that ToggleRowByValue uses unchecked, so the element must live as
// long as updates can arrive. Zero is refused because it stands for no action there.
void TemplateCharacterScreen::AddToggleRow(UIElement* element, std::uint32_t value)
{
    if (element != nullptr && value != 0) m_toggleRows.push_back({element, value});
}

bool TemplateCharacterScreen::ToggleRowByValue(std::uint32_t kind, std::uint32_t value)
{
    if (kind != kInputKind || value == 0) return false;
    for (const ToggleRow& row : m_toggleRows)
        if (row.value == value) {
            row.element->SetVisible(!row.element->IsVisible());
            // The search stops at the first match, so of two rows added with the same value only
            // the earlier one flips.
            return true;
        }
    return false;
}

void TemplateCharacterScreen::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    ToggleRowByValue(kind, static_cast<std::uint32_t>(argument));
    // An update with argument 0 flips no row but still completes a pending request.
    if (kind != kInputKind || !m_requestPending) return;
    // Cleared before the request, so later updates do not ask for the screen again.
    m_requestPending = false;
    RequestScreen(kRequestScreen);
}

// Looks for the first row whose result matches and whose reason is equal or kAny. Result
// 0x8CDB0018 with reason 51 gives the vulgar-name token, while the same result with reason 52
// gives 0. Result 0x8CDB0017 gives the name-in-use token whatever the reason.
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
        // A success without a character leaves everything as it is: no entry is added and no
        // screen is requested.
        if (character == nullptr) return;
        FrontEndCharacter entry;
        entry.id = character->id;
        entry.name.assign(character->name.CStr(), character->name.Length());
        // The character joins the front end's data before the play request for its id goes out.
        GetFrontEndData().AddCharacter(entry);
        m_ports.SendPlayCharacter(character->id);
        return;
    }
    // Starts from an empty text so that a failure without a token does not carry the message of an
    // earlier one.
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
        // Filled by the last test below, which runs only when no button id matched. An activated
        // element holding a valid template id requests that character directly, without the choice
        // page's notice.
        DataID chosen;
        if (message.targetId == kLeaveButton) {
            // The session and its subscriptions end before the character screen is requested.
            LeaveScreen();
            RequestScreen(kCharacterScreen);
        } else if (message.targetId == kInstancePanelButton) {
            m_ports.OpenInstancePanelForLocalPlayer(m_root);
        } else if (message.targetId == kNoticeButton) {
            SetChildElementVisible(m_root, kNoticeButton, false);
            m_ports.DismissTemplateNotice();
        } else if (message.target != nullptr && message.target->GetDataIDProperty(kTemplateProperty, chosen) &&
                   chosen.did != InvalidDID) {
            RequestTemplateCharacter(chosen.did);
        }
    }
    // The pages take their own clicks and picks.
    return FrontEndScreen::HandleMessage(message);
}
