/*
 * Builds string tables of one entry each, writes them into a memory file store and reads them back
 * through a database cache of its own. Text stores a table and hands out its token and id without
 * loading it; a load starts when the text is used, and Finish lets the cache tell its end.
 */
#include "TextTableLoads.h"

#include "engine/shared/stringtable/db/StringTableDatabase.h"

namespace texttest {

LoadingTables::LoadingTables()
{
    dbtest::EnsureEngineRegistry();
    m_cache = new dbtest::TestDBCache(m_store);
    RegisterStringTableTypes();
    InstallDatabaseStringTableServices();
}

LoadingTables::~LoadingTables()
{
    // The services go before the cache does, so that no table lookup can reach a cache that is
    // being released.
    SetStringTableServices(nullptr);
    m_cache->ReleaseAll();
    m_cache->ReleaseTypeCaches();
    m_cache->Release();
}

StringInfo LoadingTables::Text(const char16_t* text, std::uint32_t* further)
{
    const std::uint32_t did = m_next++;
    std::uint32_t privateTable = 0;
    if (further != nullptr) {
        *further = privateTable = m_next++;
        auto* own = static_cast<StringTableObject*>(StringTableObject::Create());
        own->SetDID(privateTable);
        own->AddEntry(0x101).pieces.Add(RefWString(u"private"));
        m_store.Put(privateTable, dbtest::WriteObject(*own));
        own->Release();
    }
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(did);
    StringTableEntry& entry = table->AddEntry(0x101);
    entry.pieces.Add(RefWString(text));
    entry.privateTableId = privateTable;
    m_store.Put(did, dbtest::WriteObject(*table));
    table->Release();
    StringInfo info;
    info.SetTokenAndTableID(0x101, did);
    return info;
}

bool LoadingTables::WasRequested(std::uint32_t table) const
{
    return m_cache->FindRecord(DataID(table, kStringTableDataType)) != nullptr;
}

void LoadingTables::Finish()
{
    m_cache->Update(nullptr, 0);
}

} // namespace texttest
