// The query classes whose rows are small panels: each row is made from a template or a mapped
// row layout and its named children are filled from one array item; some children are query
// elements the row binds to an instance (and data id), so they ask the scripts on their own.
#pragma once

#include <cstdint>

class UIElement;

// Binds a child query element: its integer 0x100011C0, then the instance alone when the data id
// is the invalid one, else the paired instance and data id; each write makes it query again.
void BindChildQuery(UIElement* child, std::int32_t number, std::uint64_t instance, std::uint32_t dataId);

std::uint32_t RegisterQueryCompositeDisplays();
