/*
 * Runs the client's side of chat: it owns the chat service, keeps the logon going, sends and
 * receives voice and presence data, and passes script chat calls on. Start creates and initialises
 * the service, links the event sinks and publishes the client; StartLogon then needs that service,
 * and Update has to run regularly to drive the service, the data connection, the logon steps and
 * the expiry of talkers. Received data goes either to the voice object or, as presence text, to
 * the small "[voice...]" exchange. The current channel number is shared by the transmitters and
 * the talking marks, and zero means no channel. Speaker numbers live in one locked, process-wide
 * table.
 */
#include "game/client/chat/ChatClient.h"
// The client's port calls for scripts are the script operations themselves, which work on the
// published client: one implementation, reached from both sides.
#include "game/client/chat/script/ChatScriptOperations.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/log/LogSystem.h"
#include "core/string/text/TextUtil.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/notice/VoiceNotices.h"
#include "game/client/chat/ChatCallbackAdapter.h"
#include "game/client/chat/ChatDataConnection.h"

namespace {

// Both control texts begin with "[voice", the six characters IsVoiceControlText looks for, so a
// new control text needs the same start to be recognised there.
constexpr char16_t kVoiceEnabledPrefix[] = u"[voiceenabled]";
constexpr char16_t kVoiceQuery[] = u"[voicequery]";
// The data types handled as voice. OnDataReceived drops a packet whose type is neither in this
// list nor the presence type.
constexpr std::uint32_t kVoiceDataTypes[] = {0x1010002, 0x1010005, 0x1010008, 0x1010010, 0x1010020};

// The speaker-name table: process-wide, numbers from 2, never reused.
std::atomic_flag g_speakerLock = ATOMIC_FLAG_INIT;
// Read and advanced only in SpeakerNumber, while the lock is held.
std::uint32_t g_nextSpeaker = ChatClient::kFirstSpeakerNumber;

// Scoped spin lock. It is not re-entrant: a thread that takes it twice spins for ever, so the
// guarded stretch should stay short and call nothing that needs a speaker number.
class SpeakerLock {
public:
    SpeakerLock()
    {
        // test_and_set returns the earlier value, so the loop ends on the try that found the flag
        // clear. The count starts at 1, so the thread gives up its time slice after the 10th, 20th
        // and 30th failed try and so on. Acquire pairs with the release in the destructor, which
        // makes the last holder's table changes visible here.
        for (int tries = 1; g_speakerLock.test_and_set(std::memory_order_acquire); ++tries)
            if (tries % 10 == 0) std::this_thread::yield();
    }
    ~SpeakerLock() { g_speakerLock.clear(std::memory_order_release); }
};

// The view borrows the text's characters, so it must not outlive the string it was made from.
std::u16string_view View(const RefWString& text)
{
    return text.IsEmpty() ? std::u16string_view() : std::u16string_view(text.CStr(), text.Length());
}

// "[voiceenabled]" followed by at least one decimal digit and nothing else; the value must
// fit 32 bits.
bool ParseVoiceState(std::u16string_view text, std::uint32_t& value)
{
    const std::u16string_view prefix(kVoiceEnabledPrefix);
    // The "<=" turns away the bare prefix: it is 14 characters long, so the shortest text accepted
    // has 15, such as "[voiceenabled]1".
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix) return false;
    std::uint64_t number = 0;
    for (char16_t c : text.substr(prefix.size())) {
        if (c < u'0' || c > u'9') return false;
        number = number * 10 + static_cast<std::uint32_t>(c - u'0');
        // Checked after each digit, so the number is at most 0xFFFFFFFF before the next
        // multiplication and the 64-bit value cannot overflow. "4294967295" passes and
        // "4294967296" fails.
        if (number > 0xFFFFFFFFull) return false;
    }
    // Written only on success; on failure the caller's variable keeps its value.
    value = static_cast<std::uint32_t>(number);
    return true;
}

