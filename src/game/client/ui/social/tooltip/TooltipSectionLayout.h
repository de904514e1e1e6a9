// The pruning pass a tooltip's section list gets once its content has arrived: sections without
// area, sections marked to go when hidden that are hidden, and nested lists left empty by the
// same pass go; of two separators in a row the second goes, and separators at the end go. The
// pass reports the widest section that stays, which the list narrows to. It works on a plain
// description of the sections (the tooltip manager reads it from the elements and applies the
// result), so it is cheap to run on every hover change. Nesting deeper than kMaxDepth is cut off
// there: the deeper lists count as empty.
#pragma once

#include <cstdint>
#include <vector>

struct TooltipSection {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool dropWhenHidden = false;
    bool hidden = false;
    bool separator = false;
    bool nestedList = false;
    std::vector<TooltipSection> children; // a nested list's own sections
    const void* handle = nullptr;         // the element the section describes
};

inline constexpr int kMaxTooltipSectionDepth = 16;

// Prunes the sections in place (order kept) and returns the widest width among those left (0
// when none is left).
std::int32_t PruneTooltipSections(std::vector<TooltipSection>& sections);

// The same result reached by erasing one section at a time and scanning again after each change;
// kept as the reference the benchmark and the tests hold the pass against.
std::int32_t PruneTooltipSectionsOneByOne(std::vector<TooltipSection>& sections);
