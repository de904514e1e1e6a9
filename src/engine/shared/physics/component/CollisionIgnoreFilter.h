// CollisionIgnoreFilter: the rules by which one physics object's body ignores other world
// objects. A pair collides only when neither side ignores the other: ShouldIgnore asks this
// side's rules and then, for entity bodies, the other side's IgnoresMe.
//
// The record lives inside a PhysicsComponent, which constructs, archives and destroys it. It
// holds counted references to its two filters (ignore and overlap) and owns its ignore list
// (null until the first entry).
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/WorldObjectRef.h"

class Archive;
class WorldEntity;

class CollisionIgnoreFilter {
public:
    CollisionIgnoreFilter() = default;
    CollisionIgnoreFilter(const CollisionIgnoreFilter&) = delete;
    CollisionIgnoreFilter& operator=(const CollisionIgnoreFilter&) = delete;

    // Takes the filter as the ignore filter; the type mask becomes its mask (0 for null).
    void SetFilter(ObjectFilter* filter);
    // Takes the holder's filter (when non-empty and different); the type mask stays.
    void ReplaceFilter(const InterfaceHolder<ObjectFilter>& holder);
    void SetOverlapFilter(ObjectFilter* filter);
    // Tells both filters, where they answer OwnedFilter, whose they are.
    void SetOwner(WorldEntity* owner);
    void SetIgnoreList(const Buffer<InstanceID>& list);
    void AddIgnored(const WorldObjectRef& object);
    void RemoveIgnored(const WorldObjectRef& object);
    bool IsListed(const WorldObjectRef& object) const;

    bool ShouldIgnore(const WorldObjectRef& other) const;
    // This side of the symmetric decision, asked by the other object.
    bool IgnoresMe(const WorldObjectRef& asking) const;
    bool MayIgnoreOverlap(const WorldObjectRef& other) const;

    void Serialize(Archive& archive);

    std::uint32_t GetTypeMask() const noexcept { return m_typeMask; }
    ObjectFilter* GetIgnoreFilter() const noexcept { return m_ignoreFilter.Get(); }
    ObjectFilter* GetOverlapFilter() const noexcept { return m_overlapFilter.Get(); }
    const Buffer<InstanceID>* GetIgnoreList() const noexcept { return m_ignoreList.get(); }
    void SetOwnReference(const WorldObjectRef& own) noexcept { m_own = own; }
    const WorldObjectRef& GetOwnReference() const noexcept { return m_own; }

private:
    std::uint32_t m_typeMask = 0;
    WorldObjectRef m_own;
    InterfaceHolder<ObjectFilter> m_ignoreFilter;
    InterfaceHolder<ObjectFilter> m_overlapFilter;
    std::unique_ptr<Buffer<InstanceID>> m_ignoreList;
};
