// PlacesTableObject: the places table as the database holds it: one object of data type 25,
// named by key 158 of mapped-DID table 15, its header and then the table's stored form.
// Registering the type also makes the table's lookups (and the position parser's place
// names) load it from the database.
#pragma once

#include <cstdint>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/places/PlacesTable.h"

class PlacesTableObject final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = PlacesTable::kDataType;

    PlacesTableObject() : m_table(PlacesTable::CreateEmpty()) {}
    static DBObject* Create() { return new PlacesTableObject(); }

    void Serialize(Archive& archive) override;
    void Reset() override { m_table->Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new PlacesTableObject(); }

    PlacesTable& Table() const { return *m_table; }

private:
    ~PlacesTableObject() override { m_table->Release(); }

    PlacesTable* m_table;
};

// The type cache of data type 25, the table's source (the mapped object, a new reference to its
// table) and the position parser's place lookup; false when the type cache is refused.
bool RegisterPlacesTableType();
// The loaded table through the database: a new reference, or null.
PlacesTable* LoadPlacesTable();
