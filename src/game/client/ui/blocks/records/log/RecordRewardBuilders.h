// The builders of the reward entries a record's details list. They live with the reward elements,
// whose library builds on the record views', so the views reach them through this seam; the
// program installs the reward elements' builders. Without them no reward entry is built (the
// details still show the title, the steps, the rewards header and the progress counter).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"

class UIElement;

class RecordRewardBuilders {
public:
    virtual ~RecordRewardBuilders() = default;
    // The elements that describe what the data lists as granted, each made from the entry of the
    // mapped layout; the flag picks which of each pair of lists is read. None for invalid data.
    virtual std::vector<UIElement*> BuildDataElements(DID data, std::uint32_t layoutKey, std::uint32_t layoutEntry,
                                                      bool flag);
    // The entry that names the related record; null when none is made.
    virtual UIElement* BuildRelatedRecord(DID record);
};

// The installed builders; null restores the default, which builds nothing.
RecordRewardBuilders& GetRecordRewardBuilders();
void SetRecordRewardBuilders(RecordRewardBuilders* builders);
