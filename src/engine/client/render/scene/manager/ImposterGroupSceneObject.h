// ImposterGroupSceneObject: one scene entry standing for many placements of world objects
// drawn as imposter cards. Its members each hold the imposter data of one atlas cell and the
// cards (positions relative to the group) they draw; the cards stand on the terrain through
// the terrain-height cache. Its spare members come from single placements that may run a
// script on their entity. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/manager/ImposterTypes.h"
#include "engine/client/render/scene/objects/SceneSupport.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class EntitySceneObject;
class EntityRenderComponentPort;

struct ImposterCard {
    Vec3 position; // x, height, y relative to the group's origin
};

struct ImposterCardSet {
    std::vector<ImposterCard> cards;
    std::uint32_t words[2] = {0, 0};
    float ones[2] = {1.0f, 1.0f};
    float zeros[2] = {0.0f, 0.0f};
    bool flag = false;
};

struct ImposterMember {
    std::uint32_t key = 0; // the source data id
    float value = 0.0f;
    Buffer<std::uint32_t> cards;
    Buffer<std::uint32_t> positions;
    ImposterData* data = nullptr;
    bool flag = false;
    Buffer<std::uint32_t> placed;
    Buffer<std::uint32_t> pendingIds;
};

// The world manager's set of placed member positions (one per card set).
struct ImposterMemberSet {
    std::vector<Vec3> points;
    BoundingBox box;
    void Clear()
    {
        points.clear();
        box = BoundingBox();
    }
    bool HasGeometry() const { return !points.empty(); }
    bool IsLoaded() const { return true; }
};

// What the group is asked to place: one object description at a list of positions.
struct ImposterPlacement {
    ImposterSourceDescriptor source;
    std::vector<Vec3> positions;
    ImposterEntity* entity = nullptr;
    std::uint32_t script = 0;
};

struct ImposterStartedScript {
    ImposterEntity* entity = nullptr;
    std::uint32_t scriptKey = 0;
    std::uint32_t running = 0;
};

struct ImposterSelection {
    std::uint32_t member = 0;
    Buffer<std::uint32_t> numbers;
};

class ImposterGroupSceneObject : public SceneObject {
public:
    ImposterGroupSceneObject();
    ~ImposterGroupSceneObject() override;

    static ImposterGroupSceneObject* Create(EntityRenderComponentPort* component, std::uint32_t flags);

    // ---- members ----
    void OnPropertyChanged(std::uint32_t id, float value, std::uint32_t payload);
    void ReleaseImposters();
    void PickInstances(std::uint32_t key, std::uint32_t budget, std::vector<ImposterSelection>& selection);
    static bool FindMembers(std::vector<ImposterMember>& list, std::uint32_t key, std::vector<ImposterMember*>& out);
    static bool FindMemberIndices(const std::vector<ImposterMember>& list, std::uint32_t key,
                                  Buffer<std::uint32_t>& out);
    static void MoveTail(Buffer<std::uint32_t>& source, std::uint32_t& count, Buffer<std::uint32_t>* target);
    void ApplyPendingIds(std::uint32_t key);
    void StopStartedScripts();
    void OnMemberScriptEnded(ImposterEntity* entity, std::uint32_t scriptKey);
    void RemoveInstances(std::uint32_t key, std::uint32_t wanted, Buffer<std::uint32_t>* out);
    void TakeInstances(std::uint32_t key, std::uint32_t budget, Buffer<std::uint32_t>& out);
    bool AddMembers(std::vector<ImposterMember>& list, const ImposterPlacement& placement, std::uint32_t count,
                    bool immediate, std::vector<ImposterMember*>* out);
    // Packs the spare cards member by member and gives the member one card per offset.
    void AddInstancePositions(const std::vector<Vec3>& offsets, ImposterMember& member);

    // ---- placement ----
    void Rebuild(const std::vector<ImposterPlacement>& placements, std::int32_t level);
    void AddPlacement(const ImposterPlacement& placement, std::uint32_t scriptKey, std::uint32_t argument,
                      std::uint32_t mode);
    void UpdateTransformBody(const CellLocation& renderOrigin);
    void ComputeBounds();
    void SnapCardsToTerrain(std::vector<ImposterCard>& cards);
    bool PlacePointsOnTerrain(const std::vector<Vec3>& points, std::vector<Vec3>& out, float minimum, float maximum);

