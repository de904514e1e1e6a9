/*
 * Refreshes a set of status elements when the local player attaches. UpdateChildren binds the
 * watcher only after the base has run, because the attach handler looks up elements below this
 * one.
 */
#include "game/client/ui/blocks/records/panels/PlayerRefreshGroup.h"

#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/records/panels/ElementGroupMembers.h"
#include "game/client/ui/blocks/records/panels/PlayerRefreshTarget.h"

PlayerRefreshGroup::~PlayerRefreshGroup() = default;

void PlayerRefreshGroup::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    BindWatcher();
}

void PlayerRefreshGroup::OnEntityAttached(WorldEntity* player)
{
    // Reset before the bag is tested, so an attach without a bag reports 0.
    m_refreshed = 0;
    PropertyValue bag;
    if (!GetProperty(kGroup, bag)) return;
    if (UIElement* marker = FindDescendant(kMarker)) marker->SetState(kMarkerState);
    const std::uint32_t count = GroupArraySize(bag, kMembers);
    // Runs over the array's size, so an entry that names nothing is passed over and later ones are
    // still refreshed.
    for (std::uint32_t i = 0; i < count; ++i) {
        UIElement* member = FindElementNamedInRecordArray(this, bag, kMembers, i);
        if (member == nullptr || member->IsA(kMemberClass) == nullptr) continue;
        // The class id alone does not give the refresh interface, so the cast is tested too.
        if (auto* target = dynamic_cast<PlayerRefreshTarget*>(member)) {
            target->RefreshForPlayer(player);
            ++m_refreshed;
        }
    }
}
