// MapNoteIconGroups: the icons of a map panel stacked by spot. Of the icons on one spot only the
// head shows; the head is chosen by a type filter and a priority mask, and every icon of a stack
// carries the stack's combined text. The groups hold counted references to the panel's icons and
// never free icons or elements. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/client/ui/map/notes/MapDefinition.h"

class UIElement;

// A panel's icon for one note or marker. Its element shows exactly when all of kShownBits are
// set: bit 0x02 is the group head, 0x10 the note's condition, 0x01 and 0x04 the panel's own.
struct MapNoteIcon {
    static constexpr std::uint32_t kShownBits = 0x17, kGroupHead = 0x02, kCondition = 0x10;
    bool IsShown() const { return (flags & kShownBits) == kShownBits; }
    void SetFlag(std::uint32_t bit, bool on);

    MapNoteView view;
    UIElement* element = nullptr;
    std::uint32_t flags = 0;
};

class MapNoteIconGroups {
public:
    // The text element inside an icon and the property its text comes from.
    static constexpr std::uint32_t kTextElementId = 0x10000843, kTextProperty = 0x100010e7;
    static constexpr PropertyID kConditionalEntries = 0x757, kConditionList = 0x10001843, kEntryText = 0x6C2;
    static constexpr PropertyID kConditionMembers[3] = {0x1000168f, 0x10001691, 0x10001693};
    static constexpr PropertyID kEntryDataIDs[4] = {0x56, 0x75f, 0x75e, 0x75d};

    void AddIcon(UIElement* element, std::uint32_t typeLow, std::uint32_t typeHigh, std::uint32_t x, std::uint32_t y,
                 std::shared_ptr<MapNoteIcon> icon);
    void RemoveIcon(UIElement* element, std::uint32_t typeLow, std::uint32_t typeHigh, std::uint32_t x,
                    std::uint32_t y);
    bool IsGroupHead(UIElement* element, std::uint32_t x, std::uint32_t y, const MapNoteIcon* icon);
    void SetTypeFilter(std::uint32_t low, std::uint32_t high);
    void ReapplyTypeFilter() { SetTypeFilter(m_filterLow, m_filterHigh); }
    void SetPriorityMask(std::uint64_t mask) { m_priorityMask = mask; }
    void BuildGroupTexts();
    void ClearGroups() { m_groups.clear(); }
    // Walks the note's conditional entries (property 1879, member array 0x10001843) and stops at
    // the first whose condition holds, copying its four DataIDs and its text; sets or clears the
    // icon's condition bit. False, flags untouched, when the note has no such array. The
    // condition is asked through `holds`, the panel's script call.
    static bool EvaluateIconConditions(MapNoteIcon& icon, const MapNoteView& note,
                                       const std::function<bool(const PropertyValue&)>& holds,
                                       std::array<DataID, 4>& out, StringInfo& text);
    std::size_t GetGroupSize(std::uint32_t x, std::uint32_t y) const;

private:
    struct Entry {
        UIElement* element = nullptr;
        std::uint64_t type = 0;
        std::shared_ptr<MapNoteIcon> icon;
    };
    static std::uint32_t SpotKey(std::uint32_t x, std::uint32_t y) { return x * 0x10000u + y; }
    bool PassesFilter(const Entry& entry) const;
    bool PassesPriority(const Entry& entry) const;
    static bool IsShown(const Entry& entry);
    static void Show(const Entry& entry, bool shown);

    std::uint64_t m_priorityMask = 0;
    std::uint32_t m_filterLow = 0xFFFFFFFFu, m_filterHigh = 0xFFFFFFFFu;
    std::unordered_map<std::uint32_t, std::vector<Entry>> m_groups;
};
