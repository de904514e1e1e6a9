// The entity property events' hot paths. A property notice on an Item attached to its entity
// goes through the property notice forwarder and the ClassProperties walk of a three-class chain
// (a script class derived twice from Item, whose entry names the property): with no handler for
// the event (the common case), with a handler, and against the bare notice dispatch (the same
// property change with one observer that does nothing). A hundred backpack changes queued in
// one frame and drained in one update, against the same moves applied directly (each item moves
// onto its own slot, so every pass does the same work). A refresh of 200 slots by the size
// notice against the same resize applied directly.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "plugin/bindings/gameplay/items/BackpackNative.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "tests/plugin/bindings/gameplay/GameplayTestWorld.h"

namespace {

constexpr InstanceID kBenchItem = 0x0300000000000301;
constexpr PropertyID kQuantity = item_properties::kQuantity;
constexpr int kNotices = 1000;
constexpr std::uint32_t kSlots = 100;

class NoOpObserver final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
};

class EveryPositionFilled final : public GamePluginQueries {
public:
    bool QueryBackpackItem(WorldEntity*, std::uint32_t slot, InstanceID& id, DID& definition) override
    {
        id = 0x0300000000001000ull + slot;
        definition = InvalidDID;
        return true;
    }
};

struct PropertyBenchWorld : gameplaytest::PluginStage {
    PropertyBenchWorld()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(kEntityNameProperty, PropertyType::StringInfo));
            table->AddDefinition(proptest::MakeDefinition(kQuantity, PropertyType::Int));
            table->AddDefinition(proptest::MakeDefinition(kBackpackSizeProperty, PropertyType::Int));
        }
        previous = SetGamePluginQueries(&game);
        player = entities.Make(gameplaytest::kPlayerID);
        entities.SetLocalPlayer(player);
        itemEntity = entities.Make(kBenchItem);
        state = manager.GetEngine().CreateState();
        lua_State* L = state->GetLuaState();
        luaL_dostring(L, "import 'Morvane' import 'Morvane.Gameplay' G = Morvane.Gameplay "
                         "Sub1 = setmetatable({}, {__index = G.Item}) Sub2 = setmetatable({}, {__index = Sub1}) "
                         "count = 0");
        lua_settop(L, 0);
    }
    ~PropertyBenchWorld()
    {
        if (item != nullptr) item->Release();
        state->Release();
        SetGamePluginQueries(previous);
    }
    // The item's script object, made as an instance of Sub2.
    void AttachItem(const char* handler)
    {
        item = new ItemNative(kBenchItem, InvalidDID);
        lua_State* L = state->GetLuaState();
        ScriptObjectOf(state, item).Push(L);
        lua_setglobal(L, "item");
        luaL_dostring(L, "setmetatable(item, {__index = Sub2})");
        lua_settop(L, 0);
        item->AttachScriptObject(state->GetGlobals().Index(LuaValue("item")).GetRef());
        if (handler != nullptr) luaL_dostring(L, handler);
        lua_settop(L, 0);
    }
    void Notices(benchmark::State& bench)
    {
        PropertyValue value(kQuantity);
        std::int32_t n = 0;
        for (auto _ : bench) {
            for (int i = 0; i < kNotices; ++i) {
                value.SetInt(++n);
                EntityProperties::Set(itemEntity, value);
            }
        }
        bench.SetItemsProcessed(bench.iterations() * kNotices);
    }

    EveryPositionFilled game;
    GamePluginQueries* previous = nullptr;
    WorldEntity* player = nullptr;
    WorldEntity* itemEntity = nullptr;
    ScriptState* state = nullptr;
    ItemNative* item = nullptr;
};

void BM_PropertyNoticeBareDispatch(benchmark::State& bench)
{
    PropertyBenchWorld world;
    NoOpObserver observer;
    EntityProperties::AddListener(world.itemEntity, kQuantity, &observer, false);
    world.Notices(bench);
    EntityProperties::RemoveListener(world.itemEntity, kQuantity, &observer);
}
BENCHMARK(BM_PropertyNoticeBareDispatch)->Unit(benchmark::kMicrosecond);

