// StatTableSource: the shared data behind stat tables. A concrete source fills its records (one
// per column key), computes values and raises notice 0x10000468 with its serial and the cells
// that changed; every table attached to it updates exactly those cells. The source is reference
// counted with atomic changes, so a reference may be dropped from any code that holds one, and it
// deletes itself exactly once, when the count reaches 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"

// One column's database record and the key it was created from; copies share the loaded record.
struct StatTableRecord {
    StatTableRecord() = default;
    explicit StatTableRecord(DID key) : key(key) { properties.SetDataID(key); }

    DBPropertiesRef properties;
    DID key = 0;
};

// One entry of the change list: a row key and the column keys that changed for it, in order.
struct StatTableChange {
    std::uint64_t rowKey = 0;
    std::vector<std::uint32_t> columnKeys;
};
// The notice's object argument points at one of these.
using StatTableChangeList = std::vector<StatTableChange>;

class StatTableSource {
public:
    StatTableSource();
    StatTableSource(const StatTableSource&) = delete;
    StatTableSource& operator=(const StatTableSource&) = delete;

    void AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the source when this drops the last reference; answers the count left.
    std::int32_t Release();
    std::int32_t GetRefCount() const { return m_refs.load(std::memory_order_acquire); }

    virtual void Populate() = 0;
    virtual bool GetValue(std::uint64_t rowKey, std::uint32_t columnKey, PropertyValue& out) = 0;

    // False (and the copy discarded) when a record of that key is already held.
    bool AddRecord(const StatTableRecord& record);
    const StatTableRecord* FindRecord(std::uint32_t key) const;
    std::uint32_t GetSerial() const { return m_serial; }
    bool IsReady() const { return m_ready; }

    // Raises 0x10000468 with this source's serial.
    bool SendChanges(const StatTableChangeList& changes) const;

protected:
    virtual ~StatTableSource();
    void SetReady(bool ready) { m_ready = ready; }

private:
    std::atomic<std::int32_t> m_refs{1};
    std::uint32_t m_serial = 0;
    std::unordered_map<std::uint32_t, StatTableRecord> m_records;
    bool m_ready = false;
};