// Received wide text: UTF-16 little-endian, up to its first NUL.
RefWString WideTextOf(const std::uint8_t* bytes, std::uint32_t length)
{
    std::u16string text;
    // Needing i + 1 below the length drops an odd last byte: 5 bytes give at most two characters.
    // Null bytes or a length of 0 or 1 give an empty text.
    for (std::uint32_t i = 0; bytes != nullptr && i + 1 < length; i += 2) {
        // Put together byte by byte, so neither the alignment of the buffer nor the machine's byte
        // order matters: 0x41 0x00 becomes "A".
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return RefWString(text.c_str());
}

} // namespace

ChatClient::ChatClient() : m_now([] { return Clock::Get()->GetTime(); }) {}

ChatClient::~ChatClient()
{
    // Has to come while m_service is still set, because unlinking also clears the two callbacks
    // the service holds.
    UnlinkEventSinks();
    // The message sink holds the service while it is open: shut it down before releasing it.
    if (m_service != nullptr) {
        m_service->Shutdown();
        m_service->Release();
    }
    m_service = nullptr;
    m_companion = nullptr;
    ClearChatClient(this);
}

bool ChatClient::Start()
{
    if (GetChatClient() == this || m_started) return true;
    // Chosen before the service, which takes it at creation. It stays null when there is no voice
    // object or that object wants no companion; OnDataReceived then hands voice bytes to m_voice
    // itself.
    ChatCompanion* companion = m_voice != nullptr && m_voice->WantsCompanion() ? m_voice->GetCompanion() : nullptr;
    if (m_service == nullptr) {
        if (FAILED(CreateChatService(&m_service, companion)) || m_service == nullptr) return false;
        // Runs between creation and Initialize, so the hook can adjust the service before it is
        // initialised.
        if (m_setup) m_setup(*m_service);
        const HRESULT result = m_service->Initialize(this, this, nullptr, nullptr);
        if (FAILED(result)) {
            LogPrintfChannel(kLogLevelError, ServiceEngineId("Chat"),
                             "Chat client could not initialise the chat service (0x%08X)\n",
                             static_cast<std::uint32_t>(result));
            // Dropping the half-made service leaves the client as it was, so a later Start creates
            // a new one.
            m_service->Release();
            m_service = nullptr;
            return false;
        }
    }
    m_companion = companion;
    // Placed after the service exists, since linking also hands the sinks to it, and before the
    // client is published.
    LinkEventSinks();
    m_started = true;
    SetChatClient(this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat client started: chat service %s\n",
                     ChatService::GetConnectionIdentifier());
    return true;
}

// Returns 22 without a status object and 3 without a service. A result of 0 means that the logon
// was scheduled, not that it succeeded; Update carries it on through Step.
std::int32_t ChatClient::StartLogon(const RefWString& accountName, RefString ticket, ChatLogonStatus* status,
                                    const char* address, std::uint32_t port)
{
    // Kept as a plain pointer that ConnectionLost uses later, so the object must live until
    // another call replaces it. It is stored before the checks, so a call that fails also replaces
    // the earlier one.
    m_status = status;
    if (status == nullptr) return 22;
    // An empty address counts as none; both end in an empty m_host.
    if (address != nullptr && *address == '\0') address = nullptr;
    if (m_service == nullptr) return 3;
    const HRESULT credentials = m_service->SetCredentials(accountName, ticket);
    // Empties this parameter as soon as the service has been given the ticket, so it is not held
    // through the rest of the logon.
    ticket = RefString();
    if (credentials < 0) return ChatResultToStatus(static_cast<std::uint32_t>(credentials));

    std::string text = address != nullptr ? address : "";
    std::string host = text;
    std::uint32_t chosenPort = port;
    // The address is split only when no port was passed; otherwise it is used whole as the host.
    if (port == 0) {
        const std::size_t colon = text.find(':');
        if (colon != std::string::npos) {
            host = text.substr(0, colon);
            const std::string rest = text.substr(colon + 1);
            // Base 0 lets the prefix choose the number system: "chat:0x10" gives port 16 and
            // "chat:010" gives 8. Text without a number gives 0, for which the log line shows the
            // settings' port.
            chosenPort = static_cast<std::uint32_t>(std::strtoul(rest.c_str(), nullptr, 0));
        }
    }
    m_port = chosenPort;
    m_host = RefString(host.c_str());
    // The settings' server stands in for an address the caller did not give.
    const ServiceConnectionParameters& settings = m_service->GetParameters();
    const RefString& shownHost = m_host.IsEmpty() ? settings.serverHost : m_host;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat logon scheduled for %s:%u\n",
                     shownHost.IsEmpty() ? "" : shownHost.CStr(), m_port != 0 ? m_port : settings.serverPort);
    // Set before Step, so that the first step already has its service.
    SetTarget(m_service);
    Step();
    return ChatResultToStatus(0);
}

