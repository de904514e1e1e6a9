// RenderComponent: the client's render component (component type 7), the bridge between a
// world entity and the scene object that draws it. It owns where the entity is drawn (the
// physics position smoothed across the physics step, offset, turned by rotation modifiers),
// its own and inherited scale, a word of render flags that about thirty entity properties
// drive, and the link to its scene object, under which the children's objects hang.
//
// The scene object is reached through RenderObjectLink so that the component's bookkeeping
// (pushes, flag changes, enlisting) is the same against the scene and against a recorder.
// Main thread only: notices, the frame update and the scene's calls all run on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/object/Interface.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/entity/component/render/GroundTilt.h"
#include "engine/client/entity/component/render/VisualModifiers.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyIDSet;
class Scene;
class SceneObject;

// What the component does to its scene object.
class RenderObjectLink {
public:
    virtual ~RenderObjectLink() = default;
    // The object and its children need a new transform.
    virtual void MarkTransformDirty() = 0;
    virtual void SetFlag(std::uint32_t bit, bool on) = 0;
    virtual void Rebuild() = 0;
    virtual void Invalidate(std::uint32_t what) = 0;
    virtual void Enlist() = 0;
    virtual void Delist() = 0;
    // A render object for a child entity's component under this one; null when none is made.
    virtual RenderObjectLink* CreateChild(class RenderComponent& child, std::uint32_t childFlags, bool attachFlag) = 0;
    // Takes the object out of its scene; the link is gone afterwards.
    virtual void Remove() = 0;
    virtual std::uint32_t Flags() const = 0;
    // Whether the scene drew the object in its last frame (not hidden, culled or out of view).
    virtual bool WasDrawn() const { return false; }
    // The scene object behind the link, or null once it has left its scene.
    virtual SceneObject* SceneObjectOf() const { return nullptr; }
    // What the object's route questions are answered from (the render flags, the silhouette
    // outline) changed: the object reads its answers again.
    virtual void RouteAnswersChanged() {}
    // The component's render state changed: the object is refreshed at the next world update.
    virtual void QueueRefresh() {}
    // The component's render frame has work again (a move, a modifier, a ground tilt): the
    // object asks it again each frame until it settles.
    virtual void WakeMoved() {}
};

// What the entity's effects component (type 4) hears from the render component and does each
// frame; the effects component implements it beside its component interface.
class RenderEffectsPort {
public:
    // A render object was attached (with the caller's flag), drawn at the position and scale.
    virtual void OnRenderObjectAttached(RenderObjectLink& object, bool attachFlag, const Position& position,
                                        const Vec3& finalScale) = 0;
    virtual void OnRenderObjectDetached() = 0;
    // The per-frame transform update and the scene submission, with the owner's render data.
    virtual void UpdateTransforms(const class RenderComponent& owner) = 0;
    virtual void Submit(const class RenderComponent& owner) = 0;
    // The skeleton view of the scene tool.
    virtual bool DrawSkeleton() { return false; }
    // The owner refreshed its render object: the effects' own scene objects follow.
    virtual void RefreshDecalRenderObjects() {}

protected:
    ~RenderEffectsPort() = default;
};

// An object told when the component's render object is attached and detached.
class RenderAttachListener {
public:
    virtual void OnRenderObjectAttached(RenderObjectLink& object) = 0;
    virtual void OnRenderObjectDetached() = 0;

protected:
    ~RenderAttachListener() = default;
};

