// The texts the player types into the grouping panels' filters: level boxes and search words.
// A level text is read as an unsigned number after its leading zeros; anything that is not a
// digit makes it 0 (no bound), and a number past the 32-bit range saturates. Search words are the
// text split at spaces, each folded for searching (accents stripped, lower-cased); a listing
// matches when every word occurs in one of its texts. Any UTF-16 is accepted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::uint32_t ParseLevelText(std::u16string_view text);

// The posted levels of the own listing: minimum at least 1 and at most the cap, maximum at least
// the minimum (a missing or zero maximum becomes the minimum).
struct PostedLevels {
    std::int32_t minimum = 1;
    std::int32_t maximum = 1;
};
PostedLevels ClampPostedLevels(std::uint32_t minimum, std::uint32_t maximum, std::int32_t levelCap);

// The text's words, folded, empty words left out.
std::vector<std::u16string> SplitSearchWords(std::u16string_view text);
// A text in the form the words are compared with.
std::u16string FoldSearchText(std::u16string_view text);
// Every word is a substring of one of the (folded) texts; no words match everything.
bool SearchWordsMatch(const std::vector<std::u16string>& words, const std::vector<std::u16string>& foldedTexts);
