/*
 * Keeps segment names mapped to a position and a template id, and answers lookups either on a
 * table in hand or through static calls that fetch the table first. The static calls ask the
 * installed source for a new reference, use it for one lookup and release it on return, so they
 * keep no table between calls. A source must be installed before they can find anything.
 */
#include "engine/shared/segment/SegmentTable.h"

#include "core/serialize/Archive.h"

namespace segmenttable_detail {

SegmentTable::Source g_source = nullptr;

// Holds the reference the source returned for the length of one call. Copying is deleted because
// two holders would release the same reference twice.
class TableRef {
public:
    TableRef() : m_table(g_source != nullptr ? g_source() : nullptr) {}
    ~TableRef()
    {
        if (m_table != nullptr) m_table->Release();
    }
    TableRef(const TableRef&) = delete;
    TableRef& operator=(const TableRef&) = delete;
    SegmentTable* operator->() const { return m_table; }
    explicit operator bool() const { return m_table != nullptr; }

private:
    SegmentTable* m_table;
};

} // namespace segmenttable_detail

using namespace segmenttable_detail;

void SegmentTable::Serialize(Archive& archive)
{
    // Fewest bytes of an entry: an empty name (1), a position with no fields (1), the id (8).
    SerializeNamedPositionMap(
        archive, m_map,
        [](Archive& a, SegmentEntry& e) {
            e.position.SerializeCompact(a);
            // The 64-bit id is stored as two 32-bit words, low word first: 0x0000000200000001 is
            // written as 1, then 2. When reading, both words are replaced by the archive and
            // joined again.
            std::uint32_t low = static_cast<std::uint32_t>(e.templateId);
            std::uint32_t high = static_cast<std::uint32_t>(e.templateId >> 32);
            a.SerializeUInt32(low);
            a.SerializeUInt32(high);
            if (a.IsReading()) e.templateId = (std::uint64_t{high} << 32) | low;
        },
        10);
}

bool SegmentTable::Add(const RefWString& name, const Position& position, std::uint64_t templateId)
{
    // A name already in the table keeps its one entry, whose position and template id are
    // overwritten.
    SegmentEntry* entry = FindOrAddNamedEntry(m_map, name);
    if (entry == nullptr) return false;
    entry->position = position;
    entry->templateId = templateId;
    return true;
}

bool SegmentTable::FindPosition(const RefWString& name, Position& out) const
{
    return FindNamedPosition(m_map, name, out);
}

bool SegmentTable::FindTemplateID(const RefWString& name, std::uint64_t& id) const
{
    const SegmentEntry* entry = m_map.FindNode(name);
    if (entry == nullptr) return false;
    id = entry->templateId;
    return true;
}

void SegmentTable::DumpTo(RefWString& out) const
{
    out = RefWString();
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        const SegmentEntry& e = *it.GetNode();
        // The id is padded to 16 hex digits, so 0x1F prints as 0x000000000000001F.
        const RefString id = RefString::FromFormat("0x%016I64X", e.templateId);
        RefWString line;
        line.Format(u"%ls: %hs TemplateID: %hs .\n", e.key.CStr(), e.position.ToString().CStr(), id.CStr());
        out.AppendString(line);
    }
}

bool SegmentTable::GetPosition(const RefWString& name, Position& out)
{
    TableRef table;
    // The lookup finishes before the holder's destructor gives the reference back, so the entry is
    // still there while it is read.
    return table && table->FindPosition(name, out);
}

bool SegmentTable::GetTemplateID(const RefWString& name, std::uint64_t& id)
{
    TableRef table;
    return table && table->FindTemplateID(name, id);
}

void SegmentTable::Dump(RefWString& out)
{
    out = RefWString();
    TableRef table;
    if (table) table->DumpTo(out);
}

SegmentTable* SegmentTable::Acquire()
{
    return g_source != nullptr ? g_source() : nullptr;
}

void SegmentTable::SetSource(Source source)
{
    g_source = source;
}
bool SegmentTable::HasSource() noexcept { return g_source != nullptr; }
