// SequenceSet under burst loss and reassembly per fragment.
#include <benchmark/benchmark.h>

#include <vector>

#include "net/flow/BlobReassembler.h"
#include "net/flow/SequenceSet.h"
#include "net/packet/BlobFragment.h"

// Fills the set with 40,000 consecutive keys, walks it once and empties it again, so each pass
// starts from a new set and ends with every inserted key erased.
static void BM_SequenceSetBurstLoss(benchmark::State& state)
{
    std::uint32_t keys[SequenceSet::kMaxWalk];
    for (auto _ : state) {
        SequenceSet set;
        // The keys run from 0xFFFF0000 to 0xFFFF9C3F, near the top of the 32-bit range but without
        // wrapping.
        for (std::uint32_t i = 0; i < 40000; ++i) set.Insert(0xFFFF0000u + i, i);
        benchmark::DoNotOptimize(set.Walk(keys));
        for (std::uint32_t i = 0; i < 40000; ++i) set.Erase(0xFFFF0000u + i);
    }
    // Counts 40,000 inserts and 40,000 erases; the walk is timed but not counted as an item.
    state.SetItemsProcessed(state.iterations() * 80000);
}
BENCHMARK(BM_SequenceSetBurstLoss);

namespace {
// Accepts every delivery and does nothing with it, so the target adds next to no cost to the
// reassembly.
class NullTarget final : public ReassemblyTarget {
public:
    MessageAddressValue GetOwnAddress() const override { return 1; }
    bool DeliverReassembled(WireMessage*) override { return true; }
    bool DeliverLocal(WireMessage*) override { return true; }
};
} // namespace

static void BM_ReassembleTenPieceMessages(benchmark::State& state)
{
    NullTarget target;
    BlobReassembler reassembler(target);
    auto* message = new WireMessage();
    std::vector<std::uint8_t> packed(4000, 1);
    message->packedData = BufferSlice(packed.data(), 4000).Clone();
    BufferSlice payload;
    WriteBlobPayload(*message, payload);
    message->Release();
    // Rounds up to whole pieces of 432 bytes. A payload of 3,889 to 4,320 bytes gives ten pieces.
    const std::uint32_t count = (payload.GetLength() + 431) / 432;
    std::vector<BlobFragment*> fragments;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* fragment = new BlobFragment();
        fragment->index = i;
        fragment->count = count;
        fragment->blobNumber = 1;
        // The last piece takes what is left: a payload of 4,000 bytes would end with 4,000 - 9 *
        // 432 = 112 bytes.
        fragment->SetData(payload.SubSlice(i * 432, std::min(432u, payload.GetLength() - i * 432)));
        fragments.push_back(fragment);
    }
    for (auto _ : state)
        for (BlobFragment* fragment : fragments) benchmark::DoNotOptimize(reassembler.AddFragment(*fragment, 5, 0.0));
    // Items are fragments, not whole messages.
    state.SetItemsProcessed(state.iterations() * count);
    for (BlobFragment* fragment : fragments) fragment->Release();
}
BENCHMARK(BM_ReassembleTenPieceMessages);