// Takes the ticket first, while SetCredentials takes the account name first. Without a service the
// new pair is dropped.
void ChatClient::UpdateCredentials(RefString ticket, RefWString accountName)
{
    if (m_service != nullptr) m_service->SetCredentials(accountName, ticket);
}

// The service object is kept, and its reference is released only in the destructor. With the
// companion cleared, the companion transmitter's channel and name sends return kNoCompanion.
void ChatClient::StopChat()
{
    if (m_service == nullptr) return;
    m_companion = nullptr;
    m_service->Shutdown();
    if (m_started) LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat client stopped\n");
    m_started = false;
}

void ChatClient::Update()
{
    if (m_service == nullptr) return;
    m_service->Tick();
    if (m_data != nullptr) m_data->Pump();
    Step();
    const double now = Now();
    // Looking at the front is enough: MarkTalking appends each entry with the current time plus a
    // fixed span, so the queue stays in expiry order as long as the clock does not run backwards.
    while (!m_talkQueue.empty() && m_talkQueue.front().expiry <= now) {
        // Taken out of the entry first, because the name is still needed for the index and the
        // notice after pop_front destroys the entry.
        const std::u16string name = std::move(m_talkQueue.front().name);
        m_talkIndex.erase(name);
        m_talkQueue.pop_front();
        // The entry keeps no channel number, so the end of talking is reported with 0. Queue and
        // index are already up to date when the notice fires.
        FireTalkingNotice(0, RefWString(name.c_str()), false);
    }
}

void ChatClient::LinkEventSinks()
{
    ChatExternalResponseSink* responses = GetEventResponseSink();
    ChatExternalNotificationSink* notifications = GetEventNotificationSink();
    // Links once, and only when both sinks exist; a second call while linked changes nothing.
    if (m_callbacks != nullptr || responses == nullptr || notifications == nullptr) return;
    // The adapter starts with one reference, owned by m_callbacks; the forwarder takes another of
    // its own.
    m_callbacks = new ChatCallbackAdapter(responses, notifications);
    m_forwarder = new ChatCallbackForwarder(m_callbacks);
    m_data = new ChatDataConnection(nullptr, nullptr);
    if (m_service != nullptr) {
        // The service is given the sinks themselves; the forwarder and the adapter are reached
        // through the two getters below.
        m_service->SetCallbackA(responses);
        m_service->SetCallbackB(notifications);
    }
}

void ChatClient::UnlinkEventSinks()
{
    if (m_service != nullptr) {
        // Cleared first, so the service no longer points at the sinks while the objects around
        // them are released.
        m_service->SetCallbackA(nullptr);
        m_service->SetCallbackB(nullptr);
    }
    if (m_data != nullptr) m_data->Release();
    m_data = nullptr;
    // The forwarder holds its own reference to the adapter, so the adapter lasts as long as anyone
    // still holds the forwarder. Nulling m_callbacks afterwards is what allows LinkEventSinks to
    // link again.
    if (m_forwarder != nullptr) m_forwarder->Release();
    if (m_callbacks != nullptr) m_callbacks->Release();
    m_forwarder = nullptr;
    m_callbacks = nullptr;
}

