// Test doubles for the text resources: in-memory string tables and a language grammar
// record served through StringTableServices, installed for one test and removed after it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "support/Bytes.h"

namespace stringtable_test {

using testsupport::Bytes;

// Sets only the fields named here, so a caller that wants others, such as defaultFont, assigns
// them itself. Singular is on for 1 and -1, which is why the round-trip test expects
// IsSingularFlag to hold for those two and to fail for 5 and -7.
inline void FillEnglish(LanguageGrammar& g)
{
    g.defaultRadix = 10;
    g.minimumDigits = 0;
    g.padToMinimum = false;
    g.groupSize = 3;
    g.digits = u"0123456789ABCDEF";
    g.decimalPoint = u".";
    g.groupSeparator = u",";
    g.negativeFormat = u"-%s";
    g.singularOne = true;
    g.singularMinusOne = true;
}

class FakeServices : public StringTableServices {
public:
    // Hands out a borrowed pointer, since the map keeps ownership. Only a found table raises held,
    // so a null result must not be released, or the count ends below zero and TearDown reports it.
    StringTable* AcquireStringTable(std::uint32_t did) override
    {
        auto it = tables.find(did);
        if (it == tables.end()) return nullptr;
        ++held;
        return it->second.get();
    }
    // Ignores which table comes back: the count reveals an imbalance, but not a release of the
    // wrong table.
    void ReleaseStringTable(StringTable*) override { --held; }
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t selector) override
    {
        if (selector != kStringTableMapSelector) return kInvalidDID;
        auto it = mapped.find(key);
        return it != mapped.end() ? it->second : kInvalidDID;
    }
    // An entry in types wins over the top byte of the ID. Otherwise 0x25000077 >> 24 is 0x25, so
    // that ID counts as a string table even when tables holds nothing for it.
    std::uint32_t GetTypeOfDID(std::uint32_t did) override
    {
        auto it = types.find(did);
        if (it != types.end()) return it->second;
        return (did >> 24) == 0x25 ? kStringTableDataType : 0;
    }
    bool LookupEnumStringInfo(std::uint32_t mapper, std::uint32_t value, StringInfo& out) override
    {
        auto it = enums.find({mapper, value});
        if (it == enums.end()) return false;
        out = it->second;
        return true;
    }
    LanguageGrammar* AcquireLanguageGrammar() override { return grammar; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

    // Creates the table on first use and leaves held alone, so setup code has nothing to release.
    // The unique_ptr keeps a table's address fixed while more tables are added.
    StringTable& Table(std::uint32_t did)
    {
        auto& slot = tables[did];
        if (!slot) slot = std::make_unique<StringTable>();
        return *slot;
    }

    std::map<std::uint32_t, std::unique_ptr<StringTable>> tables;
    std::map<std::uint32_t, std::uint32_t> mapped;
    std::map<std::uint32_t, std::uint32_t> types;
    std::map<std::pair<std::uint32_t, std::uint32_t>, StringInfo> enums;
    LanguageGrammar* grammar = nullptr;
    int held = 0;
};

// Installs the fake services and an English grammar record; removes both afterwards.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillEnglish(english);
        services.grammar = &english;
        SetStringTableServices(&services);
        LanguageGrammar::Install(&english);
    }
    // The installed services and grammar are members of this fixture, so both must be removed
    // before it is destroyed.
    void TearDown() override
    {
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
        GlobalStringVariables().Clear();
        EXPECT_EQ(services.held, 0) << "every table acquired was released";
    }

    // With n pieces, n-1 hashes mark the gaps between them. The returned reference lets a caller
    // set privateTableId in the same statement.
    static StringTableEntry& AddEntry(StringTable& table, std::uint32_t token, std::vector<const char16_t*> pieces,
                                      std::vector<std::uint32_t> hashes = {}, std::vector<const char16_t*> names = {})
    {
        StringTableEntry& entry = table.AddEntry(token);
        for (auto* p : pieces) entry.pieces.Add(RefWString(p));
        for (auto h : hashes) entry.variableHashes.Add(h);
        for (auto* n : names) entry.variableNames.Add(RefWString(n));
        return entry;
    }

    LanguageGrammar english;
    FakeServices services;
};

inline Bytes Written(const Archive& archive)
{
    BufferSlice slice = archive.GetWrittenSlice();
    const std::uint8_t* p = slice.GetData();
    return p != nullptr ? Bytes(p, p + slice.GetLength()) : Bytes();
}

inline BufferSlice SliceOf(const Bytes& bytes)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
}

inline std::u16string W(const RefWString& s) { return std::u16string(s.GetView()); }

} // namespace stringtable_test
