/*
 * Prunes a tree of tooltip sections in place and measures the widest one left, in two ways that
 * work by the same rules. The batch pass works from the inside out, compacting each level in one
 * sweep, while the one-by-one pass erases a single section and rescans. Both deal with separators
 * only after the other sections of that level have gone, since a removal can bring two separators
 * together.
 */
#include "game/client/ui/social/tooltip/TooltipSectionLayout.h"

#include <algorithm>

namespace {

bool PruneLevel(std::vector<TooltipSection>& sections, int depth);

// Whether the section goes in the first step (nested lists are pruned first).
bool DropsForArea(TooltipSection& section, int depth)
{
    // Children are pruned before their list is judged, so a list that loses its last child goes in
    // the same pass. A nested list at depth 16 has its children cleared and therefore always goes.
    if (section.nestedList) {
        if (depth >= kMaxTooltipSectionDepth) section.children.clear();
        else PruneLevel(section.children, depth + 1);
        if (section.children.empty()) return true;
    }
    if (section.width == 0 || section.height == 0) return true;
    return section.dropWhenHidden && section.hidden;
}

bool PruneLevel(std::vector<TooltipSection>& sections, int depth)
{
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [depth](TooltipSection& s) { return DropsForArea(s, depth); }),
                   sections.end());
    // Separators: the second of two in a row, then those left at the end.
    bool previousSeparator = false;
    // The flag is captured by reference, so copies of the predicate share it, and it is set for
    // dropped separators too: a run of three leaves one. A leading separator stays if something
    // else follows it.
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [&previousSeparator](const TooltipSection& s) {
                                      const bool drop = s.separator && previousSeparator;
                                      previousSeparator = s.separator;
                                      return drop;
                                  }),
                   sections.end());
    while (!sections.empty() && sections.back().separator)
        sections.pop_back();
    return !sections.empty();
}

// Looks at one level only: a nested list counts with its own width, which pruning its children
// does not recompute. Starting from 0 gives the answer for an empty list.
std::int32_t Widest(const std::vector<TooltipSection>& sections)
{
    std::int32_t widest = 0;
    for (const TooltipSection& s : sections)
        widest = std::max(widest, s.width);
    return widest;
}

bool PruneOneByOne(std::vector<TooltipSection>& sections, int depth)
{
    // Ends after a full scan that erases nothing. The break is needed because the erase
    // invalidates the reference s and shifts the indices.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            TooltipSection& s = sections[i];
            bool drop = false;
            if (s.nestedList) {
                if (depth >= kMaxTooltipSectionDepth) s.children.clear();
                else PruneOneByOne(s.children, depth + 1);
                drop = s.children.empty();
            }
            drop = drop || s.width == 0 || s.height == 0 || (s.dropWhenHidden && s.hidden);
            if (drop) {
                sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
    // The index stays put after an erase, so the next section is compared with the same separator
    // and a longer run also shrinks to one.
    for (std::size_t i = 1; i < sections.size();) {
        if (sections[i].separator && sections[i - 1].separator) sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
    while (!sections.empty() && sections.back().separator)
        sections.pop_back();
    return !sections.empty();
}

} // namespace

std::int32_t PruneTooltipSections(std::vector<TooltipSection>& sections)
{
    PruneLevel(sections, 0);
    return Widest(sections);
}

std::int32_t PruneTooltipSectionsOneByOne(std::vector<TooltipSection>& sections)
{
    PruneOneByOne(sections, 0);
    return Widest(sections);
}
