/*
 * Orders entry rows by the rank the scripts give their kind, lowest first. A null row, or one
 * without a kind, makes the answer false.
 */
#include "game/client/ui/elements31/entity/EntryRowComparison.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/elements31/EntityWindowScripts.h"

bool CompareEntryRowsByKind(const UIElement* a, const UIElement* b)
{
    std::uint32_t kindA = 0, kindB = 0;
    if (a == nullptr || b == nullptr || !a->GetEnumProperty(kEntryKindProperty, kindA) ||
        !b->GetEnumProperty(kEntryKindProperty, kindB))
        return false;
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    // Equal ranks answer false in both directions, as a sort needs: 2 before 5 is true, 5 before 5
    // is not.
    return scripts.EntryKindRank(static_cast<std::int32_t>(kindA)) <
           scripts.EntryKindRank(static_cast<std::int32_t>(kindB));
}
