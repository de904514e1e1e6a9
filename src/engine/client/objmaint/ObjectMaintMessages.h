// The messages object maintenance reads: the position event (206), the enter bundles (13 as
// built locally, 76 as received), the alias id (111) and the peer restart (234), plus the
// counted reference that holds them.
//
// Wire forms (after the base flag byte, little-endian): 206 — the position in its compact
// form, the relative-to InstanceID (8), the relative word (4), the world word (4) and the
// stamp (1); 13/76 — a 32-bit count checked against the bytes left, then per sub-message its
// pair words (2 x 4) and a message reference (a null reference stays a null entry and is
// skipped on handling); 111 — the alias InstanceID (8); 234 — nothing more.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "net/message/NetMessage.h"

// A counted reference to any RefCounted message (copies share it).
template <class T> class MsgRef {
public:
    MsgRef() = default;
    // Takes a new reference on p.
    explicit MsgRef(T* p) : m_p(p)
    {
        if (m_p != nullptr) m_p->AddRef();
    }
    MsgRef(const MsgRef& o) : MsgRef(o.m_p) {}
    MsgRef(MsgRef&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    MsgRef& operator=(MsgRef o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~MsgRef() { Reset(); }
    // Takes over a creation reference.
    static MsgRef Adopt(T* p)
    {
        MsgRef r;
        r.m_p = p;
        return r;
    }
    void Reset()
    {
        if (m_p != nullptr) std::exchange(m_p, nullptr)->Release();
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Type ids of the messages object maintenance handles or sends.
enum : std::uint32_t {
    kMsgObjectEnterBundle = 13,
    kMsgNetObjectEnterBundle = 76,
    kMsgCreateObject = 152,
    kMsgEntityPositionEvent = 206,
    kMsgLeaveAOI = 64,
    kMsgSetAliasID = 111,
    kMsgResetFirstSequence = 234,
    kMsgRequestObject = 208,
    // Account-level records whose arrival object maintenance announces to the session's
    // listeners (the character list, a failed and a finished character creation).
    kMsgCharacterSet = 108,
    kMsgCharacterCreationFailed = 121,
    kMsgCharacterCreated = 147,
};

// Message flag of a replaceable update (carries an update kind and a 16-bit stamp).
inline constexpr std::uint32_t kMessageFlagReplaceable = 0x100;

// Implemented by messages that carry a replaceable update.
class ReplaceableUpdate {
public:
    virtual std::uint16_t GetUpdateKind() const = 0;
    virtual std::uint16_t GetUpdateStamp() const = 0;

protected:
    ~ReplaceableUpdate() = default;
};

class EntityPositionEvent : public NetMessage {
public:
    EntityPositionEvent() : NetMessage(kMsgEntityPositionEvent) {}
    void Serialize(Archive& archive) override;
    // Applied through the process's EntityPositionEvents; S_OK in every case.
    HRESULT Execute(MessageTarget* target) override;

    Position position;
    InstanceID relativeTo = kInvalidEntityInstanceID;
    std::uint32_t relativeWord = 0;
    std::uint32_t worldWord = 0;
    std::uint8_t stamp = 0;

protected:
    ~EntityPositionEvent() override = default;
};

class ObjectEnterBundle : public NetMessage {
public:
    struct Item {
        MsgRef<NetMessage> message;
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };
    // The largest sub-message count a received bundle may announce.
    static constexpr std::uint32_t kMaxItems = 4096;

    explicit ObjectEnterBundle(std::uint32_t typeId = kMsgObjectEnterBundle) : NetMessage(typeId) {}
    void Serialize(Archive& archive) override;
    // Takes a new reference on message.
    void Append(NetMessage* message, std::uint32_t first, std::uint32_t second)
    {
        items.push_back(Item{MsgRef<NetMessage>(message), first, second});
    }

    std::vector<Item> items;

protected:
    ~ObjectEnterBundle() override = default;
};

class SetAliasIDMessage : public NetMessage {
public:
    SetAliasIDMessage() : NetMessage(kMsgSetAliasID) {}
    void Serialize(Archive& archive) override;
    InstanceID alias = kInvalidEntityInstanceID;

protected:
    ~SetAliasIDMessage() override = default;
};

class ResetFirstSequenceMessage : public NetMessage {
public:
    ResetFirstSequenceMessage() : NetMessage(kMsgResetFirstSequence) {}

protected:
    ~ResetFirstSequenceMessage() override = default;
};

// Registers 206, 13, 76, 111 and 234 with the message factory (the first registration of an
// id wins).
void RegisterObjectMaintMessages();
