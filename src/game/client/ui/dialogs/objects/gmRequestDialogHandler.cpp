/*
 * Turns a request notice into a visible dialog and routes clicks and closing notices through one
 * reset. RecvNotice_1000029C fills the texts and then starts the range watch; HandleMessage,
 * RecvNotice_100001A0 and RecvNotice_1000004D lead to Dismiss, which hides the window, cancels the
 * watch and clears the stored request. m_requester and m_value carry the request from ShowRequest
 * to Accept, so they must stay set until the answer has been sent.
 */
#include "game/client/ui/dialogs/objects/gmRequestDialogHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kRequestActivate = 53;

// Gives null for a null window, a missing element or one that fails the IsA(16) check. The cast of
// m_body in ShowRequest relies on that check.
UIElement* FindText(UIElement* window, UIElementID id)
{
    UIElement* element = window != nullptr ? window->FindDescendant(id) : nullptr;
    return element != nullptr ? element->IsA(16) : nullptr;
}

} // namespace

gmRequestDialogHandler::gmRequestDialogHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    m_title = FindText(m_window, kTitle);
    m_body = FindText(m_window, kBody);
    // Must follow the window lookup, because SetState hides the window through m_window.
    SetState(false);
    ECM_Game50::Subscribe(ECM_Game50::kId_1000029C, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmRequestDialogHandler: %s\n",
                     m_window != nullptr ? "window made" : "no window");
}

gmRequestDialogHandler::~gmRequestDialogHandler()
{
    SetState(false);
    CancelTriggersFor(&m_watch);
    m_requester = kInvalidEntityInstanceID;
    m_value = kNoValue;
    DetachAll();
    if (m_window != nullptr) NotifyHost(m_window);
}

void gmRequestDialogHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Reads IsShown() after the base call instead of using the argument, so the window follows the
    // state the base really holds.
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void gmRequestDialogHandler::RecvNotice_1000029C(std::uint64_t requester, std::int32_t value)
{
    ShowRequest(requester, static_cast<std::uint32_t>(value));
    ScheduleUseRangeCheck(&m_watch, this, requester);
}

void gmRequestDialogHandler::ShowRequest(InstanceID requester, std::uint32_t value)
{
    if (m_title == nullptr || m_body == nullptr) return;
    m_requester = requester;
    m_value = value;
    WorldEntity* entity = GetLiveEntityByInstanceID(requester);
    if (entity == nullptr) return;
    PropertyValue held;
    StringInfo name;
    // The lookups that can end this call come before the first SetElementText, so a requester
    // without a readable name leaves both texts as they were.
    if (!EntityProperties::Inq(entity, kNameProperty, held) || !held.GetStringInfo(name)) return;
    StringInfo title;
    title.SetTokenAndTable(kTitleToken, kTitleTable);
    title.SetVariableStringInfo(kNameVariable, name);
    // The requester's name is shown as plain text, never as markup of its own.
    StringInfo literal;
    literal.SetLiteral(title.GetText(false), false);
    SetElementText(m_title, literal);
    SetElementText(m_body, ObjectDialogScripts::Get().RequestText(value));
    // The same body element serves each request, so a scroll position left from a longer text is
    // reset.
    static_cast<UIElement_Text*>(m_body)->SetScrollPosition(0, 0, true);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmRequestDialogHandler: shown for 0x%016llX\n",
                     static_cast<unsigned long long>(requester));
}

int gmRequestDialogHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kRequestActivate) {
        if (message.targetId == kClose || message.targetId == kDecline)
            Dismiss();
        else if (message.targetId == kAccept)
            Accept();
    }
    // Activations are passed on too, even after Dismiss has already run for them.
    return UIMessageHandler::HandleMessage(message);
}

void gmRequestDialogHandler::Accept()
{
    // The answer has to go out before Dismiss, which clears both arguments. Without a local player
    // nothing is sent, but the dialog still closes.
    if (GetLocalPlayerEntity() != nullptr) ObjectDialogScripts::Get().AnswerRequest(m_requester, m_value);
    Dismiss();
}

void gmRequestDialogHandler::Dismiss()
{
    SetState(false);
    CancelTriggersFor(&m_watch);
    m_requester = kInvalidEntityInstanceID;
    m_value = kNoValue;
}

void gmRequestDialogHandler::RecvNotice_100001A0(std::uint64_t id)
{
    // After Dismiss m_requester is itself the invalid id, so without the first test a notice
    // carrying that id would match a dialog that holds no request.
    if (id != kInvalidEntityInstanceID && id == m_requester) Dismiss();
}

void gmRequestDialogHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr || !IsShown()) return;
    // An element id of 0 closes the dialog whatever its window is; another window's id leaves it
    // open.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == m_window->GetElementID()) Dismiss();
}
