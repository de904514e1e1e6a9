/*
 * Runs ray queries against a single object, forwards the wider ray and detect queries to the free
 * functions, and sets up the service and the handler classes. Results travel two ways: hits go to
 * the handler while the query runs, and the returned code only tells how the query ended. The
 * notifying calls then pass that code to a completion, together with the handler's stored face.
 * RegisterPhysicsQueryService has to run before GetPhysicsQueryService can find anything.
 */
#include "engine/shared/physics/query/PhysicsQueryService.h"

#include <cstdio>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/kit/KitWorldServices.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

namespace physicsqueryservice_detail {

RefString VectorText3(const Vec3& v)
{
    return RefString::FromFormat("(%0.3f, %0.3f, %0.3f)", static_cast<double>(v.x), static_cast<double>(v.y),
                                 static_cast<double>(v.z));
}

} // namespace physicsqueryservice_detail

using namespace physicsqueryservice_detail;

HRESULT PhysicsQueryService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The caller receives its own reference and has to release it. IUnknown is the only base, so
    // the same pointer serves both interfaces.
    AddRef();
    *out = this;
    return S_OK;
}

std::uint32_t PhysicsQueryService::Release()
{
    // The count is copied to a local because the member is gone once the object deletes itself.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

std::uint32_t PhysicsQueryService::RaycastObject(ObjectFilter* filter, const Ray& ray, const WorldObjectRef& object,
                                                 RaycastHandler* handler)
{
    if (!ray.IsValid() || handler == nullptr) return kRaycastBadRequest;
    // A missing filter, a type outside its mask or a nonzero Test result ends the query as done,
    // without a hit, and not as a bad request.
    if (filter == nullptr || (object.type & filter->GetTypeMask()) == 0 || filter->Test(object) != 0)
        return kRaycastDone;
    const platform::physkit::KitShape* kitShape = nullptr;
    if ((object.type & kWotSolidEntityMask) != 0) {
        PhysicsComponent* component = object.GetComponent();
        // The cast gives null for a missing shape as well as for one not backed by the kit; both
        // end below as done without a hit.
        auto* shape = component != nullptr ? dynamic_cast<KitBackedShape*>(component->GetShape()) : nullptr;
        kitShape = shape != nullptr ? shape->GetKitShape() : nullptr;
    } else if ((object.type & kWotCellEntity) != 0) {
        CellShapeSource* cell = FindCellShapeSource(object.object);
        kitShape = cell != nullptr ? cell->GetCellCollisionShape() : nullptr;
    } else {
        return kRaycastUnsupportedType;
    }
    if (kitShape == nullptr) return kRaycastDone;
    const Vec3 to = ray.End();
    platform::physkit::KitRayHit kitHit;
    // The ray is already in the object's coordinates, so the shape is cast against with a default
    // transform and the object's place in the world plays no part.
    if (!platform::physkit::RayCastShape(*kitShape, platform::physkit::KitTransform{},
                                         platform::physkit::KitVector{ray.origin.x, ray.origin.y, ray.origin.z},
                                         platform::physkit::KitVector{to.x, to.y, to.z}, kitHit))
        return kRaycastDone;
    RaycastHit hit;
    hit.object = object;
    hit.shapeKey = kitHit.shapeKey;
    // The kit reports how far along the ray the hit lies: a fraction of 0.25 on a ray of length 20
    // is a distance of 5.
    hit.distance = ray.length * kitHit.fraction;
    // The location stays invalid because the point is local to the object; only the frame's origin
    // carries meaning. The object's own position is left wholly invalid.
    hit.hitPosition = InvalidPosition;
    hit.hitPosition.frame.origin = Vec3(kitHit.point.x, kitHit.point.y, kitHit.point.z);
    hit.objectPosition = InvalidPosition;
    hit.normal = Vec3(kitHit.normal.x, kitHit.normal.y, kitHit.normal.z);
    hit.type = object.type;
    // Handlers expect a query beside the hit, so one is made up for the call. It lives on the
    // stack, and a handler must not keep its address.
    PhysicsQuery local;
    local.SetLocalRay(ray);
    handler->OnHit(local, hit);
    return kRaycastDone;
}

std::uint32_t PhysicsQueryService::RaycastAndNotify(const PhysicsQuery& query, RaycastHandler* handler,
                                                    QueryCompletion* completion)
{
    // The query finishes before the completion is told, so the handler already holds its hits by
    // then. The completion is called for every code, failures included, and before this method
    // returns.
    const std::uint32_t code = ::Raycast(query, handler);
    if (completion != nullptr)
        completion->OnQueryDone(code, handler != nullptr ? handler->AsStoredHandler() : nullptr);
    return code;
}

std::uint32_t PhysicsQueryService::DetectAndNotify(const DetectRequest& request, DetectHandler* handler,
                                                   QueryCompletion* completion)
{
    const std::uint32_t code = ::DetectShapeAcrossLandblocks(request, handler);
    if (completion != nullptr)
        completion->OnQueryDone(code, handler != nullptr ? handler->AsStoredHandler() : nullptr);
    return code;
}

void RaycastHitList::OnHit(const PhysicsQuery&, const RaycastHit& hit)
{
    if (closestPerRay != 0) {
        // Searched from the newest hit back. With hits of one ray at 9 and then 6 stored, a new
        // one at 4 replaces the 6 and the 9 stays; a hit that is nearer than none of them is added
        // at the end.
        for (std::uint32_t i = hits.Count(); i-- > 0;) {
            if (hits[i].rayIndex == hit.rayIndex && hits[i].distance > hit.distance) {
                hits[i] = hit;
                return;
            }
        }
    }
    hits.Add(hit);
}

void RaycastHitList::Serialize(Archive& archive)
{
    SerializeRaycastHits(archive, hits);
    SerializeByteField(archive, closestPerRay);
}

void RaycastPrinter::OnHit(const PhysicsQuery&, const RaycastHit& hit)
{
    std::printf("Raycast: %s\n", DescribeRaycastHit(hit).CStr());
}

RefString DescribeRaycastHit(const RaycastHit& hit)
{
    // Ray numbers are printed from 1, so index 0 of 1 reads as 1/1. The temporary strings live
    // until the call has returned, which keeps their CStr pointers valid.
    return RefString::FromFormat("Obj %s [(key %d ray %d/%d) d %.5f ray hit pos %s obj pos %s N %s]",
                                 hit.object.Describe().CStr(), hit.shapeKey, static_cast<int>(hit.rayIndex + 1),
                                 static_cast<int>(hit.rayCount), static_cast<double>(hit.distance),
                                 hit.hitPosition.ToString().CStr(), hit.objectPosition.ToString().CStr(),
                                 VectorText3(hit.normal).CStr());
}

void RegisterPhysicsQueryService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(PhysicsQueryService::ClassId, &existing) >= 0 && existing != nullptr) {
        // Lookup hands out a reference, which is given back here; the service already registered
        // stays in place.
        existing->Release();
        return;
    }
    auto* service = new PhysicsQueryService();
    registry->Register(PhysicsQueryService::ClassId, service);
    // Drops the reference the service was born with, leaving the registry as its owner.
    service->Release();
}

