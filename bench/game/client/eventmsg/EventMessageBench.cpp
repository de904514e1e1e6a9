// The frequent event messages on their way in (0x88, 0x92, 0x52, 0x8E: created from their
// type id with immediate decoding, then executed on an entity's component) beside the same
// bodies read into a message made directly, which shows what the factory path costs; and the
// settlement request and the movement snapshot on their way out beside the delayed entity
// message, the existing message the client sends to itself the same way.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/EntityComponentTarget.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/eventmsg/NullEntityMessageOps.h"

namespace {

using Body = std::vector<std::uint8_t>;

struct World {
    World()
    {
        MasterProperty::Get();
        RegisterStaticEventMessages();
        RegisterEventMessages();
        SetEntityMessageOps(&ops);
        entity.instanceID = 0x0100000000000003ull;
    }

    class CountingOps final : public eventmsgtest::NullEntityMessageOps {
    public:
        void SettlePendingChange(WorldEntity*, PropertyID, std::uint32_t) override { ++count; }
        void On0088(WorldEntity*, PropertyValue&) override { ++count; }
        void On0092(WorldEntity*, PropertyValue&) override { ++count; }
        void On0052(WorldEntity*, PropertyCollection&) override { ++count; }
        std::uint64_t count = 0;
    };

    proptest::PropertyTestWorld properties;
    CountingOps ops;
    WorldEntity entity;
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

using Component = eventmsgtest::EntityComponentTarget;

Body BodyOf(std::uint32_t typeId)
{
    switch (typeId) {
    case 0x88:
    case 0x92: return {0x00, 0x02, 0x00, 0x00, 0x10, 0x07, 0x00, 0x00, 0x00};
    case 0x8E: return {0x00, 0x02, 0x00, 0x00, 0x10, 0x09, 0x00, 0x00, 0x00};
    default: {
        // 0x52: a collection of four Int properties.
        PropertyCollection collection;
        for (PropertyID id : {proptest::kCount, proptest::kHealth, proptest::kSmall, proptest::kMid})
            collection.SetInt(id, 5);
        MemoryArchive writer;
        writer.InitForWrite();
        std::uint8_t header = 0;
        writer.GetBytes(1)[0] = header;
        collection.Serialize(writer);
        const BufferSlice written = writer.GetWrittenSlice();
        return Body(written.GetData(), written.GetData() + written.GetLength());
    }
    }
}

void BM_ReceiveThroughFactory(benchmark::State& state)
{
    World& world = TheWorld();
    const auto typeId = static_cast<std::uint32_t>(state.range(0));
    const Body body = BodyOf(typeId);
    auto* component = new Component(&world.entity);
    for (auto _ : state) {
        NetMessage* message = nullptr;
        MessageFactory::Instance().Create(typeId, BufferSlice(body.data(), static_cast<std::uint32_t>(body.size())),
                                          MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes,
                                          &message);
        benchmark::DoNotOptimize(message->Execute(component));
        message->Release();
    }
    component->Release();
}

void BM_ReceiveDirect(benchmark::State& state)
{
    World& world = TheWorld();
    const auto typeId = static_cast<std::uint32_t>(state.range(0));
    const Body body = BodyOf(typeId);
    const MessageFactoryFunction make = FindEventMessageFactory(typeId);
    auto* component = new Component(&world.entity);
    for (auto _ : state) {
        NetMessage* message = make(MessageFactory::Instance());
        MemoryArchive reader(BufferSlice(body.data(), static_cast<std::uint32_t>(body.size())));
        message->Serialize(reader);
        benchmark::DoNotOptimize(message->Execute(component));
        message->Release();
    }
    component->Release();
}

BENCHMARK(BM_ReceiveThroughFactory)->Arg(0x88)->Arg(0x92)->Arg(0x52)->Arg(0x8E);
BENCHMARK(BM_ReceiveDirect)->Arg(0x88)->Arg(0x92)->Arg(0x52)->Arg(0x8E);

// A mixed stream as a busy area sends it: mostly property values, some removals of the
// settlement kind, now and then a whole collection.
struct StreamEntry {
    std::uint32_t typeId;
    Body body;
};

std::vector<StreamEntry> MixedStream()
{
    const std::uint32_t pattern[] = {0x88, 0x92, 0x88, 0x8E, 0x92, 0x88, 0x52, 0x92};
    std::vector<StreamEntry> stream;
    for (int round = 0; round < 8; ++round)
        for (std::uint32_t typeId : pattern)
            stream.push_back({typeId, BodyOf(typeId)});
    return stream;
}

void BM_MixedStreamThroughFactory(benchmark::State& state)
{
    World& world = TheWorld();
    const std::vector<StreamEntry> stream = MixedStream();
    auto* component = new Component(&world.entity);
    for (auto _ : state) {
        for (const StreamEntry& entry : stream) {
            NetMessage* message = nullptr;
            MessageFactory::Instance().Create(
                entry.typeId, BufferSlice(entry.body.data(), static_cast<std::uint32_t>(entry.body.size())),
                MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &message);
            benchmark::DoNotOptimize(message->Execute(component));
            message->Release();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
    component->Release();
}

// The same stream with each factory looked up once and the body read in place: the floor the
// factory path is measured against.
void BM_MixedStreamDirect(benchmark::State& state)
{
    World& world = TheWorld();
    const std::vector<StreamEntry> stream = MixedStream();
    std::vector<MessageFactoryFunction> makers;
    for (const StreamEntry& entry : stream)
        makers.push_back(FindEventMessageFactory(entry.typeId));
    auto* component = new Component(&world.entity);
    for (auto _ : state) {
        for (std::size_t i = 0; i < stream.size(); ++i) {
            NetMessage* message = makers[i](MessageFactory::Instance());
            MemoryArchive reader(
                BufferSlice(stream[i].body.data(), static_cast<std::uint32_t>(stream[i].body.size())));
            message->Serialize(reader);
            benchmark::DoNotOptimize(message->Execute(component));
            message->Release();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
    component->Release();
}

BENCHMARK(BM_MixedStreamThroughFactory);
BENCHMARK(BM_MixedStreamDirect);

// A sink that drops what it is handed, so the send path alone is measured.
class DroppingSink final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions&) override
    {
        benchmark::DoNotOptimize(message);
        return S_OK;
    }
};

void BM_SendMsg008E(benchmark::State& state)
{
    auto* sink = new DroppingSink();
    SetMessageSink(sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMsg_008E(0x0100000000000003ull, 0x10000002, 1, 0.25f));
    SetMessageSink(nullptr);
    sink->Release();
}

void BM_SendDelayedEntityMessage(benchmark::State& state)
{
    auto* sink = new DroppingSink();
    SetMessageSink(sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(SendFadeOutEntityMessage(0x0100000000000003ull, 0.25f, 1.0f, 0.5f));
    SetMessageSink(nullptr);
    sink->Release();
}

class SnapshotBlock final : public MovementSnapshotBlock {
public:
    std::unique_ptr<MovementSnapshotBlock> Clone() const override { return std::make_unique<SnapshotBlock>(*this); }
    void Serialize(Archive& archive) override
    {
        for (std::uint32_t& w : words)
            archive.SerializeUInt32(w);
    }
    std::uint32_t words[24] = {};
};

void BM_SendMovementSnapshot(benchmark::State& state)
{
    auto* sink = new DroppingSink();
    SetMessageSink(sink);
    ClientNetService service(false);
    SnapshotBlock block;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMovementSnapshot(block));
    SetMessageSink(nullptr);
    sink->Release();
}

BENCHMARK(BM_SendMsg008E);
BENCHMARK(BM_SendDelayedEntityMessage);
BENCHMARK(BM_SendMovementSnapshot);

} // namespace
