// Texts other players typed, as the game UI reads them: the input's bytes are UTF-16 code units
// (pairs, little-endian; unpaired surrogates and NULs included). The first byte chooses the
// reader: the markup split and the taboo filter over its plain runs, or the list search
// folding with the rest split into a filter and a text at the first 0xFFFF unit.
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace {

std::u16string Units(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

// Marks every plain run, so the filter's output can be checked against the split.
bool MarkRun(const RefWString& run, RefWString& out, std::uint32_t, const RefWString&)
{
    out = RefWString(u"{");
    out.AppendString(run);
    out.Append(u"}");
    return true;
}

void SplitAndFilter(const std::u16string& text)
{
    // The split consumes something in every pass and loses nothing.
    std::u16string_view remaining = text;
    std::u16string rebuilt;
    size_t passes = 0;
    while (!remaining.empty()) {
        const MarkupSplit split = SplitAtMarkup(remaining);
        fuzzsupport::Check(split.rest.size() < remaining.size());
        fuzzsupport::Check(split.before.size() + split.element.size() + split.rest.size() == remaining.size());
        rebuilt.append(split.before).append(split.element);
        remaining = split.rest;
        fuzzsupport::Check(++passes <= text.size() + 1);
    }
    fuzzsupport::Check(rebuilt == text);

    // The filter over the same text as a literal (stopping at a NUL, as ref-counted text does).
    SetPlainRunFilter(&MarkRun);
    StringInfo info;
    info.SetLiteral(RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())), false);
    ApplyTabooFilterToText(16, &info);
    fuzzsupport::Check(info.IsLiteral());
    SetPlainRunFilter(nullptr);
}

void FoldAndMatch(const std::u16string& input)
{
    const size_t cut = input.find(u'\xFFFF');
    const std::u16string filterText = input.substr(0, cut);
    const std::u16string rowText = cut == std::u16string::npos ? std::u16string() : input.substr(cut + 1);
    const RefWString filter = RefWString::FromChars(filterText.data(), static_cast<std::uint32_t>(filterText.size()));
    const RefWString row = RefWString::FromChars(rowText.data(), static_cast<std::uint32_t>(rowText.size()));
    const bool matches = TextMatchesFilter(&filter, &row);
    // A row folded once beforehand answers the same, and a text always matches its own words.
    const RefWString folded = FoldForListSearch(row);
    fuzzsupport::Check(matches == FoldedTextMatchesFilter(FoldForListSearch(filter), folded.GetView()));
    fuzzsupport::Check(TextMatchesFilter(&row, &row));
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(gameuitext)(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::u16string text = Units(data + 1, size - 1);
    if ((data[0] & 1) == 0)
        SplitAndFilter(text);
    else
        FoldAndMatch(text);
    return 0;
}
