// The texts of the client's preference items (the options window's settings): each item's label,
// help and choices in the string table its group names. The items are those the client itself
// registers, recorded when the test data is written, so a setting added to the client brings its
// texts with it.
#pragma once

#include <vector>

#include "integration/support/TestWorldTexts.h"

namespace testworld {

// One text per label, help and choice id of every preference item, in the table of its group.
std::vector<TestWorldText> TestWorldOptionTexts();

} // namespace testworld
