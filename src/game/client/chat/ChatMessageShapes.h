// The chat service's messages: the layers every one of them is built on (ChatMessage with
// its context id; ChatRequest with the sender address; ChatResponse with the result, the
// paired request and the caller's cookie; ChatNotification; ChatConnectResult), the payload
// shapes, and one template per family over a shape. Each message id is one alias over a
// template (generated from ChatMessages.tsv), so every message of a shape shares one reader.
//
// Wire form: the header byte and the context id (not in 0x165), a response's result, then
// the payload; responses of the shapes R8 and R9 carry the payload alone. Readers check every
// count against the bytes left before allocating; a failed read leaves E_FAIL in the archive
// and the message is not executed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "engine/shared/interp/natives/service/ChatAddress.h"
#include "game/client/chat/ChatObject.h"
#include "net/message/MessageFactory.h"
#include "net/message/NetMessage.h"

class Archive;
class ChatEndpoint;

enum class ChatFamily : std::uint8_t { kRequest, kResponse, kNotification, kConnect };
// How a message executes when it arrives (see ChatExecution.h).
enum class ChatRule : std::uint8_t { kA, kB, kC, kD, kE, kF, kG };

// One row of the generated message table.
struct ChatMessageRow {
    std::uint32_t id;
    ChatFamily family;
    ChatRule rule;
    std::uint32_t pair;
    bool sent;
    MessageFactoryFunction factory;
};

// --- Layers --------------------------------------------------------------------------------

class ChatMessage : public NetMessage {
public:
    std::uint32_t GetContextId() const { return m_contextId; }
    void SetContextId(std::uint32_t contextId) { m_contextId = contextId; }

    // Header byte, context id, then the body.
    void Serialize(Archive& archive) override;

protected:
    explicit ChatMessage(std::uint32_t typeId) : NetMessage(typeId) {}
    virtual void SerializeBody(Archive& archive) = 0;

private:
    std::uint32_t m_contextId = 0;
};

class ChatResponse;

class ChatRequest : public ChatMessage {
public:
    virtual std::uint32_t GetResponseTypeId() const = 0;
    // A new response of the paired type with this request's context id and the result, or
    // null when memory runs out. 0x15C's also carries its sender, target and value.
    ChatResponse* CreateResponse(HRESULT result) const;

    ChatAddress sender;

protected:
    explicit ChatRequest(std::uint32_t typeId) : ChatMessage(typeId) {}
    void SerializeBody(Archive& archive) override;
    virtual void SerializePayload(Archive& archive) = 0;
};

class ChatResponse : public ChatMessage {
public:
    virtual ChatRule GetRule() const = 0;
    virtual std::uint32_t GetRequestTypeId() const = 0;
    // Whether the wire form carries the header, context id and result.
    virtual bool HasPrologue() const = 0;

    void Serialize(Archive& archive) override;
    // Rules B and F hand the response to the endpoint's sink for pairing (F then calls the
    // direct handlers); rule C calls the notification handlers at once.
    HRESULT Execute(MessageTarget* target) override;
    // A paired response (rule B) to the requesting endpoint's response handlers; the other
    // rules give E_UNEXPECTED.
    HRESULT Dispatch(MessageTarget* target);

    HRESULT GetResult() const { return m_result; }
    void SetResult(HRESULT result) { m_result = result; }
    // The paired request (owned by the pairing tables, not by the response).
    ChatRequest* GetRequest() const { return m_request; }
    void SetRequest(ChatRequest* request) { m_request = request; }
    std::uint32_t GetCookie() const { return m_cookie; }
    void SetCookie(std::uint32_t cookie) { m_cookie = cookie; }

protected:
    explicit ChatResponse(std::uint32_t typeId) : ChatMessage(typeId) {}
    void SerializeBody(Archive& archive) override;
    virtual void SerializePayload(Archive& archive) = 0;

private:
    HRESULT m_result = S_OK;
    ChatRequest* m_request = nullptr;
    std::uint32_t m_cookie = 0;
};

