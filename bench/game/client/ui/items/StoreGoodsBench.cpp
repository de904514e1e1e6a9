// What a wallet notice costs the store's goods page with 300 goods listed: the page's way, which
// re-reads the money and re-marks the rows it keeps, beside the alternative of rebuilding the
// whole list from the scripts on every notice (the rows made anew from the layout).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/client/ui/items/StoreTestKit.h"
#include "game/client/ui/items/store/StoreGoodsPage.h"

namespace store_goods_bench {

constexpr int kGoods = 300;
// One id for making the seller, sending the notice and reopening the page; all three must agree.
constexpr InstanceID kNpc = 0x0300000000000011ull;

struct World {
    // The seller needs its flag and the scripts their goods before the notice goes out, and the
    // controller has to exist by then to receive it. Both benchmarks then start from the page this
    // leaves.
    World()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        storetest::AddStoreProperties();
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
        npc = entities.Make(kNpc);
        gameuitest::GameUIEntityWorld::SetBool(npc, StoreWindowController::kSellsFlag, true);
        // The three facts cycle with periods 97, 3 and 5, so rows vary: item 100 gets 4, 2 and 1.
        for (int i = 0; i < kGoods; ++i) {
            const DID item = 0x70000000u + static_cast<DID>(i);
            scripts.goods.push_back(item);
            scripts.facts[item] = storetest::Goods(static_cast<std::uint32_t>(1 + i % 97), 1 + i % 3,
                                                   1 + static_cast<std::uint32_t>(i % 5));
        }
        store = std::make_unique<StoreWindowController>(&host);
        ECM_Game102::SendNotice_1000000E(kNpc);
    }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    storetest::FakeStoreScripts scripts{ui.World()};
    storetest::StoreHost host{ui.World()};
    WorldEntity* player = nullptr;
    WorldEntity* npc = nullptr;
    // Declared last, so the controller goes first, while the host, scripts and entities it works
    // with still exist.
    std::unique_ptr<StoreWindowController> store;
};

void BM_WalletNoticeRemarksTheKeptRows(benchmark::State& state)
{
    World world;
    StoreGoodsPage& goods = *world.store->GetGoods();
    std::int32_t money = 0;
    for (auto _ : state) {
        // The money runs from 0 to 99 and round again, so each notice in a run brings a changed
        // amount.
        gameuitest::GameUIEntityWorld::SetInt(world.player, StoreGoodsPage::kMoney, money++ % 100);
        goods.RecvNotice_100000F7(nullptr, 0);
        benchmark::DoNotOptimize(goods.GetRows().data());
    }
    // Both benchmarks report their row count, which shows whether they worked on lists of the same
    // length.
    state.counters["rows"] = static_cast<double>(goods.GetRows().size());
}
BENCHMARK(BM_WalletNoticeRemarksTheKeptRows);

void BM_WalletNoticeRebuildsTheList(benchmark::State& state)
{
    World world;
    StoreGoodsPage& goods = *world.store->GetGoods();
    std::int32_t money = 0;
    for (auto _ : state) {
        gameuitest::GameUIEntityWorld::SetInt(world.player, StoreGoodsPage::kMoney, money++ % 100);
        // Close and Open replace the notice here. The manager's update is timed with them, so
        // element work left for the next frame is counted, and does not pile up over the passes.
        goods.Close();
        goods.Open(kNpc);
        world.ui.World().Manager().Update();
        benchmark::DoNotOptimize(goods.GetRows().data());
    }
    state.counters["rows"] = static_cast<double>(goods.GetRows().size());
}
BENCHMARK(BM_WalletNoticeRebuildsTheList);

} // namespace store_goods_bench