    // ---- SceneObject ----
    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void DetachFromScene() override;
    void GetPosition(Position& out) const override { out = position; }
    const Position* GetPositionPointer() const override { return &position; }
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation& renderOrigin) override;
    void PrepareToDraw(bool flag) override;
    // Prepared every frame, and faded by nothing the camera's distance decides.
    DistanceReading ReadsViewDistance() const override { return DistanceReading::None; }
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override;
    const BoundingBox& GetLocalBounds() const override { return bounds; }
    bool PickMesh(const Ray& ray, float& fraction, std::uint32_t& part) override;
    // The labels of the group's own entity (false without one).
    bool GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const override;

    ImposterCardSet cardSets[2];
    std::vector<ImposterMember> members;
    std::vector<ImposterMember> spareMembers;
    std::vector<ImposterStartedScript> startedScripts;
    BoundingBox bounds{Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}};
    EntitySceneObject* entity = nullptr;
    ImposterMemberSet memberSets[2];
    float radius = 0.0f;
    bool membersChanged = false;
    bool spareMembersChanged = false;
    bool captureValueNonZero = false;
    bool rebuildRequested = false;
    bool ready = false;
    std::int32_t chosenLevel = -1;
    bool snapToTerrain = true;
    Position position;
    // The object description the group's own entity stands for (rebuilds without cards use it).
    std::uint32_t entityDataId = kImposterInvalidDataId;
    // At most this many members per placement.
    std::uint32_t memberLimit = 3;

    // {75F924B9-64ED-468D-9AE3-FECC399A523A}
    static constexpr CLSID ScriptListenerClassId = MakeGuid(0x75F924B9, 0x64ED, 0x468D, 0x9AE3, 0xFECC399A523Aull);
    // The owner's properties the group follows while it is in a scene.
    static constexpr std::uint32_t kWatchedProperties[2] = {669, 1671};

    // Told when a script the group started on a member entity ends; it lives as long as the
    // group, so its references count nothing.
    class ScriptListener final : public ScriptRunCallbackInterface {
    public:
        explicit ScriptListener(ImposterGroupSceneObject& group) : m_group(&group) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return 1; }
        std::uint32_t Release() override { return 1; }
        const GUID* GetClassID() const { return &ScriptListenerClassId; }
        void OnScriptFinished(WorldEntity* entity, std::uint32_t key, std::int32_t value, std::uint8_t flag) override;

    private:
        ImposterGroupSceneObject* m_group;
    };
    ScriptRunCallbackInterface* ScriptCallback() { return &m_scriptListener; }

    // What the group's entity's owner reports of the watched properties.
    class PropertyWatch final : public PropertyObserver {
    public:
        explicit PropertyWatch(ImposterGroupSceneObject& group) : m_group(&group) {}
        void OnPropertyAdded(void*, const PropertyValue&) override {}
        void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
        void OnPropertyRemoved(void*, const PropertyValue&) override {}

    private:
        ImposterGroupSceneObject* m_group;
    };
    PropertyObserver* PropertyObserverPart() { return &m_propertyWatch; }

private:
    void WatchEntityOwner(bool watch);
    ScriptListener m_scriptListener{*this};
    PropertyWatch m_propertyWatch{*this};
    void RefillMemberSet(std::uint32_t set);
    void StopScript(const ImposterStartedScript& script);
    void DropMembers(std::vector<ImposterMember>& list);
};

// The terrain heights the cards snap to: 97 x 97 samples per super-block of 3 x 3 landblocks,
// keyed (y << 8) | x, read from the region the group stands in.
using ImposterTerrainSource = std::function<bool(std::int32_t region, std::uint16_t key, SceneHeightGrid& out)>;
void SetImposterTerrainSource(ImposterTerrainSource source);
bool HasImposterTerrainSource();
bool LoadTerrainHeightGrids(const Position& position);
const SceneHeightGrid* FindTerrainHeightGrid(std::uint16_t key);
void ReleaseImposterTerrainState();

// Draws one member set of a group as cards (installed by the render pass).
std::function<void(ImposterGroupSceneObject&, std::uint32_t)>& ImposterGroupDrawer();

// Installs the imposter group factory with Scene::CreateObject: the first group creates the
// manager's resources and the debug option.
void RegisterImposterGroupKind();
