/*
 * Keeps one shared pointer to the installed reward builders and falls back to a static default, so
 * the getter has an object to return even before anything is installed.
 */
#include "game/client/ui/blocks/records/log/RecordRewardBuilders.h"

namespace {

RecordRewardBuilders g_defaultRecordRewardBuilders;
RecordRewardBuilders* g_recordRewardBuilders = nullptr;

} // namespace

std::vector<UIElement*> RecordRewardBuilders::BuildDataElements(DID, std::uint32_t, std::uint32_t, bool)
{
    return {};
}

UIElement* RecordRewardBuilders::BuildRelatedRecord(DID)
{
    return nullptr;
}

RecordRewardBuilders& GetRecordRewardBuilders()
{
    return g_recordRewardBuilders != nullptr ? *g_recordRewardBuilders : g_defaultRecordRewardBuilders;
}

void SetRecordRewardBuilders(RecordRewardBuilders* builders)
{
    // The pointer is stored, not owned: installed builders must outlive their use here.
    g_recordRewardBuilders = builders;
}
