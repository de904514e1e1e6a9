#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"

#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/region/LandBlockData.h"

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// One surface set of a near landblock: the landscape renderer's block object, the landblock
// position it stands at and the scene object it is drawn through.
class SceneLandscapeBuilder::NearMesh final : public LandscapeBlockPort {
public:
    NearMesh(const CellLocation& block, bool secondary) : m_object(secondary)
    {
        m_position.CopyLocation(block);
        m_object.SetLocation(m_position);
    }
    ~NearMesh() override { LeaveScene(); }
    NearMesh(const NearMesh&) = delete;
    NearMesh& operator=(const NearMesh&) = delete;

    bool Build(float buildX, float buildY, bool initialBuild, const LandBlockData& data)
    {
        // The initial-build flag is the mesh's option byte (empty layers are left out while
        // the first build of the region is made).
        const std::uint8_t option = initialBuild ? 1 : 0;
        const LandscapeOptions options = GetLandscapeServices().GetOptions();
        LandscapeMesh& mesh = *m_object.GetLandscapeMesh();
        if (!mesh.Build(m_position, buildX, buildY, option, options.staticObjectShadows != 0, false, true, nullptr))
            return false;
        m_bounds = BoundingBox(Vec3(0.0f, 0.0f, mesh.LowestHeight(data)),
                               Vec3(WorldLandscape::kBlockSize, WorldLandscape::kBlockSize, mesh.HighestHeight(data)));
        return mesh.HasBatches();
    }
    void EnterScene(Scene* scene)
    {
        if (scene == nullptr || m_sceneObject != nullptr) return;
        LandscapeSceneObject* object = LandscapeSceneObject::Create(this, 0);
        if (object == nullptr) return;
        m_scene = scene;
        m_scene->AddRef();
        m_sceneObject = object;
        scene->AddObject(object, false);
    }
    void LeaveScene()
    {
        if (m_sceneObject == nullptr) return;
        // The scene deletes the object on removal; the object must not reach back here.
        LandscapeSceneObject* object = m_sceneObject;
        m_sceneObject = nullptr;
        m_scene->RemoveObject(object);
        m_scene->Release();
        m_scene = nullptr;
    }
    bool InScene() const { return m_sceneObject != nullptr; }

    const Position& GetPosition() const override { return m_position; }
    Matrix4 GetTransform() const override { return Matrix4::Identity(); }
    SceneMeshPort* Geometry() const override { return nullptr; }
    const BoundingBox& Bounds() const override { return m_bounds; }
    bool Prepare() override { return m_object.GetLandscapeMesh()->HasBatches(); }
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override
    {
        (void)lightingCode, (void)pass;
        LandscapeDrawArgs args;
        args.colour = kWhite;
        m_object.Draw(args);
    }

private:
    LandscapeBlockObject m_object;
    Position m_position;
    BoundingBox m_bounds;
    Scene* m_scene = nullptr;
    LandscapeSceneObject* m_sceneObject = nullptr;
};

SceneLandscapeBuilder::SceneLandscapeBuilder(SceneSource scene, ClockSource clock) : m_scene(scene), m_clock(clock) {}

SceneLandscapeBuilder::~SceneLandscapeBuilder()
{
    ReleaseAll();
}

std::uint64_t SceneLandscapeBuilder::KeyOf(const CellLocation& block)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(block.region)) << 32 |
           std::uint64_t{block.instance} << 16 | std::uint64_t{block.blockX} << 8 | block.blockY;
}

bool SceneLandscapeBuilder::BuildNearBlock(const CellLocation& block, float buildX, float buildY, bool initialBuild,
                                           float& lowestHeight, bool& hasWater)
{
    hasWater = false;
    const std::uint64_t key = KeyOf(block);
    ReleaseNearBlock(block);
    LandscapeServices& services = GetLandscapeServices();
    LandBlockData* data = services.LoadLandBlockData(block);
    if (data == nullptr) return false;
    struct Holder {
        LandBlockData* data;
        ~Holder() { data->Release(); }
    } holder{data};
    hasWater = data->hasWater;

    std::vector<std::unique_ptr<NearMesh>> meshes;
    for (const bool secondary : {false, true}) {
        if (secondary && !data->HasSecondarySurface()) continue;
        auto mesh = std::make_unique<NearMesh>(block, secondary);
        if (!mesh->Build(buildX, buildY, initialBuild, *data)) {
            if (!secondary) return false;
            continue;
        }
        meshes.push_back(std::move(mesh));
    }
    lowestHeight = data->primaryMinHeight;
    Scene* scene = m_scene != nullptr ? m_scene() : nullptr;
    for (auto& mesh : meshes)
        mesh->EnterScene(scene);
    m_blocks[key] = std::move(meshes);
    return true;
}

void SceneLandscapeBuilder::ReleaseNearBlock(const CellLocation& block)
{
    m_blocks.erase(KeyOf(block));
}

bool SceneLandscapeBuilder::BuildDistantSector(std::int32_t region, std::uint16_t key,
                                               std::array<float, 9>& edgeHeights, std::array<bool, 9>& secondSurface)
{
    (void)region, (void)key, (void)edgeHeights, (void)secondSurface;
    return false;
}

void SceneLandscapeBuilder::ReleaseAll()
{
    m_blocks.clear();
}

std::size_t SceneLandscapeBuilder::SceneObjectCount() const
{
    std::size_t count = 0;
    for (const auto& [key, meshes] : m_blocks)
        for (const auto& mesh : meshes)
            count += mesh->InScene() ? 1 : 0;
    return count;
}

SceneLandscapeBuilder& GetSceneLandscapeBuilder()
{
    static SceneLandscapeBuilder builder([] { return GetWorldRenderHost().GetScene(); },
                                         [] { return GetWorldRenderHost().GetFrameTime(); });
    return builder;
}
