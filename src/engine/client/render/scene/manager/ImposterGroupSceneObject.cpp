/*
 * Draws many imposter instances as one scene object and keeps its cards, members and bounds in
 * step. Rebuild lays out the main cards (set 0) and shares them among members obtained from
 * ImposterManager; AddPlacement adds spare members with cards of their own (set 1), often tied to
 * a script whose end removes them again. Changes to either group raise a dirty flag, and
 * PrepareToDraw turns the flagged cards into member sets before Draw hands both sets to the shared
 * drawer. Transforms come from the parent or the owned entity, and must be current before cards
 * are snapped to the terrain grids cached here for all groups.
 */
#include "engine/client/render/scene/manager/ImposterGroupSceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/shared/geometry/Ray.h"

void UnregisterImposterDebugOption();

namespace {

// A capture value counts as zero up to this magnitude, so float noise around zero does not stop
// the started scripts.
constexpr float kImposterGroupTolerance = 0.0002f;
// Side of a super block, the area one height grid covers. It spans three blocks, which is why
// block indices are divided by 3 below.
constexpr float kSuperBlockSize = 480.0f;
// Cards further than this from the group's origin on any axis are left out of the member sets, and
// so out of the bounds.
constexpr float kPlacementRange = 1000.0f;

// Height grids shared by all groups, keyed by super block as (y << 8) | x. The map's nodes do not
// move on insertion, so pointers to grids survive later loads.
std::map<std::uint16_t, SceneHeightGrid>& TerrainHeightCache()
{
    static std::map<std::uint16_t, SceneHeightGrid> cache;
    return cache;
}

ImposterTerrainSource& TerrainSource()
{
    static ImposterTerrainSource source;
    return source;
}

// The comparisons are written as "inside" tests, so a coordinate that is not a number fails them
// and its card is dropped too.
bool WithinPlacementRange(const Vec3& p)
{
    return std::fabs(p.x) <= kPlacementRange && std::fabs(p.y) <= kPlacementRange && std::fabs(p.z) <= kPlacementRange;
}

// The cast truncates toward zero, which would put -100 in the same super block as 100. Moving
// negative values down one size first gives -580 / 480, hence -1, while 100 gives 0.
std::int32_t SuperBlockIndex(float g)
{
    if (g < 0.0f) g -= kSuperBlockSize;
    return static_cast<std::int32_t>(g / kSuperBlockSize);
}

// fmod keeps the sign of its input, so negative remainders are lifted by one size: -100 becomes
// 380, the offset within super block -1.
float WrapIntoSuperBlock(float g)
{
    float w = std::fmod(g, kSuperBlockSize);
    if (w < 0.0f) w += kSuperBlockSize;
    return w;
}

} // namespace

// ---- terrain heights ------------------------------------------------------------------------

void SetImposterTerrainSource(ImposterTerrainSource source)
{
    // Replaces the loader but leaves grids already cached in place; those keep being served until
    // ReleaseImposterTerrainState clears them.
    TerrainSource() = std::move(source);
}

bool HasImposterTerrainSource()
{
    return static_cast<bool>(TerrainSource());
}

// Brings the super block holding the position and its eight neighbours into the cache, so cards
// that spill over an edge still find ground. Block (7, 4) lies in super block (2, 1), which loads
// x 1 to 3 and y 0 to 2; the centre key is (1 << 8) | 2 = 258.
bool LoadTerrainHeightGrids(const Position& where)
{
    if (where.blockX == kNoBlock || where.blockY == kNoBlock) return false;
    const std::int32_t sx = where.blockX / 3;
    const std::int32_t sy = where.blockY / 3;
    bool any = false;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const std::int32_t x = sx + dx;
            const std::int32_t y = sy + dy;
            // Neighbours off the edge of the world grid are skipped. The upper limit of 84 also
            // keeps x within the low byte of the key.
            if (x < 0 || y < 0 || x > 84 || y > 84) continue;
            // Set before the cache and the source are consulted: a true result means that some
            // super block in the neighbourhood exists, not that its heights are available. Callers
            // still have to check for a null grid.
            any = true;
            const auto key = static_cast<std::uint16_t>((y << 8) | x);
            if (TerrainHeightCache().count(key) != 0 || !TerrainSource()) continue;
            SceneHeightGrid grid;
            // Only a successful load is cached, so a super block whose grid could not be had is
            // asked for again on the next call.
            if (TerrainSource()(where.region, key, grid)) TerrainHeightCache()[key] = std::move(grid);
        }
    }
    return any;
}

// Null when the grid is not cached. The pointer belongs to the cache and dies when
// ReleaseImposterTerrainState clears it.
const SceneHeightGrid* FindTerrainHeightGrid(std::uint16_t key)
{
    const auto it = TerrainHeightCache().find(key);
    return it != TerrainHeightCache().end() ? &it->second : nullptr;
}

// Installed as the imposter release hook by RegisterImposterGroupKind. The terrain source stays
// set, so a later group can fill the cache again.
void ReleaseImposterTerrainState()
{
    UnregisterImposterDebugOption();
    TerrainHeightCache().clear();
}

