// A chat object in its wire form, as another player's client or the chat service sends it,
// carried by the chat service's callback adapter to the game's chat bridge and turned into the
// member records and lists the chat scripts get. The first byte picks the route; the rest is
// the object. An object that does not read is refused before it reaches the bridge.
#include <cstdint>
#include <cstdlib>

#include "core/serialize/Archive.h"
#include "fuzz/chatbridge/ChatBridgeWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/chat/ChatCallbackAdapter.h"
#include "game/client/chat/ChatObject.h"
#include "game/client/chat/bridge/GameChatBridge.h"

namespace {

// A player that is never dereferenced, and records that must answer their own counts.
class CheckingScripts final : public GameChatScripts {
public:
    WorldEntity* LocalPlayer() override { return reinterpret_cast<WorldEntity*>(&m_storage); }
    void Run(WorldEntity*, const GameChatCall& call) override
    {
        for (const GameChatArg& arg : call.args) {
            if (const auto* record = std::get_if<PlayerPropertyRecord>(&arg)) Check(*record);
            if (const auto* list = std::get_if<std::vector<PlayerPropertyRecord>>(&arg))
                for (const PlayerPropertyRecord& record : *list)
                    Check(record);
        }
    }

private:
    static void Check(const PlayerPropertyRecord& record)
    {
        if (record.IsEmpty() != (record.Count() == 0)) std::abort();
    }
    int m_storage = 0;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(chatbridge)(const std::uint8_t* data, std::size_t size)
{
    static proptest::PropertyTestWorld* world = [] {
        auto* w = new proptest::PropertyTestWorld();
        chatbridge::DefineProperties();
        return w;
    }();
    (void)world;
    static CheckingScripts scripts;
    static GameChatBridge* bridge = new GameChatBridge(scripts);
    static ChatCallbackAdapter* adapter =
        new ChatCallbackAdapter(bridge->GetEventResponseSink(), bridge->GetEventNotificationSink());

    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t route = input.Byte();
    const auto body = input.Rest();
    ChatObjectRef object;
    object.Adopt(ChatObject::Create());
    if (object.Get() == nullptr) return 0;
    MemoryArchive archive(BufferSlice(body.data(), static_cast<std::uint32_t>(body.size())));
    object->Serialize(archive);
    if (archive.IsInError()) return 0;

    const ChatAddress group = ChatAddress::Named(RefWString(u"group"));
    const ChatAddress channel = ChatAddress::Numeric(3);
    ChatObject* const objects[] = {object.Get(), object.Get()};
    switch (route % 5) {
    case 0: adapter->OnPairObject(S_OK, &group, nullptr, object.Get(), 0); break;
    case 1: adapter->OnEntries(S_OK, &group, 0, nullptr, objects, nullptr, 2, 0); break;
    case 2: adapter->OnEntries(S_OK, &channel, 0, nullptr, objects, nullptr, 2, 0); break;
    case 3: adapter->OnObjectPairValue(object.Get(), nullptr, 1); break;
    default: adapter->OnTargetObjectsOther(S_OK, &group, objects, 1, 0); break;
    }
    return 0;
}
