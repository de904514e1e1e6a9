// The reward builders the record details views use: each data element the record views ask for
// is a reward entry of the record's (or its item's) grant lists, as RewardEntries builds them.
#pragma once

#include "game/client/ui/blocks/records/log/RecordRewardBuilders.h"

class RewardListServices;

class RecordRewardEntries final : public RecordRewardBuilders {
public:
    std::vector<UIElement*> BuildDataElements(DID data, std::uint32_t layoutKey, std::uint32_t layoutEntry,
                                              bool flag) override;
    // The related record is the reward list's own record section, made from its sections' layout.
    UIElement* BuildRelatedRecord(DID record) override;

    void SetServicesForTest(RewardListServices* services) { m_services = services; }

private:
    RewardListServices& Services();

    RewardListServices* m_services = nullptr;
};
