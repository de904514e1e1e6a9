// The hot paths of described script classes, each beside its plain alternative in one run:
//   - copying a 41-field node through its description against a member-wise copy;
//   - reading 10,000 nodes' archive form against a memcpy of the same bytes;
//   - creating a node definition by type number through the registry against a switch.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/support/SampleScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

namespace {

using scriptdesc_sample::SampleWideNode;

// Sets all 41 fields: 20 words, 20 floats and the flag.
void FillWide(SampleWideNode& node)
{
    for (std::uint32_t i = 0; i < 20; ++i) {
        node.words[i] = i * 7;
        node.floats[i] = static_cast<float>(i) * 0.5f;
    }
    node.flag = 1;
}

void BM_CopyByDescription41Fields(benchmark::State& state)
{
    SampleWideNode source;
    FillWide(source);
    SampleWideNode target;
    for (auto _ : state) {
        // The result is consumed and memory is then clobbered, so the compiler must carry out the
        // stores to the target in each pass.
        benchmark::DoNotOptimize(source.CopyTo(&target));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyByDescription41Fields);

void BM_MemberwiseCopy41Fields(benchmark::State& state)
{
    SampleWideNode source;
    FillWide(source);
    SampleWideNode target;
    for (auto _ : state) {
        // Copies the same source into the same kind of target as the benchmark above, which leaves
        // the way of copying as the difference.
        source.CopyFieldsTo(target);
        benchmark::DoNotOptimize(&target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemberwiseCopy41Fields);

constexpr std::uint32_t kNodes = 10000;

// Writes one filled node 10,000 times in a row. The reader and the memcpy benchmark both start
// from this output, so they handle the same number of bytes.
BufferSlice WriteNodes()
{
    SampleWideNode node;
    FillWide(node);
    BufferArchive writer;
    for (std::uint32_t i = 0; i < kNodes; ++i) node.Serialize(writer);
    return writer.GetWrittenSlice();
}

void BM_ReadArchiveForm10000Nodes(benchmark::State& state)
{
    const BufferSlice bytes = WriteNodes();
    SampleWideNode node;
    for (auto _ : state) {
        // A new reader in each pass starts again at the first byte, and the nodes are all read
        // into the same object, so no node is allocated in the loop.
        BufferArchive reader;
        reader.BeginRead(bytes);
        for (std::uint32_t i = 0; i < kNodes; ++i) node.Serialize(reader);
        benchmark::DoNotOptimize(reader.IsInError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.GetLength());
}
BENCHMARK(BM_ReadArchiveForm10000Nodes);

void BM_MemcpyArchiveBytes(benchmark::State& state)
{
    const BufferSlice bytes = WriteNodes();
    std::vector<std::uint8_t> out(bytes.GetLength());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.GetData(), bytes.GetLength());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.GetLength());
}
BENCHMARK(BM_MemcpyArchiveBytes);

// Both sides create the same two classes, so the difference is the lookup.
const std::uint32_t kTypes[] = {scriptdesc_sample::kSampleTypeId, scriptdesc_sample::kWideTypeId};

void BM_RegistryCreateByNumber(benchmark::State& state)
{
    // The registry must know both types before the first lookup; registering here keeps that work
    // out of the timed loop.
    RegisterScriptNodeTypes();
    scriptdesc_sample::RegisterSampleNodes();
    std::uint32_t i = 0;
    for (auto _ : state) {
        ScriptNodeDefinition* node = nullptr;
        // The lowest bit of the counter alternates between the two types, so consecutive lookups
        // never ask for the same one.
        CreateScriptNode(kTypes[i++ & 1], node);
        benchmark::DoNotOptimize(node);
        delete node;
    }
}
BENCHMARK(BM_RegistryCreateByNumber);

// Creates the same classes as the registry path, without any table. An unknown type gives null,
// and so does a failed allocation because of nothrow.
ScriptNodeDefinition* CreateBySwitch(std::uint32_t type)
{
    switch (type) {
    case scriptdesc_sample::kSampleTypeId: return new (std::nothrow) scriptdesc_sample::SampleScriptNode();
    case scriptdesc_sample::kWideTypeId: return new (std::nothrow) SampleWideNode();
    default: return nullptr;
    }
}

void BM_SwitchCreateByNumber(benchmark::State& state)
{
    std::uint32_t i = 0;
    for (auto _ : state) {
        ScriptNodeDefinition* node = CreateBySwitch(kTypes[i++ & 1]);
        benchmark::DoNotOptimize(node);
        // Deletion is timed here as in the registry benchmark, so it weighs equally on both sides;
        // deleting null would do nothing.
        delete node;
    }
}
BENCHMARK(BM_SwitchCreateByNumber);

} // namespace
