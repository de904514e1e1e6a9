/*
 * Drives a panel of web and store actions whose clicks arrive in HandleMessage. The GET and POST
 * texts live in account properties: a prompt answer is encoded, joined to the current text, stored
 * and sent, and the property listeners redraw the shown text when a property changes. m_request
 * and m_kind describe the one open prompt; OpenPrompt sets them and OnPromptClosed clears them
 * before it uses the answer. UpdateChildren reads the scripts' permission into m_allowed, which a
 * later login notice applies to the buttons that wait for the player.
 */
#include "game/client/ui/developer/WebRequestPanel.h"

#include <string>

#include "core/util/TextEscapes.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/DeveloperText.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// The buttons the scripts' rule switches off; the last two also wait for the local player.
constexpr UIElementID kRuledButtons[] = {WebRequestPanel::kPurchaseButton, WebRequestPanel::kTokenButton,
                                         WebRequestPanel::kLinkButton,     WebRequestPanel::kAddGet,
                                         WebRequestPanel::kSendGet,        WebRequestPanel::kAddPost,
                                         WebRequestPanel::kSendPost};
constexpr UIElementID kPlayerButtons[] = {WebRequestPanel::kGrantButton, WebRequestPanel::kBalanceButton};

PropertyID RequestProperty(WebRequestPanel::Kind kind)
{
    // Kind::None would map to the POST property as well, so callers must rule it out.
    // AppendParameters tests for it, and the other callers are handed Get or Post.
    return kind == WebRequestPanel::Kind::Get ? WebRequestPanel::kGetRequest : WebRequestPanel::kPostRequest;
}

// The kind's account property, its empty default when the account has none; false when the
// property is unknown.
bool RequestValue(WebRequestPanel::Kind kind, PropertyValue& value, RefWString& text)
{
    if (!value.InitForProperty(RequestProperty(kind))) return false;
    GetDeveloperPanelServices().AccountValue(RequestProperty(kind), value);
    return value.GetText(text);
}

RefWString Encoded(std::u16string_view text)
{
    return UrlEscapeWide(RefWString(std::u16string(text).c_str()));
}

} // namespace

WebRequestPanel::WebRequestPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // A null source stands for the account rather than an entity. The three ids are the cases that
    // OnPropertyChanged handles.
    for (PropertyID id : {kStatus, kGetRequest, kPostRequest}) m_listeners.Add(nullptr, id);
    // This notice tells that a dialog has closed; without it no prompt answer would reach
    // OnPromptClosed and m_request would block further prompts.
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

// The registrations go with m_listeners: the account's listeners too, not only the entities'.
WebRequestPanel::~WebRequestPanel() = default;

UIElement* WebRequestPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

void WebRequestPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    m_allowed = services.WebRequestsAllowed();
    // The panel works with any of these children absent, as each use of the pointers tests for
    // null.
    if (UIElement* linked = FindChildElement(this, kLinked)) m_linked = linked;
    if (UIElement_Text* text = devtext::AsText(FindChildElement(this, kStatusText))) m_statusText = text;
    if (UIElement_Text* text = devtext::AsText(FindChildElement(this, kGetText))) m_getText = text;
    if (UIElement_Text* text = devtext::AsText(FindChildElement(this, kPostText))) m_postText = text;
    // The info button is in neither table, so the rule does not touch it.
    for (UIElementID id : kRuledButtons) SetChildElementDisabled(this, id, !m_allowed);
    if (services.LocalPlayer() != nullptr) {
        ApplyPlayerRule();
    } else {
        // With no player yet, these buttons start disabled whatever m_allowed says; the login
        // notice then applies the rule.
        for (UIElementID id : kPlayerButtons) SetChildElementDisabled(this, id, true);
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    RefreshStatusLine();
    RefreshRequestText(Kind::Get);
    RefreshRequestText(Kind::Post);
    if (m_linked != nullptr) m_linked->SetBoolProperty(kLinkedMarker, true);
}

