// The lookup tables the chat windows consult through their manager: category texts to data ids,
// numbers to chat window art by ranges, and the marks the local player keeps on entities. The
// tables come from game data and the player's properties; entries that lack a field are skipped.
// A range of numbers is kept as a range (never one entry per number), so a wide range in the data
// costs nothing; where ranges overlap, the one read later wins, as it would by overwriting.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/shared/property/PropertyType.h"

class PropertyValue;

struct ChatArtRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::uint32_t art = 0;
};

class ChatRangeTable {
public:
    // Added only when first is below last and the art id is valid.
    bool Add(std::int32_t first, std::int32_t last, std::uint32_t art);
    // 0 when no range holds the number.
    std::uint32_t Lookup(std::int32_t number) const;
    std::size_t RangeCount() const { return m_ranges.size(); }
    void Clear() { m_ranges.clear(); }
    // Reads the list 0x100008B4 of data object entries (0x100008B3 first, 0x100008B2 last,
    // 0x100009A8 the art); the number of ranges added.
    std::size_t Load(const PropertyValue& list);

private:
    std::vector<ChatArtRange> m_ranges;
};

struct ChatEntityMark {
    std::uint32_t kind = 0;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The marks list 0x1000276B of the local player: records with the entity 0x10002766 (non-zero),
// the kind 0x10002764 (0 when absent) and the colour 0x10002767 (the default when absent).
std::unordered_map<std::uint64_t, ChatEntityMark> ReadChatEntityMarks(const PropertyValue& list);

// The category list 0x10000151: records with a text 0x100014BB and a data id 0x10003099.
std::unordered_map<std::u16string, std::uint32_t> ReadChatCategories(const PropertyValue& list);
