// ChatCallbackAdapter and ChatCallbackForwarder: carry the chat service's responses and
// notifications to the two callback sinks that whoever creates the chat service supplies.
//
// The adapter is the service's response and notification handler; before it calls a sink it
// turns addresses into names (or a participant's number), live chat objects into snapshots
// and arrays of them into enumerators, which it releases after the call. The forwarder is the
// object the service keeps as its response handler; it passes every call on to the adapter.
// A kind that selects no sink operation is returned as the result.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "game/client/chat/ChatComponents.h"
#include "game/client/chat/ChatHandlers.h"

constexpr IID IID_ChatCallbackAdapter = MakeGuid(0xD76013D4, 0xA0EE, 0x4284, 0xAE20, 0xA0DDA47601D1ull);
constexpr IID IID_ChatAdapterResponses = MakeGuid(0xB20D6000, 0x9D31, 0x4264, 0xA662, 0xED708D1B9655ull);
constexpr IID IID_ChatAdapterNotifications = MakeGuid(0x751D1468, 0xB254, 0x4C35, 0xBC5E, 0x567EB623AE7Aull);
constexpr IID IID_ChatResponseHandler = MakeGuid(0xFFEF6955, 0x3181, 0x46C5, 0xA336, 0x5008C7D897C6ull);
constexpr IID IID_ChatNotificationHandler = MakeGuid(0x78062C68, 0x3424, 0x48A9, 0xA1FD, 0x1B6D4D09D597ull);
constexpr IID IID_ChatExternalResponseSink = MakeGuid(0xD8348C39, 0xC472, 0x4253, 0xBC92, 0x7DB175740E5Bull);
constexpr IID IID_ChatExternalNotificationSink = MakeGuid(0x74B78CF1, 0xFB2D, 0x42AC, 0xB595, 0x9AECC7D2A7EEull);

// Status words the option response reports when the service confirms what was asked.
inline constexpr HRESULT kChatOptionAllConfirmed = 0x0004A01B;
inline constexpr HRESULT kChatOptionNoneConfirmed = 0x0004A01C;

// The response sink of the chat service's creator.
class ChatExternalResponseSink : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_ChatExternalResponseSink;
    virtual HRESULT OnAddressCreated(HRESULT, const char16_t*, std::uint32_t) = 0;                             // 0x17C
    virtual HRESULT OnTargetAnswered(HRESULT, const char16_t*, std::uint32_t) = 0;                             // 0x166
    virtual HRESULT OnPairObject(HRESULT, const char16_t*, ChatPropertySnapshot*, std::uint32_t) = 0;          // 0x195
    virtual HRESULT OnPairAnswered(HRESULT, const char16_t*, const char16_t*, std::uint32_t) = 0;              // 0x184
    virtual HRESULT OnNamedObjects(HRESULT, const char16_t*, ChatInterfaceEnumerator*, std::uint32_t) = 0;     // 0x17A
    virtual HRESULT OnSummaries(HRESULT, ChatSummaryEnumerator*, std::uint32_t) = 0;                           // 0x190
    virtual HRESULT OnObjectList(HRESULT, ChatSummaryEnumerator*, std::uint32_t) = 0;                          // 0x169
    virtual HRESULT OnParticipantSummary(HRESULT, std::uint32_t, ChatObjectSummary*, std::uint32_t) = 0;       // 0x190
    virtual HRESULT OnParticipantObjects(HRESULT, std::uint32_t, ChatInterfaceEnumerator*, std::uint32_t) = 0; // 0x17A
    virtual HRESULT OnTargetFlags(HRESULT, const char16_t*, std::uint32_t, std::uint32_t) = 0;                 // 0x160
    virtual HRESULT OnNamedSnapshot(HRESULT, const char16_t*, ChatPropertySnapshot*, std::uint32_t) = 0;       // 0x190
    virtual HRESULT OnValueFlags(HRESULT, std::uint32_t, std::uint32_t) = 0;                                   // 0x16C
    // 0x18C by the status the request asked for: -1 or 0, for a group or a participant.
    virtual HRESULT OnGroupOptionAll(HRESULT, const char16_t*, std::uint32_t) = 0;
    virtual HRESULT OnGroupOptionNone(HRESULT, const char16_t*, std::uint32_t) = 0;
    virtual HRESULT OnParticipantOptionAll(HRESULT, std::uint32_t, std::uint32_t) = 0;
    virtual HRESULT OnParticipantOptionNone(HRESULT, std::uint32_t, std::uint32_t) = 0;
    // 0x175 for a group (snapshots) or a participant (summaries).
    virtual HRESULT OnGroupEntries(HRESULT, const char16_t*, std::uint32_t, ChatInterfaceEnumerator*,
                                   std::uint32_t) = 0;
    virtual HRESULT OnParticipantEntries(HRESULT, std::uint32_t, std::uint32_t, ChatSummaryEnumerator*,
                                         std::uint32_t) = 0;
};

