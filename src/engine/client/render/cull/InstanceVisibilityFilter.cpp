/*
 * Keeps a table of entities, each with a shown flag, and turns a change of the player's place into
 * additions to and removals from the world render. Tracking enters an entity as hidden; Update
 * then decides whom to switch, and ShowEntity and HideEntity carry that out and keep the flag in
 * step. The table holds raw pointers that Update dereferences, so an entity must be untracked
 * before it is destroyed.
 */
#include "engine/client/render/cull/InstanceVisibilityFilter.h"

#include <vector>

namespace instancefilter_detail {

constexpr std::uint32_t kAlwaysReachesWorld = 0x80000011u;

bool HasPlace(const CellLocation& l)
{
    return l.region != 0 && l.blockX != kNoBlock && l.blockY != kNoBlock && l.cell != CellInvalid;
}

bool IsInterior(const CellLocation& l)
{
    return HasPlace(l) && l.cell != CellOutside;
}

bool SameCellLocation(const CellLocation& a, const CellLocation& b)
{
    return a.cell == b.cell && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

} // namespace instancefilter_detail

using namespace instancefilter_detail;

bool InstanceVisibilityFilter::TrackEntity(FilteredEntity* entity)
{
    // An entity already in the table keeps its entry, so tracking it twice does not reset its
    // shown flag.
    if (entity != nullptr) m_tracked.emplace(entity, false);
    return true;
}

void InstanceVisibilityFilter::UntrackEntity(FilteredEntity* entity)
{
    // Hiding has to precede the erase: HideEntity looks the entity up in the table and would
    // otherwise return without removing its object.
    HideEntity(entity);
    m_tracked.erase(entity);
}

bool InstanceVisibilityFilter::IsShown(FilteredEntity* entity) const
{
    const auto it = m_tracked.find(entity);
    return it != m_tracked.end() && it->second;
}

bool InstanceVisibilityFilter::ReachesWorld(const FilteredEntity& entity) const
{
    return m_world.GetWorldEntityClassCode() == kAlwaysReachesWorld || !entity.HasInstanceFlag();
}

void InstanceVisibilityFilter::ShowEntity(FilteredEntity* entity)
{
    const auto it = m_tracked.find(entity);
    if (it == m_tracked.end() || it->second) return;
    if (ReachesWorld(*entity))
        m_world.AddObject(*entity, entity->GetSceneKind(), entity->PassesVisibilityTest() ? 1u : 0u,
                          m_world.GetAttachSwitch());
    // The flag is set even when the entity does not reach the world render, so it records the
    // filter's decision rather than a registration.
    it->second = true;
}

void InstanceVisibilityFilter::HideEntity(FilteredEntity* entity)
{
    const auto it = m_tracked.find(entity);
    if (it == m_tracked.end() || !it->second) return;
    if (ReachesWorld(*entity) && entity->HasRenderObject()) m_world.RemoveObject(*entity);
    it->second = false;
}

void InstanceVisibilityFilter::Update()
{
    CellLocation player;
    if (!m_world.GetPlayerLocation(player)) return;
    const bool lastValid = HasPlace(m_last);
    const bool playerValid = HasPlace(player);
    const bool indoors = IsInterior(player);
    // Show and hide change the table's flags only, but work on a snapshot all the same.
    std::vector<FilteredEntity*> entities;
    entities.reserve(m_tracked.size());
    for (const auto& entry : m_tracked) entities.push_back(entry.first);
    // While the last or the current place is unusable, entities are matched only by inside against
    // outside. A player without a place counts as outside.
    if (!lastValid || (indoors && !lastValid) || (!playerValid && lastValid)) {
        for (FilteredEntity* entity : entities) {
            const CellLocation at = entity->GetLocation();
            if (!HasPlace(at)) continue;
            const bool shown = IsShown(entity);
            const bool entityInside = at.cell != CellOutside;
            if (entityInside == indoors) {
                if (!shown) ShowEntity(entity);
            } else if (shown) {
                HideEntity(entity);
            }
        }
    } else if (playerValid && !SameCellLocation(player, m_last)) {
        for (FilteredEntity* entity : entities) {
            const CellLocation at = entity->GetLocation();
            if (!HasPlace(at)) continue;
            const bool shown = IsShown(entity);
            // Between two usable places the exact cell decides: a move from cell 5 to cell 6 hides
            // an entity in 5 and shows one in 6.
            const bool same = SameCellLocation(at, player);
            if (!shown && same)
                ShowEntity(entity);
            else if (shown && !same)
                HideEntity(entity);
        }
    }
    // An unusable place is stored too, which sends the next update through the coarse match again.
    m_last = player;
}