ChatResponseHandler* ChatClient::GetResponseHandler()
{
    // Null until the sinks are linked, and returned without an added reference. Being the
    // forwarder and not the adapter, it answers the properties-set response with S_OK and passes
    // it no further.
    return m_forwarder;
}

ChatNotificationHandler* ChatClient::GetNotificationHandler()
{
    return m_callbacks;
}

void ChatClient::ConnectionLost()
{
    if (m_service != nullptr && m_status != nullptr) m_status->OnChatConnectionLost();
    // Runs before the base class handles the loss, so whatever the check changes is in place by
    // then.
    if (m_ticketCheck) m_ticketCheck();
    ChatLogonRetry::ConnectionLost();
}

// --- Voice channels and presence -------------------------------------------------------------

void ChatClient::SendPresenceText(std::uint32_t number, const RefWString& text)
{
    // Only the published client sends presence text; any other instance returns silently.
    if (GetChatClient() != this || m_service == nullptr) return;
    const ChatAddress address = ChatAddress::Numeric(number);
    // Wide characters with their terminating NUL.
    const std::uint32_t bytes = 2 * (text.Length() + 1);
    // "[voicequery]" has 12 characters and so goes out as 26 bytes. The receiving side,
    // WideTextOf, stops at the NUL.
    m_service->SendData(&address, kPresenceDataType, bytes, reinterpret_cast<const std::uint8_t*>(text.CStr()));
}

void ChatClient::SendVoiceState(std::uint32_t number)
{
    SendPresenceText(number, RefWString::FromFormat(u"[voiceenabled]%d", IsVoiceEnabled() ? 1 : 0));
}

void ChatClient::SendVoiceQuery(std::uint32_t number)
{
    SendPresenceText(number, RefWString(kVoiceQuery));
}

// Announces and asks even when the channel is already in the set, unlike SetCurrentVoiceChannel.
// Zero is refused because it stands for no channel.
void ChatClient::AddVoiceChannel(std::uint32_t number)
{
    if (number == 0) return;
    m_channels.insert(number);
    SendVoiceState(number);
    SendVoiceQuery(number);
}

void ChatClient::RemoveVoiceChannel(std::uint32_t number)
{
    if (number == 0) return;
    m_channels.erase(number);
    // Without this the transmitters would go on sending to a channel that has been left; with 0
    // they return kNoChannel.
    if (m_currentChannel == number) m_currentChannel = 0;
}

void ChatClient::SetCurrentVoiceChannel(std::uint32_t number)
{
    m_currentChannel = number;
    // insert reports true only for a number that was not there yet, so switching between two known
    // channels sends nothing. Choosing 0 clears the current channel and leaves the set alone.
    if (number != 0 && m_channels.insert(number).second) {
        SendVoiceState(number);
        SendVoiceQuery(number);
    }
}

// The result tells only whether there was a channel to send to; the outcome of the single sends is
// not reported.
std::int32_t ChatClient::BroadcastVoiceState()
{
    if (m_channels.empty()) return kNoChannel;
    for (std::uint32_t number : m_channels)
        SendVoiceState(number);
    return 0;
}

bool ChatClient::IsVoiceControlText(const RefWString& text)
{
    // substr shortens itself to the text, so a text under six characters just compares unequal.
    // The comparison is case-sensitive.
    return View(text).substr(0, 6) == u"[voice";
}

// --- Transmit ------------------------------------------------------------------------------

std::int32_t ChatClient::TransmitToChannel(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t channel,
                                           std::uint32_t dataType)
{
    if (m_service == nullptr) return 3;
    const ChatAddress address = ChatAddress::Numeric(channel);
    return ChatResultToStatus(static_cast<std::uint32_t>(m_service->SendData(&address, dataType, length, bytes)));
}

