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
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTableServices.h"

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

// While the layout is written, a template's table is known as a string table, so the template's
// text keeps its table id.
class KnownStringTable final : public StringTableServices {
public:
    explicit KnownStringTable(DID table) : m_previous(GetStringTableServices()), m_table(table)
    {
        SetStringTableServices(this);
    }
    ~KnownStringTable() override { SetStringTableServices(m_previous); }
    KnownStringTable(const KnownStringTable&) = delete;
    KnownStringTable& operator=(const KnownStringTable&) = delete;
    StringTable* AcquireStringTable(std::uint32_t) override { return nullptr; }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t, std::uint32_t) override { return kInvalidDID; }
    std::uint32_t GetTypeOfDID(std::uint32_t did) override { return did == m_table ? kStringTableDataType : 0; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

private:
    StringTableServices* m_previous;
    DID m_table;
};

// A text of TestWorldTexts as a layout names it: its id in the table written for its key (an
// empty text for a key whose table another writer makes).
StringInfo TestWorldTableText(std::uint32_t tableKey, std::uint32_t token);

// Writes the tables of TestWorldTexts into the language files.
void AddTestWorldTexts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
