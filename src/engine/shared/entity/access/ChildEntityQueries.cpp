/*
 * Answers questions about an entity's children by walking the child map of its hierarchy component
 * and filtering on the child's key and game component. The filtering queries share one walker,
 * which hands each accepted child to a visitor; the visitor appends to or counts in the caller's
 * variables and can stop the walk. Queries that need key order first gather the distinct keys,
 * sort them, and then fetch the children of each key from the hierarchy's key index. That last
 * step does not test for a game component, so its results can hold children the walker skips.
 */
#include "engine/shared/entity/access/ChildEntityQueries.h"

#include <algorithm>

#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/stubs/ScriptCallHost.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace {

constexpr std::int32_t kMode256 = 256;

bool ChildCounts(const WorldEntity* child)
{
    return child != nullptr && child->GetComponent(kGameComponentType) != nullptr;
}

// Calls visit(child) for every direct child that counts, in map order; stops when it answers
// false.
template <class Visit> void ForCountingChildren(WorldEntity* entity, Visit&& visit)
{
    const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
    if (hierarchy == nullptr) return;
    const auto& children = hierarchy->GetChildren();
    for (auto it = children.Begin(); it != children.End(); ++it) {
        WorldEntity* child = it->value.child;
        // The test runs before the visitor, so visitors use child without a null check of their
        // own. A false answer ends the whole walk, not just the turn of this child.
        if (ChildCounts(child) && !visit(child)) return;
    }
}

void AppendFiledUnder(const HierarchyComponent& hierarchy, std::uint32_t key, InstanceIDList& out)
{
    // The ids go through a local list, so what earlier calls appended to out stays in place
    // whatever the lookup does with the list it is given.
    std::vector<InstanceID> ids;
    hierarchy.GetChildrenByKey(key, ids);
    out.insert(out.end(), ids.begin(), ids.end());
}

} // namespace

std::uint32_t GetChildKey(WorldEntity* entity)
{
    std::uint32_t key = 0;
    // A null entity and one without the property both give key 0. A search for key 0 therefore
    // also finds children that have no key, while a mask test can never match them.
    if (entity == nullptr || !GetBitfield32Property(entity, kPropertyContainerKey, key)) return 0;
    return key;
}

void GetDescendantIDs(WorldEntity* entity, InstanceIDList& out)
{
    out.clear();
    const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
    if (hierarchy == nullptr) return;
    std::vector<WorldEntity*> descendants;
    // Unlike the other queries this one takes in the whole subtree. A descendant without a game
    // component is left out itself, but its own descendants are still tested one by one.
    hierarchy->CollectDescendants(descendants);
    for (const WorldEntity* descendant : descendants) {
        if (ChildCounts(descendant)) out.push_back(descendant->instanceID);
    }
}

void GetChildIDs(WorldEntity* entity, InstanceIDList& out)
{
    out.clear();
    ForCountingChildren(entity, [&](WorldEntity* child) {
        out.push_back(child->instanceID);
        return true;
    });
}

void GetChildIDsWithMode256(WorldEntity* entity, InstanceIDList& out)
{
    out.clear();
    ForCountingChildren(entity, [&](WorldEntity* child) {
        const HierarchyComponent* own = GetHierarchyComponent(child);
        // The kind is read from the child's own hierarchy component, not the parent's, so a child
        // without that component is left out.
        if (own != nullptr && own->GetOwnKind() == kMode256) out.push_back(child->instanceID);
        return true;
    });
}

bool GetChildIDsWithKey(WorldEntity* entity, std::uint32_t key, InstanceIDList& out)
{
    out.clear();
    ForCountingChildren(entity, [&](WorldEntity* child) {
        if (GetChildKey(child) == key) out.push_back(child->instanceID);
        return true;
    });
    return !out.empty();
}

bool GetChildIDsWithAnyBits(WorldEntity* entity, std::uint32_t mask, InstanceIDList& out)
{
    out.clear();
    ForCountingChildren(entity, [&](WorldEntity* child) {
        if ((GetChildKey(child) & mask) != 0) out.push_back(child->instanceID);
        return true;
    });
    return !out.empty();
}

bool GetChildIDsInKeyRange(WorldEntity* entity, std::uint32_t mask, std::uint32_t a, std::uint32_t b,
                           InstanceIDList& out)
{
    out.clear();
    // Equal bounds are answered from the key index: the mask is not consulted and children without
    // a game component are included.
    if (a == b) {
        if (const HierarchyComponent* hierarchy = GetHierarchyComponent(entity)) AppendFiledUnder(*hierarchy, a, out);
        return !out.empty();
    }
    // Ordering the bounds here lets callers pass them either way round. With a = 8, b = 2 and mask
    // 0x4 the range is 2 to 8 and keys 4, 5, 6 and 7 match; 8 lies in the range but lacks the bit.
    const std::uint32_t low = std::min(a, b);
    const std::uint32_t high = std::max(a, b);
    ForCountingChildren(entity, [&](WorldEntity* child) {
        const std::uint32_t key = GetChildKey(child);
        if ((key & mask) != 0 && key >= low && key <= high) out.push_back(child->instanceID);
        return true;
    });
    return !out.empty();
}

