// PhysicsQueryService: the one engine service through which game code, script natives and UI
// run ray queries, and the ray handlers that collect what they hit. Registered in the
// ServiceRegistry under its class id; the handlers print, list or keep the closest hit.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "engine/shared/physics/query/PhysicsRaycast.h"

// Told the result code of a notifying query when it is done.
class QueryCompletion {
public:
    // The handler's stored face (null when it has none) travels with the code.
    virtual void OnQueryDone(std::uint32_t code, SerializableObject* handler) = 0;

protected:
    ~QueryCompletion() = default;
};

class PhysicsQueryService final : public IUnknown {
public:
    // {D3E655C6-4FC6-4729-B1DF-02363E9D0247}
    static constexpr IID InterfaceId = MakeGuid(0xD3E655C6, 0x4FC6, 0x4729, 0xB1DF, 0x02363E9D0247ull);
    // {D5A50D49-3E4A-4B99-96D4-A26B099D7BD5}
    static constexpr CLSID ClassId = MakeGuid(0xD5A50D49, 0x3E4A, 0x4B99, 0x96D4, 0xA26B099D7BD5ull);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    // The ray against one object, given in the object's local coordinates.
    std::uint32_t RaycastObject(ObjectFilter* filter, const Ray& ray, const WorldObjectRef& object,
                                RaycastHandler* handler);
    std::uint32_t RaycastInWorld(const PhysicsQuery& query, const Position& position, RaycastHandler* handler)
    {
        return ::RaycastInWorld(query, position, handler);
    }
    std::uint32_t Raycast(const PhysicsQuery& query, RaycastHandler* handler) { return ::Raycast(query, handler); }
    std::uint32_t RaycastAndNotify(const PhysicsQuery& query, RaycastHandler* handler, QueryCompletion* completion);
    std::uint32_t DetectShapeInWorld(ObjectFilter* filter, double time, const platform::physkit::KitShape& shape,
                                     const platform::physkit::KitTransform& transform, bool broadPhaseOnly,
                                     const PhysicsWorld& world, const CellLocation& location, DetectHandler* handler,
                                     std::vector<InstanceID>* players)
    {
        return ::DetectShapeInWorld(filter, time, shape, transform, broadPhaseOnly, world, location, handler, players);
    }
    std::uint32_t DetectShape(const DetectRequest& request, DetectHandler* handler)
    {
        return ::DetectShape(request, handler);
    }
    std::uint32_t DetectEntity(const PhysicsComponent& entity, double time, const platform::physkit::KitShape& shape,
                               const platform::physkit::KitTransform& transform, const PhysicsWorld& world,
                               const CellLocation& location, DetectHandler* handler)
    {
        return ::DetectEntity(entity, time, shape, transform, world, location, handler);
    }
    std::uint32_t DetectAndNotify(const DetectRequest& request, DetectHandler* handler, QueryCompletion* completion);
    std::uint32_t DetectShapeAcrossLandblocks(const DetectRequest& request, DetectHandler* handler)
    {
        return ::DetectShapeAcrossLandblocks(request, handler);
    }

private:
    ~PhysicsQueryService() = default;
    std::uint32_t m_refCount = 1;
};

// Every hit in arrival order; with closest per ray, a nearer hit replaces the last farther
// hit of its ray.
class RaycastHitList final : public RaycastHandler, public QueryHandlerObject<RaycastHandlerObject, RaycastHitList> {
public:
    // {F4D3307C-C9C3-4C58-A3C7-CBD5B3A3DB8F}
    static constexpr CLSID ClassId = MakeGuid(0xF4D3307C, 0xC9C3, 0x4C58, 0xA3C7, 0xCBD5B3A3DB8Full);
    void OnHit(const PhysicsQuery& query, const RaycastHit& hit) override;
    RaycastHandlerObject* AsStoredHandler() override { return this; }
    RaycastHandler& AsRaycastHandler() override { return *this; }
    void Serialize(Archive& archive) override;

    Buffer<RaycastHit> hits;
    std::uint8_t closestPerRay = 0;
};

// Prints "Raycast: <hit>" for every hit to the standard output.
class RaycastPrinter final : public RaycastHandler, public QueryHandlerObject<RaycastHandlerObject, RaycastPrinter> {
public:
    // {2EBE5ECC-A739-493C-A896-C8D8EE211407}
    static constexpr CLSID ClassId = MakeGuid(0x2EBE5ECC, 0xA739, 0x493C, 0xA896, 0xC8D8EE211407ull);
    void OnHit(const PhysicsQuery& query, const RaycastHit& hit) override;
    RaycastHandlerObject* AsStoredHandler() override { return this; }
    RaycastHandler& AsRaycastHandler() override { return *this; }
    void Serialize(Archive&) override {}
};

// "Obj %s [(key %d ray %d/%d) d %.5f ray hit pos %s obj pos %s N %s]"
RefString DescribeRaycastHit(const RaycastHit& hit);

// Registers the service in the ServiceRegistry (once); the service or null.
void RegisterPhysicsQueryService();
PhysicsQueryService* GetPhysicsQueryService();
