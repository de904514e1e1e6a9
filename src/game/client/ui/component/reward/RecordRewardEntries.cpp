/*
 * Gathers the reward elements that RewardEntries::AddAll hands to a callback into one vector, in
 * the order they arrive; InvalidDID gives an empty vector, and null entries are left out.
 */
#include "game/client/ui/component/reward/RecordRewardEntries.h"

#include "game/client/ui/component/reward/RewardEntries.h"

std::vector<UIElement*> RecordRewardEntries::BuildDataElements(DID data, std::uint32_t layoutKey,
                                                               std::uint32_t layoutEntry, bool flag)
{
    std::vector<UIElement*> built;
    if (data == InvalidDID) return built;
    const auto collect = [](UIElement* entry, void* user) {
        if (entry != nullptr) static_cast<std::vector<UIElement*>*>(user)->push_back(entry);
    };
    RewardEntries::AddAll(data, layoutKey, layoutEntry, flag, collect, &built);
    return built;
}
