// The game-level messages (type ids 0x3000xxxx): the few the server sends, each firing one
// notice through the game's event sink, and the requests the game layer sends to the game
// server recipient (0x414, single delivery).
//
// A received game-level message asks its recipient for IGameEventSink (E_NOINTERFACE when it
// does not answer) and reports S_OK whatever the notice does. The sent ones are never
// executed on the client (E_NOTIMPL). Each send routine reports E_FAIL and builds nothing
// while the client has no connection, and E_OUTOFMEMORY when its message cannot be made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/EventMessage.h"
#include "game/client/eventmsg/GameEventSink.h"

// The game server recipients (high word 0x6000000).
inline constexpr InstanceID kServerRecipient40B = (InstanceID{0x06000000} << 32) | 0x40B;
inline constexpr InstanceID kServerRecipient414 = (InstanceID{0x06000000} << 32) | 0x414;

// A received game-level message: Execute finds the sink and runs Notify.
class GameEventMessage : public NetMessage {
public:
    using NetMessage::NetMessage;
    HRESULT Execute(MessageTarget* target) override;

protected:
    ~GameEventMessage() override = default;
    virtual void Notify(IGameEventSink& sink) = 0;
};

class Msg_30000025 final : public GameEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x30000025;
    Msg_30000025() : GameEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t value = 0;

private:
    ~Msg_30000025() override = default;
    void Notify(IGameEventSink& sink) override { sink.Notify_100003CD(value); }
};

class Msg_30000024 final : public GameEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x30000024;
    Msg_30000024() : GameEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    ServerNoticeRecord character;

private:
    ~Msg_30000024() override = default;
    void Notify(IGameEventSink& sink) override { sink.Notify_100003CE(character); }
};

class Msg_3000003D final : public GameEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x3000003D;
    Msg_3000003D() : GameEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    RefString text;

private:
    ~Msg_3000003D() override = default;
    void Notify(IGameEventSink& sink) override { sink.Notify_100004ED(text); }
};

// A flag byte other than 0 or 1 fails the body.
class Msg_30000044 final : public GameEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x30000044;
    Msg_30000044() : GameEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    bool flag = false;

private:
    ~Msg_30000044() override = default;
    void Notify(IGameEventSink& sink) override { sink.Notify_000000CF(flag ? 1 : 0); }
};

// The messages without fields.
template <std::uint32_t TypeId, void (IGameEventSink::*Operation)()>
class GameSignalMessage final : public GameEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    GameSignalMessage() : GameEventMessage(kTypeId) {}

private:
    ~GameSignalMessage() override = default;
    void Notify(IGameEventSink& sink) override { (sink.*Operation)(); }
};

using Msg_30000026 = GameSignalMessage<0x30000026, &IGameEventSink::Notify_100003CC>;
using Msg_30000040 = GameSignalMessage<0x30000040, &IGameEventSink::Notify_100004F3>;

// Sent: no payload.
template <std::uint32_t TypeId> class EmptyGameRequest final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    EmptyGameRequest() : ClientSentEventMessage(kTypeId) {}

private:
    ~EmptyGameRequest() override = default;
};

using Msg_3000001C = EmptyGameRequest<0x3000001C>;
using Msg_30000043 = EmptyGameRequest<0x30000043>;

// Sent: one 32-bit word.
template <std::uint32_t TypeId> class WordGameRequest final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    explicit WordGameRequest(std::uint32_t word = 0) : ClientSentEventMessage(kTypeId), value(word) {}
    void Serialize(Archive& archive) override
    {
        NetMessage::Serialize(archive);
        archive.SerializeUInt32(value);
    }
    std::uint32_t value;

private:
    ~WordGameRequest() override = default;
};

using Msg_3000001D = WordGameRequest<0x3000001D>;
using Msg_30000029 = WordGameRequest<0x30000029>;

// Sent: one property value.
template <std::uint32_t TypeId> class PropertyGameRequest final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    explicit PropertyGameRequest(const PropertyValue& property = PropertyValue())
        : ClientSentEventMessage(kTypeId), value(property)
    {
    }
    void Serialize(Archive& archive) override;
    PropertyValue value;

