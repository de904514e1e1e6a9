/*
 * Fills one text element with a percentage worked out from a (have, need) pair. The pair comes
 * through a function pointer that starts as the script call and can be swapped, and ShowChanceText
 * is its user.
 */
#include "game/client/ui/blocks/services/text/ChanceText.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kChanceTable = 0x10000065, kChanceToken = 0x01ED1E65, kChanceVariable = 0x007C83B5;
constexpr StateID kMoreThanNeeded = 7, kNotMore = 11;

// The script answers (need, have) in that order.
bool ScriptChancePair(std::uint32_t level, std::uint32_t second, std::uint32_t first, std::uint32_t& have,
                      std::uint32_t& need)
{
    // The out parameters are written only after the script has finished; on any other status the
    // caller's values stay untouched.
    std::int32_t total = 0, done = 0;
    if (InvokeScript_0A52_000A(static_cast<std::int32_t>(level), static_cast<std::int32_t>(second),
                               static_cast<std::int32_t>(first), total, done) != RunStatus::Finished)
        return false;
    need = static_cast<std::uint32_t>(total);
    have = static_cast<std::uint32_t>(done);
    return true;
}

ChancePairSource g_chancePair = &ScriptChancePair;

} // namespace

ChancePairSource SetChancePairSource(ChancePairSource source)
{
    const ChancePairSource old = g_chancePair;
    // The pointer is never null, which is why ShowChanceText calls it unchecked. Passing the
    // returned source back in restores the earlier one.
    g_chancePair = source != nullptr ? source : &ScriptChancePair;
    return old;
}

void ShowChanceText(UIElement* text, std::uint32_t level, std::uint32_t secondOption, std::uint32_t firstOption)
{
    if (text == nullptr) return;
    StringInfo empty;
    empty.SetLiteral(RefWString(), false);
    // Clearing first means every early return below leaves an empty line and not an old
    // percentage. Those returns do not touch the visual state.
    SetElementText(text, empty);
    if (level == 0) return;
    std::uint32_t have = 0, need = 0;
    // The zero test also protects the division below.
    if (!g_chancePair(level, secondOption, firstOption, have, need) || need == 0) return;
    StringInfo line;
    line.SetTokenAndTable(kChanceToken, kChanceTable);
    // The cast keeps the division from truncating: have 3 and need 4 give 75. Have 5 gives 125 and
    // the state for more than needed, while 4 of 4 gives 100 and the other state.
    line.SetFloatVariable(kChanceVariable, static_cast<double>(have) / need * 100.0, 0);
    SetElementText(text, line);
    text->SetState(need < have ? kMoreThanNeeded : kNotMore);
}
