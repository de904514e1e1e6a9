/*
 * Turns typed filter text into level numbers and folded search words, and tests those words
 * against a listing's texts. SplitSearchWords folds each word through FoldSearchText; the texts
 * handed to SearchWordsMatch must be folded the same way, because the match itself is a plain
 * substring search. The functions share no state.
 */
#include "game/client/ui/social/listing/ListingTexts.h"

#include <algorithm>
#include <limits>

#include "core/string/RefString.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

std::uint32_t ParseLevelText(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == u'0')
        ++at;
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
        // Saturates after each digit instead of stopping, so a later non-digit still gives 0. The
        // 64-bit value cannot overflow, as it never exceeds 4294967295 before the next
        // multiplication by 10.
        if (value > std::numeric_limits<std::uint32_t>::max()) value = std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

PostedLevels ClampPostedLevels(std::uint32_t minimum, std::uint32_t maximum, std::int32_t levelCap)
{
    // Limits the value before the cast, so 4294967295 becomes 2147483647 and not -1.
    const auto clampInt = [](std::uint32_t v) {
        return static_cast<std::int32_t>(std::min<std::uint32_t>(v, std::numeric_limits<std::int32_t>::max()));
    };
    PostedLevels levels{clampInt(minimum), clampInt(maximum)};
    if (levels.minimum <= 0) levels.minimum = 1;
    if (levels.minimum > levelCap) levels.minimum = std::max(levelCap, 1);
    // Runs after the minimum is settled, since it compares with it. With cap 100, a typed 150 and
    // 120 post as 100 and 120, and 30 and 0 post as 30 and 30; the cap itself limits only the
    // minimum.
    if (levels.maximum <= 0 || levels.maximum < levels.minimum) levels.maximum = levels.minimum;
    return levels;
}

std::u16string FoldSearchText(std::u16string_view text)
{
    const RefWString folded = FoldForListSearch(RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())));
    return std::u16string(folded.CStr(), folded.Length());
}

std::vector<std::u16string> SplitSearchWords(std::u16string_view text)
{
    std::vector<std::u16string> words;
    std::size_t start = 0;
    // Only the space character separates words. For " ab  c" the ranges are 0-0, 1-3, 4-4 and 5-6,
    // giving "ab" and "c"; start then becomes 7, past the size of 6, and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(u' ', start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) {
            std::u16string word = FoldSearchText(text.substr(start, end - start));
            // Folding may leave nothing of a word, and an empty word would be found in any text.
            if (!word.empty()) words.push_back(std::move(word));
        }
        start = end + 1;
    }
    return words;
}

bool SearchWordsMatch(const std::vector<std::u16string>& words, const std::vector<std::u16string>& foldedTexts)
{
    for (const std::u16string& word : words) {
        // Each word may be found in a different text, so one word can match the name and the next
        // the location.
        const bool found = std::any_of(foldedTexts.begin(), foldedTexts.end(),
                                       [&word](const std::u16string& t) { return t.find(word) != std::u16string::npos; });
        if (!found) return false;
    }
    return true;
}
