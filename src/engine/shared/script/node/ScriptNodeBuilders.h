// What the node type files share when they describe their classes: the base entry naming
// ScriptNode, one bound optional field, the flow port slot list and the flow port factory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>

#include "core/container/Buffer.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace scriptnode {

// Runs with this flag leave persistent subtrees out; a looping sequence or timer is one.
inline constexpr std::uint32_t kRunFlagNoPersistentSubtrees = 0x40;

template <class Node> void AddNodeBase(DescribedClassBuilder& builder)
{
    builder.AddBase(&ScriptNode::GetScriptNodeDescription, ReflectBaseOffset<Node, ScriptNode>());
}

// A field bound to a property; optional unless told otherwise.
template <class Node, class Member>
void AddField(DescribedClassBuilder& builder, std::uint32_t kind, Member Node::*member,
              void (*install)(ReflectedField&, const char*), const char* name, PropertyID property, std::uint32_t type,
              bool optional = true)
{
    ReflectedField* f = builder.BeginField(kind);
    if (f == nullptr) return;
    BindMemberAddress(*f, member);
    install(*f, name);
    builder.BindProperty(property, type);
    if (optional) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}

// Port kind 6, any number, with the given flag bytes.
inline Buffer<ScriptPortSlot> FlowSlots(std::uint8_t first, std::uint8_t third)
{
    Buffer<ScriptPortSlot> slots;
    ScriptPortSlot slot;
    slot.kind = ScriptPortSlot::kTransition;
    slot.type = kScriptPortFlow;
    slot.maximum = -1;
    slot.flags[0] = first;
    slot.flags[2] = third;
    slots.Add(slot);
    return slots;
}

// One port slot: transition or target kind, port type, most allowed (-1: no limit).
struct PortSlotSpec {
    std::uint32_t kind;
    std::uint32_t type;
    std::int32_t maximum;
};

inline Buffer<ScriptPortSlot> MakePortSlots(std::initializer_list<PortSlotSpec> specs)
{
    Buffer<ScriptPortSlot> out;
    for (const PortSlotSpec& spec : specs) {
        ScriptPortSlot slot;
        slot.kind = spec.kind;
        slot.type = spec.type;
        slot.maximum = spec.maximum;
        out.Add(slot);
    }
    return out;
}

// Kind 6 makes the node's own port class; the node makes no port of any other kind.
template <class Port> bool MakeFlowPort(std::uint32_t type, ScriptPort*& out)
{
    out = type == kScriptPortFlow ? new (std::nothrow) Port() : nullptr;
    return true;
}

} // namespace scriptnode
