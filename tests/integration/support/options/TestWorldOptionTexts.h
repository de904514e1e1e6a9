// The options window's texts in the test world: the label, help text and values of every
// setting the client registers for the window, the labels and section headers its pages name,
// and the chat page's colour rows, each made readable from the name the client gives it.
#pragma once

#include <vector>

#include "integration/support/TestWorldTexts.h"

namespace testworld {

std::vector<TestWorldText> TestWorldOptionTexts();

} // namespace testworld
