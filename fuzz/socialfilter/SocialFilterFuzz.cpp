// What other players and the player type into the social pages: the bytes are UTF-16 (pairs, low
// byte first, any code units). The first third is a level box's text and the search words, the
// rest a listing's texts and a chat line; the level is parsed and clamped, the words are matched
// against the texts, and the chat line is searched for the first word as a reported name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/chat/windows/PlayerReport.h"
#include "game/client/ui/social/listing/ListingTexts.h"

extern "C" int QORIN_FUZZ_ENTRY(socialfilter)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16)) return 0;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const std::size_t split = text.size() / 3;
    const std::u16string typed = text.substr(0, split);
    const std::u16string other = text.substr(split);
    const std::uint32_t level = ParseLevelText(typed);
    const PostedLevels posted = ClampPostedLevels(level, ParseLevelText(other), 100);
    if (posted.minimum < 1 || posted.minimum > 100 || posted.maximum < posted.minimum) __builtin_trap();
    const std::vector<std::u16string> words = SplitSearchWords(typed);
    std::vector<std::u16string> texts;
    std::size_t start = 0;
    for (std::size_t at = other.find(u'\n'); texts.size() < 5; at = other.find(u'\n', start)) {
        const std::size_t end = at == std::u16string::npos ? other.size() : at;
        texts.push_back(FoldSearchText(std::u16string_view(other).substr(start, end - start)));
        if (at == std::u16string::npos) break;
        start = at + 1;
    }
    const bool matched = SearchWordsMatch(words, texts);
    if (words.empty() && !matched) __builtin_trap();
    const std::u16string name = words.empty() ? typed : words.front();
    const std::vector<std::u16string> lines{other, typed};
    const std::u16string description = BuildReportDescription(nullptr, lines, name);
    if (ContainsNameAsWord(other, name) && description.size() < other.size()) __builtin_trap();
    return 0;
}
