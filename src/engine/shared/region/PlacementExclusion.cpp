/*
 * Decides whether a world point is too close to something already placed, and turns property
 * values into the shapes used for that test. BuildExclusionShapes appends boxes and cylinders to
 * lists, Set or SetWithFrame copies such lists beside an entity description, and Contains moves
 * the point into the entity's frame and tries the shapes until one matches. Shapes are local to
 * the entity, so its frame must be set before Contains is called. Overlaps is a simpler test, a
 * single radius around an object's origin.
 */
#include "engine/shared/region/PlacementExclusion.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/property/PropertyValue.h"

namespace exclusion_detail {

// Compares the squared distance to the nearest part of the box, so the margin rounds the corners.
// With margin 5, a point 3 past one side and 4 past another gives 9 + 16 = 25 and still counts.
bool BoxContains(const ExclusionBox& box, const Vec3& local, float margin, bool use3D)
{
    // A box is skipped only when all three extents are 0.0002 or less; one that is flat on a
    // single axis is still tested.
    bool degenerate = true;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(box.max[i] - box.min[i]) > 0.0002f) degenerate = false;
    if (degenerate) return false;
    const float v[3] = {local.x, local.y, local.z};
    float sum = 0.0f;
    for (int i = 0; i < (use3D ? 3 : 2); ++i) {
        float d = 0.0f;
        if (v[i] < box.min[i])
            d = box.min[i] - v[i];
        else if (v[i] > box.max[i])
            d = v[i] - box.max[i];
        sum += d * d;
    }
    return sum <= margin * margin;
}

bool CylinderContains(const ExclusionCylinder& c, const Vec3& local, float margin, bool use3D)
{
    if (c.radius <= 0.0f) return false;
    const float reach = (margin + c.radius) * (margin + c.radius);
    const float dx = local.x - c.x, dy = local.y - c.y;
    if (!use3D) return dx * dx + dy * dy <= reach;
    // Nearest height on the axis, so in 3D the ends are rounded by the full reach. The 3D test is
    // strict and the flat one inclusive: with radius 2 and margin 1, a point exactly 3 from the
    // axis at the same level counts only in 2D.
    const float h = std::clamp(local.z, c.z, c.z + c.height);
    const float dz = local.z - h;
    return dx * dx + dy * dy + dz * dz < reach;
}

bool ReadVector(const PropertyCollection* set, PropertyID id, Vec3& out)
{
    PropertyValue v;
    return set != nullptr && set->Get(id, v) && v.GetVector3(out);
}

bool ReadFloat(const PropertyCollection* set, PropertyID id, float& out)
{
    PropertyValue v;
    return set != nullptr && set->Get(id, v) && v.GetFloat(out);
}

} // namespace exclusion_detail

using namespace exclusion_detail;

void PlacementExclusion::Set(const EntityDesc& desc, const std::vector<ExclusionBox>& boxList,
                             const std::vector<ExclusionCylinder>& cylinderList, std::uint32_t type, bool enable)
{
    entity = desc;
    boxes = boxList;
    cylinders = cylinderList;
    creationType = type;
    enabled = enable;
}

// Leaves creationType and enabled as they were. The frame is assigned after the description, whose
// copy would otherwise overwrite it.
void PlacementExclusion::SetWithFrame(const Frame& frame, const EntityDesc& desc,
                                      const std::vector<ExclusionBox>& boxList,
                                      const std::vector<ExclusionCylinder>& cylinderList)
{
    entity = desc;
    entity.frame = frame;
    boxes = boxList;
    cylinders = cylinderList;
}

bool PlacementExclusion::Contains(const Vec3& point, float margin, bool use3D) const
{
    if (boxes.empty() && cylinders.empty()) return false;
    const Vec3 local = entity.frame.GlobalToLocalVector(point - entity.frame.origin);
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (BoxContains(*it, local, margin, use3D)) return true;
    for (auto it = cylinders.rbegin(); it != cylinders.rend(); ++it)
        if (CylinderContains(*it, local, margin, use3D)) return true;
    return false;
}

void PlacementExclusion::Clear()
{
    creationType = 0;
    enabled = true;
    entity = EntityDesc();
    boxes.clear();
    cylinders.clear();
}

bool BuildExclusionShapes(const PropertyValue& value, std::vector<ExclusionBox>& boxes,
                          std::vector<ExclusionCylinder>& cylinders)
{
    const PropertyID id = value.GetPropertyID();
    if ((id != kExclusionBoxesProperty && id != kExclusionCylindersProperty) || value.GetType() != PropertyType::Array)
        return true;
    std::uint32_t count = 0;
    if (!value.GetArraySize(count)) return true;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // A malformed element ends the reading, but the shapes already appended stay in the lists.
        if (!value.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) return true;
        const PropertyCollection* members = element.GetSubCollection();
        if (id == kExclusionBoxesProperty) {
            Vec3 a, b;
            if (!ReadVector(members, 1069, a) || !ReadVector(members, 1458, b)) return true;
            ExclusionBox box;
            // The two corners may come in any order, while BoxContains needs min below max: x
            // values 4 and 1 become min 1 and max 4.
            box.min[0] = std::min(a.x, b.x);
            box.min[1] = std::min(a.y, b.y);
            box.min[2] = std::min(a.z, b.z);
            box.max[0] = std::max(a.x, b.x);
            box.max[1] = std::max(a.y, b.y);
            box.max[2] = std::max(a.z, b.z);
            boxes.push_back(box);
        } else {
            Vec3 base;
            ExclusionCylinder c;
            if (!ReadVector(members, 1457, base) || !ReadFloat(members, 1068, c.radius) ||
                !ReadFloat(members, 1774, c.height))
                return true;
            c.x = base.x;
            c.y = base.y;
            c.z = base.z;
            cylinders.push_back(c);
        }
    }
    return true;
}

void PlacedSceneObject::Init(DID id, const Frame& where, const Vec3& objectScale, std::uint32_t type,
                             std::uint32_t sharing)
{
    objectId = id;
    frame = where;
    scale = objectScale;
    creationType = type;
    sharingClass = sharing;
}

bool PlacedSceneObject::Overlaps(const Vec3& point, float margin, bool threeD) const
{
    if (!enabled || radius <= 0.0f) return false;
    const float dx = point.x - frame.origin.x, dy = point.y - frame.origin.y;
    // Height counts only when both the caller and this object ask for 3D.
    const float dz = threeD && use3D ? point.z - frame.origin.z : 0.0f;
    return dx * dx + dy * dy + dz * dz <= (radius + margin) * (radius + margin);
}
