// The chance line of the record panels: how much of what a record needs at a level and two
// options the player already has, as a percentage, lit when the player has more than needed.
// The script behind the (have, need) pair is reached through a replaceable function so tests
// can answer it. Main thread only.
#pragma once

#include <cstdint>

class UIElement;

// Clears the text; for a non-zero level asks the pair and, when need is not 0, shows token
// 0x01ED1E65 of string table 0x10000065 with the float variable 0x007C83B5 = have / need * 100,
// and visual state 7 when need is below have, else 11. Nothing for a null element.
void ShowChanceText(UIElement* text, std::uint32_t level, std::uint32_t secondOption, std::uint32_t firstOption);

// The pair for (level, second option, first option); false when the script gives none. The
// default runs script 0x0A52000A. Null puts the default back; the previous one is answered.
using ChancePairSource = bool (*)(std::uint32_t level, std::uint32_t secondOption, std::uint32_t firstOption,
                                  std::uint32_t& have, std::uint32_t& need);
ChancePairSource SetChancePairSource(ChancePairSource source);