void BM_PropertyNoticeThroughTheClassChainWithoutAHandler(benchmark::State& bench)
{
    PropertyBenchWorld world;
    world.AttachItem(nullptr);
    world.Notices(bench);
}
BENCHMARK(BM_PropertyNoticeThroughTheClassChainWithoutAHandler)->Unit(benchmark::kMicrosecond);

void BM_PropertyNoticeThroughTheClassChainWithAHandler(benchmark::State& bench)
{
    PropertyBenchWorld world;
    world.AttachItem("item.QuantityChanged = function() count = count + 1 end");
    world.Notices(bench);
}
BENCHMARK(BM_PropertyNoticeThroughTheClassChainWithAHandler)->Unit(benchmark::kMicrosecond);

// A backpack of 100 full slots held by a live script object with no handlers.
struct BackpackBench {
    explicit BackpackBench(PropertyBenchWorld& world)
    {
        PropertyValue size(kBackpackSizeProperty);
        size.SetInt(static_cast<std::int32_t>(kSlots));
        EntityProperties::Set(world.player, size);
        backpack = new BackpackNative();
        lua_State* L = world.state->GetLuaState();
        ScriptObjectOf(world.state, backpack).Push(L);
        lua_setglobal(L, "bag");
    }
    ~BackpackBench() { backpack->Release(); }
    BackpackNative* backpack = nullptr;
};

void BM_BackpackHundredChangesQueuedAndDrained(benchmark::State& bench)
{
    PropertyBenchWorld world;
    BackpackBench bag(world);
    for (auto _ : bench) {
        for (std::uint32_t i = 1; i <= kSlots; ++i)
            bag.backpack->OnItemMoved(0x0300000000001000ull + i, kBackpackContainer | i, kBackpackContainer | i);
        bag.backpack->Update();
    }
    bench.SetItemsProcessed(bench.iterations() * kSlots);
}
BENCHMARK(BM_BackpackHundredChangesQueuedAndDrained)->Unit(benchmark::kMicrosecond);

void BM_BackpackHundredMovesAppliedDirectly(benchmark::State& bench)
{
    PropertyBenchWorld world;
    BackpackBench bag(world);
    for (auto _ : bench) {
        for (std::uint32_t i = 1; i <= kSlots; ++i) bag.backpack->MoveItem(i, i);
    }
    bench.SetItemsProcessed(bench.iterations() * kSlots);
}
BENCHMARK(BM_BackpackHundredMovesAppliedDirectly)->Unit(benchmark::kMicrosecond);

// A backpack refresh: one size notice of the local player brings 200 slots, each asking the game
// layer for its item and making its Item object (then a second notice empties it again), against
// the same resize applied directly.
constexpr std::int32_t kRefreshSlots = 200;

void BM_BackpackRefreshOf200SlotsBySizeNotices(benchmark::State& bench)
{
    PropertyBenchWorld world;
    BackpackBench bag(world);
    PropertyValue size(kBackpackSizeProperty);
    for (auto _ : bench) {
        size.SetInt(kRefreshSlots);
        EntityProperties::Set(world.player, size);
        size.SetInt(0);
        EntityProperties::Set(world.player, size);
    }
    bench.SetItemsProcessed(bench.iterations() * kRefreshSlots);
}
BENCHMARK(BM_BackpackRefreshOf200SlotsBySizeNotices)->Unit(benchmark::kMicrosecond);

void BM_BackpackRefreshOf200SlotsAppliedDirectly(benchmark::State& bench)
{
    PropertyBenchWorld world;
    BackpackBench bag(world);
    for (auto _ : bench) {
        bag.backpack->SetSize(kRefreshSlots);
        bag.backpack->SetSize(0);
    }
    bench.SetItemsProcessed(bench.iterations() * kRefreshSlots);
}
BENCHMARK(BM_BackpackRefreshOf200SlotsAppliedDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