bool NoChildHasAnyBits(WorldEntity* entity, std::uint32_t mask)
{
    bool none = true;
    ForCountingChildren(entity, [&](WorldEntity* child) {
        // Overwriting the result for each child is correct only because returning it stops the
        // walk at the first match, so a later child cannot turn false back into true. Without
        // counting children the answer stays true.
        none = (GetChildKey(child) & mask) == 0;
        return none;
    });
    return none;
}

std::uint32_t CountChildrenWithAnyBits(WorldEntity* entity, std::uint32_t mask)
{
    std::uint32_t count = 0;
    ForCountingChildren(entity, [&](WorldEntity* child) {
        // Counts children, not keys: two children with the same matching key add 2.
        if ((GetChildKey(child) & mask) != 0) ++count;
        return true;
    });
    return count;
}

ScriptHandle GetChildScriptHandleWithKey(WorldEntity* entity, std::uint32_t key)
{
    InstanceIDList ids;
    ids.reserve(2);
    if (!GetChildIDsWithKey(entity, key, ids)) return kNullScriptHandle;
    const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
    // When several children share the key, the first in map order wins. The list holds ids only,
    // so the child is looked up again in the hierarchy to get its entity.
    return EntityScriptHandle(hierarchy != nullptr ? hierarchy->GetChild(ids.front()) : nullptr);
}

namespace {

void AppendByKeys(const HierarchyComponent& hierarchy, std::vector<std::uint32_t>& keys, InstanceIDList& out)
{
    // Sorts the caller's list in place. The keys must be distinct, since a repeated key would
    // append its children twice.
    std::sort(keys.begin(), keys.end());
    for (std::uint32_t key : keys) AppendFiledUnder(hierarchy, key, out);
}

void AddDistinctKey(std::vector<std::uint32_t>& keys, std::uint32_t key)
{
    // Keeps the order in which keys were first seen, so callers sort afterwards. The search is
    // linear, which makes the cost grow with the number of distinct keys.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

} // namespace

bool GetChildIDsSortedByKey(WorldEntity* entity, std::uint32_t mask, InstanceIDList& out)
{
    out.clear();
    const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
    if (hierarchy == nullptr) return false;
    std::vector<std::uint32_t> keys;
    ForCountingChildren(entity, [&](WorldEntity* child) {
        const std::uint32_t key = GetChildKey(child);
        // Counting children decide which keys are used, and the index then supplies the children.
        // If they have keys 6, 2 and 6 and the mask is 0x2, the keys become 6, 2 and are fetched
        // as 2, 6. A key held only by children without a game component is not fetched.
        if ((key & mask) != 0) AddDistinctKey(keys, key);
        return true;
    });
    AppendByKeys(*hierarchy, keys, out);
    return !out.empty();
}

bool GetChildKeysWithAnyBits(WorldEntity* entity, std::uint32_t mask, std::vector<std::uint32_t>& out)
{
    out.clear();
    ForCountingChildren(entity, [&](WorldEntity* child) {
        const std::uint32_t key = GetChildKey(child);
        if ((key & mask) != 0) AddDistinctKey(out, key);
        return true;
    });
    std::sort(out.begin(), out.end());
    return !out.empty();
}

bool KeepChildKeys(WorldEntity* entity, std::vector<std::uint32_t>& values)
{
    // A separate list is needed because values is still being searched during the walk. With
    // values 9, 3, 3, 5 and children keyed 5 and 3 the result is 3, 5.
    std::vector<std::uint32_t> kept;
    ForCountingChildren(entity, [&](WorldEntity* child) {
        const std::uint32_t key = GetChildKey(child);
        if (std::find(values.begin(), values.end(), key) != values.end()) AddDistinctKey(kept, key);
        return true;
    });
    std::sort(kept.begin(), kept.end());
    values = std::move(kept);
    return !values.empty();
}

bool SortChildIDsByKey(WorldEntity* entity, InstanceIDList& ids)
{
    const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
    if (hierarchy == nullptr) return false;
    std::vector<std::uint32_t> keys;
    // The keys must be collected before ids is cleared, as the ids are their only source. The
    // refilled list can be longer than the one passed in, because siblings sharing a key come
    // along.
    for (InstanceID id : ids) AddDistinctKey(keys, GetChildKey(hierarchy->GetChild(id)));
    ids.clear();
    AppendByKeys(*hierarchy, keys, ids);
    return true;
}
