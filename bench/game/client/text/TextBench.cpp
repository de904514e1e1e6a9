// The script text hot paths, each beside its plain alternative: a TextBuilder filled with
// 10,000 short texts and joined, against appending them all to one string; a word-join match
// through the rule index with 2,000 rules, against scanning the rules in a list; markup
// stripped from 4 KiB of chat text, against a plain copy of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/records/text/WordJoinRuleIndex.h"
#include "game/client/text/TextUtilities.h"
#include "platform/crt/Utf16.h"

namespace text_bench {

// Compares three text operations with plain alternatives: joining many pieces, finding a word-join
// rule and stripping markup. Each pair works on the same input, made by a shared helper before the
// timed loop, so only the operation and its own temporary objects are measured. The rule pair
// looks for rule 1993 of 2,000, and both sides ignore case when matching or store rules that
// differ in their ending.
constexpr int kPieces = 10000;
constexpr int kRules = 2000;

// Alternates pieces of 13 and 6 characters, 95,000 in all; the second kind ends in a line break.
std::vector<RefWString> Pieces()
{
    std::vector<RefWString> pieces;
    for (int i = 0; i < kPieces; ++i)
        pieces.emplace_back(i % 2 == 0 ? u"line of text " : u"12345\n");
    return pieces;
}

void BM_TextBuilderAppendAndJoin(benchmark::State& state)
{
    const std::vector<RefWString> pieces = Pieces();
    for (auto _ : state) {
        // Built anew on each pass, so the growth of its storage is part of the measured time, as
        // it is for the single string below.
        TextBuilder builder;
        for (const RefWString& piece : pieces)
            builder.Append(piece);
        RefWString text = builder.ToText();
        benchmark::DoNotOptimize(text.CStr());
    }
}
BENCHMARK(BM_TextBuilderAppendAndJoin);

void BM_OneStringAppend(benchmark::State& state)
{
    const std::vector<RefWString> pieces = Pieces();
    for (auto _ : state) {
        RefWString text;
        for (const RefWString& piece : pieces)
            text.Append(piece.CStr(), piece.Length());
        benchmark::DoNotOptimize(text.CStr());
    }
}
BENCHMARK(BM_OneStringAppend);

// Rule i joins a word ending in "e<i>" to one starting with "s<i>".
std::u16string Word(char16_t letter, int i)
{
    // Word(u'e', 12) gives "e12". The digits are plain ASCII, so widening each char keeps its
    // value.
    std::u16string word(1, letter);
    for (const char c : std::to_string(i))
        word += static_cast<char16_t>(c);
    return word;
}

// Rule 12 matches a word ending in "e12" followed by one starting with "s12", with "E12" and "S12"
// as the replacements.
struct Rule {
    std::u16string end, start, endReplacement, startReplacement;
};

std::vector<Rule> Rules()
{
    std::vector<Rule> rules;
    for (int i = 0; i < kRules; ++i)
        rules.push_back({Word(u'e', i), Word(u's', i), Word(u'E', i), Word(u'S', i)});
    return rules;
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end)
{
    // Has to come before the loop: with a longer end, the unsigned subtraction there would wrap
    // and index far outside the text. An empty end matches any text.
    if (end.size() > text.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (platform::ToLowerW(text[text.size() - end.size() + i]) != platform::ToLowerW(end[i])) return false;
    return true;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view start)
{
    if (start.size() > text.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (platform::ToLowerW(text[i]) != platform::ToLowerW(start[i])) return false;
    return true;
}

// The texts a late rule joins, so a scan passes most rules first.
const std::u16string kFirst = u"word" + Word(u'e', kRules - 7), kSecond = Word(u's', kRules - 7) + u"tail";

void BM_WordJoinIndexApply(benchmark::State& state)
{
    // Filled once before timing, so building the index is not part of the result.
    WordJoinRuleIndex index;
    for (const Rule& r : Rules())
        index.AddRule(RefWString(r.end.c_str()), RefWString(r.start.c_str()), RefWString(r.endReplacement.c_str()),
                      RefWString(r.startReplacement.c_str()));
    for (auto _ : state) {
        // Both benchmarks create the two strings on every pass, so that cost appears on both
        // sides.
        RefWString first(kFirst.c_str()), second(kSecond.c_str());
        Buffer<RefWString> matched, replaced;
        benchmark::DoNotOptimize(index.Apply(first, second, matched, replaced));
    }
}
BENCHMARK(BM_WordJoinIndexApply);

void BM_WordJoinLinearScan(benchmark::State& state)
{
    const std::vector<Rule> rules = Rules();
    for (auto _ : state) {
        RefWString first(kFirst.c_str()), second(kSecond.c_str());
        const Rule* found = nullptr;
        // Rules 0 to 1992 all fail on the ending, because the letter before the digits keeps "e3"
        // or "e93" from matching "worde1993". The scan therefore makes 1,994 ending tests and a
        // single start test, and it finds the rule without applying its replacements.
        for (const Rule& r : rules)
            if (EndsWithNoCase(first.GetView(), r.end) && StartsWithNoCase(second.GetView(), r.start)) {
                found = &r;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_WordJoinLinearScan);

RefWString ChatText()
{
    std::u16string text;
    // The phrase has 67 characters, so 61 whole copies fill 4,087 and the cut at 4,096 leaves
    // "<rgb=#FF8" at the end. The stripper thus also meets a tag that is never closed.
    while (text.size() < 4096)
        text += u"<rgb=#FF8000>[Sword of the North]</rgb> is for sale, x<<>y, ask me ";
    text.resize(4096);
    return RefWString(text.c_str());
}

void BM_StripMarkup(benchmark::State& state)
{
    const RefWString text = ChatText();
    for (auto _ : state) {
        RefWString stripped = game_text::StripMarkup(text);
        benchmark::DoNotOptimize(stripped.CStr());
    }
}
BENCHMARK(BM_StripMarkup);

void BM_CopyChatText(benchmark::State& state)
{
    const RefWString text = ChatText();
    for (auto _ : state) {
        RefWString copy = RefWString::FromChars(text.CStr(), text.Length());
        benchmark::DoNotOptimize(copy.CStr());
    }
}
BENCHMARK(BM_CopyChatText);

} // namespace text_bench
