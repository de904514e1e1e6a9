/*
 * Decides whether a body passes through another world object and keeps the state behind that
 * answer: a type mask, two filters and a list of instance ids. ShouldIgnore runs IgnoresMe on this
 * side first and, for solid entity types, on the other side with the roles swapped, so either side
 * can call the collision off. The overlap filter has no part in that; MayIgnoreOverlap reads it
 * for bodies that already stand in one another.
 */
#include "engine/shared/physics/component/CollisionIgnoreFilter.h"

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

void CollisionIgnoreFilter::SetFilter(ObjectFilter* filter)
{
    if (filter != m_ignoreFilter.Get()) m_ignoreFilter = filter;
    // IgnoresMe ignores a type that shares no bit with this mask, so the 0 left by a null filter
    // makes this side ignore everything.
    m_typeMask = filter != nullptr ? filter->GetTypeMask() : 0;
}

void CollisionIgnoreFilter::ReplaceFilter(const InterfaceHolder<ObjectFilter>& holder)
{
    if (holder && holder.Get() != m_ignoreFilter.Get()) m_ignoreFilter = holder.Get();
}

void CollisionIgnoreFilter::SetOverlapFilter(ObjectFilter* filter)
{
    if (filter != m_overlapFilter.Get()) m_overlapFilter = filter;
}

void CollisionIgnoreFilter::SetOwner(WorldEntity* owner)
{
    for (ObjectFilter* filter : {m_ignoreFilter.Get(), m_overlapFilter.Get()}) {
        InterfaceHolder<OwnedFilter> owned;
        if (filter != nullptr && SUCCEEDED(owned.QueryFromPointer(filter))) owned->SetOwner(owner);
    }
}

void CollisionIgnoreFilter::SetIgnoreList(const Buffer<InstanceID>& list)
{
    if (list.IsEmpty()) {
        m_ignoreList.reset();
        return;
    }
    m_ignoreList = std::make_unique<Buffer<InstanceID>>(list);
}

void CollisionIgnoreFilter::AddIgnored(const WorldObjectRef& object)
{
    if (object.instanceID == kInvalidEntityInstanceID) return;
    if (!m_ignoreList) m_ignoreList = std::make_unique<Buffer<InstanceID>>();
    m_ignoreList->AddUnique(object.instanceID);
}

void CollisionIgnoreFilter::RemoveIgnored(const WorldObjectRef& object)
{
    if (!m_ignoreList || m_ignoreList->IsEmpty() || object.instanceID == kInvalidEntityInstanceID) return;
    Buffer<InstanceID>& list = *m_ignoreList;
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        if (list[i] == object.instanceID) {
            // The last id fills the hole, so order is not kept: removing 5 from {5, 7, 9} leaves
            // {9, 7}.
            list[i] = list.Last();
            list.SetCount(list.Count() - 1);
            return;
        }
    }
}

bool CollisionIgnoreFilter::IsListed(const WorldObjectRef& object) const
{
    if (!m_ignoreList) return false;
    for (const InstanceID& id : *m_ignoreList)
        if (id == object.instanceID) return true;
    return false;
}

bool CollisionIgnoreFilter::IgnoresMe(const WorldObjectRef& asking) const
{
    if ((asking.type & m_typeMask) == 0) return true;
    // The null test keeps two references without an object from passing as the same one.
    if (asking.object != nullptr && asking.object == m_own.object) return true;
    if (m_ignoreFilter && m_ignoreFilter->Test(asking) == 1) return true;
    return IsListed(asking);
}

bool CollisionIgnoreFilter::ShouldIgnore(const WorldObjectRef& other) const
{
    if (IgnoresMe(other)) return true;
    if ((other.type & kWotSolidEntityMask) != 0 && other.object != nullptr)
        return other.GetComponent()->GetCollisionFilter().IgnoresMe(m_own);
    return false;
}

bool CollisionIgnoreFilter::MayIgnoreOverlap(const WorldObjectRef& other) const
{
    if (other.object != nullptr && other.object == m_own.object) return true;
    if (!m_overlapFilter) return false;
    // A type outside the overlap filter's mask may overlap without being tested, while a missing
    // filter allows no overlap except with itself.
    return (m_overlapFilter->GetTypeMask() & other.type) == 0 || m_overlapFilter->Test(other) == 1;
}

void CollisionIgnoreFilter::Serialize(Archive& archive)
{
    SerializeInterface(archive, m_ignoreFilter);
    SerializeInterface(archive, m_overlapFilter);
    // Archives with this flag carry the two filters alone, and reading one leaves the ignore list
    // as it was.
    if (archive.HasFlag4000()) return;
    bool present = m_ignoreList != nullptr;
    archive.SerializeBool(present);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        if (present) SerializeInstanceIDList(archive, *m_ignoreList);
        return;
    }
    if (!present) {
        m_ignoreList.reset();
        return;
    }
    // Read into a fresh list and installed only when the archive is free of errors, so a failed
    // read keeps the old list whole.
    auto list = std::make_unique<Buffer<InstanceID>>();
    SerializeInstanceIDList(archive, *list);
    if (!archive.IsInError()) m_ignoreList = std::move(list);
}
