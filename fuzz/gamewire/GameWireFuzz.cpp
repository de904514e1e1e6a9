// The game-level requests the client sends to the game server (0x3000001E, 0x3000001F,
// 0x30000035, 0x30000038, 0x30000042), read back as a server or a recorded session reads
// them, and the chat wire's text and number lists and the chat service's payload codec: the
// first byte picks the reader (0-4 the messages, 5 a text list, 6 a number list, 7 the
// codec, 8 the account's properties as the server sends them at login), the rest is what it
// reads. A message that reads writes bytes that read again to the same bytes. Property values
// bind through the synthetic master table of the property tests.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/serialize/Archive.h"
#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PropertyWorld.h"
#include "game/client/chat/ChatComponents.h"
#include "game/client/chat/ChatWire.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/eventmsg/GameLevelMessages.h"

namespace {

NetMessage* GameRequestOfKind(std::uint8_t kind)
{
    switch (kind) {
    case 0: return new Msg_3000001E();
    case 1: return new Msg_3000001F();
    case 2: return new Msg_30000035();
    case 3: return new Msg_30000038();
    default: return new Msg_30000042();
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(gamewire)(const uint8_t* data, size_t size)
{
    fuzzsupport::UsePropertyTestWorld();
    if (size < 1) return 0;
    const std::uint8_t kind = data[0] % 9;
    const BufferSlice body(data + 1, static_cast<std::uint32_t>(size - 1));
    if (kind == 5 || kind == 6) {
        MemoryArchive lists(body);
        std::vector<RefWString> texts;
        std::vector<std::uint32_t> numbers;
        while (lists.GetBytesLeft() > 0 && !lists.IsInError()) {
            if (kind == 5)
                SerializeChatTextList(lists, texts);
            else
                SerializeChatNumberList(lists, numbers);
        }
        return 0;
    }
    if (kind == 8) {
        auto* account = new AccountPropertyProvider();
        MemoryArchive reader(body);
        account->Load(reader);
        account->Release();
        return 0;
    }
    if (kind == 7) {
        BufferSlice decoded;
        ServiceDescriptor::Instance().Decode(body, decoded);
        return 0;
    }
    NetMessage* message = GameRequestOfKind(kind);
    MemoryArchive reader(body);
    message->Serialize(reader);
    if (!reader.IsInError()) {
        const std::vector<std::uint8_t> written = fuzzsupport::PackMessage(*message);
        NetMessage* back = GameRequestOfKind(kind);
        MemoryArchive again(BufferSlice(written.data(), static_cast<std::uint32_t>(written.size())));
        back->Serialize(again);
        if (again.IsInError() || fuzzsupport::PackMessage(*back) != written) std::abort();
        back->Release();
    }
    message->Release();
    return 0;
}
