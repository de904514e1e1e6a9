// ChatClient: the process-wide client of the chat service. It creates, initialises and owns
// the ChatService, logs on and keeps it connected (its ChatLogonRetry base), carries voice
// between the voice object and the chat service in both directions, keeps the set of voice
// channels and exchanges voice presence texts with them, raises talking notices for speakers
// and clears them 0.4 s after their last voice packet, and numbers speaker names for the
// voice kit. While started it is the published chat client (SetChatClient), through which
// the script natives reach the chat service.
//
// Outside input: presence texts, names and voice packets of other players. A presence text
// is "[voiceenabled]" followed by decimal digits only (anything else is not a voice state)
// or "[voicequery]" in any case. Main thread only; the speaker-name table alone is guarded
// (by a spin lock), because the voice kit may ask from its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "game/client/chat/ChatLogonRetry.h"

class ChatCallbackAdapter;
class ChatCallbackForwarder;
class ChatDataConnection;
class ChatExternalNotificationSink;
class ChatExternalResponseSink;

// The voice object as the chat client uses it (the voice kit's, set by the game).
class ChatVoiceObject {
public:
    virtual bool IsVoiceEnabled() const = 0;
    // Voice data through the companion is wanted.
    virtual bool WantsCompanion() const = 0;
    // The companion the service is to use, or null.
    virtual ChatCompanion* GetCompanion() { return nullptr; }
    // Received voice bytes of a speaker (by number) and data type.
    virtual void Receive(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t speaker,
                         std::uint32_t dataType) = 0;

protected:
    ~ChatVoiceObject() = default;
};

// What the voice kit sends through; results are chat statuses (ChatResultToStatus).
class VoiceDataTransmitter {
public:
    // To the current voice channel (35 when there is none).
    virtual std::int32_t Send(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t dataType) = 0;
    virtual std::int32_t TransmitToChannel(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t channel,
                                           std::uint32_t dataType) = 0;
    virtual std::int32_t TransmitToName(const std::uint8_t* bytes, std::uint32_t length, const RefWString& name,
                                        std::uint32_t dataType) = 0;
    virtual std::int32_t VoiceEnabledChanged(bool enabled) = 0;
    virtual std::int32_t SpeakingLevel(float level) = 0;

protected:
    ~VoiceDataTransmitter() = default;
};

// The logon's status object (the game's); told when a started connection is lost.
class ChatLogonStatus {
public:
    virtual void OnChatConnectionLost() = 0;

protected:
    ~ChatLogonStatus() = default;
};

class ChatClient : public ChatLogonRetry, public ChatClientPort {
public:
    static constexpr std::uint32_t kPresenceDataType = 0x1000004;
    static constexpr double kTalkSeconds = 0.4;
    static constexpr std::int32_t kNoChannel = 35;
    static constexpr std::int32_t kNoCompanion = 22;
    static constexpr std::uint32_t kFirstSpeakerNumber = 2;

    using TimeSource = std::function<double()>;

    // The global clock by default.
    ChatClient();
    ~ChatClient() override;

    // Creates and initialises the service and publishes the client; true when running.
    bool Start();
    // Status of ChatResultToStatus: 22 without status object, 3 without service, the mapped
    // failure of SetCredentials, else 0. The ticket is never logged.
    std::int32_t StartLogon(const RefWString& accountName, RefString ticket, ChatLogonStatus* status,
                            const char* address, std::uint32_t port);
    void UpdateCredentials(RefString ticket, RefWString accountName);
    // Releases the service's companion and shuts the service down (the object stays).
    void StopChat();
    // Once per frame: the service's tick, the logon step, then the talk notices that expired.
    void Update();

    // --- Voice channels and presence ---
    void AddVoiceChannel(std::uint32_t number);
    void RemoveVoiceChannel(std::uint32_t number);
    void SetCurrentVoiceChannel(std::uint32_t number);
    std::uint32_t GetCurrentVoiceChannel() const { return m_currentChannel; }
    bool HasVoiceChannel(std::uint32_t number) const { return m_channels.count(number) != 0; }
    std::int32_t BroadcastVoiceState();
    void SendVoiceState(std::uint32_t number);
    void SendVoiceQuery(std::uint32_t number);
    bool IsVoiceEnabled() const { return m_voice != nullptr && m_voice->IsVoiceEnabled(); }
    static bool IsVoiceControlText(const RefWString& text);