// ---- construction -------------------------------------------------------------------------

ImposterGroupSceneObject::ImposterGroupSceneObject()
{
    SetKind(KindImposterGroup);
    KeepRouteAnswers(); // the plain answers, which never change
    // Its members and their captures are brought up to date as it is prepared, and its entity
    // is transformed with it.
    preparesEachFrame = true;
    keepsMoving = true;
    // Set 0 holds the cards Rebuild lays out for members, set 1 those AddPlacement packs for
    // spareMembers.
    cardSets[1].flag = true;
}

// The group owns its entity. Imposters and scripts are let go first, while the member lists and
// the script listener they refer to still exist.
ImposterGroupSceneObject::~ImposterGroupSceneObject()
{
    ReleaseImposters();
    delete entity;
    entity = nullptr;
    memberSets[0].Clear();
    memberSets[1].Clear();
}

// A null component, or one for which no entity can be made, still gives a group; it then takes its
// bounds from its cards or the default box. The result is null if FinishSceneObjectFactory refuses
// the group.
ImposterGroupSceneObject* ImposterGroupSceneObject::Create(EntityRenderComponentPort* component,
                                                           std::uint32_t objectFlags)
{
    auto* group = new ImposterGroupSceneObject();
    group->SetFlags(objectFlags);
    if (component != nullptr) {
        if (EntitySceneObject* made = EntitySceneObject::Create(component, 0)) {
            if (made->description != nullptr) made->description->groupIndex = -2;
            group->entity = made;
        }
    }
    group->memberSets[0].Clear();
    group->memberSets[1].Clear();
    return static_cast<ImposterGroupSceneObject*>(FinishSceneObjectFactory(group));
}

// ---- members ------------------------------------------------------------------------------

void ImposterGroupSceneObject::OnPropertyChanged(std::uint32_t id, float value, std::uint32_t payload)
{
    ImposterManager* manager = ImposterManager::Get();
    for (ImposterMember& member : members) {
        if (id == kImposterCaptureValueProperty) {
            if (manager != nullptr) manager->SetCaptureValue(member.data, value);
            // The state is stored while the first member is handled, so a change from 0 to 1 with
            // three members stops the scripts once: the second and third already see it as
            // non-zero. Going from 0.5 to 1 stops nothing.
            const bool nonZero = std::fabs(value) > kImposterGroupTolerance;
            const bool wasNonZero = captureValueNonZero;
            captureValueNonZero = nonZero;
            if (nonZero && !wasNonZero) StopStartedScripts();
        } else if (id == kImposterValueProperty && member.data != nullptr && manager != nullptr) {
            const std::int32_t index = member.data->instanceIndex;
            // A member without a valid slot in the manager's instances is skipped; the signed test
            // must come before the cast, or a negative index would turn into a huge one.
            if (index >= 0 && static_cast<std::size_t>(index) < manager->instances.size())
                manager->instances[static_cast<std::size_t>(index)].value = payload;
        }
    }
}

// Gives up the imposter behind each member and empties the list. With no manager to take the
// imposter back, the group's own reference is released directly.
void ImposterGroupSceneObject::DropMembers(std::vector<ImposterMember>& list)
{
    ImposterManager* manager = ImposterManager::Get();
    for (ImposterMember& member : list) {
        if (member.data == nullptr) continue;
        if (manager != nullptr) {
            manager->RemoveImposter(member.data);
        } else {
            member.data->Release();
        }
        member.data = nullptr;
    }
    list.clear();
}

void ImposterGroupSceneObject::StopScript(const ImposterStartedScript& script)
{
    if (script.entity != nullptr) script.entity->StopScripts(script.scriptKey);
}

void ImposterGroupSceneObject::ReleaseImposters()
{
    DropMembers(members);
    // Walking down lets OnMemberScriptEnded erase the entry being stopped, should the stop report
    // back at once, without shifting the entries still to visit. The spare members go last because
    // that callback looks them up.
    for (std::size_t i = startedScripts.size(); i-- > 0;)
        StopScript(startedScripts[i]);
    DropMembers(spareMembers);
}

// The pointers lead into the list itself and are invalid once it grows or loses an entry;
// FindMemberIndices is the variant to use when they must be kept apart from the storage.
bool ImposterGroupSceneObject::FindMembers(std::vector<ImposterMember>& list, std::uint32_t key,
                                           std::vector<ImposterMember*>& out)
{
    out.clear();
    for (ImposterMember& member : list) {
        if (member.key == key) out.push_back(&member);
    }
    return !out.empty();
}

bool ImposterGroupSceneObject::FindMemberIndices(const std::vector<ImposterMember>& list, std::uint32_t key,
                                                 Buffer<std::uint32_t>& out)
{
    out.Clear();
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        if (list[i].key == key) out.Add(i);
    }
    return !out.IsEmpty();
}

