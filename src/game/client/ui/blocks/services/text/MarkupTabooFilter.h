// The word filter over text written by other players, applied only to the plain runs between
// markup elements so that links and styled runs survive. A markup element runs from a "<" to
// the second ">" after it (an opening tag, its text and the closing tag); "<<>" is an escaped
// "<" and belongs to the plain text; an unfinished element is plain text. Any input ends: each
// pass consumes a markup element or an escape, or the rest of the text. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

struct MarkupSplit {
    std::u16string_view before;  // the plain run (an escape included)
    std::u16string_view element; // the markup element, empty when none
    std::u16string_view rest;    // what follows, empty when the text is used up
};
MarkupSplit SplitAtMarkup(std::u16string_view text);
// The same over ref-counted strings: outputs the rules do not set keep their values.
void SplitAtMarkup(const RefWString* text, RefWString* before, RefWString* element, RefWString* rest);

// How a plain run is filtered: the name filter's masking under the current mode word. Tests
// and the fuzz target install another (null restores it).
using PlainRunFilter = bool (*)(const RefWString& run, RefWString& out, std::uint32_t context,
                                const RefWString& replacement);
void SetPlainRunFilter(PlainRunFilter filter);

// The same over text already shown (a chat line): nothing in it is read as string-table markup.
bool ApplyTabooFilterToShownText(std::uint32_t context, std::u16string_view shown, RefWString& result);
// Filters the plain runs in place and leaves the text as a literal; true when any run changed.
bool ApplyTabooFilterToText(std::uint32_t context, StringInfo* text);
// The same when a local player exists whose taboo filter is on; otherwise the text is left alone.
void ApplyTabooFilter(std::uint32_t context, StringInfo* text);
