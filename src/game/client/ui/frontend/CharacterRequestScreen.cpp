/*
 * Brings one character into the world along one of two routes chosen in the constructor. A pending
 * list entry goes through CompletePendingEntry straight away; otherwise SendCharacterRequest
 * subscribes to the answer and sends, and RecvNotice_00000008 takes over when the answer comes.
 * Successful routes store the pending world instance before they ask for the next screen. The
 * steps share the request record inside the front-end data, which they look up afresh through
 * Request(). The destructor removes that record, so anything needed later must be copied out of it
 * first.
 */
#include "game/client/ui/frontend/CharacterRequestScreen.h"

#include <new>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/EventMessage.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "net/message/MessageDispatcher.h"

namespace {

// Borrowed, not owned. Screens keep a reference to the ports they were created with, so a replaced
// object must outlive the screens still using it.
CharacterRequestPorts* g_programPorts = nullptr;

} // namespace

// The request goes to the server as every client-sent event message does (the character
// screen's requests too); without a connection it is dropped.
bool CharacterRequestPorts::SendRequest(ClientRequestMessage* message)
{
    if (message == nullptr) return false;
    if (!HasClientConnection()) {
        // The reference was handed over with the call, so the path that drops the message has to
        // release it here.
        message->Release();
        return false;
    }
    return SUCCEEDED(SendEventMessage(message, MakeEventSendOptions(kDeliverySingle, kServerRecipient401)));
}

// The data keeps its bits but changes sign type for the script: 0xFFFFFFFF arrives as -1.
bool CharacterRequestPorts::CompleteEntry(InstanceID source, std::uint32_t data, PropertyCollection& out)
{
    return InvokeScript_0786_0013(source, static_cast<std::int32_t>(data), out);
}

CharacterRequestScreen::CharacterRequestScreen(CharacterRequestPorts& ports) : FrontEndScreen(kScreen), m_ports(ports)
{
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
    FrontEndData& data = GetFrontEndData();
    // A negative result means that no entry is pending; any other value is used as an index into
    // the character list below.
    const std::int32_t pending = data.FindPendingCharacterEntry();
    if (pending < 0) {
        SendCharacterRequest();
        return;
    }
    // A local copy of the list: the entry passed on by reference stays valid while completing it
    // changes the front-end data.
    const std::vector<FrontEndCharacter> list = data.GetCharacterList();
    if (!CompletePendingEntry(list[static_cast<std::size_t>(pending)])) RequestScreen(kCharacterScreen);
}

CharacterRequestScreen::~CharacterRequestScreen()
{
    ReleaseCreatedElement(m_root);
    if (PropertyCollection* properties = GetFrontEndData().GetProperties()) properties->Remove(kRequestProperty);
    // Subscribe's result is kept in m_listening, so only a subscription that really exists is
    // taken back.
    if (m_listening) ECM_Session::Unsubscribe(kId_00000008, this);
}

UIMainFramework* CharacterRequestScreen::Create()
{
    // Static, because the screen holds a reference to it for its whole life.
    static CharacterRequestPorts defaults;
    return new (std::nothrow) CharacterRequestScreen(g_programPorts != nullptr ? *g_programPorts : defaults);
}

void CharacterRequestScreen::SetProgramPorts(CharacterRequestPorts* ports)
{
    g_programPorts = ports;
}

bool CharacterRequestScreen::HasBuiltInPorts() { return g_programPorts == nullptr; }

// The result points into the front-end properties and is null when the collection, the record or
// its sub-collection is absent. Look it up again after changing those properties instead of
// keeping the pointer.
const PropertyCollection* CharacterRequestScreen::Request() const
{
    const PropertyCollection* properties = GetFrontEndData().GetProperties();
    const PropertyValue* request = properties != nullptr ? properties->Find(kRequestProperty) : nullptr;
    return request != nullptr ? request->GetSubCollection() : nullptr;
}

RefWString CharacterRequestScreen::StripNameMarks(const RefWString& name)
{
    std::u16string kept;
    // "+Ann+Lee" becomes "AnnLee": marks are dropped wherever they stand, and nothing is put in
    // their place.
    for (std::uint32_t i = 0; i < name.Length(); ++i)
        if (name.CStr()[i] != u'+') kept.push_back(name.CStr()[i]);
    return RefWString(kept.c_str());
}