private:
    ~PropertyGameRequest() override = default;
};

using Msg_3000001B = PropertyGameRequest<0x3000001B>;
using Msg_30000028 = PropertyGameRequest<0x30000028>;

// The word comes first in the constructor, after the property value on the wire.
class Msg_3000001E final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x3000001E;
    Msg_3000001E(std::uint32_t word = 0, const PropertyValue& property = PropertyValue())
        : ClientSentEventMessage(kTypeId), value(property), word(word)
    {
    }
    void Serialize(Archive& archive) override;
    PropertyValue value;
    std::uint32_t word;

private:
    ~Msg_3000001E() override = default;
};

// The id comes first in the constructor; on the wire the text, the id, the word.
class Msg_3000001F final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x3000001F;
    Msg_3000001F() : ClientSentEventMessage(kTypeId) {}
    Msg_3000001F(std::uint32_t idLow, std::uint32_t idHigh, const StringInfo& name, std::uint32_t word);
    void Serialize(Archive& archive) override;
    StringInfo text;
    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t word = 0;

private:
    ~Msg_3000001F() override = default;
};

class Msg_30000035 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x30000035;
    Msg_30000035() : ClientSentEventMessage(kTypeId) {}
    // Four words, two flags, three words, a flag.
    void Serialize(Archive& archive) override;
    std::uint32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0;
    bool f1 = false, f2 = false;
    std::uint32_t w5 = 0, w6 = 0, w7 = 0;
    bool f3 = false;

private:
    ~Msg_30000035() override = default;
};

// Words, three wide texts (shared), ten doubles; WordCount is 3 for 0x30000036 and 5 for
// 0x30000037.
template <std::uint32_t TypeId, std::size_t WordCount> class UiReportGameRequest final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    UiReportGameRequest() : ClientSentEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t words[WordCount] = {};
    RefWString texts[3];
    double doubles[10] = {};

private:
    ~UiReportGameRequest() override = default;
};

using Msg_30000036 = UiReportGameRequest<0x30000036, 3>;
using Msg_30000037 = UiReportGameRequest<0x30000037, 5>;

class Msg_30000038 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x30000038;
    Msg_30000038(std::uint32_t word = 0, const RefWString& value = RefWString())
        : ClientSentEventMessage(kTypeId), word(word), text(value)
    {
    }
    void Serialize(Archive& archive) override;
    std::uint32_t word;
    RefWString text;

private:
    ~Msg_30000038() override = default;
};

class Msg_30000042 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x30000042;
    explicit Msg_30000042(const RefWString& value = RefWString()) : ClientSentEventMessage(kTypeId), text(value) {}
    void Serialize(Archive& archive) override;
    RefWString text;

private:
    ~Msg_30000042() override = default;
};

HRESULT SendMsg_3000001C();
HRESULT SendMsg_3000001B(const PropertyValue& value);
HRESULT SendMsg_3000001D(std::uint32_t value);
HRESULT SendMsg_3000001E(std::uint32_t word, const PropertyValue& value);
HRESULT SendMsg_3000001F(std::uint32_t idLow, std::uint32_t idHigh, const StringInfo& text, std::uint32_t word);
HRESULT SendMsg_30000028(const PropertyValue& value);
HRESULT SendMsg_30000029(std::uint32_t value);
HRESULT SendMsg_30000035(std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4, bool f1, bool f2,
                         std::uint32_t w5, std::uint32_t w6, std::uint32_t w7, bool f3);
HRESULT SendMsg_30000037(const std::uint32_t (&words)[5], const RefWString (&texts)[3], const double (&doubles)[10]);
HRESULT SendMsg_30000036(const std::uint32_t (&words)[3], const RefWString (&texts)[3], const double (&doubles)[10]);
HRESULT SendMsg_30000038(std::uint32_t word, const RefWString& text);
HRESULT SendMsg_30000042(const RefWString& text);
HRESULT SendMsg_30000043();
