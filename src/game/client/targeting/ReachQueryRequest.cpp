/*
 * Gathers the blocking hits of one reach query into an answer, and builds the placed shape that
 * range checks measure to. OnHit only lowers the nearest distance or sets reached, so both come
 * out the same whatever order the hits arrive in; IsClear and ResultPosition then read those
 * fields. ShapeFromEntity works apart from the request and keeps no state.
 */
#include "game/client/targeting/ReachQueryRequest.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

namespace reach_request_detail {
constexpr PropertyID kRadiusProperty = 1682;
constexpr PropertyID kScaleProperty = 827;
} // namespace reach_request_detail

HRESULT ReachQueryRequest::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<SerializableObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ReachQueryRequest::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void ReachQueryRequest::OnHit(InstanceID hitId, float distance, const Position& where)
{
    // An unset target equals the invalid id, so without the first test a hit that names no entity
    // would count as reaching it.
    if (hitId != kInvalidEntityInstanceID && hitId == target) reached = true;
    if (distance < nearestDistance) {
        nearestDistance = distance;
        hit.CopyLocation(where);
        hit.frame = where.frame;
    }
}

void ReachQueryRequest::Serialize(Archive& archive)
{
    start.SerializeCompact(archive);
    end.SerializeCompact(archive);
    archive.SerializeBool(reached);
    SerializeUInt64Field(archive, target);
    hit.SerializeCompact(archive);
    SerializeFloatField(archive, nearestDistance);
}

PlacedObject ShapeFromEntity(WorldEntity* entity, bool useRoot, double time)
{
    using namespace reach_request_detail;
    PlacedObject shape = PlacedObject::FromEntity(entity, useRoot, time);
    WorldEntity* source = useRoot && entity != nullptr ? GetRootEntity(entity) : entity;
    if (source == nullptr) return shape;
    PropertyValue value;
    float radius = 0.0f;
    // The comparison is written as a negation so that a NaN radius also keeps the record's own. A
    // property radius of 0.5 with an x scale of 2 gives 1.0.
    if (!EntityProperties::InqObject(source, kRadiusProperty, value) || !value.GetFloat(radius) || !(radius > 0.0f))
        return shape;
    Vec3 scale;
    PropertyValue scaleValue;
    if (EntityProperties::InqObject(source, kScaleProperty, scaleValue) && scaleValue.GetVector3(scale)) radius *= scale.x;
    shape.radius = radius;
    return shape;
}
