// MessageFactory: turns a 32-bit message type id found in received bytes back into a
// message object.
//
// The factory is the allow-list of message classes: only ids registered with it create
// objects, and an unknown id is an error, never a guess. Registration is explicit: each
// subsystem offers a Register...Messages() function that the start-up list calls in a fixed
// order before any network activity; for an id registered twice with different functions
// the first registration wins (the same function again just refreshes the entry). The
// table is read-only once the network runs, so lookups take no lock.
//
// This header also has the archive forms that carry messages: a message reference (type
// id, then the packed bytes) and a list of queued messages with their send options.
#pragma once

#include <cstdint>
#include <list>

#include "core/container/HashMap.h"
#include "net/message/NetMessage.h"

class MessageFactory;

// Makes a new message holding one reference, or null.
using MessageFactoryFunction = NetMessage* (*)(MessageFactory& factory);

class MessageFactory {
public:
    // Creation flags.
    static constexpr std::uint32_t kCreateDecode = 0x1;
    static constexpr std::uint32_t kCreateCopyBytes = 0x2;
    static constexpr std::uint32_t kCreateAlternate = 0x4;
    // The bytes came from the network in the full form: only a message without a compact
    // form is created from them (kDecodeFailed for any other, whose compact limits must
    // hold for outside input).
    static constexpr std::uint32_t kCreateFullFormFromNetwork = 0x8;

    // Creation results.
    static constexpr int kCreated = 0;
    static constexpr int kUnknownId = 1;
    static constexpr int kFactoryReturnedNull = 2;
    static constexpr int kDecodeFailed = 3;
    static constexpr int kDecodeFailedReported = 4;

    static MessageFactory& Instance();

    // First registration of an id wins; registering the same function again resets it.
    void Register(std::uint32_t typeId, MessageFactoryFunction function);
    // The same for a message class without a compact archive form (it refuses compact
    // archives with kMsgDecodeFailed): when this registration holds the id, messages of
    // that id travel between peers in the full form (PackForWire) and only they are
    // created from full-form bytes that came from the network.
    void RegisterFullForm(std::uint32_t typeId, MessageFactoryFunction function);
    bool TravelsInFullForm(std::uint32_t typeId) const { return m_fullForm.Contains(typeId); }
    bool IsRegistered(std::uint32_t typeId) const;
    std::uint32_t GetCount() const { return m_table.Count(); }

    // kUnknownId (out null), kCreated, or kFactoryReturnedNull.
    int Lookup(std::uint32_t typeId, NetMessage** out);
    // Creates the message and gives it the packed bytes (consumed: the caller's reference
    // is dropped). Returns one of the creation results; *out is null unless kCreated.
    int Create(std::uint32_t typeId, BufferSlice bytes, std::uint32_t flags, NetMessage** out);

    // Tests: forget every registration.
    void ResetForTesting()
    {
        m_table.Clear();
        m_fullForm.Clear();
    }

private:
    MessageFactory() = default;

    HashTable<HashMapNode<std::uint32_t, MessageFactoryFunction>> m_table;
    HashTable<HashMapNode<std::uint32_t, bool>> m_fullForm;
};

// The text logged when a message reference names an id without class.
inline constexpr const char kUnknownMessageFormat[] =
    "Failed to allocate message 0x%08x, did you add a cross servermessage and forget to declare a "
    "MessageFactoryPlugin?";

// A message reference: the 32-bit type id (0 for none), then, when not 0, the message's
// packed bytes (normal mode) as a length-prefixed slice. Reading replaces *message
// (releasing what it held); an unknown id logs kUnknownMessageFormat and fails the archive
// with E_FAIL.
void SerializeMessageRef(NetMessage*& message, Archive& archive);

// One queued message with its entry word and send options.
struct MessageListEntry {
    MessageListEntry() = default;
    MessageListEntry(const MessageListEntry&) = delete;
    MessageListEntry& operator=(const MessageListEntry&) = delete;
    ~MessageListEntry()
    {
        if (message != nullptr) message->Release();
    }

    NetMessage* message = nullptr;
    std::uint32_t word = 0;
    MessageSendOptions options;
};

// A list of queued messages: the list word, then per entry the message reference, the
// entry word and the send options, and a 0 id at the end. An archive with flag 0x4000
// (restricted) carries only messages that allow it (message flag 0x20).
class MessageList {
public:
    std::uint32_t listWord = 0;
    std::list<MessageListEntry> entries;

    // Adds a message (the list takes the caller's reference).
    MessageListEntry& Append(NetMessage* message, std::uint32_t word, const MessageSendOptions& options);
    void Serialize(Archive& archive);
};
