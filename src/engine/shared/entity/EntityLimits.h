// Depth limits of the entity core's data-driven walks.
//
// Description chains (parents, templates, type walks) and nested container records in entity
// archives both come from data; a cycle or an absurd nesting must end in an error, never in a
// hang or a stack overflow.
#pragma once

#include <cstdint>

// The one depth limit of data-driven description chains (parents, templates, type walks).
inline constexpr std::uint32_t kMaxDescChainDepth = 32;
// How deeply entity archives may nest containers (an entity inside an entity inside ...).
inline constexpr std::uint32_t kMaxContainerNesting = 32;
