// Moving a running scalar blend of 16 ports to a new position (every port's weight and the
// intensity of the instances below it), against a plain loop that computes the same 16
// weights into an array.
#include <benchmark/benchmark.h>

#include <vector>

#include "../NullScriptHost.h"
#include "../RunningLeafNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptNodeActivation.h"
#include "engine/shared/script/node/run/ScriptBlendNodes.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

// Times one change of position in a blend whose ports are keyed at 0 to 15, beside a bare loop
// over the same keys. Both sides step the position through the same sawtooth, so neighbouring
// ports take turns fading in and out and no two passes in a row use the same position. The blend
// has to be activated before it can be moved, and it is stopped before its tree is released.
constexpr int kBlendPorts = 16;

using nodebench::LeafNode;
using nodebench::Tree;

void BM_BlendPosition16Ports(benchmark::State& state)
{
    proptest::PropertyTestWorld world;
    auto* node = new ScalarBlendScriptNode();
    node->SetProperty(proptest::kSpeed);
    ScriptTreeNode* root = Tree(node);
    for (int i = 0; i < kBlendPorts; ++i) {
        ScriptPort* port = nullptr;
        node->CreateTransitionPort(kScriptPortFlow, port);
        // The port's index is its key, matching the keys of the plain loop.
        static_cast<ScalarBlendPort*>(port)->value = static_cast<float>(i);
        root->AddChildPort(kScriptPortFlow, port, {Tree(new LeafNode())});
    }
    NullScriptHost host;
    ScriptRunContext::Holder run;
    // An object outside this world: the blend waits for positions from its owner.
    ScriptRunContext::Create(run, 0x0300000000000077ull, ScriptRunParams());
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    context.treeNode.Assign(root);
    context.definition = node;
    HRESULT result = S_OK;
    ScriptNodeInstance* instance = nullptr;
    ActivateScriptNode(*node, result, run, context, instance);
    auto* blend = dynamic_cast<BlendScriptInstance*>(instance);
    // The cast gives null for a null instance as well as for one of another type, so one test
    // covers both.
    if (blend == nullptr) {
        state.SkipWithError("the blend did not start");
        return;
    }
    float position = 0.0f;
    for (auto _ : state) {
        // Climbs from 0 in steps of 0.37 to about 15.17, the first value above 15, and then starts
        // again at 0.
        position = position > 15.0f ? 0.0f : position + 0.37f;
        blend->SetBlendPosition(position);
        benchmark::DoNotOptimize(blend->GetPosition());
    }
    StopAndReleaseInstance(instance);
    root->Release();
}
BENCHMARK(BM_BlendPosition16Ports);

void BM_PlainWeightLoop16(benchmark::State& state)
{
    std::vector<float> keys;
    for (int i = 0; i < kBlendPorts; ++i)
        keys.push_back(static_cast<float>(i));
    std::vector<float> intensities(kBlendPorts);
    float position = 0.0f;
    for (auto _ : state) {
        position = position > 15.0f ? 0.0f : position + 0.37f;
        for (int i = 0; i < kBlendPorts; ++i) {
            const float distance = position > keys[i] ? position - keys[i] : keys[i] - position;
            // At position 0.37 key 0 gets 0.63, key 1 gets 0.37 and the others get 0.
            intensities[i] = distance < 1.0f ? 1.0f - distance : 0.0f;
        }
        benchmark::DoNotOptimize(intensities.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainWeightLoop16);

} // namespace