class ChatNotification : public ChatMessage {
public:
    virtual ChatRule GetRule() const = 0;
    // Rule D: the endpoint's notification handlers; E: the user endpoint's direct handlers;
    // G: E_NOTIMPL.
    HRESULT Execute(MessageTarget* target) override;

protected:
    explicit ChatNotification(std::uint32_t typeId) : ChatMessage(typeId) {}
};

// 0x165: the result of a connection attempt. Not a ChatMessage: no context id.
class ChatConnectResult final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x165;
    ChatConnectResult() : NetMessage(kTypeId) {}
    void Serialize(Archive& archive) override;

    HRESULT result = E_UNEXPECTED;
};

// --- Shapes --------------------------------------------------------------------------------
// Requests (after the sender address).

struct ChatShapeS0 {
    void Serialize(Archive&) {}
};
struct ChatShapeS1 {
    ChatAddress target;
    void Serialize(Archive& archive);
};
struct ChatShapeS2 {
    ChatAddress target;
    std::uint32_t value = 0;
    void Serialize(Archive& archive);
};
struct ChatShapeS3 {
    ChatAddress target;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    void Serialize(Archive& archive);
};
struct ChatShapeS4 {
    ChatAddress target;
    RefWString text;
    void Serialize(Archive& archive);
};
struct ChatShapeS5 {
    ChatAddress target;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    RefWString text;
    void Serialize(Archive& archive);
};
// The content type of the bytes as value (0x8040000 for UTF-8 text).
struct ChatShapeS6 {
    ChatAddress target;
    std::uint32_t value = 0;
    BufferSlice bytes;
    void Serialize(Archive& archive);
};
struct ChatShapeS7 {
    ChatAddress first;
    ChatAddress second;
    void Serialize(Archive& archive);
};
struct ChatShapeS8 {
    ChatAddress first;
    ChatAddress second;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    RefWString text;
    void Serialize(Archive& archive);
};
struct ChatShapeS9 {
    ChatAddress first;
    ChatAddress second;
    ChatAddress third;
    std::uint32_t value = 0;
    RefWString text;
    void Serialize(Archive& archive);
};
// The value precedes the target in memory but follows it on the wire.
struct ChatShapeS10 {
    std::uint32_t value = 0;
    ChatAddress target;
    void Serialize(Archive& archive);
};
struct ChatShapeS11 {
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    std::uint32_t thirdValue = 0;
    std::uint32_t fourthValue = 0;
    void Serialize(Archive& archive);
};
struct ChatShapeS12 {
    RefWString text;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    std::uint32_t thirdValue = 0;
    void Serialize(Archive& archive);
};
// Three parallel arrays of one length: {key, property type, value} per property.
struct ChatShapeS13 {
    ChatAddress target;
    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> types;
    std::vector<BufferSlice> values;
    void Serialize(Archive& archive);
};

// Responses (after the result).

struct ChatShapeR0 {
    static constexpr bool kHasPrologue = true;
    void Serialize(Archive&) {}
};
struct ChatShapeR1 {
    static constexpr bool kHasPrologue = true;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    void Serialize(Archive& archive);
};
struct ChatShapeR2 {
    static constexpr bool kHasPrologue = true;
    std::vector<ChatObjectRef> objects;
    void Serialize(Archive& archive);
};
// Parallel arrays; an entry whose object has the invalid id holds no object.
struct ChatShapeR3 {
    static constexpr bool kHasPrologue = true;
    std::vector<ChatAddress> addresses;
    std::vector<ChatObjectRef> objects;
    std::vector<std::uint32_t> values;
    void Serialize(Archive& archive);
};
struct ChatShapeR4 {
    static constexpr bool kHasPrologue = true;
    ChatObjectRef object;
    ChatAddress address;
    void Serialize(Archive& archive);
};
struct ChatShapeR5 {
    static constexpr bool kHasPrologue = true;
    ChatObjectRef object;
    void Serialize(Archive& archive);
};
struct ChatShapeR6 {
    static constexpr bool kHasPrologue = true;
    ChatAddress first;
    ChatAddress second;
    std::uint32_t value = 0;
    void Serialize(Archive& archive);
};
struct ChatShapeR7 {
    static constexpr bool kHasPrologue = true;
    RefWString text;
    std::vector<RefWString> firstTexts;
    std::vector<RefWString> secondTexts;
    std::vector<RefWString> thirdTexts;
    std::vector<std::uint32_t> numbers;
    std::vector<RefWString> fourthTexts;
    void Serialize(Archive& archive);
};
struct ChatShapeR8 {
    static constexpr bool kHasPrologue = false;
    std::vector<ChatAddress> addresses;
    std::vector<std::uint32_t> values;
    void Serialize(Archive& archive);
};
struct ChatShapeR9 {
    static constexpr bool kHasPrologue = false;
    std::vector<ChatAddress> firstAddresses;
    std::vector<ChatAddress> secondAddresses;
    std::vector<std::uint32_t> values;
    void Serialize(Archive& archive);
};

