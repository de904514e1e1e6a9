// PhysicsComponent: entity component type 1, the entity's body in the physics world.
//
// It owns the entity's collision shape (or a share of the program-wide placeholder sphere
// when none can be built), its position as the physics layer sees it, the bodies that stand
// for the shape in every cell or landblock world it overlaps, the objects it touches (kept
// symmetric with the other party), its collision ignore rules, attachments and contact
// listeners, the allowed and forbidden cells and a short position history. It is the
// PhysicsBodyOwner of its bodies: a landblock world that goes takes them out through it, and
// a rigid body entity takes its pose back from its stepped body. Its position listeners are
// the attachment set; its phantoms (two arrays) follow its phantom mode (flag 0x8).
//
// Guarantees:
//   - placement refuses nothing silently: every refusal is a result code (1 unusable or busy,
//     2 held pending, 6 deferred as message 0xBF, 7 cell not allowed, 8 refused while monitor
//     passes run); an accepted placement moves the bodies, the contacts and the history;
//   - a non-uniform, non-positive or non-finite scale is corrected, never refused;
//   - bodies are only created in worlds that are loaded; the next update creates the rest;
//   - its archive form refuses a flag byte other than 0 or 1 and more than 256 attachments
//     with E_FAIL, and reads filters and listeners only from their allow-lists.
// Services outside the unit are reached through PhysicsServices.h. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/physics/component/CollisionIgnoreFilter.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/physics/motion/MovementProxy.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyIDSet;

inline constexpr std::uint32_t kComponentPhysics = 1;
inline constexpr std::int32_t kPhysicsKindNone = 0;
inline constexpr std::int32_t kPhysicsKindImmobile = 1;
inline constexpr std::int32_t kPhysicsKindRigidBody = 2;
inline constexpr std::int32_t kPhysicsKindMobile = 3;

// Placement results.
enum : std::uint32_t {
    kPlaceOk = 0,
    kPlaceRefused = 1,
    kPlacePending = 2,
    kPlaceDeferred = 6,
    kPlaceCellForbidden = 7,
    kPlaceRefusedInMonitorPass = 8,
};

// Where shapes come from: the physics data of the entity's description, and the database
// object a property names (data type 11). Installed by the description layer.
class ShapeSourceResolver {
public:
    virtual InterfaceHolder<ShapeSource> GetDescriptionShapeSource(WorldEntity* entity) = 0;
    virtual InterfaceHolder<ShapeSource> GetDataShapeSource(std::uint32_t dataID) = 0;

protected:
    ~ShapeSourceResolver() = default;
};
void SetShapeSourceResolver(ShapeSourceResolver* resolver) noexcept;
ShapeSourceResolver* GetShapeSourceResolver() noexcept;

// Receives the debug-trace texts (bounds and scale warnings, the convexity diagnostic).
using PhysicsTraceHook = void (*)(const char* text);
void SetPhysicsTraceHook(PhysicsTraceHook hook) noexcept;

// The entity's clock for the position history (installed by the entity access layer).
using EntityClockReader = double (*)(WorldEntity* entity);
void SetPhysicsEntityClock(EntityClockReader reader) noexcept;
bool HasPhysicsEntityClock() noexcept;

// Ring of the last 20 placed positions of a mobile entity, newest first.
struct PositionHistory {
    struct Entry {
        double time = -1.0;
        double clock = -1.0;
        Position position;
    };
    static constexpr std::uint32_t kSize = 20;
    std::uint32_t newest = 0;
    std::uint32_t oldest = 0;
    std::uint32_t count = 0;
    std::array<Entry, kSize> entries;

    bool PushNewest(const Entry& entry);
    void PopNewest();
    void PopOldest();
    void Clear();
    const Entry& Newest() const { return entries[newest]; }
    // The position at a time: the fallback when the ring is empty or the time is later than
    // the newest entry; otherwise the entry just newer than the first earlier one walking back,
    // or the oldest.
    const Position& PositionAt(double time, const Position& fallback) const;
};

