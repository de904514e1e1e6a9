// InfoBlockRecord: the fields of a game record that the info-block slots, the rank nodes and the
// binding slots read from the block a record query fills (GameInfoBlock). The block's fields are
// the scripts'; ReadInfoBlock is the one place that says which of them the slots take.
#pragma once

#include <cstdint>
#include <set>

#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

class GameInfoBlock;

struct InfoBlockRecord {
    DID id = InvalidDID;
    std::uint32_t kind = 0;
    // 1 marks a record shown without the background highlight.
    std::uint32_t number = 0;
    std::uint32_t secondNumber = 0;
    std::int32_t flag = 0;
    StringInfo name, description;
    DID icon = InvalidDID;
    std::int32_t currentRank = 0, minimumRank = 0, maximumRank = 0;
    DID overlay = InvalidDID, badge = InvalidDID;
    // Keys of other records this one depends on (their notices refresh its state children).
    std::set<std::uint32_t> extraEntries;
    // A rank node's query keys: the tree's second data id and the record's group number.
    DID queryKey = InvalidDID;
    std::uint32_t groupNumber = 0;
    // Whether a binding slot that shows the record exists for the player.
    bool exists = false;
};

// The record's fields from a filled block: record id and kind the two leading data ids, the
// number, second number and flag the first three words, name and description the first two
// texts, the icon the third data id, exists the first flag, current, minimum and maximum rank
// the first three of the five words, overlay and badge the fourth and fifth data ids, the id set
// the extra entries, the trailing data id and the word before it the rank node's query keys.
InfoBlockRecord ReadInfoBlock(const GameInfoBlock& block);