class RenderComponent final : public EntityComponentBase,
                              public EntityRenderComponentPort,
                              private PropertyObserver,
                              private HierarchyListener,
                              private VisualDescObserver {
public:
    // {0451BB14-F471-45D0-8AD5-09FC1BCEBE7F}
    static constexpr CLSID ClassId = MakeGuid(0x0451BB14, 0xF471, 0x45D0, 0x8AD5, 0x09FC1BCEBE7Full);
    // {63A3BDCD-A55E-4914-A80E-F51014DE3DC4}
    static constexpr IID InterfaceId = MakeGuid(0x63A3BDCD, 0xA55E, 0x4914, 0xA80E, 0xF51014DE3DC4ull);
    static constexpr std::uint32_t kComponentType = 7;

    // Flag bits other code sets through SetRenderFlag.
    static constexpr std::uint32_t kFlagHidden = 0x1;
    static constexpr std::uint32_t kFlagFrozen = 0x40;
    static constexpr std::uint32_t kFlagParentScaleProperty = 0x4000;
    static constexpr std::uint32_t kFlagPhaseTime = 0x400000;
    static constexpr std::uint32_t kFlagIgnoreParentScale = 0x40000000;
    static constexpr std::uint32_t kModifierKindRotation = 1;
    static constexpr std::uint32_t kModifierKind4 = 4;

    static constexpr std::array<float, 8> kDefaultDistances = {200.0f,  60.0f,   16.0f,   80.0f,
                                                               1000.0f, 1000.0f, 1100.0f, -1.0f};

    RenderComponent();

    // --- EntityComponent ------------------------------------------------------------------
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    bool OnConstructionComplete() override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    // The watched ids with their defaults reach OnPropertyChanged through the routing table.
    bool CollectPropertyIDs(PropertyIDSet& set) override;
    // The ids DeclareProperties gives, in order.
    static void DeclareProperties(PropertyIDSet& set);

    // --- the scene object -------------------------------------------------------------------
    // Makes the entity's object in the scene and attaches it; false when the scene made none.
    // The mode gives the object's scene flags (sky bodies ask for environment and free-standing
    // objects); a non-zero sort key orders the object among its list.
    bool CreateRenderObject(Scene& scene, std::uint32_t mode = 0, std::uint32_t sortKey = 0);
    void AttachRenderObject(RenderObjectLink* link, bool attachFlag);
    void DetachRenderObject();
    RenderObjectLink* GetRenderObject() const noexcept { return m_renderObject; }
    // What kind of render object CreateRenderObject makes: 0, the entity's scene object; 256 (a
    // path display link asks for it), that object with the entity's paths (PathRenderObject).
    void SetLinkType(std::uint32_t type) noexcept { m_linkType = type; }
    std::uint32_t GetLinkType() const noexcept { return m_linkType; }
    // The per-frame update the scene object calls: the render position, then the effects that
    // follow it.
    void UpdateRenderFrame() override;
    // Nothing for UpdateRenderFrame to do until the component wakes its object again: no move
    // or interpolation pending, no modifiers, no ground tilt and no effects to place.
    bool RenderFrameSettled() const override;
    // True when the position was stored.
    bool PushRenderPosition(const Position& position);

    // --- flags, scale, state ------------------------------------------------------------------
    // The bits set when on, cleared otherwise; the bits when set, 0 when cleared.
    std::uint32_t SetRenderFlag(std::uint32_t bits, bool on);
    bool TestRenderFlag(std::uint32_t bits) const noexcept { return (m_renderFlags & bits) != 0; }
    std::uint32_t GetRenderFlags() const noexcept { return m_renderFlags; }
    void ApplyScale();
    void ApplyScaleTree();
    // Keeps a copy of the model setup's appearance entry for the key (none when the model, its
    // setup or the entry is missing), whose scale joins the own scale, then rescales the tree.
    void LoadAppearanceRecord(std::uint32_t key);
    const SkeletonTransform* GetAppearanceRecord() const noexcept { return m_appearanceRecord.get(); }
    // Whether the entity's model may be combined into one mesh while drawn (property 1597).
    bool IsMeshCombiningAllowed() const noexcept { return m_combiningAllowed; }
    // own = a × s × b × c; final = own × the parent's final scale, or (1, 1, 1) when a part is
    // not finite or below 0.0002.
    static void ComputeScale(const Vec3& a, const Vec3& b, const Vec3& c, float s, const Vec3& parentFinal, Vec3& own,
                             Vec3& final);
    const Vec3& GetOwnScale() const noexcept { return m_ownScale; }
    const Vec3& GetFinalScale() const noexcept { return m_finalScale; }
    // Sets the offset and offset rotation (in use unless zero and the identity); values within
    // 0.0002 of the stored ones change nothing.
    void SetVisualOffset(const Vec3& offset, const Quaternion& rotation);
    // The drawn transform must be recomputed (the time is kept).
    void MarkTransformChanged();
    double GetOffsetChangeTime() const noexcept { return m_offsetChangeTime; }
    const float (&GetTint() const noexcept)[4] { return m_tint; }
    float GetOpacity() const noexcept { return m_opacity; }
    void SetCameraFade(float fade);
    bool IsPositionDirty() const noexcept { return m_positionDirty; }
    bool IsInterpolating() const noexcept { return m_interpolating; }
    bool HasNonDefault433() const noexcept { return m_nonDefaultLatch; }
    double GetPhaseTime() const noexcept { return m_phaseTime; }
    double GetCreationTime() const noexcept { return m_creationTime; }
    GroundTilt* GetGroundTilt() const noexcept { return m_groundTilt.get(); }
    // The movement listener's operation: the entity moved at the given time.
    void OnMoved(double now);

    // --- distances ------------------------------------------------------------------------------
    // The used distances: the kept ones, d0 to d5 tripled in the local player's tree.
    std::array<float, 8> GetRenderDistances() const;
    const std::array<float, 8>& GetKeptDistances() const noexcept { return m_keptDistances; }
    std::uint32_t GetDistanceKey() const noexcept { return m_distanceKey; }
    void SetDistanceKey(std::uint32_t key, bool force);

    // --- visual parts from the appearance properties 1731 and 1359 ---------------------------------
    // The parts of the two lists (1731's first): elements with a part id (164), a data id (10)
    // and a weight (649); a part naming a condition property (2841) and an alternative id (2840)
    // uses the alternative while conditionTrue answers true for it, and the condition joins
    // conditions. E_FAIL when both lists are present and either is no array.
    static HRESULT CollectVisualParts(const PropertyValue* first, const PropertyValue* second,
                                      const std::function<bool(PropertyID)>& conditionTrue,
                                      std::vector<AppearanceChange>& parts, std::set<PropertyID>& conditions);
    // Replaces the parts on the model with those of the properties and watches their conditions.
    HRESULT RebuildVisualParts(bool* changed);
    // Brings the drawn object up to date with the entity (the local player's tree, in frames seen
    // from the player's eyes): the model's combining follows the object, the visual parts are
    // put on again (the object is rebuilt when they changed) and the effects' decals follow.
    // False without a render object.
    bool RefreshRenderObject();
    const std::vector<AppearanceChange>& GetVisualParts() const noexcept { return m_visualParts; }
    const std::set<PropertyID>& GetVisualPartProperties() const noexcept { return m_visualPartProperties; }

    // --- visual modifiers ------------------------------------------------------------------------
    HRESULT AddVisualModifier(std::unique_ptr<VisualModifier> modifier, std::uint32_t* idOut);
    // The script node's entry points, one per modifier class, and the choice among them by the
    // node's kind (E_FAIL for a kind outside 1 to 6).
    HRESULT AddRotationModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut);
    HRESULT AddHeldModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut);
    HRESULT AddOpacityModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut);
    HRESULT AddKind4Modifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut);
    HRESULT AddTintModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut);
    HRESULT AddColourOffsetModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut);
    HRESULT AddModifierForNode(const VisualModifierNodeDescription& node, std::uint32_t* idOut);
    HRESULT StopVisualModifier(std::uint32_t id) { return m_modifiers.Stop(id); }
    HRESULT SetVisualModifierScale(std::uint32_t id, float scale) { return m_modifiers.SetScale(id, scale); }
    // The phase of the modifiers: the creation time plus a random part of the spread.
    void SetModifierTimeOffset(float spread);
    // Applies the modifiers to a colour (red, green, blue, opacity) and the added colour.
    void ApplyVisualModifiers(float (&colour)[4], float (&second)[4]);
    const VisualModifierList& Modifiers() const noexcept { return m_modifiers; }
    // The outline colour and width the entity's silhouette is drawn with while set.
    void SetSilhouetteOutline(const float (&colour)[4], float width);
    void ClearSilhouetteOutline() noexcept
    {
        if (!m_outline) return;
        m_outline.reset();
        if (m_renderObject != nullptr) m_renderObject->RouteAnswersChanged();
    }
    bool GetSilhouetteOutline(float (&colour)[4], float& width) const override;
    std::uint32_t GetRotationModifierCount() const noexcept { return m_modifiers.RotationCount(); }
    // The render time, or the time since the phase while the phase flag is set.
    double GetModifierTime() const;

    // --- EntityRenderComponentPort -----------------------------------------------------------
    EntityRenderDescription* QueryDescription() override;
    EntityModelPort* QueryModel() override;
    const Position& GetPosition() const override { return m_renderPosition; }
    std::uint64_t OwnerInstanceID() const override;
    std::uint32_t CreationClass() const override;
    void SetAttached(bool attached) override { m_sceneAttached = attached; }
    bool WatchOwnerProperty(std::uint32_t id, PropertyObserver* observer, bool watch) override;
    void DrawSkeleton() override
    {
        if (RenderEffectsPort* effects = EffectsOf()) effects->DrawSkeleton();
    }
    // The colour offset the modifiers add (red, green, blue, fourth channel).
    const float (&GetAddedColour() const noexcept)[4] { return m_litAdded; }

    // --- notices (tests drive them directly) --------------------------------------------------
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override
    {
        OnPropertyChanged(owner, PropertyValue(), value);
    }
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override
    {
        OnPropertyChanged(owner, value, PropertyValue());
    }
    PropertyObserver& PropertyListener() noexcept { return *this; }
    void OnChildAttached(WorldEntity* child);
    void OnChildDetached(WorldEntity* child);
    // The model listener's operation: rescale the tree and, while drawn, bring the model's meshes
    // up to date (rebuilding the render object when they changed).
    void OnModelChanged();

    // --- attach listeners ------------------------------------------------------------------------
    // Listeners are not owned; one per id (a second under the same id replaces the first).
    void AddAttachListener(std::uint32_t id, RenderAttachListener* listener);
    void RemoveAttachListener(std::uint32_t id) { m_attachListeners.erase(id); }
    std::size_t AttachListenerCount() const noexcept { return m_attachListeners.size(); }

    // The game-time source (render time by default); tests set a fake.
    static void SetClockForTesting(double (*clock)());
    static double Now();