// The objects a body touches, and who listens to contacts.
struct ContactsHolder {
    std::vector<WorldObjectRef> touched;
    std::vector<WorldObjectRef> ethereal;
    ContactListenerSet listeners;
    WorldEntity* owner = nullptr;
};

// The 16-byte key a reference is filed under in contact listener sets.
GUID ContactKeyOf(const WorldObjectRef& object);

class PhysicsComponent : public EntityComponentBase,
                         public VisualDescObserver,
                         public PropertyObserver,
                         public PhysicsBodyOwner {
public:
    // {3206EDFC-260A-412C-B3CC-8B1B1D62611F}
    static constexpr CLSID ClassId = MakeGuid(0x3206EDFC, 0x260A, 0x412C, 0xB3CC, 0x8B1B1D62611Full);

    // Option bits.
    static constexpr std::uint32_t kOptionNoBodies = 0x1;
    static constexpr std::uint32_t kOptionNoPhysics = 0x2;
    // Flag bits.
    static constexpr std::uint32_t kFlagPlaceholder = 0x1;
    static constexpr std::uint32_t kFlagPlaced = 0x2;
    static constexpr std::uint32_t kFlagMoveLock = 0x4;
    // Also the phantom mode handed to the phantoms.
    static constexpr std::uint32_t kFlagKinematic = 0x8;
    static constexpr std::uint32_t kFlagMoving = 0x10;
    static constexpr std::uint32_t kFlagInBounds = 0x20;
    static constexpr std::uint32_t kFlagCellShapeLooked = 0x100;
    static constexpr std::uint32_t kFlagReportsWaiting = 0x800;

    static constexpr float kWorldBound = 2250.0f;
    static constexpr std::uint32_t kPlaceholderLimit = 8191;

    explicit PhysicsComponent(std::int32_t physicsKind = kPhysicsKindNone);

    // --- EntityComponent ------------------------------------------------------------------
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool ShouldSerialize(Archive&) override { return true; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    std::uint32_t GetComponentType() override { return kComponentPhysics; }
    RefString& GetName(RefString& out) override;
    bool CollectPropertyIDs(PropertyIDSet& set) override;

    // --- PropertyObserver -----------------------------------------------------------------
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    // The scale listener's operation: unless placed, UpdateScale.
    void OnScaleChanged();
    // The entity's model component tells its listeners of every new description, whose scale
    // the shapes follow.
    void OnVisualDescChanged(const VisualDesc&) override { OnScaleChanged(); }

    // --- PhysicsBodyOwner (the owner of the entity's bodies in the landblock worlds) -------
    // The physics kind: 3 mobile, 1 immobile, 2 rigid body (synchronised after each step).
    std::uint32_t GetMobilityClass() const override;
    InstanceID GetOwnerInstanceID() const override;
    bool GetEntityFloatProperty(std::uint32_t propertyId, float& value) const override;
    // Takes the world and cell bodies held by world out of it and drops them.
    void RemoveFromPhysicsWorld(PhysicsWorld& world) override;
    // Copies the pose of the body in the entity's own landblock into the current frame.
    void SyncFromPhysicsBody() override;
    void NormalizeStoredPosition() override { NormalizeCurrentPosition(); }

    // --- Shape and scale ------------------------------------------------------------------
    KitShape* GetShape();
    KitShape* GetCellShape();
    void ReleaseShapes();
    void UpdateScale();
    void Refresh();
    const Vec3& GetScale() const noexcept { return m_scale; }
    void GetLocalBounds(Vec3& minimum, Vec3& maximum)
    {
        GetShape();
        minimum = m_boundsMin;
        maximum = m_boundsMax;
    }

    // --- Placement ------------------------------------------------------------------------
    virtual std::uint32_t SetEntityPosition(const ResolvedPosition& position, std::uint32_t mode);
    std::uint32_t SetPosition(const ResolvedPosition& position, std::uint32_t mode);
    bool Unplace(std::uint32_t mode);
    void RecordHistory(double time, const Position& position);
    // Stores a normalised copy as current and reference position: 0, or 4 for an invalid one.
    std::uint32_t SetCurrentPosition(const Position& position, std::uint32_t mode);
    void ClearPosition(std::uint32_t mode);
    bool NormalizeCurrentPosition();
    const Position& PositionAt(double time) const;
    // Position listeners are the attachment set (AddAttachment subscribes one). The previous
    // position is the last placed one. These write the frames and then tell the listeners
    // the current position.
    void SetCurrentRotation(const Quaternion& rotation, bool keepPrevious);
    void SetHeading(const Heading& heading);
    void SavePreviousPosition() { lastPlacedPosition = currentPosition; }
    void SavePreviousPositionAndNotify();
    // Current becomes previous; the first phantom's pose becomes the current frame.
    void TakePoseFromBody();
    // Placed and the world manager finds a world for the current position.
    bool IsPositionedInWorld();
    // False without a pending placement; else whether placing at it now succeeds.
    bool TestPendingPlacement(std::uint32_t mode);

    // --- Bodies, contacts and dependents --------------------------------------------------
    void UpdateWorldBodies(std::uint32_t mode);
    void RemoveFromWorld(std::uint32_t mode);
    void UpdateCellBodies();
    void RemoveCellBodies();
    void RefreshBodies();
    void UpdateContacts();
    void UpdateEtherealContacts(ContactsHolder& contacts);
    void HandOnTouchedSet();
    ContactsHolder& EnsureContactSet();
    void UpdateDependents();
    void GatherDependents(std::vector<WorldEntity*>& list);
    void RefreshDependents();
    virtual void OnDependentsRemoved(const std::vector<WorldEntity*>&) {}
    // Filled by subclasses: called on a component marked by overlap resolution.
    virtual void OnOverlapResolved() {}

    // --- Phantoms ------------------------------------------------------------------------
    // Files a phantom (one reference taken) in the first or second array.
    void AddPhantom(EntityPhantom* phantom, bool second);
    // Passes the mode (flag 0x8) to every phantom; switching on also saves the previous
    // position and tells the listeners. Nothing when the flag already matches.
    void SetPhantomMode(bool on);
    // Drops the phantoms of both arrays that belong to the object.
    void RemovePhantomsOf(const void* object);
    // Resets the active phantoms of the second array and drops all of them.
    void ClearSecondPhantoms();
    const std::vector<EntityPhantom*>& GetPhantoms(bool second) const noexcept
    {
        return second ? m_secondPhantoms : m_phantoms;
    }

    // --- The collision record (its own key, ignore and overlap filters, ignore list) --------
    bool CollidableHasKey(const WorldObjectRef& key) const noexcept { return m_filter.GetOwnReference() == key; }
    // Replaces the ignore filter, then refreshes.
    void SetCollidableFilter(ObjectFilter* filter);
    // Replaces the overlap filter, refreshes, and re-places the bodies when there is an entity.
    void AddCollidableFilter(ObjectFilter* filter);
    ObjectFilter* GetCollidableFilter() const noexcept { return m_filter.GetIgnoreFilter(); }
    ObjectFilter* GetCollidableFilter2() const noexcept { return m_filter.GetOverlapFilter(); }
    // Re-keys the record for the entity and ignores the object; the list form replaces the
    // ignore list.
    void UpdateCollidable(const WorldObjectRef& ignored);
    void UpdateCollidableList(const Buffer<InstanceID>& ignored);
    // Removes later repeats of a touched object (same type and InstanceID, or with both
    // InstanceIDs invalid the same object); the last record takes a removed one's place.
    void DeduplicateContacts();
    void ReleaseSecondaryShape();

    // --- The controller (the movement proxy of a mobile entity) ------------------------------
    // Whether the controller stands supported, and on walkable ground; false without one.
    bool ControllerFlagA() const;
    bool ControllerFlagB() const;
    // Files the controller under the key; its surface is looked at again.
    void ControllerSetKey(const WorldObjectRef& key);
    // Off lets go of every touched object first, then the controller stops colliding (it
    // turns ethereal); on makes it solid again.
    void ForwardControllerSwitch(bool on);

    // --- Listeners, attachments and cells -------------------------------------------------
    bool RemoveContactListener(const GUID& key);
    bool RemoveContactListenerByValue(ContactListener* listener);
    GUID AddAttachment(AttachmentListener* listener, const GUID* key);
    bool RemoveAttachment(const GUID& key);
    bool RemoveAttachmentByValue(AttachmentListener* listener);
    GUID AddContactListener(ContactListener* listener, const GUID* key);
    // The contact listener filed under the key, else the fallback (which may be null); true
    // when the key is filed.
    bool GetContactInfo(InterfaceHolder<ContactListener>& out, const GUID& key, ContactListener* fallback);
    void SetAllowedCells(const std::vector<CellLocation>& cells);
    void ClearAllowedCells() { m_allowedCells.reset(); }
    const std::vector<CellLocation>* GetAllowedCells() const noexcept { return m_allowedCells.get(); }
    void SetForbiddenCells(const std::vector<CellLocation>& cells);
    void ClearForbiddenCells() { m_forbiddenCells.reset(); }
    const std::vector<CellLocation>* GetForbiddenCells() const noexcept { return m_forbiddenCells.get(); }

    // --- Moves (PhysicsComponentMoves.cpp) -------------------------------------------------
    // Move flags of the component.
    static constexpr std::uint32_t kFlagMoveStartTaken = 0x400;
    static constexpr std::uint32_t kFlagManifoldPrepared = 0x1000;
    // MoveResult flags.
    static constexpr std::uint32_t kMoveFailed = 0x01;
    static constexpr std::uint32_t kMoveBlocked = 0x10;
    static constexpr std::uint32_t kMoveCellChecked = 0x20;
    static constexpr std::uint32_t kMoveNotPlaced = 0x40;
    static constexpr std::uint32_t kMoveCellUnloaded = 0x80;
    static constexpr std::uint32_t kMoveCellRefused = kMoveFailed | kMoveCellChecked;
    // The out-of-bounds notices posted to the owner.
    static constexpr std::uint32_t kNoticeOutOfBoundsKind2 = 406;
    static constexpr std::uint32_t kNoticeOutOfBounds = 164;

    // The proxy of a mobile entity (made at construction for physics kind 3), else null.
    MovementProxy* GetMovementProxy() const noexcept { return m_proxy.get(); }
    // The entities its phantoms stopped overlapping on purpose; null until the first.
    const std::vector<InstanceID>* GetRememberedOverlaps() const noexcept;
    // A phantom of the entity's shape at the point, filed under the component with the mobile
    // phantom type (one reference for the caller); null without a kit shape.
    CachingEntityPhantom* CreateProxyPhantom(const Vec3& point);
    void StartMove();
    virtual void PerformMove(const MoveRequest& request, MoveResult& result);
    void FinishMove(const MoveResult& result, double time);
    void CancelMove();
    void CheckCellTransition(MoveResult& result);
    // Subclasses: whether an unloaded cell may be entered, and what a blocked move does.
    virtual bool CanEnterCell(const Position&) { return false; }
    virtual void OnMoveBlocked(const Position&) {}
    const MoveResult* GetLastMoveResult() const noexcept { return m_lastMove.get(); }
    const Position& GetMoveStartPosition() const noexcept { return m_moveStart; }

    // --- State ----------------------------------------------------------------------------
    std::int32_t GetPhysicsKind() const noexcept { return m_kind; }
    void SetPhysicsKind(std::int32_t kind) noexcept { m_kind = kind; }
    bool IsMobile() const noexcept { return m_kind == kPhysicsKindMobile; }
    bool IsPlaced() const noexcept { return (m_flags & kFlagPlaced) != 0; }
    bool HasNoShape() const noexcept { return (m_options & kOptionNoPhysics) != 0; }
    std::uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(std::uint32_t bits, bool on) noexcept { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    std::uint32_t GetOptions() const noexcept { return m_options; }
    const WorldObjectRef& GetSelfReference() const noexcept { return m_self; }
    CollisionIgnoreFilter& GetCollisionFilter() noexcept { return m_filter; }
    const CollisionIgnoreFilter& GetCollisionFilter() const noexcept { return m_filter; }
    ContactsHolder* GetContacts() const noexcept { return m_contacts.get(); }
    AttachmentSet* GetAttachments() const noexcept { return m_attachments.get(); }
    const ResolvedPosition* GetPendingPlacement() const noexcept { return m_pending.get(); }
    const std::vector<std::unique_ptr<WorldBody>>& GetWorldBodies() const noexcept { return m_worldBodies; }
    const std::vector<std::unique_ptr<WorldBody>>& GetCellBodies() const noexcept { return m_cellBodies; }
    const PositionHistory* GetHistory() const noexcept { return m_history.get(); }
    // Where the entity was at the time by its history; the archived position when the time is
    // later than the history or there is none.
    const Position& ArchivedPositionAt(double time) const
    {
        return m_history ? m_history->PositionAt(time, archivedPosition) : archivedPosition;
    }

    Position currentPosition;
    Position archivedPosition;
    Position lastPlacedPosition;
    Position referencePosition;
    std::uint8_t teleportPending = 0;
    Vec3 physicsVector;
    // Impulses scripts have given the object, in its own axes: type 2 is a physics impulse,
    // type 1 a control impulse; any other type adds to neither.
    void AddImpulse(std::uint32_t type, const Vec3& impulse) noexcept
    {
        if (type == 2) accumulatedPhysicsImpulse += impulse;
        if (type == 1) accumulatedControlImpulse += impulse;
    }
    Vec3 accumulatedPhysicsImpulse;
    Vec3 accumulatedControlImpulse;

    // Tests only: forgets the shared placeholder shape.
    static void ResetPlaceholderForTesting();

protected:
    ~PhysicsComponent() override;

private:
    struct OverlapEntry {
        CellLocation cell;
        Vec3 offset;
    };
    bool BuildOverlapSet(KitShape* shape, bool forWorldBodies, std::vector<OverlapEntry>& out);
    Frame BodyTransform(const Vec3& offset) const;
    void SetBlockState(const std::vector<OverlapEntry>& set);
    void DropContact(std::size_t index);
    // Whether the proxy's manifold has a point on the object.
    bool ManifoldTouches(const WorldObjectRef& object) const;
    // Enters the object in the touched lists of both sides (once) and tells both sides'
    // contact listeners that the contact began.
    void EnterContact(const PhysicsContact& contact);
    void NotifyAttachments(const Position& position);
    bool CellListed(const std::vector<CellLocation>& list, const Position& position) const;
    double EntityClock();
    // Flag 0x8 to the bodies' motion mode and the phantoms' mode; on also saves the previous
    // position and tells the listeners.
    void SwitchMotionMode(bool on);

    InterfaceHolder<ShapeSource> m_shapeSource;
    std::uint32_t m_options = 0;
    std::int32_t m_kind = kPhysicsKindNone;
    WorldObjectRef m_self;
    Vec3 m_boundsMin;
    Vec3 m_boundsMax;
    KitShape* m_shape = nullptr;
    KitShape* m_cellShape = nullptr;
    std::uint32_t m_flags = 0;
    // Whether the entity's model component has this component among its listeners.
    bool m_modelListened = false;
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    std::unique_ptr<ResolvedPosition> m_pending;
    std::unique_ptr<PositionHistory> m_history;
    CollisionIgnoreFilter m_filter;
    std::unique_ptr<ContactsHolder> m_contacts;
    std::unique_ptr<AttachmentSet> m_attachments;
    std::unique_ptr<std::vector<CellLocation>> m_allowedCells;
    std::unique_ptr<std::vector<CellLocation>> m_forbiddenCells;
    std::vector<std::unique_ptr<WorldBody>> m_worldBodies;
    std::vector<std::unique_ptr<WorldBody>> m_cellBodies;
    std::vector<EntityPhantom*> m_phantoms;
    std::vector<EntityPhantom*> m_secondPhantoms;
    // The proxy's view of this component; declared first so the proxy goes before it.
    class ProxyOwner;
    std::unique_ptr<ProxyOwner> m_proxyOwner;
    std::unique_ptr<MovementProxy> m_proxy;
    Position m_moveStart;
    ContactManifold* m_savedManifold = nullptr;
    std::unique_ptr<MoveResult> m_lastMove;
    void MakeMovementProxy();
};

// How the movement proxy sees its component: the entity's shape, bounds and kind, and its
// collision rules for what the phantoms and the ground probe may touch.
// The proxy's side of the entity, and the overlap tracker of its phantoms: an overlap the
// entity's collision rules ignore never enters a phantom's cache.
class PhysicsComponent::ProxyOwner final : public MovementProxyOwner, public PhantomOverlapTracker {
public:
    explicit ProxyOwner(PhysicsComponent& component) : m_component(component) {}
    CachingEntityPhantom* CreateProxyPhantom(const Vec3& point) override
    {
        return m_component.CreateProxyPhantom(point);
    }
    void GetProxyBounds(Vec3& minimum, Vec3& maximum) override { m_component.GetLocalBounds(minimum, maximum); }
    float GetProxyRadius() override;
    bool IsProxyKind2() override;
    bool ProbeAccepts(const platform::physkit::KitWorldObject& body) override;
    bool CastAccepts(const platform::physkit::KitWorldObject& body) override;
    ObjectFilter* GetProbeFilter() override { return m_component.GetCollidableFilter(); }

    // PhantomOverlapTracker. The entities a phantom stopped overlapping on purpose are kept
    // until their overlap begins or ends again; an ended contact leaves the proxy's manifold
    // at once, so no move leans on it.
    void Forget(InstanceID id) override;
    void Remember(InstanceID id) override;
    bool IsIgnored(const PhysicsOwnerInfo& other) override;
    void OnContactEnded(const PhysicsOwnerInfo& other) override;
    // Where another entity was at the time, for a cast that meets it there.
    bool GetEntityPositionAt(const PhysicsOwnerInfo& other, double time, Position& out) override;
    // The remembered entities; null until the first is remembered.
    const std::vector<InstanceID>* GetRemembered() const noexcept { return m_remembered.get(); }

private:
    PhysicsComponent& m_component;
    std::unique_ptr<std::vector<InstanceID>> m_remembered;
};

// Posts an out-of-bounds notice (406 or 164) to the entity; installed by the entity layer.
using OutOfBoundsNoticeHook = void (*)(WorldEntity* entity, std::uint32_t notice);
void SetOutOfBoundsNoticeHook(OutOfBoundsNoticeHook hook) noexcept;
bool HasOutOfBoundsNoticeHook() noexcept;

// Files the component's class factory and enters it in the component allow-list.
void RegisterPhysicsComponentClass();
// How many physics components listened to their entity's model component for its scale, and how
// many of its changes they heard (process-wide, main thread).
struct ScaleListenerCounts {
    std::uint32_t registered = 0;
    std::uint32_t heard = 0;
};
ScaleListenerCounts GetScaleListenerCounts();
// How many times a component's rules or a resolved overlap had a movement proxy refilter its
// phantoms.
std::uint32_t GetProxyFilterRefreshCount();
// How many contacts the physics components' touched and ethereal lists took in and let go.
struct ContactCounts {
    std::uint32_t begun = 0;
    std::uint32_t ended = 0;
};
ContactCounts GetContactCounts();

// One object the movement proxy's manifold touches, with how much it holds the entity up: the
// up component of the contact's normal (1 for level ground, 0 for a wall, below 0 overhead).
struct TouchedContact {
    WorldObjectRef object;
    float support = -1.0f;
};
// Told the entity's touched set after every contact update of a component with a movement
// proxy, one record per manifold point; installed by the owner of the entity's surface
// component (type 25). Without one the set goes nowhere.
using TouchedSetHandler = void (*)(WorldEntity& entity, const std::vector<TouchedContact>& contacts);
void SetTouchedSetHandler(TouchedSetHandler handler) noexcept;
bool HasTouchedSetHandler() noexcept;
// How many touched sets were handed on since the program started, and how many of them named
// at least one object.
struct TouchedSetCounts {
    std::uint32_t handed = 0;
    std::uint32_t naming = 0;
};
TouchedSetCounts GetTouchedSetCounts() noexcept;
// The entity's physics component (null for a null entity or one without it).
PhysicsComponent* GetPhysicsComponent(const WorldEntity* entity) noexcept;
