/*
 * Answers place lookups on a table object and, through static functions, on whichever table the
 * installed source hands out. The static lookups borrow one reference for the call and give it
 * back on return, so they find nothing until SetSource has run. Reading and adding share one named
 * map.
 */
#include "engine/shared/places/PlacesTable.h"

#include "core/serialize/Archive.h"
#include "engine/shared/position/PositionServices.h"

namespace placestable_detail {

PlacesTable::Source g_source = nullptr;

// A reference to the loaded table for the length of one operation.
class TableRef {
public:
    // The source hands over a new reference and the destructor gives it back once; copying is
    // disabled because a second holder would release it again.
    TableRef() : m_table(g_source != nullptr ? g_source() : nullptr) {}
    ~TableRef()
    {
        if (m_table != nullptr) m_table->Release();
    }
    TableRef(const TableRef&) = delete;
    TableRef& operator=(const TableRef&) = delete;
    PlacesTable* operator->() const { return m_table; }
    explicit operator bool() const { return m_table != nullptr; }

private:
    PlacesTable* m_table;
};

RefWString HexWord(std::uint32_t value)
{
    return RefWString::FromNarrow(RefString::FromFormat("0x%08X", value), 0);
}

} // namespace placestable_detail

using namespace placestable_detail;

void PlacesTable::Serialize(Archive& archive)
{
    // Fewest bytes of an entry: an empty name (1), a position with no fields (1), area and dungeon.
    SerializeNamedPositionMap(
        archive, m_map,
        [](Archive& a, PlaceEntry& e) {
            // The shared helper has already moved the name, so with it the minimum is 1 + 1 + 4 +
            // 4 = 10 bytes.
            e.position.SerializeCompact(a);
            a.SerializeUInt32(e.area);
            a.SerializeUInt32(e.dungeon);
        },
        10);
}

bool PlacesTable::Add(const RefWString& name, const Position& position, std::uint32_t area, std::uint32_t dungeon)
{
    // A name already present in any case yields its existing entry, which keeps its first spelling
    // while the values are overwritten.
    PlaceEntry* entry = FindOrAddNamedEntry(m_map, name);
    if (entry == nullptr) return false;
    entry->position = position;
    entry->area = area;
    entry->dungeon = dungeon;
    return true;
}

bool PlacesTable::FindPosition(const RefWString& name, Position& out) const
{
    return FindNamedPosition(m_map, name, out);
}

bool PlacesTable::FindArea(const RefWString& name, std::uint32_t& area) const
{
    const PlaceEntry* entry = m_map.FindNode(name);
    if (entry == nullptr) return false;
    area = entry->area;
    return true;
}

void PlacesTable::DumpTo(RefWString& out) const
{
    out = RefWString();
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        const PlaceEntry& e = *it.GetNode();
        RefWString line;
        // The temporary strings live until this full expression ends, so the CStr pointers stay
        // good throughout Format.
        line.Format(u"%ls: %hs Area: %ls Dungeon: %ls.\n", e.key.CStr(), e.position.ToString().CStr(),
                    HexWord(e.area).CStr(), HexWord(e.dungeon).CStr());
        out.AppendString(line);
    }
}

bool PlacesTable::GetPosition(const RefWString& name, Position& out)
{
    TableRef table;
    return table && table->FindPosition(name, out);
}

bool PlacesTable::GetArea(const RefWString& name, std::uint32_t& area)
{
    TableRef table;
    return table && table->FindArea(name, area);
}

void PlacesTable::Dump(RefWString& out)
{
    // Emptied first so that a missing table leaves no old text behind.
    out = RefWString();
    TableRef table;
    if (table) table->DumpTo(out);
}

PlacesTable* PlacesTable::Acquire()
{
    // A TableRef here would release the reference the caller is to own.
    return g_source != nullptr ? g_source() : nullptr;
}

void PlacesTable::SetSource(Source source)
{
    g_source = source;
}
bool PlacesTable::HasSource() noexcept { return g_source != nullptr; }

void PlacesTable::RegisterPlaceLookup()
{
    SetPlaceLookup(&PlacesTable::GetPosition);
}