protected:
    ~RenderComponent() override;
    const IID& GetOwnInterfaceId() const override { return InterfaceId; }

private:
    void UpdateRenderPosition();
    // HierarchyListener
    void OnAttached(WorldEntity*, WorldEntity*) override {}
    void OnDetached(WorldEntity*, WorldEntity*) override {}
    void OnChildAdded(WorldEntity*, WorldEntity* child, std::int32_t) override { OnChildAttached(child); }
    void OnChildRemoved(WorldEntity*, WorldEntity* child) override { OnChildDetached(child); }
    void OnKindChanged(WorldEntity*, WorldEntity*, std::int32_t, std::int32_t) override {}
    std::int32_t GetPriority() override { return 0; }
    // VisualDescObserver (the model listener)
    void OnVisualDescChanged(const VisualDesc&) override { OnModelChanged(); }
    RenderEffectsPort* EffectsOf() const;

    void OnVisibilityPropertiesChanged();
    void OnTiltPropertiesChanged();
    void ChangeFlagAndTell(std::uint32_t bit, bool on, std::uint32_t objectFlag, bool invalidate, bool rebuild);
    void ForEachChild(void (RenderComponent::*step)(WorldEntity*));
    void TellModelCombining();
    class MovementListener;

    Position m_renderPosition;
    bool m_positionPushed = false;
    bool m_positionDirty = true;
    bool m_interpolating = false;
    std::unique_ptr<GroundTilt> m_groundTilt;
    double m_lastMoveTime = -1000.0;
    bool m_hasOffset = false;
    double m_offsetChangeTime = -1.0;
    bool m_scaleChanged = true;
    bool m_nonDefaultLatch = false;
    bool m_property2758 = true;
    Vec3 m_ownScale{1.0f, 1.0f, 1.0f};
    Vec3 m_finalScale{1.0f, 1.0f, 1.0f};
    Vec3 m_offset{0.0f, 0.0f, 0.0f};
    Quaternion m_offsetRotation;
    std::uint32_t m_renderFlags = 0;
    RenderObjectLink* m_renderObject = nullptr;
    std::uint32_t m_linkType = 0;
    std::uint32_t m_distanceKey = 0;
    std::array<float, 8> m_keptDistances = kDefaultDistances;
    std::unique_ptr<SkeletonTransform> m_appearanceRecord;
    bool m_combiningAllowed = true;
    std::unordered_map<std::uint32_t, RenderAttachListener*> m_attachListeners{23};
    float m_tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_cameraFade = 1.0f;
    float m_opacity = 1.0f;
    std::vector<AppearanceChange> m_visualParts;
    std::set<PropertyID> m_visualPartProperties;
    VisualModifierList m_modifiers;
    struct SilhouetteOutline {
        float colour[4];
        float width;
    };
    std::optional<SilhouetteOutline> m_outline;
    std::uint32_t m_frameStamp = 0;
    float m_litAdded[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_property1598 = 1.0f;
    std::uint32_t m_property1678 = 1;
    double m_creationTime = 0.0;
    double m_phaseTime = 0.0;
    std::uint32_t m_property2034 = 0;
    std::uint32_t m_property2691 = 0;
    bool m_sceneAttached = false;
    MovementListener* m_movementListener = nullptr; // one reference
    EntityRenderDescription m_description;
};

