// Natives of the ray (script type 177) that physics queries carry: set from two points or
// from an origin and a vector (a zero vector gives the up direction and length 0), its
// length, the long-ray test and normalising its direction.
#include "core/math/Vec3.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

namespace interp_natives {

namespace ray_natives {

inline constexpr float kLongRay = 10000.0f;

void SetRay(Ray& ray, const Vec3& origin, const Vec3& vector)
{
    ray.origin = origin;
    const float length = vector.Length();
    if (length > 0.0f) {
        ray.direction = vector * (1.0f / length);
        ray.length = length;
    } else {
        ray.direction = Vec3(0.0f, 1.0f, 0.0f);
        ray.length = 0.0f;
    }
}

Ray* This(InterpCallContext* c) { return ResolveArgumentHandleAs<Ray>(c, 1, kRayType); }

template <bool kFromPoints> NativeStatus Set(InterpCallContext* c)
{
    Ray* ray = This(c);
    const Vec3* a = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    const Vec3* b = ResolveArgumentHandleAs<Vec3>(c, 3, kVec3Type);
    if (ray == nullptr || a == nullptr || b == nullptr) return NativeStatus::Error;
    SetRay(*ray, *a, kFromPoints ? *b - *a : *b);
    return ReturnFromNative(c);
}

NativeStatus Length(InterpCallContext* c)
{
    const Ray* ray = This(c);
    if (ray == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, ray->length);
}

NativeStatus IsLong(InterpCallContext* c)
{
    const Ray* ray = This(c);
    if (ray == nullptr) return NativeStatus::Error;
    return ReturnBool(c, ray->length >= kLongRay);
}

NativeStatus NormalizeDirection(InterpCallContext* c)
{
    Ray* ray = This(c);
    if (ray == nullptr) return NativeStatus::Error;
    const float length = ray->direction.Length();
    if (length > 0.0f) ray->direction = ray->direction * (1.0f / length);
    return ReturnFromNative(c);
}

constexpr NativeRow kRayRows[] = {
    {0x00B10001, Checked<3, Set<true>>},
    {0x00B10002, Checked<3, Set<false>>},
    {0x00B10006, Checked<1, Length>},
    {0x00B10007, Checked<1, IsLong>},
    {0x00B10008, Checked<1, NormalizeDirection>},
};

} // namespace ray_natives

std::span<const NativeRow> RayNativeRows() { return ray_natives::kRayRows; }

} // namespace interp_natives