bool CharacterRequestScreen::SendCharacterRequest()
{
    const PropertyCollection* request = Request();
    auto* message = new (std::nothrow) ClientRequestMessage();
    if (message == nullptr) return false;
    // Fields missing from the record are left unset in the message. With no record at all, the
    // message carries just the customised mark.
    if (request != nullptr) {
        std::uint32_t description = 0;
        if (request->GetUInt(kDescriptionProperty, description)) {
            PropertyValue value(ClientRequestMessage::kDescriptionProperty);
            if (value.SetUInt(description)) message->Set(value);
        }
        std::uint64_t source = 0;
        if (request->GetInstanceID(kSourceProperty, source)) {
            PropertyValue value(ClientRequestMessage::kSourceProperty);
            if (value.SetInstanceID(source)) message->Set(value);
        }
        bool option = false;
        if (request->GetBool(kOptionProperty, option)) message->SetOption(option);
        StringInfo name;
        RefWString rendered;
        PropertyValue nameValue;
        // When the record has no usable name, rendered stays empty and so does the stripped name.
        if (request->Get(kNameProperty, nameValue) && nameValue.GetStringInfo(name)) name.GetText(rendered, false);
        const RefWString stripped = StripNameMarks(rendered);
        // The name is sent wrapped in a table string, with the stripped name filled in as that
        // string's variable.
        StringInfo text(kNameToken);
        text.SetTable(kNameTable);
        text.SetStringVariable(kNameVariable, stripped);
        RefWString sent;
        // Without the name table the name itself is what the server is sent.
        message->text = text.Resolve(true, false) && text.GetText(sent, false) ? sent : stripped;
        bool alternate = false;
        // A missing flag counts the same as false, so the preset form is sent only when the record
        // explicitly asks for it.
        if (request->GetBool(kAlternateProperty, alternate) && alternate) {
            PropertyValue value;
            if (request->Get(kAlternateValueProperty, value)) message->Set(value);
            message->SetPreset(true);
        } else {
            message->SetCustomised(true);
        }
    } else {
        message->SetCustomised(true);
    }
    // Listening starts before the message goes out, so the answer cannot arrive unheard. The check
    // keeps a second call from subscribing twice.
    if (!m_listening) m_listening = ECM_Session::Subscribe(kId_00000008, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CharacterRequestScreen: character request sent\n");
    return m_ports.SendRequest(message);
}

bool CharacterRequestScreen::CompletePendingEntry(const FrontEndCharacter& entry)
{
    if (!entry.completionSource.has_value() || !entry.completionData.has_value()) return false;
    PropertyCollection filled;
    // A script that succeeds but fills in nothing counts as a failure, and the constructor then
    // returns to character selection.
    if (!m_ports.CompleteEntry(*entry.completionSource, *entry.completionData, filled) || filled.Count() == 0)
        return false;
    // The script's values must be merged before Request() is called, since they may supply or
    // change the record read next.
    if (PropertyCollection* properties = GetFrontEndData().GetProperties()) properties->CopyValuesFrom(filled, true);
    const PropertyCollection* request = Request();
    PropertyValue shown;
    StringInfo text;
    // Showing the message is optional: if the layout, the record or the text is missing, entry
    // into the world goes on without it.
    if (m_root != nullptr && request != nullptr && request->Get(kMessageProperty, shown) && shown.GetStringInfo(text))
        if (UIElement* found = m_root->FindDescendant(kMessageText))
            if (auto* element = static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber))) {
                element->SetTextContent(text);
                element->SetVisible(true);
            }
    EnterWithEntry(entry.id);
    return true;
}

void CharacterRequestScreen::EnterWithEntry(InstanceID entry)
{
    FrontEndData& data = GetFrontEndData();
    data.SetPendingWorldInstance(entry);
    const PropertyCollection* request = Request();
    std::uint32_t stored = 0;
    // The stored value is copied to a property of its own because the record disappears with this
    // screen, while the next screen may still read the copy.
    if (request != nullptr && request->GetUInt(kStoredValueProperty, stored))
        if (PropertyCollection* properties = data.GetProperties()) {
            PropertyValue value(kFrontEndValueProperty);
            if (value.SetUInt(stored)) properties->Set(value);
        }
    bool alternate = false;
    if (request != nullptr && !request->GetBool(kAlternateProperty, alternate)) alternate = false;
    // Without a record, or without the flag in it, the normal game screen is chosen.
    RequestScreen(alternate ? kAlternateScreen : kGameScreen);
}

void CharacterRequestScreen::RecvNotice_00000008(std::uint32_t flag, CharacterDesc* entry, std::uint32_t)
{
    // A nonzero flag means entering with the record's source character; the delivered entry is not
    // looked at, and neither is the alternate screen flag.
    if (flag != 0) {
        std::uint64_t source = kInvalidEntityInstanceID;
        const PropertyCollection* request = Request();
        // The invalid id is assigned again so that the outcome does not depend on what a failed
        // read left in source.
        if (request == nullptr || !request->GetInstanceID(kSourceProperty, source)) source = kInvalidEntityInstanceID;
        GetFrontEndData().SetPendingWorldInstance(source);
        RequestScreen(kGameScreen);
        return;
    }
    // With neither flag nor entry, nothing changes and the screen goes on waiting for a later
    // notice.
    if (entry == nullptr) return;
    FrontEndCharacter delivered;
    delivered.id = entry->id;
    delivered.name.assign(entry->name.CStr(), entry->name.Length());
    // The new character joins the list before its id becomes the pending world instance.
    GetFrontEndData().AddCharacter(delivered);
    EnterWithEntry(entry->id);
}
