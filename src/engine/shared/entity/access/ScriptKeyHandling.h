// Whether an entity description's script graphs handle a script key: the graph named by the
// description's script structure (property 1233, member 46) first, then each graph of its
// graph list (property 978).
//
// The script graphs themselves belong to the script node layer; they are asked through the
// installed query (its own table first, then each sub-graph), and without one no graph
// handles anything. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

// True when the script graph of the id has an entry for the key.
using ScriptGraphKeyQuery = bool (*)(DID graph, std::uint32_t key);
// Null restores the default (no graph handles any key).
void SetScriptGraphKeyQuery(ScriptGraphKeyQuery query) noexcept;
bool HasScriptGraphKeyQuery() noexcept;

inline constexpr std::uint32_t kPropertyScriptStructure = 1233;
inline constexpr std::uint32_t kScriptStructureGraphMember = 46;
inline constexpr std::uint32_t kPropertyScriptGraphList = 978;

// False for a description that cannot be loaded or names no graph that handles the key.
bool EntityDescHandlesScriptKey(DID desc, std::uint32_t key);
