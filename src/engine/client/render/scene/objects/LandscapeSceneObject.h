// LandscapeSceneObject: a block of terrain in a scene. Its flags come from the block's
// description word and its queries; it draws through the block.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Matrix4.h"

// A record placed on a block: its measure (the value the placement window and the level
// choice read), where it stands, its size and centring offset and two bytes of its source.
struct LandscapePlacedRecord {
    float measure = 0.0f;
    Vec3 position;
    float size = 0.0f;
    float offset = 0.0f;
    std::uint8_t bytes[2] = {0, 0};
};

struct LandscapeRecordGeometry {
    BoundingBox box;
    std::uint32_t index = 0;
};

// One source of placed records: its geometry (none: it places nothing), its projective
// frame, the records it places and whether they stand in a ring about the up axis.
struct LandscapeRecordSource {
    const LandscapeRecordGeometry* geometry = nullptr;
    Matrix4 frame;
    std::vector<std::uint32_t> records;
    bool ring = false;
    std::uint8_t bytes[2] = {0, 0};
};

struct LandscapeRecordList {
    std::vector<LandscapePlacedRecord> records;
    // The two values of the shared landscape table whose ratio scales the records, and the
    // geometry the list was placed from.
    float ratio[2] = {0.0f, 0.0f};
    std::uint32_t geometryIndex = 0;
};

// A registry a block registered with; the block drops its registration when it goes.
class LandscapeRegistryPort {
public:
    virtual ~LandscapeRegistryPort() = default;
    virtual std::int32_t DropRegistration(std::uint32_t first, std::uint32_t second) = 0;
};

struct LandscapeRegistration {
    LandscapeRegistryPort* registry = nullptr;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

class LandscapeSceneObject : public SceneObject {
public:
    LandscapeSceneObject();
    ~LandscapeSceneObject() override;

    static LandscapeSceneObject* Create(LandscapeBlockPort* block, std::uint32_t flags);

    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void DetachFromScene() override;
    void GetPosition(Position& out) const override;
    const Position* GetPositionPointer() const override;
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation& renderOrigin) override;
    std::uint32_t GetBlendMode() const override;
    std::uint32_t OwnerFlags(std::uint32_t wanted) const override;
    void PrepareToDraw(bool flag) override;
    // Prepared every frame, and faded by nothing the camera's distance decides.
    DistanceReading ReadsViewDistance() const override { return DistanceReading::None; }
    void SetTint(float r, float g, float b, float a) override;
    void SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override;
    // The node debug views that show physics: the whole view, and over the drawn scene.
    static constexpr std::uint32_t kPhysicsPass = 9;
    static constexpr std::uint32_t kPhysicsOverlayPass = 10;
    // Passes 1 and 6 draw nothing, the physics passes the block's physics view, the others the
    // block's plain drawing.
    void DrawForPass(std::uint32_t pass) override;
    bool DrawOccluder() override;
    const BoundingBox& GetLocalBounds() const override;
    void DrawSilhouette(const Vec3& viewPoint) override;
    void DrawDebug() override;
    bool CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour) override;
    bool GetReflectionPlane(Vec3& normal, float& distance) const override;
    bool IsCeilingSurface() const override { return block != nullptr && block->IsCeilingSurface(); }

    // The level and draw mode of a block's placed records from the largest of their sizes;
    // only blocks whose owner's creation type classifies as 1 choose (others: level 0, mode 1).
    static void ChooseRecordLevel(const float* sizes, std::uint32_t count, bool classOne, std::uint32_t& level,
                                  std::uint32_t& mode);

    // Places the list's records from the sources (records outside [low, high] by their measure
    // stay where they are, with no size). tableRatio is the shared landscape table's pair.
    static void PlaceRecords(LandscapeRecordList& list, const std::vector<LandscapeRecordSource>& sources, float low,
                             float high, const float (&tableRatio)[2]);
    // Drops the block's registrations, the last made first; answers are not looked at.
    void ReleaseSubscriptions();

    LandscapeBlockPort* block = nullptr;
    std::vector<LandscapeRegistration> registrations;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    void GetTint(float (&rgba)[4]) const override
    {
        for (int i = 0; i < 4; ++i) rgba[i] = colour[i];
    }
    std::uint32_t drawParameters[2] = {0, 0};
    bool drawParameterFlag = false;
    // Whether the render settings allow the block's fade helper.
    static bool& FadeHelperAllowed();
};
