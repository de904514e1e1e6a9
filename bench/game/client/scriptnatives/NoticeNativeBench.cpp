// A script raising a notice through its notice native, against native code calling the same
// fire function with arguments it already holds: the difference is what the native adds (the
// slot-count check, one resolve per object argument, the typed resolve of the source, the
// return sequence). One listener hears every notice.
//   global, one int            native 0x012E0002   ECM_Game16::SendNotice_10000019
//   to a source, one int       native 0x01300001   ECM_Game18::SendNoticeToSource_10000024
//   id64 and eight objects     native 0x012F0001   ECM_Game17::SendNotice_100000C5
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/notice/EntityNoticeSource.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptnatives/NoticeNatives.h"
#include "game/client/scriptnatives/NoticeNativeRegistration.h"

namespace {

class BenchGlobalSource final : public GlobalNoticeSource {};

class BenchComponent final : public INoticeSourceComponent {
public:
    NoticeSource& GetNoticeSourceMember() noexcept override { return source; }
    void Release() noexcept override {}
    NoticeSource source;
};

// One entity with a notice source.
class BenchLookup final : public NoticeSourceLookup {
public:
    BenchLookup() { SetNoticeSourceLookup(this); }
    ~BenchLookup() { ClearNoticeSourceLookup(this); }
    INoticeSourceComponent* FindNoticeSourceComponent(Entity* entity) override
    {
        return entity == Entity() ? &component : nullptr;
    }
    ::Entity* Entity() { return reinterpret_cast<::Entity*>(&storage); }
    BenchComponent component;
    int storage = 0;
};

class NoticeListener final : public ECM_Game16, public ECM_Game17, public ECM_Game18 {
public:
    void RecvNotice_10000019(std::int32_t a) override { benchmark::DoNotOptimize(heard += a); }
    void RecvNotice_100000C5(std::uint64_t a, NoticeObject*, NoticeObject*, NoticeObject*, NoticeObject*, NoticeObject*,
                             NoticeObject*, NoticeObject*, NoticeObject* last) override
    {
        benchmark::DoNotOptimize(heard += static_cast<std::int32_t>(a) + (last != nullptr));
    }
    void RecvNotice_10000024(Entity*, std::int32_t a) override { benchmark::DoNotOptimize(heard += a); }
    std::int32_t heard = 0;
};

// The notice sources, a hand-built reference table (handle 0 the entity's script object,
// 1 to 8 value objects) and a call stack with the arguments in place.
class Scene {
public:
    Scene()
    {
        GameNativeContributions().ResetForTesting();
        RegisterGameNoticeNatives();
        ECM_Game16::Subscribe(ECM_Game16::kId_10000019, &listener);
        ECM_Game17::Subscribe(ECM_Game17::kId_100000C5, &listener);
        NoticeSubscribeToSource(ECM_Game18::kTable, lookup.Entity(), ECM_Game18::kId_10000024,
                                static_cast<ECM_Game18*>(&listener));
        objects[0].flags = ReferenceTable::kFlagRuntime;
        objects[0].payload = lookup.Entity();
        for (int i = 1; i < 9; ++i) {
            objects[i].typeId = 300;
            objects[i].payload = &payloads[i];
        }
        for (int i = 0; i < 9; ++i) {
            entries[i] = &objects[i];
        }
        ReferenceTable::Instance().AttachEntries(entries, 9);
    }
    ~Scene()
    {
        ReferenceTable::Instance().AttachEntries(nullptr, 0);
        GameNativeContributions().ResetForTesting();
    }

    NativeHandler Handler(NativeId id) const
    {
        const NativeContributionList& list = GameNativeContributions();
        return list.GetContributed(static_cast<std::uint32_t>(list.FindRow(id)));
    }

    // Pushes the slots (slot 1 last) and enters the native's frame, as the call instruction does.
    InterpCallContext* Enter(const std::vector<InterpValue>& slots)
    {
        context.base = block.get();
        context.rec = block->records;
        block->records[0] = {nullptr, block->values, 0};
        context.sp = block->values;
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
            *context.sp++ = *it;
        }
        ++context.rec;
        *context.rec = {nullptr, context.sp, static_cast<std::uint32_t>(slots.size() * 8)};
        context.fp = context.sp;
        return &context;
    }

    BenchGlobalSource global;
    BenchLookup lookup;
    NoticeListener listener;
    ScriptObject objects[9];
    ScriptObject* entries[9] = {};
    int payloads[9] = {};
    std::unique_ptr<InterpStackBlock> block = std::make_unique<InterpStackBlock>();
    InterpCallContext context;
};

InterpValue Word(std::uint32_t w)
{
    return InterpValue::Make(w, InterpTag::Int);
}

void BM_NativeGlobalInt(benchmark::State& state)
{
    Scene scene;
    const NativeHandler handler = scene.Handler(0x012E0002);
    const std::vector<InterpValue> slots{Word(3)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(handler(scene.Enter(slots)));
    }
}
BENCHMARK(BM_NativeGlobalInt);

void BM_DirectGlobalInt(benchmark::State& state)
{
    Scene scene;
    const std::vector<InterpValue> slots{Word(3)};
    for (auto _ : state) {
        InterpCallContext* c = scene.Enter(slots); // the same stack work, so only the native's own part differs
        benchmark::DoNotOptimize(ECM_Game16::SendNotice_10000019(3));
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_DirectGlobalInt);

void BM_NativeToSourceInt(benchmark::State& state)
{
    Scene scene;
    const NativeHandler handler = scene.Handler(0x01300001);
    const std::vector<InterpValue> slots{InterpValue::MakeHandle(0), Word(3)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(handler(scene.Enter(slots)));
    }
}
BENCHMARK(BM_NativeToSourceInt);

void BM_DirectToSourceInt(benchmark::State& state)
{
    Scene scene;
    const std::vector<InterpValue> slots{InterpValue::MakeHandle(0), Word(3)};
    Entity* entity = scene.lookup.Entity();
    for (auto _ : state) {
        InterpCallContext* c = scene.Enter(slots);
        benchmark::DoNotOptimize(ECM_Game18::SendNoticeToSource_10000024(entity, 3));
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_DirectToSourceInt);

std::vector<InterpValue> WideSlots()
{
    std::vector<InterpValue> slots{Word(0x11223344), Word(0x55667788)};
    for (int h = 1; h <= 8; ++h) {
        slots.push_back(InterpValue::MakeHandle(h));
    }
    return slots;
}

void BM_NativeEightObjects(benchmark::State& state)
{
    Scene scene;
    const NativeHandler handler = scene.Handler(0x012F0001);
    const std::vector<InterpValue> slots = WideSlots();
    for (auto _ : state) {
        benchmark::DoNotOptimize(handler(scene.Enter(slots)));
    }
}
BENCHMARK(BM_NativeEightObjects);

void BM_DirectEightObjects(benchmark::State& state)
{
    Scene scene;
    const std::vector<InterpValue> slots = WideSlots();
    int* p = scene.payloads;
    for (auto _ : state) {
        InterpCallContext* c = scene.Enter(slots);
        benchmark::DoNotOptimize(ECM_Game17::SendNotice_100000C5(0x1122334455667788ull, p + 1, p + 2, p + 3, p + 4,
                                                                 p + 5, p + 6, p + 7, p + 8));
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_DirectEightObjects);

} // namespace
