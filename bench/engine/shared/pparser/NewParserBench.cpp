// Throughput of the text data reader and writer over a large generated tree.
#include <string>

#include <benchmark/benchmark.h>

#include "core/pfile/PFileNode.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"

namespace {

// Generates a text of numbered records, each with a comment line, a quoted string, nested lists
// and a number, then times parsing it into a node tree and writing such a tree back out. Both
// benchmarks take the record count from their argument and report bytes per second.
std::string MakeText(int records)
{
    std::string text = "# generated key map\n\n";
    for (int i = 0; i < records; ++i) {
        text += "# binding " + std::to_string(i) + "\n";
        text += "Binding" + std::to_string(i) + " [ Name \"Key " + std::to_string(i) +
                "\" Devices [ 0 1 ] Keys { DIK_A DIK_LSHIFT } Value 12.5 ]\n";
    }
    return text;
}

void BM_ParseString(benchmark::State& state)
{
    const std::string text = MakeText(static_cast<int>(state.range(0)));
    const RefString source(text.c_str());
    PFileParser front;
    for (auto _ : state) {
        // A new root per pass keeps the tree from growing; creating and releasing it are part of
        // the time.
        PFileNode* root = PFileNode::Create();
        benchmark::DoNotOptimize(front.GetReader().ParseString(root, source, RefString("bench"), RefString()));
        root->Release();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseString)->Arg(2000);

void BM_WriteString(benchmark::State& state)
{
    const std::string text = MakeText(static_cast<int>(state.range(0)));
    PFileParser front;
    PFileNode* root = PFileNode::Create();
    // Parsed once, outside the timed loop, so only writing is measured.
    front.GetReader().ParseString(root, RefString(text.c_str()), RefString("bench"), RefString());
    std::size_t written = 0;
    for (auto _ : state) {
        RefString out;
        front.WriteString(root, out);
        // The rate counts the bytes written, which need not equal the source's length.
        written = out.Length();
        benchmark::DoNotOptimize(out);
    }
    root->Release();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(written));
}
BENCHMARK(BM_WriteString)->Arg(2000);

} // namespace
