// Activating the roots of a 1,000-node collection tree against a depth-first walk that makes
// one virtual call per node, and a copy with a fresh definition against a member-wise copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

#include "NullScriptHost.h"
#include "engine/shared/script/node/ScriptFlowNodes.h"
#include "engine/shared/script/node/ScriptNodeActivation.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

// A leaf that keeps running until stopped.
class LeafNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 98;
    static ReflectedClass* Description()
    {
        static ReflectedClass description;
        if (!description.IsFinalized()) {
            DescribedClassBuilder builder(description, "LeafScriptNode");
            builder.AddBase(&ScriptNode::GetScriptNodeDescription, ReflectBaseOffset<LeafNode, ScriptNode>());
            builder.Finish();
        }
        return &description;
    }
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override
    {
        instance = new ScriptNodeInstance(run, context);
        result = S_OK;
    }
};

ScriptTreeNode* Tree(ScriptNode* definition)
{
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(definition);
    return tree;
}

void AddFlowPort(ScriptTreeNode* tree, std::vector<ScriptTreeNode*> children)
{
    ScriptPort* port = nullptr;
    tree->GetDefinition()->CreateTransitionPort(kScriptPortFlow, port);
    tree->AddChildPort(kScriptPortFlow, port, std::move(children));
}

// 1 root + 9 collections of 110 leaves = 1,000 nodes.
ScriptTreeNode* BuildTree()
{
    ScriptTreeNode* root = Tree(new CollectionScriptNode());
    std::vector<ScriptTreeNode*> groups;
    for (int g = 0; g < 9; ++g) {
        ScriptTreeNode* group = Tree(new CollectionScriptNode());
        std::vector<ScriptTreeNode*> leaves;
        for (int l = 0; l < 110; ++l)
            leaves.push_back(Tree(new LeafNode()));
        AddFlowPort(group, std::move(leaves));
        groups.push_back(group);
    }
    AddFlowPort(root, std::move(groups));
    return root;
}

void BM_RootActivationOfCollectionTree(benchmark::State& state)
{
    ScriptTreeNode* root = BuildTree();
    NullScriptHost host;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x10u, ScriptRunParams());
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    context.treeNode.Assign(root);
    context.definition = root->GetDefinition();
    auto& node = *static_cast<ScriptNode*>(root->GetDefinition());
    for (auto _ : state) {
        HRESULT result = S_OK;
        ScriptNodeInstance* instance = nullptr;
        ActivateScriptNode(node, result, run, context, instance);
        benchmark::DoNotOptimize(instance);
        state.PauseTiming();
        StopAndReleaseInstance(instance);
        state.ResumeTiming();
    }
    root->Release();
}
BENCHMARK(BM_RootActivationOfCollectionTree);

// The alternative: visit the same tree depth first, one virtual call per node.
std::int32_t Visit(const ScriptTreeNode& node)
{
    std::int32_t sum = node.GetDefinition()->GetRunMode();
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        for (const ScriptTreeNode* child : record.children)
            sum += Visit(*child);
    return sum;
}

void BM_DepthFirstVirtualWalk(benchmark::State& state)
{
    ScriptTreeNode* root = BuildTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(Visit(*root));
    root->Release();
}
BENCHMARK(BM_DepthFirstVirtualWalk);

// A driven node with a few children, as a running script copies it before each run.
ScriptTreeNode* BuildDrivenNode()
{
    auto* definition = new LeafNode();
    definition->DrivenProperties().Insert(931u, 0x10000003u);
    definition->SetComment(RefString("driven by the object's speed"));
    ScriptTreeNode* tree = Tree(definition);
    AddFlowPort(tree, {Tree(new LeafNode()), Tree(new LeafNode())});
    return tree;
}

void BM_CopyWithFreshDefinition(benchmark::State& state)
{
    RegisterScriptFlowNodeTypes();
    static const ScriptNodeTypeRow row{LeafNode::kTypeId,
                                       "LeafScriptNode",
                                       ScriptInstanceKind::Plain,
                                       0,
                                       0,
                                       &CreateDescribed<LeafNode, ScriptNodeDefinition>};
    GetScriptNodeTypeRegistry().Register(LeafNode::kTypeId, std::make_unique<ScriptNodeFactory>(row));
    ScriptTreeNode* source = BuildDrivenNode();
    for (auto _ : state) {
        ScriptTreeNode* copy = source->CopyWithFreshDefinition();
        benchmark::DoNotOptimize(copy);
        copy->Release();
    }
    source->Release();
    ResetScriptTypeRegistries();
}
BENCHMARK(BM_CopyWithFreshDefinition);

// The alternative: the same copy written out member by member.
void BM_MemberwiseCopy(benchmark::State& state)
{
    ScriptTreeNode* source = BuildDrivenNode();
    const auto& from = *static_cast<const LeafNode*>(source->GetDefinition());
    for (auto _ : state) {
        auto* definition = new LeafNode();
        definition->SetUseParentIntensity(from.GetUseParentIntensity());
        definition->SetIntensityMultiplier(from.GetIntensityMultiplier());
        definition->SetIntensityMultiplierVariance(from.GetIntensityMultiplierVariance());
        definition->SetProbability(from.GetProbability());
        definition->SetComment(from.GetComment());
        definition->DrivenProperties() = from.DrivenProperties();
        definition->ScriptletDrivenProperties() = from.ScriptletDrivenProperties();
        definition->ScriptletParameters() = from.ScriptletParameters();
        definition->SetScriptId(from.GetScriptId());
        definition->SetSourceLine(from.GetSourceLine());
        auto* copy = new ScriptTreeNode();
        source->CopyInto(*copy, ScriptTreeNode::kShareAll);
        copy->SetDefinition(definition);
        benchmark::DoNotOptimize(copy);
        copy->Release();
    }
    source->Release();
}
BENCHMARK(BM_MemberwiseCopy);

} // namespace
