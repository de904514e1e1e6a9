/*
 * Keeps the column records, the reference count and the serial that stat table sources share.
 */
#include "game/client/ui/blocks/stats/StatTableSource.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

// Every source takes the next number, so a table can tell its own source's notices apart.
std::atomic<std::uint32_t> g_nextSerial{0};

} // namespace

StatTableSource::StatTableSource() : m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed))
{
    m_records.reserve(23);
}

StatTableSource::~StatTableSource() = default;

std::int32_t StatTableSource::Release()
{
    // fetch_sub returns the count before the drop, so 1 means this was the last reference. The
    // result is kept in a local because the members are gone after the delete.
    const std::int32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool StatTableSource::AddRecord(const StatTableRecord& record)
{
    return m_records.try_emplace(record.key, record).second;
}

const StatTableRecord* StatTableSource::FindRecord(std::uint32_t key) const
{
    const auto found = m_records.find(key);
    // The pointer leads into the map, whose elements stay in place when later records make it
    // rehash.
    return found != m_records.end() ? &found->second : nullptr;
}

bool StatTableSource::SendChanges(const StatTableChangeList& changes) const
{
    return ECM_Game91::SendNotice_10000468(m_serial, const_cast<StatTableChangeList*>(&changes));
}
