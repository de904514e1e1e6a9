// What the node types built outside the flow nodes share to describe their fields: the
// type codes of the values and one call per field.
#pragma once

#include <cstdint>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptNode.h"

namespace scriptnodefields {

inline constexpr std::uint32_t kTypeVector3 = 6;
inline constexpr std::uint32_t kTypeEnum = 8;
inline constexpr std::uint32_t kTypeFloat = 9;
inline constexpr std::uint32_t kTypeInt = 15;
inline constexpr std::uint32_t kTypeDataId = 20;
inline constexpr std::uint32_t kTypeBool = 21;

template <class Node> void AddNodeBase(DescribedClassBuilder& builder)
{
    builder.AddBase(&ScriptNode::GetScriptNodeDescription, ReflectBaseOffset<Node, ScriptNode>());
}

// A field without option 0x8 is required: validation reports it when it holds no value.
template <class Node, class Member>
void AddField(DescribedClassBuilder& builder, std::uint32_t kind, Member Node::*member,
              void (*install)(ReflectedField&, const char*), const char* name, PropertyID property, std::uint32_t type,
              bool required = false)
{
    ReflectedField* f = builder.BeginField(kind);
    if (f == nullptr) return;
    BindMemberAddress(*f, member);
    install(*f, name);
    builder.BindProperty(property, type);
    if (!required) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}

} // namespace scriptnodefields