std::int32_t ChatClient::TransmitToName(const std::uint8_t* bytes, std::uint32_t length, const RefWString& name,
                                        std::uint32_t dataType)
{
    if (m_service == nullptr) return 3;
    const ChatAddress address = ChatAddress::Named(name);
    return ChatResultToStatus(static_cast<std::uint32_t>(m_service->SendData(&address, dataType, length, bytes)));
}

std::int32_t ChatClient::DataTransmitter::Send(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t dataType)
{
    // The channel is read at each send, so a change of channel applies from the next packet on.
    if (m_owner.m_currentChannel == 0) return kNoChannel;
    return m_owner.TransmitToChannel(bytes, length, m_owner.m_currentChannel, dataType);
}

std::int32_t ChatClient::CompanionTransmitter::Send(const std::uint8_t* bytes, std::uint32_t length,
                                                    std::uint32_t dataType)
{
    // Checked before the companion, so with neither present the result is kNoChannel, not
    // kNoCompanion.
    if (m_owner.m_currentChannel == 0) return kNoChannel;
    return TransmitToChannel(bytes, length, m_owner.m_currentChannel, dataType);
}

std::int32_t ChatClient::CompanionTransmitter::TransmitToChannel(const std::uint8_t* bytes, std::uint32_t length,
                                                                 std::uint32_t channel, std::uint32_t dataType)
{
    if (m_owner.m_companion == nullptr) return kNoCompanion;
    return ChatResultToStatus(static_cast<std::uint32_t>(
        m_owner.m_companion->SendData(ChatAddress::Numeric(channel), dataType, bytes, length)));
}

std::int32_t ChatClient::CompanionTransmitter::TransmitToName(const std::uint8_t* bytes, std::uint32_t length,
                                                              const RefWString& name, std::uint32_t dataType)
{
    if (m_owner.m_companion == nullptr) return kNoCompanion;
    return ChatResultToStatus(
        static_cast<std::uint32_t>(m_owner.m_companion->SendData(ChatAddress::Named(name), dataType, bytes, length)));
}

// --- Received data -------------------------------------------------------------------------

bool ChatClient::IsVoiceDataType(std::uint32_t dataType)
{
    for (std::uint32_t type : kVoiceDataTypes)
        if (type == dataType) return true;
    return false;
}

// Chooses the handler by the kind of the target, while the name passed on is the sender's in each
// case. A kind without a handler is returned as the result.
std::int32_t ChatClient::Deliver(const ChatAddress& sender, const ChatAddress& target, std::uint32_t dataType,
                                 std::uint32_t length, const std::uint8_t* bytes)
{
    switch (target.kind) {
    case ChatAddress::kNumeric:
        OnDataFromNumber(static_cast<std::uint32_t>(target.id), sender.text, dataType, length, bytes);
        return 0;
    case ChatAddress::kName: OnDataFromName(sender.text, dataType, length, bytes); return 0;
    case ChatAddress::kNone: OnDataFromUnset(sender.text, dataType, length, bytes); return 0;
    default: return static_cast<std::int32_t>(target.kind);
    }
}

// The common end of the received voice paths. Other data types, or a client without a voice
// object, end here silently. The voice object knows speakers by number, so the name is exchanged
// for its table number.
void ChatClient::OnVoiceBytes(const RefWString& name, std::uint32_t dataType, std::uint32_t length,
                              const std::uint8_t* bytes)
{
    if (m_voice == nullptr || !IsVoiceDataType(dataType)) return;
    m_voice->Receive(bytes, length, SpeakerNumber(name), dataType);
}

void ChatClient::OnDataFromNumber(std::uint32_t, const RefWString& name, std::uint32_t dataType, std::uint32_t length,
                                  const std::uint8_t* bytes)
{
    OnVoiceBytes(name, dataType, length, bytes);
}