    // --- Transmit ---
    std::int32_t TransmitToChannel(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t channel,
                                   std::uint32_t dataType);
    std::int32_t TransmitToName(const std::uint8_t* bytes, std::uint32_t length, const RefWString& name,
                                std::uint32_t dataType);
    VoiceDataTransmitter& GetDataTransmitter() { return m_dataTransmitter; }
    VoiceDataTransmitter& GetCompanionTransmitter() { return m_companionTransmitter; }

    // --- Received data ---
    // The data sink: routes by the kind of the second address (1 numbered, 2 named, 0 unset).
    std::int32_t Deliver(const ChatAddress& sender, const ChatAddress& target, std::uint32_t dataType,
                         std::uint32_t length, const std::uint8_t* bytes);
    // The base behaviour: voice bytes go to the voice object under the sender's number.
    virtual void OnDataFromNumber(std::uint32_t number, const RefWString& name, std::uint32_t dataType,
                                  std::uint32_t length, const std::uint8_t* bytes);
    virtual void OnDataFromName(const RefWString& name, std::uint32_t dataType, std::uint32_t length,
                                const std::uint8_t* bytes);
    virtual void OnDataFromUnset(const RefWString& name, std::uint32_t dataType, std::uint32_t length,
                                 const std::uint8_t* bytes);
    // The game's received data: presence texts, talk indicators, then voice.
    void OnDataReceived(std::uint32_t number, const RefWString& name, std::uint32_t dataType, const std::uint8_t* bytes,
                        std::uint32_t length);
    void OnVoiceControlText(std::uint32_t number, const RefWString& name, const RefWString& text);
    void MarkTalking(std::uint32_t number, const RefWString& name);
    std::int32_t LocalSpeakerTalking();
    std::size_t GetTalkingCount() const { return m_talkIndex.size(); }
    static bool IsVoiceDataType(std::uint32_t dataType);
    // The speaker's number, given from 2 on first sight and never reused.
    static std::uint32_t SpeakerNumber(const RefWString& name);

    bool HasConnection() const { return m_service != nullptr && m_service->IsConnected(); }
    bool HasVoiceObject() const { return m_voice != nullptr; }

    // --- ChatClientPort: the script chat operations (chat/script) ---
    std::int32_t ChatSendTextToNumber(const RefWString& name, std::uint32_t number, const RefWString& text) override;
    std::int32_t ChatSendTextToName(const RefWString& name, const RefWString& text) override;
    std::int32_t ChatRequest0177ByName3(const RefWString& name) override;
    std::int32_t ChatRequest016FByName3(const RefWString& name) override;
    std::int32_t ChatRequest016EByNames(const RefWString& name, const RefWString& second) override;
    std::int32_t ChatRequest018AById(const RefWString& name, std::uint64_t id) override;
    std::int32_t ChatRequest018AByNames(const RefWString& name, const RefWString& second) override;
    std::int32_t ChatRequest016AByName3(const RefWString& name) override;
    std::int32_t ChatRequest016AByNumber(std::uint32_t number) override;
    std::int32_t ChatRequest016DByName(const RefWString& name) override;
    std::int32_t ChatRequest018EByName(const RefWString& name) override;
    std::int32_t ChatRequest0188ByNameA(const RefWString& name) override;
    std::int32_t ChatRequest0188ByNameB(const RefWString& name) override;
    std::int32_t ChatRequest0189ByAnyName() override;
    std::int32_t ChatRequest0188ByNumberA(std::uint32_t number, std::uint32_t context) override;
    std::int32_t ChatRequest0188ByNumberB(std::uint32_t number) override;
    std::int32_t ChatRequest017FByFlags(std::uint32_t flags) override;
    std::int32_t ChatSendPropertyIdById(std::uint64_t id, const PropertyValue& value) override;
    std::int32_t ChatSendPropertyValueByName(const RefWString& name, const PropertyValue& value) override;
    std::int32_t ChatSendPropertyIdByName(const RefWString& name, const PropertyValue& value) override;
    std::int32_t ChatHasVoice(std::int32_t& out) override;
    std::int32_t ChatGetCurrentVoiceChannel(std::int32_t& out) override;
    std::int32_t ChatSetCurrentVoiceChannel(std::uint32_t number) override;

    // --- ChatLossSink ---
    void ConnectionLost() override;

    // --- Event sinks ---
    // The service's responses and notifications reach the derived class's two event sinks
    // through one callback adapter, made by Start when the derived class has both sinks.
    ChatResponseHandler* GetResponseHandler() override;
    ChatNotificationHandler* GetNotificationHandler() override;
    bool HasEventSinks() const { return m_callbacks != nullptr; }
    // The data connection made with the event sinks' adapter (the service's connection mode 1)
    // and pumped with the service; no receivers are named for it, so what arrives on it is
    // dropped. Null while the sinks are not linked.
    ChatDataConnection* GetDataConnection() const { return m_data; }

