/*
 * Adapts the reward builders to the record views' interface, gathering the entries RewardEntries
 * delivers into a vector and making a related record's section with the services in force.
 */
#include "game/client/ui/records/rewards/RecordRewardEntries.h"

#include "game/client/ui/records/rewards/RewardEntries.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/RewardListServices.h"

std::vector<UIElement*> RecordRewardEntries::BuildDataElements(DID data, std::uint32_t layoutKey,
                                                               std::uint32_t layoutEntry, bool flag)
{
    std::vector<UIElement*> built;
    if (data == InvalidDID) return built;
    // Captures nothing; the vector reaches it through the user pointer, which stays valid because
    // AddAll makes its callbacks before it returns.
    const auto collect = [](UIElement* entry, void* user) {
        if (entry != nullptr) static_cast<std::vector<UIElement*>*>(user)->push_back(entry);
    };
    RewardEntries::AddAll(data, layoutKey, layoutEntry, flag, collect, &built);
    return built;
}

RewardListServices& RecordRewardEntries::Services()
{
    return m_services != nullptr ? *m_services : GetRewardListServices();
}

UIElement* RecordRewardEntries::BuildRelatedRecord(DID record)
{
    return record != InvalidDID ? RewardList::MakeRecordSection(Services(), record) : nullptr;
}
