// The items of a record tracker row's context menu: which commands a row offers and under which
// labels, from what the row and the player say. A kind-1 menu (the focused row) holds only the
// first item.
#pragma once

#include <cstdint>
#include <vector>

struct RecordTrackerMenuState {
    int kind = 0;
    bool flagged = false;        // the record's bool 0x10000F77
    bool expanded = false;       // rows show their objectives
    bool alignmentThree = false; // the player's alignment code is 3
    bool objectivesAllowed = false;
    bool secondList = false;     // the row's bool 0x100007BC
    bool markingMode = false;
    bool highlighted = false;
    bool shareBlocked = false;   // query 0x011F00DC
    bool hasView = false;
};

struct RecordTrackerMenuItem {
    std::uint32_t command = 0;
    std::uint32_t label = 0; // token of string table 0x10000001
    bool enabled = true;
};

inline constexpr std::uint32_t kRecordMenuLabelTable = 0x10000001;

std::vector<RecordTrackerMenuItem> BuildRecordTrackerMenuItems(const RecordTrackerMenuState& state);
