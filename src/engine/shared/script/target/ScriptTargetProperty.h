// Target trees in the property form that scripts delivered while the game runs carry below a
// tree node's target ports.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Result.h"

class PropertyValue;
class ScriptGraphPort;
class ScriptTargetNode;

// Member ids of the form: a target is a structure with its type number, its properties and
// its ports; a port is a structure with its kind, its properties and one child target.
inline constexpr std::uint32_t kTargetTypeMember = 45;
inline constexpr std::uint32_t kTargetPropertiesMember = 1079;
inline constexpr std::uint32_t kTargetPortsMember = 1464;
inline constexpr std::uint32_t kTargetPortKindMember = 682;
inline constexpr std::uint32_t kTargetPortPropertiesMember = 768;
inline constexpr std::uint32_t kTargetPortChildMember = 210;
inline constexpr std::uint32_t kMaxTargetTreeDepth = 256;

// Builds the target tree of value into out (null on failure). E_INVALIDARG for a value that
// is not a structure, a missing or wrong-typed type number, or properties that are not a
// structure; E_FAIL for a type number no target is registered under, properties the target
// or a port refuses, or a tree nested deeper than kMaxTargetTreeDepth. Port elements that
// are not structures are skipped.
HRESULT BuildScriptTargetFromProperty(const PropertyValue& value, std::shared_ptr<ScriptTargetNode>& out,
                                      std::uint32_t depth = 0);

// The reader of a script tree entry's target port: builds the target tree and puts its object
// on the port's record. RegisterScriptTargetClasses installs it.
HRESULT ReadScriptTargetPort(const PropertyValue& target, ScriptGraphPort& record);
