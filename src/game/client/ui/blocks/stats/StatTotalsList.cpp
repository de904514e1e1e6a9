/*
 * Builds the totals rows once, on the notice that the owners' rows are done.
 */
#include "game/client/ui/blocks/stats/StatTotalsList.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"

StatTotalsList::StatTotalsList(LayoutDesc* layout, const ElementDesc& desc) : StatList(layout, desc)
{
    // Without layouts there is no subscription, so no notice starts a build.
    if (HasLayouts()) ECM_Game89::Subscribe(kId_100004C3, this);
}

void StatTotalsList::RecvNotice_100004C3()
{
    // The build runs once.
    ECM_Game89::Unsubscribe(kId_100004C3, this);
    Build();
}

bool StatTotalsList::Build()
{
    StatValueRegistry* registry = StatValueRegistry::Current();
    if (registry == nullptr || GetUIElementManager() == nullptr) return false;
    for (std::uint32_t stat = kFirstStat; stat <= kLastStat; ++stat) {
        if (registry->IsExcluded(stat)) continue;
        // Owner 0 asks for the totals over all owners. A row the list does not take is destroyed
        // here, since nothing else would hold it.
        for (UIElement* row : BuildStatRows(0, stat))
            if (!AppendItem(row)) row->DestroyLater();
    }
    m_built = true;
    return true;
}
