// The natives that take positions typed as text and look places up: parsing a position from
// a list or an array of text tokens, the instance-token test, the syntax help and the
// landblocks along a line (class 164), and the places and segment tables (156, 188).
//
// Position texts come from players (chat commands): they only ever reach the position
// parser, and a text it refuses comes back as the parser's message in the script's string,
// never as a failed call. The table natives make a script map of texts to records (type 138;
// places give records of type 154, segments of type 186) a copy of the loaded database
// table; a table that cannot be loaded is reported as a data error and answers false.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

inline constexpr std::uint32_t kPlacesTableType = 156;
inline constexpr std::uint32_t kSegmentTableType = 188;
inline constexpr std::uint32_t kScriptMapType = 138;

std::span<const NativeRow> PlaceNativeRows();

} // namespace interp_natives
