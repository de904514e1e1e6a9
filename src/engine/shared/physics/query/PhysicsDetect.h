// Detect queries: which world objects overlap a shape standing at a position, optionally as
// moving entities stood at an earlier moment. Candidates come from the broad phase of every
// landblock world the shape reaches; a candidate counts when the filter keeps it and, unless
// only the broad phase is asked, it penetrates the shape by at least 0.0002. Each one reaches
// a DetectHandler as a DetectHit. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/QueryCoverage.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/property/PropertyCollection.h"

namespace platform::physkit {
class KitShape;
struct KitTransform;
} // namespace platform::physkit

class PhysicsComponent;
class PhysicsWorld;

inline constexpr float kDetectPenetration = 0.0002f;
// The time of a request that asks about now.
inline constexpr double kDetectNow = 3.4028234663852886e38;

struct DetectHit {
    WorldObjectRef object;
    CellLocation location; // of the world the detection ran in
    float depth = 0.0f;    // 0 for broad-phase detections
    Vec3 vector;           // the contact normal scaled by the depth

    void Serialize(Archive& archive);
};

// "Obj %s [d %.5f vec %s pos %s]"
RefString DescribeDetectHit(const DetectHit& hit);
// Count, then the hits; a count beyond the bytes left records E_FAIL and reads nothing.
void SerializeDetectHits(Archive& archive, Buffer<DetectHit>& hits);

// Draws detect shapes for debugging: a box, or a kit shape, at a position in a colour (red,
// green, blue, alpha) for a time in seconds. The client's debug render unit installs it;
// without it nothing is drawn.
struct DetectDebugDrawing {
    void (*box)(const Position& at, const AxisBox& box, const float colour[4], float seconds) = nullptr;
    void (*shape)(const Position& at, const platform::physkit::KitShape& shape, const float colour[4],
                  float seconds) = nullptr;
};
void SetDetectDebugDrawing(const DetectDebugDrawing& drawing) noexcept;
// The world property that, when a true bool, draws every shape a landblock's world is asked
// to detect with, for a frame.
inline constexpr PropertyID kDrawDetectShapesProperty = 731;

class CellNeighbourhood;
class DetectHandler;
class DetectHandlerObject : public SerializableObject {
public:
    // {2C85B597-15CC-4DD6-9A95-0624A2595E8B}
    static constexpr IID InterfaceId = MakeGuid(0x2C85B597, 0x15CC, 0x4DD6, 0x9A95, 0x0624A2595E8Bull);
    virtual DetectHandler& AsDetectHandler() = 0;

protected:
    ~DetectHandlerObject() override = default;
};

class DetectHandler {
public:
    virtual void OnDetect(const DetectHit& hit) = 0;
    // The stored face of the handler classes; null for a handler that cannot be stored.
    virtual DetectHandlerObject* AsStoredHandler() { return nullptr; }

protected:
    ~DetectHandler() = default;
};

class DetectRequest {
public:
    DetectRequest() = default;
    DetectRequest(const DetectRequest& other);
    DetectRequest& operator=(const DetectRequest& other);
    ~DetectRequest();

    void SetFilter(ObjectFilter* filter);
    // Takes a kit reference; the box is the shape's own; the position's frame still applies.
    // Any shape source is dropped.
    void SetShape(platform::physkit::KitShape* shape);
    // Keeps the source and takes its shape at scale 1; the position's frame still applies.
    void SetShapeSource(ShapeDescription* source);
    // As SetShapeSource for a shape the source already placed at the position: the position
    // is taken when it is a valid location, and only a shift between cells applies.
    void SetShapeSourceAt(ShapeDescription* source, const Position& at);
    ShapeDescription* GetShapeSource() const noexcept { return m_source.Get(); }
    // The filter and the shape source by class id (their allow-lists only; the shape is rebuilt
    // from the source), the box, the position, the placed, interior and broad-phase bytes, the
    // time relative to now (the unset time as itself) and the neighbourhood byte.
    void Serialize(Archive& archive);
    void SetPosition(const Position& position);
    // At a valid position: the box in blue and, when set, the shape in red, both a quarter
    // opaque, kept for the time given (through the installed detect drawing).
    void DebugDraw(float seconds) const;
    platform::physkit::KitShape* GetShape() const noexcept { return m_shape; }

    // Where the shape stands in the world of location w; false across spaces or without shape.
    bool ShapeTransformIn(const CellLocation& w, platform::physkit::KitTransform& out) const;
    bool DetectLandblocks(std::vector<BlockOrigin>& out, double now) const;

