/*
 * Orders rows by the script rank of their kind, either by comparing two rows directly or by
 * sorting a whole list box from ranks gathered beforehand.
 */
#include "game/client/ui/entities/panel/EntryRowComparison.h"

#include <unordered_map>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/entities/EntityWindowScripts.h"

bool CompareEntryRowsByKind(const UIElement* a, const UIElement* b)
{
    std::uint32_t kindA = 0, kindB = 0;
    if (a == nullptr || b == nullptr || !a->GetEnumProperty(kEntryKindProperty, kindA) ||
        !b->GetEnumProperty(kEntryKindProperty, kindB))
        return false;
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    return scripts.EntryKindRank(static_cast<std::int32_t>(kindA)) <
           scripts.EntryKindRank(static_cast<std::int32_t>(kindB));
}

void SortEntryRowsByKind(UIElement_ListBox& list)
{
    // The row pointers serve as keys only during this call.
    std::unordered_map<const UIElement*, std::uint32_t> ranks;
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i) {
        const UIElement* row = list.GetItem(i);
        std::uint32_t kind = 0;
        if (row != nullptr && row->GetEnumProperty(kEntryKindProperty, kind))
            ranks[row] = scripts.EntryKindRank(static_cast<std::int32_t>(kind));
    }
    list.SortItems([&ranks](const UIElement* a, const UIElement* b) {
        const auto rankA = ranks.find(a), rankB = ranks.find(b);
        // A row missing from ranks gives false on either side, as in CompareEntryRowsByKind; ranks
        // 1 and 3 give true, two equal ranks false.
        return rankA != ranks.end() && rankB != ranks.end() && rankA->second < rankB->second;
    });
}