// Takes up to count values off the end of source, adding them to target or discarding them when
// target is null, and lowers count by what was taken. With five values, a count of 2 moves the
// last two and leaves 0; a count of 7 moves all five and leaves 2 for the next source.
void ImposterGroupSceneObject::MoveTail(Buffer<std::uint32_t>& source, std::uint32_t& count,
                                        Buffer<std::uint32_t>* target)
{
    const std::uint32_t size = source.Count();
    if (count >= size) {
        if (target != nullptr) {
            for (std::uint32_t value : source)
                target->Add(value);
        }
        count -= size;
        source.Clear();
        return;
    }
    if (target != nullptr) {
        for (std::uint32_t i = size - count; i < size; ++i)
            target->Add(source[i]);
    }
    source.Resize(size - count);
    count = 0;
}

// Undoes TakeInstances for one key: ids set aside in pendingIds return to placed. The flag makes
// PrepareToDraw refill member set 0.
void ImposterGroupSceneObject::ApplyPendingIds(std::uint32_t key)
{
    for (ImposterMember& member : members) {
        if (member.key != key || member.pendingIds.IsEmpty()) continue;
        for (std::uint32_t id : member.pendingIds)
            member.placed.Add(id);
        member.pendingIds.Clear();
    }
    membersChanged = true;
}

void ImposterGroupSceneObject::StopStartedScripts()
{
    // Works on a copy because a stopped script can end up in OnMemberScriptEnded, which reorders
    // and shortens startedScripts.
    std::vector<ImposterStartedScript> running;
    for (const ImposterStartedScript& script : startedScripts) {
        if (script.running != 0) running.push_back(script);
    }
    for (const ImposterStartedScript& script : running)
        StopScript(script);
}

// Ends what AddPlacement began: the spare member standing in for the entity is removed and the
// main instances set aside under the same key come back. The started script is then struck off,
// whether or not a spare member was found.
void ImposterGroupSceneObject::OnMemberScriptEnded(ImposterEntity* scriptEntity, std::uint32_t scriptKey)
{
    for (std::size_t i = 0; i < spareMembers.size(); ++i) {
        ImposterMember& member = spareMembers[i];
        if (member.data == nullptr || member.data->singleEntity != scriptEntity) continue;
        member.placed.Clear();
        ApplyPendingIds(member.key);
        member.pendingIds.Clear();
        if (ImposterManager* manager = ImposterManager::Get()) {
            manager->RemoveImposter(member.data);
        } else {
            member.data->Release();
        }
        member.data = nullptr;
        membersChanged = true;
        // The last entry fills the gap, so the order of spareMembers changes and pointers or
        // indices into it do not outlive this call.
        spareMembers[i] = std::move(spareMembers.back());
        spareMembers.pop_back();
        break;
    }
    for (std::size_t i = 0; i < startedScripts.size(); ++i) {
        if (startedScripts[i].entity == scriptEntity && startedScripts[i].scriptKey == scriptKey) {
            startedScripts[i] = startedScripts.back();
            startedScripts.pop_back();
            break;
        }
    }
}

// Picks up to budget random instances among the members with this key, visiting them in shuffled
// order. Whole members are used up first and the last one is sampled: with a budget of 5 and
// members of 3 and 4 instances, visited in that order, the first gives all 3 and the second 2 of
// its 4. The numbers are positions in the member's placed list, not card ids.
void ImposterGroupSceneObject::PickInstances(std::uint32_t key, std::uint32_t budget,
                                             std::vector<ImposterSelection>& selection)
{
    Buffer<std::uint32_t> indices;
    FindMemberIndices(members, key, indices);
    ShuffleIndices(indices);
    for (std::uint32_t index : indices) {
        const std::uint32_t n = members[index].placed.Count();
        ImposterSelection entry;
        entry.member = index;
        for (std::uint32_t i = 0; i < n; ++i)
            entry.numbers.Add(i);
        if (budget < n) {
            ShuffleIndices(entry.numbers);
            entry.numbers.Resize(budget);
            selection.push_back(std::move(entry));
            return;
        }
        budget -= n;
        selection.push_back(std::move(entry));
    }
}

// Moves randomly picked instances from placed to pendingIds and lists their ids in out. They
// remain with their member, so ApplyPendingIds can put them back.
void ImposterGroupSceneObject::TakeInstances(std::uint32_t key, std::uint32_t budget, Buffer<std::uint32_t>& out)
{
    std::vector<ImposterSelection> selection;
    PickInstances(key, budget, selection);
    for (ImposterSelection& pick : selection) {
        ImposterMember& member = members[pick.member];
        if (!member.pendingIds.IsEmpty()) {
            out.Clear();
            break;
        }
        if (pick.numbers.Count() == member.placed.Count()) {
            member.pendingIds = member.placed;
            member.placed.Clear();
        } else {
            // Removal moves the last id into the freed slot, so the numbers must be handled from
            // the highest down or a later one would point at a moved id. With placed 10, 11, 12,
            // 13 and numbers 1 and 3, first 13 goes, then 11 is replaced by 12, leaving 10, 12.
            std::sort(pick.numbers.begin(), pick.numbers.end());
            for (std::uint32_t i = pick.numbers.Count(); i-- > 0;) {
                const std::uint32_t number = pick.numbers[i];
                if (number >= member.placed.Count()) continue;
                member.pendingIds.Add(member.placed[number]);
                member.placed[number] = member.placed.Last();
                member.placed.Resize(member.placed.Count() - 1);
            }
        }
        for (std::uint32_t id : member.pendingIds)
            out.Add(id);
    }
    // Until Rebuild clears this, AddPlacement turns away placements that are not immediate.
    rebuildRequested = true;
}

