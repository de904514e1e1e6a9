// SegmentTableObject: the segment table as the database holds it: one object of data type 29,
// named by key 88 of mapped-DID table 15, its header and then the table's stored form.
// Registering the type also makes the table's lookups load it from the database.
#pragma once

#include <cstdint>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/segment/SegmentTable.h"

class SegmentTableObject final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = SegmentTable::kDataType;

    SegmentTableObject() : m_table(SegmentTable::CreateEmpty()) {}
    static DBObject* Create() { return new SegmentTableObject(); }

    void Serialize(Archive& archive) override;
    void Reset() override { m_table->Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new SegmentTableObject(); }

    SegmentTable& Table() const { return *m_table; }

private:
    ~SegmentTableObject() override { m_table->Release(); }

    SegmentTable* m_table;
};

// The type cache of data type 29 and the table's source (the mapped object, a new reference to
// its table); false when the type cache is refused.
bool RegisterSegmentTableType();
// The loaded table through the database: a new reference, or null.
SegmentTable* LoadSegmentTable();