void ChatClient::OnDataFromName(const RefWString& name, std::uint32_t dataType, std::uint32_t length,
                                const std::uint8_t* bytes)
{
    OnVoiceBytes(name, dataType, length, bytes);
}

void ChatClient::OnDataFromUnset(const RefWString& name, std::uint32_t dataType, std::uint32_t length,
                                 const std::uint8_t* bytes)
{
    OnVoiceBytes(name, dataType, length, bytes);
}

// Presence data is read as control text and voice data marks its sender as talking. The mark is
// set even when a companion exists; only the bytes are then not handed to m_voice here.
void ChatClient::OnDataReceived(std::uint32_t number, const RefWString& name, std::uint32_t dataType,
                                const std::uint8_t* bytes, std::uint32_t length)
{
    if (dataType == kPresenceDataType) {
        OnVoiceControlText(number, name, WideTextOf(bytes, length));
        return;
    }
    if (!IsVoiceDataType(dataType)) return;
    MarkTalking(number, name);
    if (m_companion == nullptr) OnVoiceBytes(name, dataType, length, bytes);
}

// A query is answered with a state, and a state is never answered, so the exchange between two
// clients ends by itself. Any non-zero state counts as enabled: "[voiceenabled]7" reports true.
// The reply goes to the channel number the query came with.
void ChatClient::OnVoiceControlText(std::uint32_t number, const RefWString& name, const RefWString& text)
{
    std::uint32_t state = 0;
    if (ParseVoiceState(View(text), state)) {
        FireVoiceStateNotice(name, state != 0);
        return;
    }
    if (EqualsAsciiNoCase(View(text), kVoiceQuery)) SendVoiceState(number);
}

// Keeps one entry per name, whatever the channel. The start notice fires only when the name has no
// entry; later packets just move it to the back with a new expiry, so a steady speaker causes one
// start and, after falling silent, one end.
void ChatClient::MarkTalking(std::uint32_t number, const RefWString& name)
{
    std::u16string key(View(name));
    const auto found = m_talkIndex.find(key);
    if (found != m_talkIndex.end()) {
        // The index stores the position in the queue, so this goes before erasing the index entry
        // that holds it. These positions must stay valid while other entries come and go.
        m_talkQueue.erase(found->second);
        m_talkIndex.erase(found);
    } else {
        FireTalkingNotice(number, name, true);
    }
    // The key is copied here because the next line moves it into the index, together with the
    // position of the entry just appended.
    m_talkQueue.push_back(TalkEntry{key, Now() + kTalkSeconds});
    m_talkIndex.emplace(std::move(key), std::prev(m_talkQueue.end()));
}

// Marks the local player through the same queue as received voice, so the mark expires in the same
// way. A missing player or an empty name still returns 0.
std::int32_t ChatClient::LocalSpeakerTalking()
{
    if (m_currentChannel == 0) return kNoChannel;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    RefWString name;
    GetEntityNameText(name, player);
    if (!name.IsEmpty()) MarkTalking(m_currentChannel, name);
    return 0;
}

std::uint32_t ChatClient::SpeakerNumber(const RefWString& name)
{
    // Taken before the table is touched and held until the number has been read from it.
    const SpeakerLock lock;
    static std::unordered_map<std::u16string, std::uint32_t> speakers;
    // An existing name keeps its number and the counter moves only for a new one: the first name
    // gets 2, the second 3, and the first again 2. Names that differ only in case count as
    // different speakers.
    const auto [entry, added] = speakers.try_emplace(std::u16string(View(name)), g_nextSpeaker);
    if (added) ++g_nextSpeaker;
    return entry->second;
}

// --- The script chat operations: the natives reach them through the published client ---

