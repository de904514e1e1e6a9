// The records of collision queries: the request (PhysicsQuery), the rays it is made of, the
// ray hits reported to handlers, and PhysicsQueryResult, the handler that keeps the closest.
//
// Their archive forms travel in network messages and handler objects, so they are kept byte
// for byte. Guarantees: a ray is never longer than 1000 once set; a query without a filter, at
// no valid place, or with a degenerate ray (length 0.0002 or less) is not usable; a hit list
// read with a count beyond the bytes left records E_FAIL and stays as it was.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/serialize/Archive.h"
#include "core/math/Vec3.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"

inline constexpr float kQueryRayDefaultLength = 10000.0f;
inline constexpr float kQueryRayMaxLength = 1000.0f;

// The ray from one point towards another; a zero-length ray keeps a zero direction.
void SetRayFromPoints(Ray& ray, const Vec3& from, const Vec3& to);
inline void ClampRayLength(Ray& ray) noexcept
{
    if (ray.length > kQueryRayMaxLength) ray.length = kQueryRayMaxLength;
}

struct AxisBox {
    Vec3 minimum;
    Vec3 maximum;
};

class PhysicsQuery {
public:
    static constexpr std::uint32_t kDefaultGridSize = 3;
    static constexpr std::uint32_t kMaxGridSize = 4;

    PhysicsQuery();

    bool Set(const Ray& ray, const Position& start);
    bool SetStart(const Position& start);
    void SetLocalRay(const Ray& ray);
    void SetFromTo(const Position& from, const Position& to);
    void SetBetween(const Position& a, const AxisBox& boxA, const Position& b, const AxisBox& boxB);
    void SetGridSize(std::int32_t n);
    void SetFilter(ObjectFilter* filter);

    bool IsUsable() const;
    bool IsDegenerate() const;
    // Box A's position in between mode, else the start.
    const Position& ReferencePosition() const noexcept { return betweenMode != 0 ? boxAPosition : start; }

    void Serialize(Archive& archive);

    InterfaceHolder<ObjectFilter> filter;
    std::uint64_t tag = 0;
    std::uint8_t interior = 0;
    std::uint8_t betweenMode = 0;
    std::uint8_t stopAtHit = 1;
    Position start;
    Ray ray;
    std::uint8_t worldAxes = 1;
    Position boxAPosition;
    AxisBox boxA;
    Position boxBPosition;
    AxisBox boxB;
    std::uint32_t gridSize = kDefaultGridSize;
};

struct RaycastHit {
    WorldObjectRef object;
    const void* collidable = nullptr; // valid only while the hit is reported
    std::int32_t shapeKey = -1;
    float distance = 3.4028235e38f;
    Position hitPosition;
    Position objectPosition;
    Vec3 normal;
    std::uint32_t rayIndex = 0;
    std::uint32_t rayCount = 1;
    std::uint32_t type = 0; // not archived

    void Serialize(Archive& archive);
};

// The stored face of the query handler classes: reference counted (1 at birth) and archived
// by class id, so a handler with its results can travel in a completion message. Each
// handler class answers the interface of its kind (Face), SerializableObject and the base.
template <class Face, class Self> class QueryHandlerObject : public Face {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == Face::InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
            *out = static_cast<Face*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete static_cast<Self*>(this);
        return left;
    }
    const GUID* GetClassID() override { return &Self::ClassId; }
    bool CanSerialize(Archive&) override { return true; }

private:
    std::uint32_t m_references = 1;
};

class RaycastHandler;
class RaycastHandlerObject : public SerializableObject {
public:
    // {4B8D400A-3283-4A92-824D-2FB6A4A088D3}
    static constexpr IID InterfaceId = MakeGuid(0x4B8D400A, 0x3283, 0x4A92, 0x824D, 0x2FB6A4A088D3ull);
    virtual RaycastHandler& AsRaycastHandler() = 0;

protected:
    ~RaycastHandlerObject() override = default;
};

// Receives the hits of a ray query.
class RaycastHandler {
public:
    virtual void OnHit(const PhysicsQuery& query, const RaycastHit& hit) = 0;
    // The stored face of the handler classes; null for a handler that cannot be stored.
    virtual RaycastHandlerObject* AsStoredHandler() { return nullptr; }

protected:
    ~RaycastHandler() = default;
};

// Files the factories of the seven handler classes, each allowed into holders of its kind.
void RegisterQueryHandlerClasses();

// Keeps the closest hit; equal distances keep the earlier one. Reference counted (1 at birth).
class PhysicsQueryResult final : public RaycastHandler,
                                 public QueryHandlerObject<RaycastHandlerObject, PhysicsQueryResult> {
public:
    // {6D674673-3949-4A16-8FB2-3D25DBF225F4}
    static constexpr CLSID ClassId = MakeGuid(0x6D674673, 0x3949, 0x4A16, 0x8FB2, 0x3D25DBF225F4ull);

    void OnHit(const PhysicsQuery& query, const RaycastHit& hit) override;
    RaycastHandlerObject* AsStoredHandler() override { return this; }
    RaycastHandler& AsRaycastHandler() override { return *this; }
    void Clear() noexcept { hasHit = 0; }
    void Serialize(Archive& archive) override;

    std::uint8_t hasHit = 0;
    RaycastHit hit;

private:
    friend class QueryHandlerObject<RaycastHandlerObject, PhysicsQueryResult>;
    ~PhysicsQueryResult() = default;
};

// Count, then the records; a count beyond the bytes left records E_FAIL and reads nothing,
// and reading stops at the first record in error.
template <typename Record>
void SerializeCountedRecords(Archive& archive, Buffer<Record>& records)
{
    std::uint32_t count = records.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading() && (count > archive.GetBytesLeft() || !records.Resize(count))) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
        records[i].Serialize(archive);
}
inline void SerializeRaycastHits(Archive& archive, Buffer<RaycastHit>& hits)
{
    SerializeCountedRecords(archive, hits);
}