void WebRequestPanel::ApplyPlayerRule()
{
    for (UIElementID id : kPlayerButtons) SetChildElementDisabled(this, id, !m_allowed);
}

void WebRequestPanel::RecvNotice_LoginFinished()
{
    ApplyPlayerRule();
}

void WebRequestPanel::RefreshStatusLine()
{
    UIElement_Text* line = devtext::AsText(FindChildElement(this, kStatusLine));
    if (line == nullptr) return;
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    const std::uint32_t value = services.WebStatusValue();
    // Zero means that no status is known. Any other value shows as the status text followed by its
    // name in parentheses.
    if (value == 0) {
        line->SetLiteralText(RefWString(u"Unknown"));
        return;
    }
    RefWString text, name;
    services.WebStatusText(text);
    services.WebStatusName(value, name);
    line->SetLiteralText(RefWString((devtext::Wide(text) + u" (" + devtext::Wide(name) + u")").c_str()));
}

void WebRequestPanel::RefreshRequestText(Kind kind)
{
    UIElement_Text* shown = kind == Kind::Get ? m_getText : m_postText;
    PropertyValue value;
    RefWString text;
    // If the property is unknown or has no text form, the area keeps what it showed before.
    if (shown != nullptr && RequestValue(kind, value, text)) shown->SetLiteralText(text);
}

// The new value serves only to tell which property changed; the refresh methods read the current
// state through the services themselves.
void WebRequestPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    switch (newValue.GetPropertyID()) {
    case kStatus: RefreshStatusLine(); break;
    case kGetRequest: RefreshRequestText(Kind::Get); break;
    case kPostRequest: RefreshRequestText(Kind::Post); break;
    default: break;
    }
}

void WebRequestPanel::ShowStatusText(const RefWString& text)
{
    if (m_statusText != nullptr) m_statusText->SetLiteralText(text);
}

void WebRequestPanel::SendRequest(Kind kind)
{
    PropertyValue value;
    RefWString text;
    // An empty request is not sent. The message names only the property; the text itself goes out
    // as a value in AppendParameters.
    if (RequestValue(kind, value, text) && !devtext::Wide(text).empty()) SendMsg_30000029(RequestProperty(kind));
}

void WebRequestPanel::OpenPrompt(Kind kind, const char16_t* prompt)
{
    // One prompt at a time: a click while another is open is ignored, so an answer belongs to
    // exactly one kind.
    if (m_request != 0) return;
    PropertyCollection dialog;
    dialog.SetEnum(dialogprop::kKind, kPromptKind);
    StringInfo promptText;
    promptText.SetLiteral(RefWString(prompt), false);
    dialog.SetStringInfo(dialogprop::kPromptText7, promptText);
    dialog.SetBool(dialogprop::kPromptFocus, true);
    m_request = ShowUIDialog(nullptr, dialog);
    // A request number of 0 means that no dialog was opened, and the next click may try again.
    m_kind = m_request != 0 ? kind : Kind::None;
}

void WebRequestPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    // A notice about some other dialog is dropped here, before its answer is fetched.
    if (m_request == 0 || request != m_request) return;
    PropertyCollection reply;
    GetClosedUIDialogAnswer(request, reply);
    OnPromptClosed(request, reply);
}

void WebRequestPanel::OnPromptClosed(std::uint32_t request, const PropertyCollection& reply)
{
    if (m_request == 0 || request != m_request) return;
    // The pending state is copied and cleared first, so a cancelled or empty answer also frees the
    // panel for the next prompt, and a second call with the same number is ignored.
    const Kind kind = m_kind;
    m_request = 0;
    m_kind = Kind::None;
    if (kind == Kind::None) return;
    PropertyValue value;
    StringInfo answer;
    RefWString text;
    // Each test needs the one before it: the answer must exist, be a StringInfo, unpack, and hold
    // some text.
    if (!reply.Get(dialogprop::kPromptAnswer, value) || value.GetType() != PropertyType::StringInfo ||
        !value.GetStringInfo(answer) || !answer.GetText(text, false) || devtext::Wide(text).empty())
        return;
    AppendParameters(kind, text);
}

