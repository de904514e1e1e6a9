/*
 * Walks the panel manager's entries afresh on every call, keeping no count between calls; an entry
 * without a controller is skipped before its shown state is asked for.
 */
#include "game/client/ui/social/panels/SocialPanelHelper.h"

#include "game/client/ui/social/panels/PanelManager.h"

std::uint32_t SocialPanelHelper::GetOpenWindowCount() const
{
    const PanelManager* manager = PanelManager::Get();
    if (manager == nullptr) return 0;
    std::uint32_t open = 0;
    for (std::size_t i = 0; i < manager->GetPanelCount(); ++i) {
        const PanelManager::PanelEntry& entry = manager->GetPanel(i);
        if (entry.controller != nullptr && entry.countsOpen && PanelManager::IsControllerShown(*entry.controller))
            ++open;
    }
    return open;
}