// Removes instances for good, placed ids before pending ones, member after member until wanted
// reaches zero. With wanted at 5, a member with 3 placed and 1 pending is emptied and erased, and
// the next one loses its last id. A null out discards the ids.
void ImposterGroupSceneObject::RemoveInstances(std::uint32_t key, std::uint32_t wanted, Buffer<std::uint32_t>* out)
{
    for (std::size_t i = 0; i < members.size() && wanted > 0;) {
        ImposterMember& member = members[i];
        if (member.key != key) {
            ++i;
            continue;
        }
        MoveTail(member.placed, wanted, out);
        if (wanted > 0) MoveTail(member.pendingIds, wanted, out);
        if (member.placed.IsEmpty() && member.pendingIds.IsEmpty()) {
            if (ImposterManager* manager = ImposterManager::Get()) {
                manager->RemoveImposter(member.data);
            } else if (member.data != nullptr) {
                member.data->Release();
            }
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase has pulled the next member into slot i, so the index must not advance.
            continue;
        }
        ++i;
    }
    rebuildRequested = true;
}

// Obtains imposters from the manager and appends a member for each one made. An immediate request
// is answered from the manager's secondary instances; otherwise instances are allocated and queued
// in its pending list for cell assignment. False without a manager, for a zero count, or if
// nothing was made.
bool ImposterGroupSceneObject::AddMembers(std::vector<ImposterMember>& list, const ImposterPlacement& placement,
                                          std::uint32_t count, bool immediate, std::vector<ImposterMember*>* out)
{
    ImposterManager* manager = ImposterManager::Get();
    if (manager == nullptr || count == 0) return false;
    std::vector<ImposterData*> made;
    if (immediate) {
        Buffer<std::uint32_t> indices;
        manager->RequestImposters(placement.source, count, chosenLevel, nullptr, indices);
        for (std::uint32_t index : indices) {
            ImposterData* data =
                index < manager->secondaryInstances.size() ? manager->secondaryInstances[index].source : nullptr;
            if (data == nullptr) continue;
            // The secondary instance keeps its own hold on the data, so the member needs a
            // reference of its own, which DropMembers later gives up.
            data->AddRef();
            made.push_back(data);
        }
    } else {
        manager->AllocateInstances(manager->instances, placement.source, count, nullptr, false, &made,
                                   &manager->pending);
    }
    const std::size_t first = list.size();
    for (ImposterData* data : made) {
        ImposterMember member;
        member.key = placement.source.id;
        member.data = data;
        list.push_back(std::move(member));
    }
    // Pointers are collected after all insertions, since a growing list may move its members. They
    // hold until the list next changes.
    if (out != nullptr) {
        for (std::size_t i = first; i < list.size(); ++i)
            out->push_back(&list[i]);
    }
    return !made.empty();
}

// ---- placement ----------------------------------------------------------------------------

void ImposterGroupSceneObject::Rebuild(const std::vector<ImposterPlacement>& placements, std::int32_t level)
{
    ReleaseImposters();
    cardSets[0].cards.clear();
    cardSets[1].cards.clear();
    memberSets[0].Clear();
    memberSets[1].Clear();
    rebuildRequested = false;
    if (placements.empty()) return;
    const std::vector<ImposterPlacement> copies = placements;
    std::size_t total = 0;
    for (const ImposterPlacement& placement : copies)
        total += placement.positions.size();
    // One card for each position of all placements together; the index of a card is the id kept in
    // the members' placed lists.
    if (total != 0) cardSets[0].cards.assign(total, ImposterCard{});

    // Every level is refused nothing here: the cell assignment steps down to smaller cells when
    // the members outnumber the cells of the chosen level.
    chosenLevel = (level < 0 || level > 3) ? 3 : level;
    // The level is handed over before any member is queued, so the assignment at the end runs with
    // it. A level outside 0 to 3 has become 3 by now.
    if (ImposterManager* manager = ImposterManager::Get()) {
        manager->pendingLevel = chosenLevel;
        manager->assignmentPending = true;
    }

    std::uint32_t next = 0;
    for (const ImposterPlacement& placement : copies) {
        const auto n = static_cast<std::uint32_t>(placement.positions.size());
        if (n == 0) continue;
        std::vector<ImposterMember*> created;
        // At most memberLimit imposters serve a placement, and its positions are dealt to them in
        // turn: with 10 positions and 4 members, the first two get 3 cards and the others 2. The
        // pointers in created are used up before the next placement can move the list.
        AddMembers(members, placement, std::min(n, memberLimit), false, &created);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t card = next++;
            cardSets[0].cards[card].position = placement.positions[i];
            // The position is stored even when no imposter was made, so the group keeps its extent
            // and PrepareToDraw does not take it for empty.
            if (created.empty()) continue;
            ImposterMember* member = created[i % created.size()];
            member->cards.Add(card);
            member->placed.Add(card);
        }
    }
    // Assignment waits until all placements are queued, so the cells are shared out with the full
    // number of members known.
    if (ImposterManager* manager = ImposterManager::Get()) {
        if (!manager->pending.IsEmpty()) manager->AssignPending();
    }
    Initialize();
}

