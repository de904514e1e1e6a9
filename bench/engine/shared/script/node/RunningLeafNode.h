// A leaf node that keeps running until stopped, and a tree node holding a definition: what the
// node benchmarks hang below the nodes they measure.
#pragma once

#include <cstdint>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace nodebench {

// Activating a leaf allocates a plain instance bound to the run and context, reports S_OK and
// leaves the stopping and releasing to the caller. Reflection knows the class as LeafScriptNode
// with ScriptNode as its base, and Tree wraps a definition in a tree node so that it can hang
// below a port.
class LeafNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 98;
    static ReflectedClass* Description()
    {
        static ReflectedClass description;
        // Built on the first call; once finalized, later calls skip the builder and return the
        // same object, so the base is added once.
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

inline ScriptTreeNode* Tree(ScriptNode* definition)
{
    // The node comes from a plain new, so the caller has to release it or hand it to a parent.
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(definition);
    return tree;
}

} // namespace nodebench