// The notification sink of the chat service's creator.
class ChatExternalNotificationSink : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_ChatExternalNotificationSink;
    // 0x194: the outcome of a send of text (UTF-8 or UTF-16) or of other content.
    virtual HRESULT OnParticipantTextSent(HRESULT, std::uint32_t) = 0;
    virtual HRESULT OnParticipantDataSent(HRESULT, std::uint32_t, std::uint32_t) = 0;
    virtual HRESULT OnGroupTextSent(HRESULT, const char16_t*) = 0;
    virtual HRESULT OnGroupDataSent(HRESULT, const char16_t*, std::uint32_t) = 0;
    virtual HRESULT OnObjectTextSent(HRESULT, const char16_t*) = 0;
    virtual HRESULT OnObjectDataSent(HRESULT, const char16_t*, std::uint32_t) = 0;
    // 0x179: text (as wide text) or other content, by the kind of the receiving address.
    virtual HRESULT OnParticipantText(std::uint32_t, const char16_t*, const char16_t*) = 0;
    virtual HRESULT OnOtherText(const char16_t*, const char16_t*) = 0;
    virtual HRESULT OnGroupText(const char16_t*, const char16_t*) = 0;
    virtual HRESULT OnParticipantData(std::uint32_t, const char16_t*, std::uint32_t, std::uint32_t,
                                      const std::uint8_t*) = 0;
    virtual HRESULT OnOtherData(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) = 0;
    virtual HRESULT OnGroupData(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) = 0;
    virtual HRESULT OnAddressFlags(const char16_t*, std::uint32_t) = 0;         // 0x187
    virtual HRESULT OnObjectNamed(const char16_t*) = 0;                         // 0x173
    virtual HRESULT OnDetailsNamed(const char16_t*) = 0;                        // 0x191
    virtual HRESULT OnDetailsMissing() = 0;                                     // 0x191
    virtual HRESULT OnSingleObject(ChatObjectSummary*) = 0;                     // 0x181
    virtual HRESULT OnSingleObjectValue(ChatObjectSummary*, std::uint32_t) = 0; // 0x192
};

class ChatCallbackAdapter final : public IUnknown, public ChatResponseHandler, public ChatNotificationHandler {
public:
    // Holds a reference to each sink.
    ChatCallbackAdapter(ChatExternalResponseSink* responses, ChatExternalNotificationSink* notifications);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // ChatResponseHandler
    HRESULT OnChannelOption(HRESULT result, const ChatAddress* target, std::uint32_t status, std::uint32_t expected,
                            std::uint32_t extra) override;
    HRESULT OnPropertyCreated(HRESULT result, const ChatAddress* address, std::uint32_t, std::uint32_t,
                              std::uint32_t cookie) override;
    HRESULT OnTargetAnswered(HRESULT result, const ChatAddress* target, std::uint32_t cookie) override;
    HRESULT OnPairObject(HRESULT result, const ChatAddress* first, const ChatAddress*, ChatObject* object,
                         std::uint32_t cookie) override;
    HRESULT OnPairAnswered(HRESULT result, const ChatAddress* first, const ChatAddress* second,
                           std::uint32_t cookie) override;
    HRESULT OnEntries(HRESULT result, const ChatAddress* target, std::uint32_t value, const ChatAddress* const*,
                      ChatObject* const* objects, const std::uint32_t*, std::uint32_t count,
                      std::uint32_t cookie) override;
    HRESULT OnTargetObjects(HRESULT result, const ChatAddress* target, ChatObject* const* objects, std::uint32_t count,
                            std::uint32_t cookie) override;
    HRESULT OnTargetObjectsOther(HRESULT result, const ChatAddress* target, ChatObject* const* objects,
                                 std::uint32_t count, std::uint32_t cookie) override;
    HRESULT OnObjects(HRESULT result, ChatObject* const* objects, std::uint32_t count, std::uint32_t cookie) override;
    HRESULT OnValues(HRESULT result, std::uint32_t first, std::uint32_t second, std::uint32_t cookie) override;
    HRESULT OnTargetValues(HRESULT result, const ChatAddress* target, std::uint32_t first, std::uint32_t second,
                           std::uint32_t cookie) override;

