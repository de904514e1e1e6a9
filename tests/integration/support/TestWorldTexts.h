// The texts the test world's windows ask of their string tables: a table of the test data set for
// each table key the game-UI classes and layouts name (crafting, collections, the offer, trade and
// vendor windows, mail, the roster, the auction house, ...), so that each window shows words where
// it would otherwise show the error of a missing text. Every text uses only characters the test
// data's bitmap font holds.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"

class StringTableObject;

namespace testworld {

// One text: its table key, its id, and its pieces around its variables (one piece more than
// variables; a text without variables is one piece).
struct TestWorldText {
    std::uint32_t tableKey;
    std::uint32_t token;
    std::vector<const char16_t*> pieces;
    std::vector<std::uint32_t> variables;
};

// Every text of the tables below, in one list (the texts of the keys whose tables other writers
// make, the slot strings' and the chat strings', go into those tables).
const std::vector<TestWorldText>& TestWorldTexts();

// The text map's entries for the tables of TestWorldTexts: each key to its own table.
std::vector<std::pair<std::uint32_t, DID>> TestWorldTextKeys();

// The texts of a key whose table another writer makes, added to that table.
void AddTestWorldTextsOfKey(StringTableObject& table, std::uint32_t tableKey);

// Writes the tables of TestWorldTexts into the language files.
void AddTestWorldTexts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
