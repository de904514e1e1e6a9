/*
 * Reads property arrays into the lookup tables for window art, entity marks and chat categories.
 * ForEachRecord walks an array and hands each record's members to the reader, which skips records
 * without the fields it needs. A value that is not an array yields an empty result.
 */
#include "game/client/ui/chat/windows/ChatWindowTables.h"

#include "core/math/Color.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

constexpr PropertyID kFirst = 0x100008B3, kLast = 0x100008B2, kArt = 0x100009A8;
constexpr PropertyID kMarksList = 0x1000276B, kMarkEntity = 0x10002766, kMarkKind = 0x10002764,
                     kMarkColour = 0x10002767;
constexpr PropertyID kCategoryText = 0x100014BB, kCategoryData = 0x10003099;

// Calls visit(members) for every array element that is a record.
template <class Visit> void ForEachRecord(const PropertyValue& list, Visit visit)
{
    std::uint32_t count = 0;
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element)) continue;
        // The pointer is used only during this pass, while element is alive.
        const PropertyCollection* members = element.GetSubCollection();
        if (members != nullptr) visit(*members);
    }
}

} // namespace

bool ChatRangeTable::Add(std::int32_t first, std::int32_t last, std::uint32_t art)
{
    // A range of a single number, such as 5 to 5, is refused too.
    if (art == 0 || first >= last) return false;
    m_ranges.push_back({first, last, art});
    return true;
}

std::uint32_t ChatRangeTable::Lookup(std::int32_t number) const
{
    // Searches from the newest range back, both ends included. After 1 to 10 and then 5 to 20 are
    // added, 7 gives the second art and 3 the first.
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it)
        if (number >= it->first && number <= it->last) return it->art;
    return 0;
}

// Adds to the ranges already held; call Clear first to replace them.
std::size_t ChatRangeTable::Load(const PropertyValue& list)
{
    std::size_t added = 0;
    ForEachRecord(list, [&](const PropertyCollection& members) {
        std::int32_t first = 0, last = 0;
        std::uint32_t art = 0;
        if (members.GetInt(kFirst, first) && members.GetInt(kLast, last) && members.GetUInt(kArt, art) &&
            Add(first, last, art))
            ++added;
    });
    return added;
}

std::unordered_map<std::uint64_t, ChatEntityMark> ReadChatEntityMarks(const PropertyValue& list)
{
    std::unordered_map<std::uint64_t, ChatEntityMark> marks;
    if (list.GetPropertyID() != kMarksList) return marks;
    ForEachRecord(list, [&](const PropertyCollection& members) {
        std::uint64_t entity = 0;
        if (!members.GetInstanceID(kMarkEntity, entity) || entity == 0) return;
        ChatEntityMark mark;
        if (!members.GetEnum(kMarkKind, mark.kind)) mark.kind = 0;
        Color colour;
        // Without a colour the mark keeps its default of four 1.0 values.
        if (members.GetVector4(kMarkColour, colour)) {
            mark.colour[0] = colour.r;
            mark.colour[1] = colour.g;
            mark.colour[2] = colour.b;
            mark.colour[3] = colour.a;
        }
        // A later record for the same entity replaces the earlier one.
        marks[entity] = mark;
    });
    return marks;
}

std::unordered_map<std::u16string, std::uint32_t> ReadChatCategories(const PropertyValue& list)
{
    std::unordered_map<std::u16string, std::uint32_t> table;
    ForEachRecord(list, [&](const PropertyCollection& members) {
        StringInfo text;
        std::uint32_t data = 0;
        // Data id 0 is treated as absent.
        if (!members.GetStringInfo(kCategoryText, text) || !members.GetUInt(kCategoryData, data) || data == 0) return;
        const RefWString rendered = text.GetText(false);
        if (rendered.IsEmpty()) return;
        // The key is the rendered text, so two records that render alike share one entry and the
        // later one wins.
        table[std::u16string(rendered.CStr(), rendered.Length())] = data;
    });
    return table;
}
