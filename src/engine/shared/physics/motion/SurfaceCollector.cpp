/*
 * Turns the closest points of a proxy into two answers, supported and walkable. AddCdPoint filters
 * each point, sets the flags a single plane can decide and stores distinct planes. AnalyseSupport
 * then tries combinations of those planes, so it belongs after the last point, and Reset before
 * the next gathering. The slope and distance limits are the caller's settings and survive Reset.
 */
#include "engine/shared/physics/motion/SurfaceCollector.h"

#include <cmath>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/PropertyAccessors.h"

using platform::physkit::KitCdPoint;
using platform::physkit::KitShapeType;
using platform::physkit::KitVector;

namespace surfacecollector_detail {

// Entities that must never hold anyone up (property 1220).
constexpr PropertyID kPropertyNeverSupports = 1220;

bool NeverSupports(const platform::physkit::KitWorldObject* body)
{
    WorldObjectRef ref;
    // A body that resolves to no entity, or an entity without the property as a bool, can still
    // support.
    if (body == nullptr || !WorldObjectRef::FromKitObject(*body, ref)) return false;
    WorldEntity* entity = ref.GetEntity();
    if (entity == nullptr) return false;
    PropertyValue value;
    if (!EntityProperties::InqObject(entity, kPropertyNeverSupports, value) ||
        value.GetType() != PropertyType::Bool)
        return false;
    return value.GetWord32() != 0;
}

// The world face normal of the touched triangle; false when the point names none.
bool FaceNormal(const KitCdPoint& point, KitVector& out)
{
    if (point.object == nullptr || point.shapeKey < 0 || point.object->GetShape() == nullptr) return false;
    const platform::physkit::KitShape& shape = *point.object->GetShape();
    std::vector<KitVector> triangle;
    if (!platform::physkit::GetMeshTriangle(shape, point.shapeKey, triangle) || triangle.size() < 3) return false;
    const Vec3 a(triangle[0].x, triangle[0].y, triangle[0].z);
    const Vec3 e1 = Vec3(triangle[1].x, triangle[1].y, triangle[1].z) - a;
    const Vec3 e2 = Vec3(triangle[2].x, triangle[2].y, triangle[2].z) - a;
    Vec3 normal = e1.Cross(e2);
    // Without a usable normal the caller keeps the contact's own.
    if (!normal.Normalize()) return false;
    const platform::physkit::KitQuaternion r = point.object->GetTransform().rotation;
    // The triangle is in the shape's space; a direction needs only the body's rotation, not its
    // translation.
    normal = Quaternion(r.w, r.x, r.y, r.z).Rotate(normal);
    // A tree's triangles may face either way; a downward face seen from above is its back.
    if (shape.GetType() == KitShapeType::MeshTree && normal.z < 0.0f) normal = -normal;
    out = KitVector{normal.x, normal.y, normal.z};
    return true;
}

} // namespace surfacecollector_detail

using namespace surfacecollector_detail;

void SurfaceCollector::Reset()
{
    planes.clear();
    walkableFound = false;
    supported = false;
    needsAnalysis = false;
    earlyOutDistance = kResetEarlyOut;
}

void SurfaceCollector::AddCdPoint(const KitCdPoint& point)
{
    // Set even for points rejected below, so it says that points arrived, not that planes were
    // stored.
    needsAnalysis = true;
    // Once a walkable plane is found earlyOutDistance is 0, and from then on only touching or
    // penetrating points pass.
    if (point.distance > contactDistanceLimit || point.distance > earlyOutDistance) return;
    if (NeverSupports(point.object)) return;
    Plane plane{{point.normal.x, point.normal.y, point.normal.z}, point.distance};
    KitVector face;
    if (FaceNormal(point, face)) {
        // An edge contact must not make a steep face look walkable.
        if (std::fabs(face.z) < maxSlopeCosine && std::fabs(face.z) < std::fabs(plane.n[2])) {
            plane.n[0] = face.x;
            plane.n[1] = face.y;
            plane.n[2] = face.z;
        }
    }
    // Downward-facing planes, such as ceilings, hold nothing up. Stored planes therefore have z of
    // at least 0.
    if (plane.n[2] < 0.0f) return;
    if (plane.n[2] > maxSlopeCosine) {
        walkableFound = true;
        earlyOutDistance = 0.0f;
        supported = true;
    } else if (plane.n[2] > kSupportCosine) {
        supported = true;
    }
    // Near-equal normals are stored once, so a surface touched at many points does not outweigh
    // the others in the sum. The flags are already set by then, so a duplicate still counts for
    // them.
    for (const Plane& known : planes)
        if (std::fabs(known.n[0] - plane.n[0]) <= 0.035f && std::fabs(known.n[1] - plane.n[1]) <= 0.035f &&
            std::fabs(known.n[2] - plane.n[2]) <= 0.035f)
            return;
    planes.push_back(plane);
}

bool SurfaceCollector::TestNormalSum(const float s[3])
{
    // Opposing normals can cancel out; a near-zero sum has no direction and would make the
    // division below meaningless.
    if (std::fabs(s[0]) <= 0.001f && std::fabs(s[1]) <= 0.001f && std::fabs(s[2]) <= 0.001f) return false;
    const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // Two facing 60° slopes, (0.866, 0, 0.5) and (-0.866, 0, 0.5), add up to (0, 0, 1), whose
    // cosine of 1 passes although each plane alone has only 0.5.
    if (s[2] / length < maxSlopeCosine) return false;
    walkableFound = true;
    supported = true;
    return true;
}

void SurfaceCollector::AnalyseSupport()
{
    needsAnalysis = false;
    if (walkableFound || planes.size() < 2) return;
    float all[3] = {0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < planes.size(); ++i) {
        for (std::size_t j = i + 1; j < planes.size(); ++j) {
            const float s[3] = {planes[i].n[0] + planes[j].n[0], planes[i].n[1] + planes[j].n[1],
                                planes[i].n[2] + planes[j].n[2]};
            if (TestNormalSum(s)) return;
        }
        for (int k = 0; k < 3; ++k)
            all[k] += planes[i].n[k];
    }
    // Reached only when every pair failed, so the sum is complete. It matters from three planes
    // on; with two it repeats the pair already tested.
    TestNormalSum(all);
}