// Each non-empty part between & signs is added with an & before it. Current "a=1" and entered
// "b=2&&c" build "&b=2&c" and give "a=1&b=2&c"; with an empty current text the leading & is
// dropped, which gives "b=2&c".
RefWString WebRequestPanel::JoinParameters(const RefWString& current, const RefWString& entered)
{
    const std::u16string typed = devtext::Wide(entered);
    std::u16string added;
    std::size_t start = 0;
    // The comparison includes the size itself, so a text ending in & gets a last pass with an
    // empty part, which is skipped. After the last part start is size + 1, which ends the loop.
    while (start <= typed.size()) {
        std::size_t end = typed.find(u'&', start);
        if (end == std::u16string::npos) end = typed.size();
        const std::u16string_view part = std::u16string_view(typed).substr(start, end - start);
        if (!part.empty()) {
            added += u'&';
            const std::size_t equals = part.find(u'=');
            // Only the first = divides name from value, so "a=b=c" has the value "b=c", whose own
            // = gets encoded. With no name before it, as in "=5", the whole part is encoded as one
            // piece.
            if (equals != std::u16string_view::npos && equals >= 1) {
                added += devtext::Wide(Encoded(part.substr(0, equals)));
                added += u'=';
                added += devtext::Wide(Encoded(part.substr(equals + 1)));
            } else {
                added += devtext::Wide(Encoded(part));
            }
        }
        start = end + 1;
    }
    std::u16string joined = devtext::Wide(current);
    if (!joined.empty() && !devtext::StartsWith(added, u"&")) joined += u'&';
    if (joined.empty() && devtext::StartsWith(added, u"&")) added.erase(0, 1);
    joined += added;
    return RefWString(joined.c_str());
}

void WebRequestPanel::AppendParameters(Kind kind, const RefWString& entered)
{
    PropertyValue value;
    RefWString current;
    if (kind == Kind::None || !RequestValue(kind, value, current)) return;
    // RequestValue has already tied value to the kind's property, so setting the text is enough.
    // The message goes out only if the text was accepted and stored.
    if (value.SetText(JoinParameters(current, entered)) && GetDeveloperPanelServices().StoreAccountValue(value))
        SendMsg_30000028(value);
}

int WebRequestPanel::HandleMessage(UIMessage& message)
{
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    if ((message.type == kLinkedChange || message.type == kLinkedChoice) && m_linked != nullptr &&
        message.target == m_linked) {
        SendMsg_3000001D(static_cast<std::uint32_t>(message.param2));
    } else if (message.type == kClick) {
        RefWString text;
        switch (message.targetId) {
        case kTokenButton: SendMsg_3000001C(); break;
        case kPurchaseButton: services.WebPurchase(); break;
        case kGrantButton: services.RunChatCommand(RefWString(kGrantCommand)); break;
        case kBalanceButton:
        case kInfoButton:
            // The two buttons differ only in the id of the text they ask for. A failed fetch
            // leaves the former status text in place.
            if (services.WebText(message.targetId == kBalanceButton ? 0x09E80039 : 0x09E80051, text)) ShowStatusText(text);
            break;
        case kLinkButton:
            if (services.WebText(0x09E80006, text)) {
                std::u16string shown;
                for (char16_t c : devtext::Wide(text)) {
                    // Each & starts a new paragraph to make a long link readable: "x&y" shows as
                    // x, an empty line, then &y.
                    if (c == u'&') shown += u"\n\n";
                    shown += c;
                }
                ShowStatusText(RefWString(shown.c_str()));
            }
            break;
        case kSendGet: SendRequest(Kind::Get); break;
        case kSendPost: SendRequest(Kind::Post); break;
        case kAddGet: OpenPrompt(Kind::Get, u"Please enter additional GET params"); break;
        case kAddPost: OpenPrompt(Kind::Post, u"Please enter additional POST params"); break;
        default: break;
        }
    }
    return UIElement_Type14::HandleMessage(message);
}
