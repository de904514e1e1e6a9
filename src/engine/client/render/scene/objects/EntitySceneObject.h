// EntitySceneObject: a world entity drawn through its render component. Each view prepares
// it once per frame: opacity from the view fade, an ambient sample, a level of detail per
// mesh part with a cross-fade band between adjacent levels, translucency while it fades or
// blends, and readiness of the chosen levels. Its object flags come from the material flags
// of its meshes (Initialize).
#pragma once

#include <cstdint>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

class EntitySceneObject : public SceneObject {
public:
    // One mesh part: its current, near-side and far-side level and the blend between them.
    struct PartRecord {
        SceneMeshPort* mesh = nullptr;
        std::int32_t level = -1;
        std::int32_t nearLevel = -1;
        std::int32_t farLevel = -1;
        std::int32_t spare = -1;
        float blend = 0.0f;
    };

    EntitySceneObject();
    ~EntitySceneObject() override;

    static EntitySceneObject* Create(EntityRenderComponentPort* component, std::uint32_t flags);

    void BuildPartList();
    void CountGeometry(std::int32_t level, std::uint32_t& vertices, std::uint32_t& triangles,
                       std::uint32_t& parts) const;
    // The cross-fade of one part at chosen level a for detail x; true when the part blends.
    static bool BlendDetailLevels(PartRecord& record, std::uint32_t level, float detail);
    // Once per frame: the light that casts the entity's projected shadow and the smoothed
    // projector position (world space of the frame).
    void UpdateShadowProjector(const Vec3& camera);

    struct ShadowProjector {
        float distance = 0.0f;
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        bool directional = false;
        Vec3 current;
        Vec3 previous;
        Vec3 target;
        double blendStart = -1.0;
        Vec3 world;
        bool initialised = false;
    };
    ShadowProjector projector;
    // The detail value of a view (1 at the camera, falling with distance).
    float DetailValue(std::uint32_t view) const { return m_detail[view & 3u]; }
    float SmoothedDistance(std::uint32_t view) const { return m_smoothed[view & 3u]; }

