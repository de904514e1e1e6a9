// GamePanel_0ED (0x100000ED): a game panel whose look and children come from its layout. It waits
// for the login and hears the client's notice 0x15; the words, ids and lookup tables it keeps
// belong to the game window that fills it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class GamePanel_0ED : public UIElement_Type14,
                      public ECM_Game29,
                      public ECM_Session,
                      public ECM_Client,
                      public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000ED;
    static constexpr std::uint32_t kTableBuckets = 23;
    using WordTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
    // Three lookup tables kept together.
    struct TableSet {
        WordTable first{kTableBuckets};
        WordTable second{kTableBuckets};
        WordTable third{kTableBuckets};
    };
    struct TableSetWithList {
        TableSet tables;
        std::vector<std::uint32_t> list;
    };

    GamePanel_0ED(LayoutDesc* layout, const ElementDesc& desc);
    ~GamePanel_0ED() override = default;

    const std::uint32_t* GetWords() const { return m_words; }
    InstanceID GetShownId() const { return m_shownId; }
    const DID* GetDataIds() const { return m_dataIds; }
    const TableSet& GetTables() const { return m_tables; }
    const TableSetWithList& GetTablesWithList() const { return m_tablesWithList; }
    const WordTable& GetLastTable() const { return m_lastTable; }
    const bool* GetFlags() const { return m_flags; }

private:
    std::uint32_t m_words[19] = {};
    InstanceID m_shownId = kInvalidEntityInstanceID;
    DID m_dataIds[20] = {};
    TableSet m_tables;
    TableSetWithList m_tablesWithList;
    WordTable m_lastTable{kTableBuckets};
    bool m_flags[4] = {};
};