    void SetVoiceObject(ChatVoiceObject* voice) { m_voice = voice; }
    void SetTimeSource(TimeSource now) { m_now = std::move(now); }
    // Settings handed to the service before it initialises (tests and the program).
    void SetServiceSetup(std::function<void(ChatService&)> setup) { m_setup = std::move(setup); }
    // Asked before the reconnect attempts that follow a lost connection: a launcher may have
    // renewed the session ticket meanwhile, and the check hands a renewed one to UpdateCredentials.
    void SetTicketRenewalCheck(std::function<void()> check) { m_ticketCheck = std::move(check); }
    ChatService* GetService() const { return m_service; }
    ChatCompanion* GetCompanion() const { return m_companion; }
    const RefString& GetHostText() const { return m_host; }
    bool IsStarted() const { return m_started; }

    const char* GetHost() const override { return m_host.IsEmpty() ? nullptr : m_host.CStr(); }
    std::uint32_t GetPort() const override { return m_port; }

private:
    class DataTransmitter final : public VoiceDataTransmitter {
    public:
        explicit DataTransmitter(ChatClient& owner) : m_owner(owner) {}
        std::int32_t Send(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t dataType) override;
        std::int32_t TransmitToChannel(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t channel,
                                       std::uint32_t dataType) override
        {
            return m_owner.TransmitToChannel(bytes, length, channel, dataType);
        }
        std::int32_t TransmitToName(const std::uint8_t* bytes, std::uint32_t length, const RefWString& name,
                                    std::uint32_t dataType) override
        {
            return m_owner.TransmitToName(bytes, length, name, dataType);
        }
        std::int32_t VoiceEnabledChanged(bool) override { return m_owner.BroadcastVoiceState(); }
        std::int32_t SpeakingLevel(float) override { return m_owner.LocalSpeakerTalking(); }

    private:
        ChatClient& m_owner;
    };
    class CompanionTransmitter final : public VoiceDataTransmitter {
    public:
        explicit CompanionTransmitter(ChatClient& owner) : m_owner(owner) {}
        std::int32_t Send(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t dataType) override;
        std::int32_t TransmitToChannel(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t channel,
                                       std::uint32_t dataType) override;
        std::int32_t TransmitToName(const std::uint8_t* bytes, std::uint32_t length, const RefWString& name,
                                    std::uint32_t dataType) override;
        std::int32_t VoiceEnabledChanged(bool) override { return m_owner.BroadcastVoiceState(); }
        std::int32_t SpeakingLevel(float) override { return m_owner.LocalSpeakerTalking(); }

    private:
        ChatClient& m_owner;
    };
    struct TalkEntry {
        std::u16string name;
        double expiry;
    };

protected:
    // The derived class's event sinks (none in the base, which takes no events).
    virtual ChatExternalResponseSink* GetEventResponseSink() { return nullptr; }
    virtual ChatExternalNotificationSink* GetEventNotificationSink() { return nullptr; }
    // A derived class that goes before the base calls this first, so that no event reaches
    // sinks that no longer exist.
    void UnlinkEventSinks();

private:
    void LinkEventSinks();
    void SendPresenceText(std::uint32_t number, const RefWString& text);
    void OnVoiceBytes(const RefWString& name, std::uint32_t dataType, std::uint32_t length, const std::uint8_t* bytes);
    double Now() const { return m_now(); }

    DataTransmitter m_dataTransmitter{*this};
    CompanionTransmitter m_companionTransmitter{*this};
    RefString m_host;
    std::uint32_t m_port = 0;
    ChatLogonStatus* m_status = nullptr;
    std::list<TalkEntry> m_talkQueue;
    std::unordered_map<std::u16string, std::list<TalkEntry>::iterator> m_talkIndex;
    ChatService* m_service = nullptr;
    ChatCompanion* m_companion = nullptr;
    ChatVoiceObject* m_voice = nullptr;
    std::uint32_t m_currentChannel = 0;
    std::set<std::uint32_t> m_channels;
    TimeSource m_now;
    std::function<void(ChatService&)> m_setup;
    std::function<void()> m_ticketCheck;
    ChatCallbackAdapter* m_callbacks = nullptr;
    ChatCallbackForwarder* m_forwarder = nullptr;
    ChatDataConnection* m_data = nullptr;
    bool m_started = false;
};
