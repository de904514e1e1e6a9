// The reward builders the record details views use: each data element the record views ask for
// is a reward entry of the record's (or its item's) grant lists, as RewardEntries builds them.
#pragma once

#include "game/client/ui/records/log/RecordRewardBuilders.h"

class RecordRewardEntries final : public RecordRewardBuilders {
public:
    std::vector<UIElement*> BuildDataElements(DID data, std::uint32_t layoutKey, std::uint32_t layoutEntry,
                                              bool flag) override;
};