// Adds one spare member for the whole placement, however many positions it has. Bit 1 of mode asks
// for an immediate imposter, bit 2 sets the member's flag and bit 4 the data's second switch. A
// mode of exactly 1 differs further: its script is not listed as running, so StopStartedScripts
// passes it over.
void ImposterGroupSceneObject::AddPlacement(const ImposterPlacement& placement, std::uint32_t scriptKey,
                                            std::uint32_t argument, std::uint32_t mode)
{
    const bool immediate = (mode & 1u) != 0;
    if (!immediate && rebuildRequested) return;
    if (placement.positions.empty()) return;
    std::vector<ImposterMember*> created;
    if (AddMembers(spareMembers, placement, 1, immediate, &created) && !created.empty()) {
        ImposterMember& member = *created.front();
        if (mode != 1) member.pendingIds.Resize(1);
        member.flag = (mode & 2u) != 0;
        AddInstancePositions(placement.positions, member);
        if (member.data != nullptr) {
            member.data->secondSwitch = (mode & 4u) != 0;
            member.data->captureMatrix = worldMatrix;
            member.data->centre = bounds.Center();
            member.data->radius = radius;
            member.data->singleEntity = placement.entity != nullptr ? placement.entity : member.data->singleEntity;
        }
        if (placement.script != 0 && placement.entity != nullptr) {
            // Listed before it starts, so that a script finishing at once is already found by the
            // listener.
            startedScripts.push_back({placement.entity, scriptKey, mode != 1 ? 1u : 0u});
            placement.entity->StartScript(placement.script, argument, &m_scriptListener);
        }
        spareMembersChanged = true;
    }
}

void ImposterGroupSceneObject::AddInstancePositions(const std::vector<Vec3>& offsets, ImposterMember& member)
{
    // The spare cards are packed member by member, so a member removed since the last add
    // leaves no stale cards behind: every block moves to where its member now falls, and the
    // given member's block grows by the new instances.
    std::size_t total = offsets.size();
    // The member may not be in spareMembers yet; its block is then packed after all the others.
    bool listed = false;
    for (const ImposterMember& spare : spareMembers) {
        total += spare.positions.Count();
        listed = listed || &spare == &member;
    }
    if (!listed) total += member.positions.Count();
    std::vector<ImposterCard>& cards = cardSets[1].cards;
    std::vector<ImposterCard> packed(total);
    std::uint32_t start = 0;
    std::uint32_t fresh = 0;
    // Copies one member's cards to the next free place and renumbers its positions. Behind the
    // given member it leaves a gap for the new cards: if that member has 2 cards, gets 2 more and
    // is followed by one with a single card, the blocks start at 0 and 4 and fresh is 2.
    const auto move = [&](ImposterMember& owner) {
        for (std::uint32_t k = 0; k < owner.positions.Count(); ++k) {
            const std::uint32_t from = owner.positions[k];
            if (from < cards.size()) packed[start + k] = cards[from];
            owner.positions[k] = start + k;
        }
        start += owner.positions.Count();
        if (&owner != &member) return;
        fresh = start;
        start += static_cast<std::uint32_t>(offsets.size());
    };
    for (ImposterMember& spare : spareMembers)
        move(spare);
    if (!listed) move(member);
    // Cards are relative to the group's origin, so each instance's offset is its card.
    for (std::uint32_t i = 0; i < offsets.size(); ++i) {
        packed[fresh + i].position = offsets[i];
        member.positions.Add(fresh + i);
    }
    cards = std::move(packed);
    spareMembersChanged = true;
}

// Rebuilds a set's points and box from its cards. Cards out of range are skipped, so a point's
// index need not equal its card's index, and a set whose cards are all out of range ends up empty.
void ImposterGroupSceneObject::RefillMemberSet(std::uint32_t set)
{
    ImposterMemberSet& target = memberSets[set];
    target.Clear();
    bool first = true;
    for (const ImposterCard& card : cardSets[set].cards) {
        if (!WithinPlacementRange(card.position)) continue;
        // Cards hold (x, height, y); the member set keeps engine points.
        const Vec3 point{card.position.x, card.position.z, card.position.y};
        target.points.push_back(point);
        // The box has to start at the first point; growing an initial box would draw its old
        // corners into the bounds.
        if (first) {
            target.box = BoundingBox(point, point);
            first = false;
        } else {
            target.box.AddPoint(point);
        }
    }
}