PhysicsQueryService* GetPhysicsQueryService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* found = nullptr;
    if (registry == nullptr || registry->Lookup(PhysicsQueryService::ClassId, &found) < 0 || found == nullptr)
        return nullptr;
    // Relies on the class id being registered only with a PhysicsQueryService, as nothing checks
    // the type here.
    auto* service = static_cast<PhysicsQueryService*>(found);
    // The registry keeps the service alive; callers borrow it.
    service->Release();
    return service;
}

// A new handler class needs both steps: a factory, and an entry in the list for its interface
// below. Detect and ray handlers have separate lists, so neither kind is allowed where the other
// is expected.
void RegisterQueryHandlerClasses()
{
    // The order the factories were always filed in.
    RegisterClassFactoryOnce<DetectFlag>(DetectFlag::ClassId);
    RegisterClassFactoryOnce<DetectHitList>(DetectHitList::ClassId);
    RegisterClassFactoryOnce<RaycastHitList>(RaycastHitList::ClassId);
    RegisterClassFactoryOnce<PhysicsQueryResult>(PhysicsQueryResult::ClassId);
    RegisterClassFactoryOnce<DetectPrinter>(DetectPrinter::ClassId);
    RegisterClassFactoryOnce<RaycastPrinter>(RaycastPrinter::ClassId);
    RegisterClassFactoryOnce<DetectedEntityInfoList>(DetectedEntityInfoList::ClassId);
    for (const CLSID& id : {DetectFlag::ClassId, DetectHitList::ClassId, DetectPrinter::ClassId,
                            DetectedEntityInfoList::ClassId})
        SerializableClassRegistry::RegisterFor(DetectHandlerObject::InterfaceId, id);
    for (const CLSID& id : {RaycastHitList::ClassId, PhysicsQueryResult::ClassId, RaycastPrinter::ClassId})
        SerializableClassRegistry::RegisterFor(RaycastHandlerObject::InterfaceId, id);
}