    // ChatNotificationHandler
    HRESULT OnSendOutcome(HRESULT result, const ChatAddress* target, std::uint32_t contentType) override;
    HRESULT OnDelivered(const ChatAddress* from, const ChatAddress* to, std::uint32_t contentType, std::uint32_t size,
                        const std::uint8_t* data) override;
    HRESULT OnObject(ChatObject* object) override;
    HRESULT OnAddressValues(const ChatAddress* address, std::uint32_t first, std::uint32_t second) override;
    HRESULT OnObjectDetails(ChatObjectDetails* details) override;
    HRESULT OnObjectPair(ChatObject* first, ChatObjectDetails* second) override;
    HRESULT OnObjectPairValue(ChatObject* first, ChatObjectDetails* second, std::uint32_t value) override;

private:
    ~ChatCallbackAdapter() override;
    std::atomic<std::uint32_t> m_count{1};
    ChatExternalResponseSink* m_responses;
    ChatExternalNotificationSink* m_notifications;
};

class ChatCallbackForwarder final : public IUnknown, public ChatResponseHandler {
public:
    // Holds a reference to the adapter.
    explicit ChatCallbackForwarder(ChatCallbackAdapter* adapter);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    HRESULT OnChannelOption(HRESULT a, const ChatAddress* b, std::uint32_t c, std::uint32_t d, std::uint32_t e) override
    {
        return m_adapter->OnChannelOption(a, b, c, d, e);
    }
    HRESULT OnPropertyCreated(HRESULT a, const ChatAddress* b, std::uint32_t c, std::uint32_t d,
                              std::uint32_t e) override
    {
        return m_adapter->OnPropertyCreated(a, b, c, d, e);
    }
    HRESULT OnTargetAnswered(HRESULT a, const ChatAddress* b, std::uint32_t c) override
    {
        return m_adapter->OnTargetAnswered(a, b, c);
    }
    HRESULT OnPairObject(HRESULT a, const ChatAddress* b, const ChatAddress* c, ChatObject* d, std::uint32_t e) override
    {
        return m_adapter->OnPairObject(a, b, c, d, e);
    }
    HRESULT OnPairAnswered(HRESULT a, const ChatAddress* b, const ChatAddress* c, std::uint32_t d) override
    {
        return m_adapter->OnPairAnswered(a, b, c, d);
    }
    HRESULT OnEntries(HRESULT a, const ChatAddress* b, std::uint32_t c, const ChatAddress* const* d,
                      ChatObject* const* e, const std::uint32_t* f, std::uint32_t g, std::uint32_t h) override
    {
        return m_adapter->OnEntries(a, b, c, d, e, f, g, h);
    }
    HRESULT OnTargetObjects(HRESULT a, const ChatAddress* b, ChatObject* const* c, std::uint32_t d,
                            std::uint32_t e) override
    {
        return m_adapter->OnTargetObjects(a, b, c, d, e);
    }
    HRESULT OnTargetObjectsOther(HRESULT a, const ChatAddress* b, ChatObject* const* c, std::uint32_t d,
                                 std::uint32_t e) override
    {
        return m_adapter->OnTargetObjectsOther(a, b, c, d, e);
    }
    HRESULT OnObjects(HRESULT a, ChatObject* const* b, std::uint32_t c, std::uint32_t d) override
    {
        return m_adapter->OnObjects(a, b, c, d);
    }
    HRESULT OnValues(HRESULT a, std::uint32_t b, std::uint32_t c, std::uint32_t d) override
    {
        return m_adapter->OnValues(a, b, c, d);
    }
    HRESULT OnTargetValues(HRESULT a, const ChatAddress* b, std::uint32_t c, std::uint32_t d, std::uint32_t e) override
    {
        return m_adapter->OnTargetValues(a, b, c, d, e);
    }
    // The properties-set response is not passed on.
    HRESULT OnPropertiesSet(HRESULT, const ChatAddress*, const std::uint32_t*, const std::uint32_t*,
                            const ChatPropertyBytes*, std::uint32_t, std::uint32_t) override
    {
        return S_OK;
    }

private:
    ~ChatCallbackForwarder() override;
    std::atomic<std::uint32_t> m_count{1};
    ChatCallbackAdapter* m_adapter;
};

// Asks the two sink objects for their sink interfaces and wraps them in an adapter and that in
// a forwarder (one reference, for the chat service). Nothing is created when a sink does not
// answer: *out null and E_NOINTERFACE.
HRESULT CreateChatCallbacks(IUnknown* responseSinkObject, IUnknown* notificationSinkObject,
                            ChatCallbackForwarder** out);