std::int32_t ChatClient::ChatSendTextToNumber(const RefWString& name, std::uint32_t number, const RefWString& text)
{
    // The chat:: prefix is essential here and in the calls below: without it the name would
    // resolve to this member, which would then call itself without end.
    return chat::ChatSendTextToNumber(name, number, text);
}

std::int32_t ChatClient::ChatSendTextToName(const RefWString& name, const RefWString& text)
{
    return chat::ChatSendTextToName(name, text);
}

std::int32_t ChatClient::ChatRequest0177ByName3(const RefWString& name)
{
    return chat::ChatRequest0177ByName3(name);
}

std::int32_t ChatClient::ChatRequest016FByName3(const RefWString& name)
{
    return chat::ChatRequest016FByName3(name);
}

std::int32_t ChatClient::ChatRequest016EByNames(const RefWString& name, const RefWString& second)
{
    return chat::ChatRequest016EByNames(name, second);
}

std::int32_t ChatClient::ChatRequest018AById(const RefWString& name, std::uint64_t id)
{
    return chat::ChatRequest018AById(name, id);
}

std::int32_t ChatClient::ChatRequest018AByNames(const RefWString& name, const RefWString& second)
{
    return chat::ChatRequest018AByNames(name, second);
}

std::int32_t ChatClient::ChatRequest016AByName3(const RefWString& name)
{
    return chat::ChatRequest016AByName3(name);
}

std::int32_t ChatClient::ChatRequest016AByNumber(std::uint32_t number)
{
    return chat::ChatRequest016AByNumber(number);
}

std::int32_t ChatClient::ChatRequest016DByName(const RefWString& name)
{
    return chat::ChatRequest016DByName(name);
}

std::int32_t ChatClient::ChatRequest018EByName(const RefWString& name)
{
    return chat::ChatRequest018EByName(name);
}

std::int32_t ChatClient::ChatRequest0188ByNameA(const RefWString& name)
{
    return chat::ChatRequest0188ByNameA(name);
}

std::int32_t ChatClient::ChatRequest0188ByNameB(const RefWString& name)
{
    return chat::ChatRequest0188ByNameB(name);
}

std::int32_t ChatClient::ChatRequest0189ByAnyName()
{
    return chat::ChatRequest0189ByAnyName();
}

std::int32_t ChatClient::ChatRequest0188ByNumberA(std::uint32_t number, std::uint32_t context)
{
    return chat::ChatRequest0188ByNumberA(number, context);
}

std::int32_t ChatClient::ChatRequest0188ByNumberB(std::uint32_t number)
{
    return chat::ChatRequest0188ByNumberB(number);
}

std::int32_t ChatClient::ChatRequest017FByFlags(std::uint32_t flags)
{
    return chat::ChatRequest017FByFlags(flags);
}

std::int32_t ChatClient::ChatSendPropertyIdById(std::uint64_t id, const PropertyValue& value)
{
    return chat::ChatSendPropertyIdById(id, value);
}

std::int32_t ChatClient::ChatSendPropertyValueByName(const RefWString& name, const PropertyValue& value)
{
    return chat::ChatSendPropertyValueByName(name, value);
}

std::int32_t ChatClient::ChatSendPropertyIdByName(const RefWString& name, const PropertyValue& value)
{
    return chat::ChatSendPropertyIdByName(name, value);
}

std::int32_t ChatClient::ChatHasVoice(std::int32_t& out)
{
    // The variable is handed on by reference, so whatever the operation writes reaches the caller
    // directly.
    return chat::ChatHasVoice(out);
}

std::int32_t ChatClient::ChatGetCurrentVoiceChannel(std::int32_t& out)
{
    return chat::ChatGetCurrentVoiceChannel(out);
}

std::int32_t ChatClient::ChatSetCurrentVoiceChannel(std::uint32_t number)
{
    // Like the other script operations, this works on the published client, which need not be this
    // instance; SetCurrentVoiceChannel is the call that changes this object itself.
    return chat::ChatSetCurrentVoiceChannel(number);
}