    InterfaceHolder<ObjectFilter> filter;
    AxisBox box;
    Position position;
    std::uint8_t placed = 0;
    std::uint8_t interior = 0;
    std::uint8_t neighbourhood = 0;
    std::uint8_t broadPhaseOnly = 0;
    double time = kDetectNow;

private:
    platform::physkit::KitShape* m_shape = nullptr;
    InterfaceHolder<ShapeDescription> m_source;
};

// The game clock's now (0 without a clock); a request's unset time is now.
double DetectClockNow();

// With a neighbourhood, entities standing outside it are left out.
std::uint32_t DetectShapeInWorld(ObjectFilter* filter, double time, const platform::physkit::KitShape& shape,
                                 const platform::physkit::KitTransform& transform, bool broadPhaseOnly,
                                 const PhysicsWorld& world, const CellLocation& worldLocation, DetectHandler* handler,
                                 std::vector<InstanceID>* players, const CellNeighbourhood* neighbourhood = nullptr);
std::uint32_t DetectShape(const DetectRequest& request, DetectHandler* handler);
std::uint32_t DetectShapeAcrossLandblocks(const DetectRequest& request, DetectHandler* handler);
std::uint32_t DetectEntity(const PhysicsComponent& entity, double time, const platform::physkit::KitShape& shape,
                           const platform::physkit::KitTransform& transform, const PhysicsWorld& world,
                           const CellLocation& worldLocation, DetectHandler* handler);

// Set once anything is detected.
class DetectFlag final : public DetectHandler, public QueryHandlerObject<DetectHandlerObject, DetectFlag> {
public:
    // {EAFABF6D-9200-4401-927C-7FAE32427D80}
    static constexpr CLSID ClassId = MakeGuid(0xEAFABF6D, 0x9200, 0x4401, 0x927C, 0x7FAE32427D80ull);
    void OnDetect(const DetectHit&) override { detected = 1; }
    DetectHandlerObject* AsStoredHandler() override { return this; }
    DetectHandler& AsDetectHandler() override { return *this; }
    void Serialize(Archive& archive) override;
    std::uint8_t detected = 0;
};

// One hit per object, the first to arrive.
class DetectHitList final : public DetectHandler, public QueryHandlerObject<DetectHandlerObject, DetectHitList> {
public:
    // {5B0E6C2A-7D41-4F8E-9C3B-2A61D8E4F017}
    static constexpr CLSID ClassId = MakeGuid(0x5B0E6C2A, 0x7D41, 0x4F8E, 0x9C3B, 0x2A61D8E4F017ull);
    void OnDetect(const DetectHit& hit) override;
    DetectHandlerObject* AsStoredHandler() override { return this; }
    DetectHandler& AsDetectHandler() override { return *this; }
    void Serialize(Archive& archive) override { SerializeDetectHits(archive, hits); }
    Buffer<DetectHit> hits;
};

// Prints "Detect: <hit>" for every hit to the standard output.
class DetectPrinter final : public DetectHandler, public QueryHandlerObject<DetectHandlerObject, DetectPrinter> {
public:
    // {A3C9F4D2-1E6B-4B70-8D25-6F0C7E9B3A48}
    static constexpr CLSID ClassId = MakeGuid(0xA3C9F4D2, 0x1E6B, 0x4B70, 0x8D25, 0x6F0C7E9B3A48ull);
    void OnDetect(const DetectHit& hit) override;
    DetectHandlerObject* AsStoredHandler() override { return this; }
    DetectHandler& AsDetectHandler() override { return *this; }
    void Serialize(Archive&) override {}
};

struct DetectedEntityInfo {
    WorldObjectRef object;
    PropertyCollection properties; // the requested ones the entity has
    Position position;

    void Serialize(Archive& archive);
};

// Each detected entity once, with the listed properties it has and where it stands.
class DetectedEntityInfoList final : public DetectHandler, public QueryHandlerObject<DetectHandlerObject, DetectedEntityInfoList> {
public:
    // {CDF2219B-CF4F-4CE5-92B1-90FC1312A53B}
    static constexpr CLSID ClassId = MakeGuid(0xCDF2219B, 0xCF4F, 0x4CE5, 0x92B1, 0x90FC1312A53Bull);
    void AddPropertyID(PropertyID id) { propertyIDs.Add(id); }
    void Clear()
    {
        propertyIDs.Resize(0);
        entities.Resize(0);
    }
    void OnDetect(const DetectHit& hit) override;
    DetectHandlerObject* AsStoredHandler() override { return this; }
    DetectHandler& AsDetectHandler() override { return *this; }
    // The ids (count, then ids), then the entities; counts beyond the bytes left record E_FAIL.
    void Serialize(Archive& archive) override;

    Buffer<PropertyID> propertyIDs;
    Buffer<DetectedEntityInfo> entities;
};
