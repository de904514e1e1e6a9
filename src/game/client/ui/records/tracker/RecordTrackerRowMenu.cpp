/*
 * Turns one row's state into the ordered list of its menu items; the result depends on the passed
 * state alone, and the order of the pushes is the order of the entries.
 */
#include "game/client/ui/records/tracker/RecordTrackerRowMenu.h"

std::vector<RecordTrackerMenuItem> BuildRecordTrackerMenuItems(const RecordTrackerMenuState& s)
{
    std::vector<RecordTrackerMenuItem> items;
    items.push_back({0x1000002C, s.flagged ? 0x0D4EDD34u : 0x02D768CCu, true});
    // A kind other than 0 stops at one item, labelled by flagged alone.
    if (s.kind != 0) return items;
    // Expanded wins over alignment: with both set the label is 0x04552A65.
    if (!s.flagged && s.objectivesAllowed)
        items.push_back({0x10000085, s.expanded ? 0x04552A65u : s.alignmentThree ? 0x0F8A6EF0u : 0x0FEDF8A5u, true});
    items.push_back(s.secondList ? RecordTrackerMenuItem{0x10000020, 0x04F67FCC, true}
                                 : RecordTrackerMenuItem{0x10000017, 0x03D71BEC, true});
    items.push_back({0x1000006D, 0x01BD012C, true});
    if (!s.flagged) items.push_back({0x1000006C, 0x0A2D422C, true});
    if (!s.flagged && s.markingMode) items.push_back({0x1000008C, s.highlighted ? 0x006610CCu : 0x07ADCC1Cu, true});
    items.push_back({0x1000005E, 0x0ADC8C8C, true});
    items.push_back({0x1000005D, 0x0F81D16C, true});
    items.push_back({0x100000CA, 0x0E16800C, !s.shareBlocked});
    if (s.hasView) items.push_back({0x100000D1, 0x0CF6645C, true});
    return items;
}