// The box comes from member set 0, widened by set 1, else from the entity, else from a cube of
// side 5. The radius is half the box's diagonal, about 4.33 for that cube. The proxy, scene lists
// and cell links are told afterwards because they depend on the new box.
void ImposterGroupSceneObject::ComputeBounds()
{
    if (memberSets[0].HasGeometry()) {
        bounds = memberSets[0].box;
        if (memberSets[1].HasGeometry()) {
            bounds.AddPoint(memberSets[1].box.min);
            bounds.AddPoint(memberSets[1].box.max);
        }
    } else if (entity != nullptr) {
        bounds = entity->GetLocalBounds();
    } else {
        bounds = BoundingBox(Vec3{-2.5f, -2.5f, -2.5f}, Vec3{2.5f, 2.5f, 2.5f});
    }
    const Vec3 half = (bounds.max - bounds.min) * 0.5f;
    radius = std::sqrt(half.Dot(half));
    RefreshBoxProxy(*this, bounds);
    boundsChanged = true;
    ListMoved();
    MarkCellLinksChanged();
}

// Sets card heights from the terrain under them. Nothing changes when snapping is off or the
// group's position names no region, block or cell.
void ImposterGroupSceneObject::SnapCardsToTerrain(std::vector<ImposterCard>& cards)
{
    if (!snapToTerrain || cards.empty()) return;
    if (position.region == 0 || position.blockX == kNoBlock || position.blockY == kNoBlock ||
        position.cell == CellInvalid)
        return;
    if (!LoadTerrainHeightGrids(position)) return;
    const std::int32_t sx = position.blockX / 3;
    const std::int32_t sy = position.blockY / 3;
    // The group's origin measured from the corner of its super block. Block 7 is in super block 2,
    // so it adds one block size to the frame's own origin.
    const Vec3 offset{static_cast<float>(position.blockX - sx * 3) * kBlockSize + position.frame.origin.x,
                      static_cast<float>(position.blockY - sy * 3) * kBlockSize + position.frame.origin.y,
                      position.frame.origin.z};
    // Cards are sorted by super block first, so each grid is looked up once. A card's x and z are
    // the ground plane and y its height, hence z feeds the y axis here.
    std::map<std::uint16_t, std::vector<std::uint32_t>> byKey;
    for (std::uint32_t i = 0; i < cards.size(); ++i) {
        const float gx = offset.x + cards[i].position.x;
        const float gy = offset.y + cards[i].position.z;
        const auto key =
            static_cast<std::uint16_t>(((SuperBlockIndex(gy) + sy) << 8) | ((SuperBlockIndex(gx) + sx) & 0xFF));
        byKey[key].push_back(i);
    }
    for (const auto& [key, indices] : byKey) {
        const SceneHeightGrid* grid = FindTerrainHeightGrid(key);
        // Without a grid the cards keep the height they had; PlacePointsOnTerrain relies on this.
        if (grid == nullptr) continue;
        for (std::uint32_t i : indices) {
            // Scales the offset within the super block to grid units, 96 to 480 or one for every
            // 5: an offset of 240 samples at 48.
            const float gx = WrapIntoSuperBlock(offset.x + cards[i].position.x) / kSuperBlockSize * 96.0f;
            const float gy = WrapIntoSuperBlock(offset.y + cards[i].position.z) / kSuperBlockSize * 96.0f;
            // Grid heights are measured from the frame's zero while cards are relative to the
            // group, so the group's own height is taken off.
            cards[i].position.y = grid->Sample(gx, gy) - offset.z;
        }
    }
}

// Each point starts one below the minimum, so a point for which no ground is found fails the range
// test and is dropped. With snapToTerrain off that happens to all of them. Accepted points are
// appended to out.
bool ImposterGroupSceneObject::PlacePointsOnTerrain(const std::vector<Vec3>& points, std::vector<Vec3>& out,
                                                    float minimum, float maximum)
{
    std::vector<ImposterCard> cards;
    cards.reserve(points.size());
    for (const Vec3& point : points)
        cards.push_back(ImposterCard{Vec3{point.x, minimum - 1.0f, point.z}});
    SnapCardsToTerrain(cards);
    bool last = false;
    for (const ImposterCard& card : cards) {
        last = card.position.y >= minimum && card.position.y <= maximum;
        if (last) out.push_back(card.position);
    }
    return last;
}

