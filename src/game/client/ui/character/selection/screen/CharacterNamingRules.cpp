/*
 * Maps a creation answer to a message token and tidies a typed name in place, keeping no state.
 */
#include "game/client/ui/character/selection/screen/CharacterNamingRules.h"

#include "core/string/NameHash.h"
#include "core/string/RefString.h"
#include "game/client/text/TextUtilities.h"

namespace charnaming {

std::uint32_t CreationResultToken(std::uint32_t code, std::uint32_t detail)
{
    if (code == 0) return 0;
    // Order matters: 0x8CDB0018 with detail 25 stops at its own row, while detail 99 runs on to
    // the later any-detail row.
    for (const CreationResultRow& row : kCreationResults)
        if (row.code == code && (row.detail == kAnyDetail || row.detail == detail))
            return row.name != nullptr ? NameHash(row.name) : row.token;
    return NameHash("ID_Character_Err_Unknown");
}

bool FormatTypedName(std::u16string& text, std::size_t& caret, std::size_t limit)
{
    std::u16string formatted = limit > 0 && text.size() > limit ? text.substr(0, limit) : text;
    if (!formatted.empty()) {
        RefWString normalized;
        if (game_text::NormalizeNameText(RefWString(formatted.c_str()), normalized))
            formatted.assign(normalized.GetView());
    }
    // Done before the comparison, so a caret past the end is corrected even when the text is
    // unchanged and the result is false.
    if (caret > formatted.size()) caret = formatted.size();
    if (formatted == text) return false;
    text = std::move(formatted);
    return true;
}

} // namespace charnaming
