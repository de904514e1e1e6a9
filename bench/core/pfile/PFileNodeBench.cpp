// Property-file nodes, side by side with their alternatives in one run:
//   - Alloc/Pool against Alloc/Heap: 1,000 node-sized blocks taken from and given back to
//     the node pool (one lock each way) against the program-wide operator new;
//   - Node/CreateRelease: the same with the node constructed and destroyed;
//   - Tree/Read and Tree/Write: a tree of 100,000 nodes (1,000 groups of 99 leaves holding
//     short texts, 32-bit numbers and floats) read from and written to a memory archive,
//     against Tree/Build, which makes the same tree directly in memory.
// The ratios Pool/Heap and Read/Build are the figures that matter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"

namespace {

constexpr int kBurst = 1000;

struct alignas(8) NodeSizedObject {
    unsigned char bytes[sizeof(PFileNode)];
};

void Alloc_Pool(benchmark::State& state)
{
    std::vector<void*> items(kBurst);
    for (auto _ : state) {
        for (void*& item : items)
            item = PFileNode::operator new(sizeof(PFileNode));
        for (void* item : items)
            PFileNode::operator delete(item);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(Alloc_Pool);

void Node_CreateRelease(benchmark::State& state)
{
    std::vector<PFileNode*> nodes(kBurst);
    for (auto _ : state) {
        for (PFileNode*& node : nodes)
            node = PFileNode::Create();
        for (PFileNode* node : nodes)
            node->Release();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(Node_CreateRelease);

void Alloc_Heap(benchmark::State& state)
{
    std::vector<NodeSizedObject*> objects(kBurst);
    for (auto _ : state) {
        for (NodeSizedObject*& object : objects)
            object = static_cast<NodeSizedObject*>(::operator new(sizeof(NodeSizedObject)));
        for (NodeSizedObject* object : objects)
            ::operator delete(object);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(Alloc_Heap);

// 1 root + 1,000 groups + 1,000 x 99 leaves = 100,001 nodes.
PFileNode* BuildTree()
{
    PFileNode* root = PFileNode::Create();
    root->SetText(RefString("Root"));
    char name[16];
    for (int g = 0; g < 1000; ++g) {
        PFileNode* group = root->CreateChild();
        std::snprintf(name, sizeof(name), "Group%d", g);
        group->EmplaceValue<ShortTextValue>()->Set(name, static_cast<std::uint32_t>(std::strlen(name)));
        for (int i = 0; i < 99; ++i) {
            PFileNode* leaf = group->CreateChild();
            switch (i % 3) {
            case 0: leaf->EmplaceValue<ShortTextValue>()->Set("leaf", 4); break;
            case 1: leaf->EmplaceValue<Int32Value>(i); break;
            default: leaf->EmplaceValue<FloatValue>(static_cast<float>(i) * 0.5f); break;
            }
        }
    }
    return root;
}

void Tree_Build(benchmark::State& state)
{
    for (auto _ : state) {
        PFileNode* root = BuildTree();
        benchmark::DoNotOptimize(root);
        root->Release();
    }
    state.SetItemsProcessed(state.iterations() * 100001);
}
BENCHMARK(Tree_Build)->Unit(benchmark::kMillisecond);

void Tree_Write(benchmark::State& state)
{
    PFileNode* root = BuildTree();
    MemoryArchive archive;
    for (auto _ : state) {
        archive.InitForWrite();
        root->Serialize(archive);
        benchmark::DoNotOptimize(archive.GetCursor());
    }
    state.SetItemsProcessed(state.iterations() * 100001);
    state.SetBytesProcessed(state.iterations() * archive.GetCursor());
    root->Release();
}
BENCHMARK(Tree_Write)->Unit(benchmark::kMillisecond);

void Tree_Read(benchmark::State& state)
{
    PFileNode* source = BuildTree();
    MemoryArchive writer;
    writer.InitForWrite();
    source->Serialize(writer);
    source->Release();
    const BufferSlice bytes = writer.GetWrittenSlice().Clone();
    PFileNode* root = PFileNode::Create();
    for (auto _ : state) {
        MemoryArchive reader(bytes);
        root->Serialize(reader);
        if (reader.IsInError()) state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations() * 100001);
    state.SetBytesProcessed(state.iterations() * bytes.GetLength());
    root->Release();
}
BENCHMARK(Tree_Read)->Unit(benchmark::kMillisecond);

} // namespace
