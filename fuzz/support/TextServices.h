// The text resources for fuzz targets that render texts: string tables served by id from
// memory and an English language grammar record, installed while an instance lives.
// Header-only so that only targets linking the string-table unit pull it in.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"

namespace fuzzsupport {

class TextServices final : public StringTableServices {
public:
    // The id string tables are served under (a string-table id by its top byte).
    static constexpr std::uint32_t kTableDID = 0x25000001;

    TextServices()
    {
        m_english.defaultRadix = 10;
        m_english.groupSize = 3;
        m_english.digits = u"0123456789ABCDEF";
        m_english.decimalPoint = u".";
        m_english.groupSeparator = u",";
        m_english.negativeFormat = u"-%s";
        m_english.singularOne = true;
        m_english.singularMinusOne = true;
        SetStringTableServices(this);
        LanguageGrammar::Install(&m_english);
    }
    ~TextServices() override
    {
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
        GlobalStringVariables().Clear();
    }
    TextServices(const TextServices&) = delete;
    TextServices& operator=(const TextServices&) = delete;

    // The table is not owned; it must outlive its use.
    void Serve(std::uint32_t did, StringTable* table) { m_tables[did] = table; }

    StringTable* AcquireStringTable(std::uint32_t did) override
    {
        auto it = m_tables.find(did);
        return it == m_tables.end() ? nullptr : it->second;
    }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t selector) override
    {
        return selector == kStringTableMapSelector && key == 1 ? kTableDID : kInvalidDID;
    }
    std::uint32_t GetTypeOfDID(std::uint32_t did) override { return (did >> 24) == 0x25 ? kStringTableDataType : 0; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t value, StringInfo& out) override
    {
        if (value > 3) return false;
        out.SetTokenAndTableID(value, kTableDID);
        return true;
    }
    LanguageGrammar* AcquireLanguageGrammar() override { return &m_english; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

private:
    LanguageGrammar m_english;
    std::map<std::uint32_t, StringTable*> m_tables;
};

} // namespace fuzzsupport