// Notifications (after the context id).

struct ChatShapeAddress {
    ChatAddress address;
    void Serialize(Archive& archive);
};
struct ChatShapeObject {
    ChatObjectRef object;
    void Serialize(Archive& archive);
};
struct ChatShapeObjectValue {
    ChatObjectRef object;
    std::uint32_t value = 0;
    void Serialize(Archive& archive);
};
struct ChatShapeTwoObjects {
    ChatObjectRef first;
    ChatObjectRef second;
    void Serialize(Archive& archive);
};
struct ChatShapeTwoObjectsValue {
    ChatObjectRef first;
    ChatObjectRef second;
    std::uint32_t value = 0;
    void Serialize(Archive& archive);
};
struct ChatShapeTwoAddressesBytes {
    ChatAddress first;
    ChatAddress second;
    std::uint32_t value = 0;
    BufferSlice bytes;
    void Serialize(Archive& archive);
};
struct ChatShapeThreeAddressesBytes {
    ChatAddress first;
    ChatAddress second;
    ChatAddress third;
    std::uint32_t value = 0;
    BufferSlice bytes;
    void Serialize(Archive& archive);
};
struct ChatShapeAddressTwoValues {
    ChatAddress address;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    void Serialize(Archive& archive);
};

// --- Templates -----------------------------------------------------------------------------

template <std::uint32_t Id, std::uint32_t Pair, class Shape> class ChatRequestMessage final : public ChatRequest {
public:
    static constexpr std::uint32_t kTypeId = Id;
    static constexpr std::uint32_t kResponseTypeId = Pair;
    ChatRequestMessage() : ChatRequest(Id) {}
    std::uint32_t GetResponseTypeId() const override { return Pair; }

    Shape payload;

private:
    void SerializePayload(Archive& archive) override { payload.Serialize(archive); }
};

template <std::uint32_t Id, std::uint32_t Pair, ChatRule Rule, class Shape>
class ChatResponseMessage final : public ChatResponse {
public:
    static constexpr std::uint32_t kTypeId = Id;
    static constexpr std::uint32_t kRequestTypeId = Pair;
    ChatResponseMessage() : ChatResponse(Id) {}
    ChatRule GetRule() const override { return Rule; }
    std::uint32_t GetRequestTypeId() const override { return Pair; }
    bool HasPrologue() const override { return Shape::kHasPrologue; }

    Shape payload;

private:
    void SerializePayload(Archive& archive) override { payload.Serialize(archive); }
};

template <std::uint32_t Id, ChatRule Rule, class Shape> class ChatNotificationMessage final : public ChatNotification {
public:
    static constexpr std::uint32_t kTypeId = Id;
    ChatNotificationMessage() : ChatNotification(Id) {}
    ChatRule GetRule() const override { return Rule; }

    Shape payload;

private:
    void SerializeBody(Archive& archive) override { payload.Serialize(archive); }
};

// A new chat message of the id (one reference), or null for an id that is not a chat message.
NetMessage* CreateChatMessage(std::uint32_t typeId);
