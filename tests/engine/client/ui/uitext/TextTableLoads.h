// String tables behind a database cache whose loads are heard of only when a test says so: a text
// element's texts of these tables wait until then, as they wait for a table the client's cache
// reads on its own thread.
#pragma once

#include <cstdint>

#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace texttest {

class LoadingTables {
public:
    LoadingTables();
    ~LoadingTables();
    LoadingTables(const LoadingTables&) = delete;
    LoadingTables& operator=(const LoadingTables&) = delete;

    // A text of a table of its own (token 0x101), stored but not loaded yet. With a further
    // table, the text's entry names that table (stored too) as its private one.
    StringInfo Text(const char16_t* text, std::uint32_t* further = nullptr);
    // Whether the cache was asked for the table.
    bool WasRequested(std::uint32_t table) const;
    // The cache's finished loads tell their listeners.
    void Finish();

private:
    dbtest::MemoryFileStore m_store;
    dbtest::TestDBCache* m_cache = nullptr;
    std::uint32_t m_next = 0x25000101;
};

} // namespace texttest