// The entity-level accessors: the entity's render component and what others read or set through
// it. Without a component: the default position, scale (1, 1, 1), nothing set, false.
RenderComponent* GetRenderComponent(WorldEntity* entity);
const Position& GetEntityRenderPosition(WorldEntity* entity);
Vec3 GetEntityFinalScale(WorldEntity* entity);
// Property 827 as a vector, (1, 1, 1) when the entity has none.
Vec3 GetEntityScaleProperty(WorldEntity* entity);
bool PushEntityRenderPosition(WorldEntity* entity, const Position& position);
std::uint32_t SetEntityRenderFlag(WorldEntity* entity, std::uint32_t bits, bool on);
bool TestEntityRenderFlag(WorldEntity* entity, std::uint32_t bits);
// RefreshRenderObject of the entity's render component (false without one).
bool RefreshEntityRenderObject(WorldEntity* entity);
// Whether the entity's render object was drawn in the last frame; false without one.
bool WasEntityDrawnLastFrame(WorldEntity* entity);

// The entity's effects component through its render interface, held with a reference; empty for
// a null entity or an entity whose type-4 component has no such interface.
class EffectsComponentRef {
public:
    explicit EffectsComponentRef(const WorldEntity* entity);
    ~EffectsComponentRef();
    EffectsComponentRef(const EffectsComponentRef&) = delete;
    EffectsComponentRef& operator=(const EffectsComponentRef&) = delete;
    RenderEffectsPort* Get() const noexcept { return m_port; }
    RenderEffectsPort* operator->() const noexcept { return m_port; }
    explicit operator bool() const noexcept { return m_port != nullptr; }

private:
    EntityComponent* m_component = nullptr;
    RenderEffectsPort* m_port = nullptr;
};
// The owner's effects: their transform update, then their submission; false without effects.
bool UpdateEntityEffects(const RenderComponent& owner);

