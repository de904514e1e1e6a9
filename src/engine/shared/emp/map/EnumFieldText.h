// Reading an enumeration field of a text description: the value's name, or a number the
// enumeration knows (kept, with a warning that the data should be saved again by name,
// because numbers go wrong when the mapping tables are rebuilt). Every failure is reported
// on the node.
#pragma once

#include <cstdint>

class PFileNode;

bool ReadEnumFieldText(std::uint32_t enumId, PFileNode* node, std::uint32_t& value);