    // SceneObject
    std::uint32_t GetOwnerKey() const override;
    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void GetPosition(Position& out) const override;
    const Position* GetPositionPointer() const override;
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation& renderOrigin) override;
    void UpdateFade() override;
    // The smoothed distance, the detail and the animation range follow the distance itself.
    DistanceReading ReadsViewDistance() const override { return DistanceReading::Value; }
    std::uint32_t OwnerFlags(std::uint32_t wanted) const override;
    float GetOpacity() const override;
    std::uint32_t GetBlendMode() const override;
    void PrepareToDraw(bool flag) override;
    void PrepareToDrawAgain(bool flag) override { PrepareToDraw(flag); }
    void GatherLights() override;
    void SetTint(float r, float g, float b, float a) override;
    void SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
    void MarkCulled() override;
    void DrawExtra() override;
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override;
    void DrawForPass(std::uint32_t pass) override;
    bool DrawOccluder() override;
    const BoundingBox& GetLocalBounds() const override;
    void DrawSilhouette(const Vec3& viewPoint) override;
    void DrawDebug() override;
    bool CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour) override;
    bool GetShadowCasterMeshes(Buffer<const ShadowEdgeMeshView*>& meshes, Vec3& scale, float& reach) const override;
    // Builds and draws at once the volumes of the type-4 lights its description carries.
    void DrawOwnLightShadowVolumes() override;
    bool GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const override;
    // The nearest hit over the model's parts (the part's index); nothing for a culled or
    // invisible entity.
    bool PickMesh(const Ray& ray, float& fraction, std::uint32_t& part) override;
    void ProjectVertices(const BoundingBox& box, const Position& position, Buffer<float>& vertices) override;
    void BeginFrame() override { m_drawnWord = 0; }
    void UpdateOccluderFlag() override;
    std::uint32_t RenderQueries(std::uint32_t wanted) const override;
    std::uint32_t GetDescriptionSortKey() const override { return description != nullptr ? description->sortKey : 0; }
    std::uint32_t ClassifyCreationType() const override { return component != nullptr ? component->CreationClass() : 0; }
    bool WantsThirdKeyLight() const override { return description != nullptr && description->wantsThirdKeyLight; }
    // The summed intensity and colour of the lights reaching the entity.
    void GetLightSum(float& intensity, float (&colour)[4]) const override;
    void GetTint(float (&rgba)[4]) const override
    {
        for (int i = 0; i < 4; ++i) rgba[i] = tint[i];
    }

    EntityRenderComponentPort* component = nullptr;
    EntityRenderDescription* description = nullptr;
    EntityModelPort* model = nullptr;
    void* third = nullptr;

    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float added[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Buffer<PartRecord> partList;
    SceneMeshPort* combinedMesh = nullptr;
    std::int32_t combinedLevel = -1;
    std::int32_t combinedLastLevel = -1;
    float ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    double nextAmbientTime = 0.0;
    float lightIntensity = 0.0f;
    float lightColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float outlineColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 1.5f;
    std::uint32_t blendBase = 3;
    std::uint32_t blendMode = 1;
    std::uint32_t drawParameters[2] = {0, 0};
    bool drawParameterFlag = false;
    bool useCombinedMesh = false;
    bool animating = false;
    bool litByCastingLight = false;
    bool fadeOut = false;       // UpdateFade takes the distance as 0
    bool holdAnimation = false; // keeps the model animating whatever its distance
    bool captured = false;      // drawn into an imposter atlas
    std::uint32_t frameId = 0;
    Matrix4 previousMatrix;

private:
    // A level of detail is chosen for the frame (the combined mesh's or some part's).
    bool HasChosenLevel() const;
    // False for a part drawn through its parent entity's combined mesh when that mesh has no
    // shadow geometry at its level.
    bool ParentMeshCastsShadows() const;
    // Hands each chosen mesh level (last part first) to the volume step; true when any took.
    bool ForEachShadowMesh(const ShadowVolumeSource& source,
                           bool (*step)(const SceneMeshPort*, std::int32_t, const ShadowVolumeSource&));
    bool DescFlag(std::uint32_t bit) const { return description != nullptr && (description->flags & bit) != 0; }
    bool AnyPartBlends() const;
    bool SomeMeshAsksTranslucent() const;

    float m_smoothed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_detail[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_lastFirstQuery = false;
    double m_lastWindTime = 0.0;
    std::uint32_t m_drawnWord = 0;
};

// The switches of the current scene render that entity preparation and drawing read.
struct EntityDrawSettings {
    bool postProcessBlend = false; // the video post stage runs and the params ask for blend mode 1
    bool blendSwitch = false;
    bool lightSum = false;
    bool lightSumAdd = false;
    float lightSumFactor = 1.0f;
    bool deviceCanLight = true;
    SceneAmbientProviderPort* ambient = nullptr;
    // The key light (the sun) and the sun direction of the scene render parameters.
    bool keyLight = false;
    Vec3 sunDirection{0.0f, 0.0f, -1.0f};
    // The device's wind vectors and sway phase, written by wind-swayed draws.
    Vec3 wind[2];
    float windPhase = 0.0f;
    float windHeight = 0.0f;
    // The property the node labels show (0: the debug string property) and its name.
    std::uint32_t debugPropertyId = 0;
    RefString debugPropertyName;
};
EntityDrawSettings& GetEntityDrawSettings();
// Part meshes (and combined meshes) entity scene objects have handed to their ports to draw,
// over the process: what tells a frame of drawn entities from a frame of empty ones.
std::uint64_t CountEntityMeshDraws() noexcept;

// The ambient colour under an object (white when nothing applies): the terrain's shadowed
// colour blended in by how close the object's bottom stands to the ground.
void SampleSceneAmbient(const SceneObject& object, float (&out)[4]);

// The render world matrix of an object, or its previous-frame matrix while the scene draws
// with previous-frame matrices (set by the render frame).
bool& SceneDrawsPreviousMatrices();
// The global frame id (the render device's present counter) that Initialize stores.
std::uint32_t& SceneGlobalFrameId();
// Whether the video post stage can run (the fade helper needs it).
bool& SceneVideoPostAvailable();