// What the render components of this process have done.
struct RenderComponentCounts {
    std::uint64_t made = 0;
    std::uint64_t sceneObjects = 0;
    std::uint64_t framesUpdated = 0;
    std::uint64_t positionsPushed = 0;
    std::uint64_t pathObjects = 0;
    std::uint64_t renderObjectRefreshes = 0;
};
RenderComponentCounts GetRenderComponentCounts() noexcept;

// The property tables: the ids routed to type 7 and the flag rows of the notices.
struct RenderFlagRow {
    PropertyID id;
    std::uint32_t bit;
    bool inverted;
};
extern const std::array<PropertyID, 47> kRenderRoutedPropertyIds;
extern const std::array<PropertyID, 46> kRenderDeclaredPropertyIds;
extern const std::array<RenderFlagRow, 27> kRenderFlagRows;

// The component type 7 creator of the client's component sequence (E_OUTOFMEMORY when it
// cannot allocate).
HRESULT CreateClientRenderComponent(EntityConstructionRequest& request, EntityComponent** out);
// Files the factory under {0451BB14-...}, the property hooks of type 7 and the creator in the
// client's component table (start-up list).
void RegisterClientRenderComponent();
// The scene the components put their objects in (null: none, as before the render engine
// starts); the program installs the culling scene.
void SetRenderComponentScene(Scene* (*scene)());
bool HasRenderComponentScene();
// That scene now, or null.
Scene* GetRenderComponentScene();
