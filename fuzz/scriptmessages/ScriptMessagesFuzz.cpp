// The script messages from the server and the script objects that arrive by class id: the
// first byte picks the message type (0, 1, 2, 3: 0x46, 0x5E, 0xAE, 0xBE; the run and blend
// messages by their own ids 0xF0, 0x62, 0xE5, 0xD4, 0x57), a link set (4: the listener set,
// 5: the link set), a run-script node's run entries (0xE0), its run request (0xE1) or a script object read through the script state allow-list
// (6 and above otherwise: request objects, references, filters); bit 0 of the second byte asks for a compact archive;
// the rest is the stored form. What reads cleanly is written back.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptLinkSets.h"
#include "engine/shared/script/node/run/RunScriptNodeRequest.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/message/MessageFactory.h"
#include "net/message/WireMessage.h"

namespace {

constexpr std::uint32_t kScriptMessageIds[] = {0x46, 0x5E, 0xAE, 0xBE};
constexpr std::uint8_t kControlMessageIds[] = {0xF0, 0x62, 0xE5, 0xD4, 0x57};
constexpr std::uint8_t kListenerSetSelector = 4;
constexpr std::uint8_t kLinkSetSelector = 5;
constexpr std::uint8_t kObjectSelector = 6;
constexpr std::uint8_t kRunEntriesSelector = 0xE0;
constexpr std::uint8_t kRunRequestSelector = 0xE1;

void ReadAndWriteBack(EntityComponent* set, MemoryArchive& archive)
{
    set->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        set->Serialize(out);
    }
    set->Release();
}

// The message type the selector picks, or 0 for a selector of another reader.
std::uint32_t MessageIdOf(std::uint8_t selector)
{
    if (selector < std::size(kScriptMessageIds)) return kScriptMessageIds[selector];
    for (const std::uint8_t id : kControlMessageIds)
        if (selector == id) return id;
    return 0;
}

bool SetUpScriptMessages()
{
    new proptest::PropertyTestWorld(); // values bind through its master table for the whole run
    RegisterScriptMessages();
    RegisterScriptStateClasses();
    RegisterScriptRequestClasses();
    return true;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(scriptmessages)(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpScriptMessages();
    (void)ready;
    if (size < 2) return 0;
    MemoryArchive archive(BufferSlice(data + 2, static_cast<std::uint32_t>(size - 2)));
    if ((data[1] & 1) != 0) archive.SetFlags(Archive::kFlagCompact);
    if (data[0] == kListenerSetSelector) {
        ReadAndWriteBack(new EntityScriptListenerSet(), archive);
        return 0;
    }
    if (data[0] == kLinkSetSelector) {
        ReadAndWriteBack(new EntityLinkSet(), archive);
        return 0;
    }
    if (data[0] == kRunEntriesSelector) {
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, 0x0300000000000001ull, ScriptRunParams());
        auto* entries = new RunScriptInstance(run, ScriptNodeContext(nullptr, 0, nullptr, nullptr));
        entries->SerializeEntries(archive);
        if (!archive.IsInError()) {
            MemoryArchive out;
            out.InitForWrite(BufferSlice());
            entries->SerializeEntries(out);
        }
        entries->Release();
        return 0;
    }
    if (data[0] == kRunRequestSelector) {
        // Not in the message factory: read straight into a fresh request.
        auto* request = new RunScriptNodeRequest();
        request->Serialize(archive);
        if (!archive.IsInError()) {
            MemoryArchive out;
            out.InitForWrite(BufferSlice());
            request->Serialize(out);
        }
        request->Release();
        return 0;
    }
    const std::uint32_t messageId = MessageIdOf(data[0]);
    if (messageId == 0 && data[0] >= kObjectSelector) {
        InterfaceHolder<ScriptStateObject> object;
        SerializeInterface(archive, object);
        if (object && !archive.IsInError()) {
            MemoryArchive out;
            out.InitForWrite(BufferSlice());
            SerializeInterface(out, object);
        }
        return 0;
    }
    NetMessage* message = nullptr;
    if ((data[1] & 2) != 0) {
        const std::uint32_t form =
            (data[1] & 1) != 0 ? MessageFactory::kCreateAlternate : MessageFactory::kCreateFullFormFromNetwork;
        const BufferSlice bytes = BufferSlice(data + 2, static_cast<std::uint32_t>(size - 2)).Clone();
        if (MessageFactory::Instance().Create(messageId, bytes, MessageFactory::kCreateDecode | form, &message) !=
            MessageFactory::kCreated)
            return 0;
        BufferSlice packed;
        bool fullForm = false;
        PackForWire(*message, packed, fullForm);
        message->Release();
        return 0;
    }
    if (MessageFactory::Instance().Lookup(messageId, &message) != MessageFactory::kCreated) return 0;
    message->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        message->Serialize(out);
    }
    message->Release();
    return 0;
}