// Recomputes everything that hangs on the group's place. A parent takes precedence over the
// entity; with neither, the group's own matrix and position stand.
void ImposterGroupSceneObject::UpdateTransformBody(const CellLocation& renderOrigin)
{
    Matrix4 world = worldMatrix;
    if (parent != nullptr) {
        world = localMatrix * parent->worldMatrix;
        parent->GetPosition(position);
    } else if (entity != nullptr) {
        entity->UpdateTransformForced(renderOrigin);
        world = entity->worldMatrix;
        entity->GetPosition(position);
    }
    // Needs the position just fetched from the parent or entity; taken earlier, it would measure
    // from the old block.
    const Vec3 displacement = renderOrigin.BlockDisplacement(position);
    worldMatrix = world;
    blockOffset = displacement;
    // Only the translation is carried over, so the cards are drawn without the rotation or scale
    // of the world matrix.
    drawMatrix = Matrix4::Identity();
    drawMatrix.m[3][0] = world.m[3][0] + displacement.x;
    drawMatrix.m[3][1] = world.m[3][1] + displacement.y;
    drawMatrix.m[3][2] = world.m[3][2] + displacement.z;
    // Snapping uses the new position and changes card heights, so it comes before the member set
    // is refilled, and the bounds are computed from that set last.
    SnapCardsToTerrain(cardSets[0].cards);
    if (cardSets[0].cards.empty()) {
        memberSets[0].Clear();
    } else {
        RefillMemberSet(0);
    }
    ComputeBounds();
    UpdateBounds(worldMatrix, blockOffset);
    transformDirty = false;
    MarkProxyMatrixDirty();
    forcedUpdate = true;
}

// ---- SceneObject --------------------------------------------------------------------------

bool ImposterGroupSceneObject::Initialize()
{
    std::uint32_t f = flags;
    if (entity != nullptr) {
        entity->Initialize();
        // Read after the entity has initialised itself; its flags replace the group's own as the
        // starting point for the adjustments below.
        f = entity->flags;
    }
    if (cardSets[0].cards.empty()) {
        memberSets[0].Clear();
    } else {
        RefillMemberSet(0);
    }
    if (cardSets[1].cards.empty()) {
        memberSets[1].Clear();
    } else {
        RefillMemberSet(1);
    }
    // Both sets were filled just now, so the next PrepareToDraw need not do it again.
    membersChanged = false;
    spareMembersChanged = false;
    ComputeBounds();
    boundsChanged = true;
    MarkMoved();
    f &= ~(0x40u | FlagCastsShadows);
    f |= 0x800u | 0x4000u;
    if ((f & FlagEnvironment) != 0) f |= 0x2u;
    if ((f & FlagFreeStanding) != 0) f |= 0x2u | 0x8u;
    SetFlags(f);
    return true;
}

void ImposterGroupSceneObject::AttachToScene(Scene* newScene, bool attachFlag)
{
    SceneObject::AttachToScene(newScene, attachFlag);
    if (entity == nullptr) return;
    entity->AttachToScene(newScene, attachFlag);
    if (entity->component != nullptr) entity->component->SetAttached(true);
    WatchEntityOwner(true);
}

// Reverses AttachToScene step by step: the property watch ends first, so no change reaches the
// group while its entity is being taken out.
void ImposterGroupSceneObject::DetachFromScene()
{
    if (entity != nullptr) {
        WatchEntityOwner(false);
        if (entity->component != nullptr) entity->component->SetAttached(false);
        entity->DetachFromScene();
    }
    SceneObject::DetachFromScene();
}

// The same listener object is used to start and stop the watch. Without an entity or component
// there is nothing to watch.
void ImposterGroupSceneObject::WatchEntityOwner(bool watch)
{
    EntityRenderComponentPort* component = entity != nullptr ? entity->component : nullptr;
    if (component == nullptr) return;
    for (std::uint32_t id : kWatchedProperties)
        component->WatchOwnerProperty(id, &m_propertyWatch, watch);
}

// Reads the value both as a float and as an unsigned payload, since the property id decides which
// one the group uses. A reading that fails gives 0, and a signed integer keeps its bits, so -1
// arrives as 0xFFFFFFFF.
void ImposterGroupSceneObject::PropertyWatch::OnPropertyChanged(void*, const PropertyValue&,
                                                                const PropertyValue& newValue)
{
    float value = 0.0f;
    std::uint32_t payload = 0;
    if (!newValue.GetFloat(value)) value = 0.0f;
    if (!newValue.GetUInt(payload)) {
        std::int32_t signedPayload = 0;
        payload = newValue.GetInt(signedPayload) ? static_cast<std::uint32_t>(signedPayload) : 0u;
    }
    m_group->OnPropertyChanged(newValue.GetPropertyID(), value, payload);
}

// Takes no reference for the caller: the listener is part of the group and lives as long as it
// does. A refused request leaves the output null.
HRESULT ImposterGroupSceneObject::ScriptListener::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != ScriptRunCallbackInterface::InterfaceId && iid != IID_Base) return E_NOINTERFACE;
    *out = static_cast<ScriptRunCallbackInterface*>(this);
    return S_OK;
}

// Finds the started script by world object and key, because the finish is reported for a
// WorldEntity while the list holds ImposterEntity pointers.
void ImposterGroupSceneObject::ScriptListener::OnScriptFinished(WorldEntity* finished, std::uint32_t key, std::int32_t,
                                                                std::uint8_t)
{
    if (finished == nullptr) return;
    for (const ImposterStartedScript& script : m_group->startedScripts) {
        if (script.entity == nullptr || script.entity->WorldObject() != finished || script.scriptKey != key) continue;
        m_group->OnMemberScriptEnded(script.entity, key);
        // OnMemberScriptEnded has altered the list being walked, so the loop must not go on.
        return;
    }
}

void ImposterGroupSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    // The entity goes first because UpdateTransformBody takes its world matrix and position from
    // it. The group's own part is skipped while its transform is clean.
    if (entity != nullptr) entity->UpdateTransform(renderOrigin);
    if (transformDirty) UpdateTransformBody(renderOrigin);
}

void ImposterGroupSceneObject::UpdateTransformForced(const CellLocation& renderOrigin)
{
    if (entity != nullptr) entity->UpdateTransformForced(renderOrigin);
    forcedUpdate = true;
    if (transformDirty) UpdateTransformBody(renderOrigin);
}

void ImposterGroupSceneObject::PrepareToDraw(bool)
{
    // A group that was never given placements gets a single instance at its origin, using the
    // entity's data id. Rebuild stores a card for it, so this does not repeat on the next frame.
    if (cardSets[0].cards.empty()) {
        ImposterPlacement placement;
        placement.source.id = entityDataId;
        placement.positions.push_back(Vec3{});
        Rebuild({placement}, -1);
    }
    const Vec3 centre = bounds.Center();
    for (ImposterMember& member : members) {
        if (member.data == nullptr) continue;
        member.data->visible = true;
        // Members follow the group, so the values their captures depend on are renewed on each
        // preparation; spare members keep those AddPlacement gave them.
        member.data->captureMatrix = worldMatrix;
        member.data->centre = centre;
        member.data->radius = radius;
    }
    if (membersChanged) {
        RefillMemberSet(0);
        membersChanged = false;
    }
    for (ImposterMember& member : spareMembers) {
        if (member.data == nullptr) continue;
        member.data->visible = true;
        // A change in the imposter data itself also forces the spare set to be refilled, not just
        // a change in the cards.
        spareMembersChanged = spareMembersChanged || member.data->changed;
    }
    if (spareMembersChanged) {
        RefillMemberSet(1);
        spareMembersChanged = false;
    }
    // The group draws only when both sets are loaded, so it does not appear with half of its
    // instances.
    ready = memberSets[0].IsLoaded() && memberSets[1].IsLoaded();
    SetWillDraw(ready);
}

void ImposterGroupSceneObject::Draw(std::uint32_t, std::uint32_t)
{
    if (!willDraw) return;
    if (ImposterGroupDrawer()) {
        ImposterGroupDrawer()(*this, 0);
        ImposterGroupDrawer()(*this, 1);
    }
}

// Tests the group's box rather than any mesh, in the space of the cards; part is 0 in all cases
// and fraction is 1 until a hit sets it. The box grows by 0.25 on each side, so a group with a
// single card, whose box has no size, can still be hit as a cube of side 0.5.
bool ImposterGroupSceneObject::PickMesh(const Ray& ray, float& fraction, std::uint32_t& part)
{
    fraction = 1.0f;
    part = 0;
    const Matrix4 inverse = InvertOrIdentity(drawMatrix);
    const Vec3 start = inverse.TransformPointProjective(ray.origin);
    const Vec3 end = inverse.TransformPointProjective(ray.End());
    const Ray local = MakeRaySegment(start, end);
    const Vec3 grow{0.25f, 0.25f, 0.25f};
    const BoundingBox box(bounds.min - grow, bounds.max + grow);
    return BoxSegmentFraction(box, local.origin, local.direction, local.length, fraction);
}

// The slot all groups draw through. It is empty until a renderer fills it, and Draw does nothing
// until then.
std::function<void(ImposterGroupSceneObject&, std::uint32_t)>& ImposterGroupDrawer()
{
    static std::function<void(ImposterGroupSceneObject&, std::uint32_t)> drawer;
    return drawer;
}

// ---- registration -------------------------------------------------------------------------

namespace {

SceneObject* MakeImposterGroupObject(void* owner, std::uint32_t objectFlags)
{
    std::uint32_t& live = LiveImposterGroupCount();
    // The first live group creates the manager's resources and registers the debug option, before
    // the group itself is made.
    if (live == 0) {
        if (ImposterManager* manager = ImposterManager::Get()) manager->CreateResources();
        RegisterImposterDebugOption();
    }
    ++live;
    SceneObject* group = ImposterGroupSceneObject::Create(static_cast<EntityRenderComponentPort*>(owner), objectFlags);
    // A refused group never reaches the scene, so nothing would count it down again.
    if (group == nullptr) --live;
    return group;
}

} // namespace

// Makes groups available through the scene object factory and ties the clean-up of the height
// cache to the release of the imposters.
void RegisterImposterGroupKind()
{
    SetSceneObjectFactory(SceneObject::KindImposterGroup, &MakeImposterGroupObject);
    SetImposterReleaseHook(&ReleaseImposterTerrainState);
}

// The name is the entity's; without an entity the result is false and text and colour are left as
// they were.
bool ImposterGroupSceneObject::GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const
{
    return entity != nullptr && entity->GetKindName(index, text, colour);
}
