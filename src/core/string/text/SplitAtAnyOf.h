// The shared routine that cuts a text into the pieces between separator characters.
//
// Every character of `separators` separates; separators belong to no piece; empty pieces
// (adjacent, leading or trailing separators) are dropped. The pieces are appended to `list`
// in text order after what it already holds, and their number is returned.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "core/string/RefString.h"

std::int32_t SplitAtAnyOf(RefString text, RefString separators, List<RefString>& list);
