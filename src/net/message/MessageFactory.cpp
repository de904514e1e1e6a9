/*
 * Creates message objects from type ids and carries single messages and whole lists through an
 * archive. Reading a list goes through SerializeMessageRef for each entry, which asks the
 * process-wide factory to build the object, give it the packed bytes and decode them. Both tables
 * are filled by registration, so an id has to be registered before bytes that name it are read. A
 * created message holds one reference, which passes to the caller on success and is dropped inside
 * Create when decoding fails.
 */
#include "net/message/MessageFactory.h"

#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"

MessageFactory& MessageFactory::Instance()
{
    static MessageFactory instance;
    return instance;
}

void MessageFactory::Register(std::uint32_t typeId, MessageFactoryFunction function)
{
    MessageFactoryFunction* existing = m_table.FindValue(typeId);
    if (existing == nullptr)
        m_table.Insert(typeId, function);
    else if (*existing == function)
        *existing = function;
}

void MessageFactory::RegisterFullForm(std::uint32_t typeId, MessageFactoryFunction function)
{
    Register(typeId, function);
    // The id is marked only if this function ended up holding it. With id 7 already bound to A, a
    // call with B leaves both the entry and the mark of id 7 as they were.
    const MessageFactoryFunction* held = m_table.FindValue(typeId);
    if (held != nullptr && *held == function && !m_fullForm.Contains(typeId)) m_fullForm.Insert(typeId, true);
}

bool MessageFactory::IsRegistered(std::uint32_t typeId) const
{
    return m_table.Contains(typeId);
}

int MessageFactory::Lookup(std::uint32_t typeId, NetMessage** out)
{
    *out = nullptr;
    MessageFactoryFunction* function = m_table.FindValue(typeId);
    // An entry holding a null function counts as unknown too.
    if (function == nullptr || *function == nullptr) return kUnknownId;
    *out = (*function)(*this);
    return *out != nullptr ? kCreated : kFactoryReturnedNull;
}

int MessageFactory::Create(std::uint32_t typeId, BufferSlice bytes, std::uint32_t flags, NetMessage** out)
{
    NetMessage* message = nullptr;
    const int found = Lookup(typeId, &message);
    *out = nullptr;
    if (found != kCreated) return found;
    // Refused before SetPackedData, so none of the bytes are decoded.
    if ((flags & kCreateFullFormFromNetwork) != 0 && !TravelsInFullForm(typeId)) {
        message->Release();
        return kDecodeFailed;
    }
    if ((flags & kCreateCopyBytes) != 0) bytes = bytes.Clone();
    if ((flags & kCreateAlternate) != 0)
        message->SetFlags(NetMessage::kFlagAlternatePacked);
    else
        message->ClearFlags(NetMessage::kFlagAlternatePacked);
    HRESULT status = S_OK;
    message->SetPackedData(&status, bytes, (flags & kCreateAlternate) != 0, (flags & kCreateDecode) != 0);
    // The decode status picks the result: kMsgDecodeFailed gives 4, any other failure such as
    // E_FAIL gives 3.
    if (FAILED(status)) {
        message->Release();
        return status == kMsgDecodeFailed ? kDecodeFailedReported : kDecodeFailed;
    }
    *out = message;
    return kCreated;
}

void SerializeMessageRef(NetMessage*& message, Archive& archive)
{
    if (archive.IsWriting()) {
        // Id 0 means no message, so no class may use it here: the reader stops after a 0 and would
        // take the packed bytes as the next field.
        std::uint32_t typeId = message != nullptr ? message->GetTypeId() : 0;
        archive.SerializeUInt32(typeId);
        if (message == nullptr) return;
        BufferSlice packed;
        if (!message->GetPackedData(packed, false)) {
            archive.SetError(E_FAIL);
            return;
        }
        packed.Serialize(archive);
        return;
    }

    if (message != nullptr) {
        message->Release();
        message = nullptr;
    }
    std::uint32_t typeId = 0;
    if (archive.SerializeUInt32(typeId) == nullptr || typeId == 0) return;
    BufferSlice packed;
    packed.Serialize(archive);
    if (archive.IsInError()) return;
    // The writer packed with alternate false, so kCreateAlternate must stay off. Create leaves
    // message null on every failure, so a failed decode is logged below just like an unknown id.
    MessageFactory::Instance().Create(typeId, packed, MessageFactory::kCreateDecode, &message);
    if (message == nullptr) {
        LogPrintfChannel(kLogLevelError, kMessageSystemLogChannel, kUnknownMessageFormat, typeId);
        archive.SetError(E_FAIL);
    }
}

MessageListEntry& MessageList::Append(NetMessage* message, std::uint32_t word, const MessageSendOptions& options)
{
    // Entries own a reference and cannot be copied, so they are built in place. The returned
    // reference stays valid while other entries are added, as std::list does not move its nodes.
    MessageListEntry& entry = entries.emplace_back();
    entry.message = message;
    entry.word = word;
    entry.options = options;
    return entry;
}

void MessageList::Serialize(Archive& archive)
{
    archive.SerializeUInt32(listWord);
    if (archive.IsWriting()) {
        // Entries skipped under the restriction leave no gap and raise no error; the reader simply
        // gets a shorter list.
        const bool restricted = archive.HasFlag4000();
        for (MessageListEntry& entry : entries) {
            if (archive.IsInError()) return;
            // A null message would read back as the end of the list, so it is never written.
            if (entry.message == nullptr ||
                (restricted && (entry.message->GetFlags() & NetMessage::kFlagRestrictedOk) == 0))
                continue;
            SerializeMessageRef(entry.message, archive);
            archive.SerializeUInt32(entry.word);
            entry.options.Serialize(archive);
        }
        NetMessage* end = nullptr;
        SerializeMessageRef(end, archive);
        return;
    }

    entries.clear();
    while (!archive.IsInError()) {
        NetMessage* message = nullptr;
        SerializeMessageRef(message, archive);
        if (message == nullptr) return; // the end of the list, or a failure the archive now carries
        MessageListEntry& entry = entries.emplace_back();
        entry.message = message;
        archive.SerializeUInt32(entry.word);
        entry.options.Serialize(archive);
        // A half-read entry is removed, which also releases its message. Entries read before it
        // stay in the list.
        if (archive.IsInError()) {
            entries.pop_back();
            return;
        }
    }
}
