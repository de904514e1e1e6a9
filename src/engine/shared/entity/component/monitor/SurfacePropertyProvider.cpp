/*
 * Gives an entity the properties of the surface it stands on. OnContactsChanged picks the best
 * supported contact, SurfaceOf turns it into a data id, Track watches the entity stood on, and
 * SwitchSurface swaps the collection and tells the observers what differs. Outside the client role
 * the data id is also published as a property of the owner. In the client role the provider
 * follows that property, except for the local player, whose surface comes from contacts. The
 * terrain and cell lookups are shared by all providers and must be set before those surfaces can
 * give a data id.
 */
#include "engine/shared/entity/component/monitor/SurfacePropertyProvider.h"

#include "engine/shared/region/EnvCell.h"

#include "core/object/ClassFactory.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/component/monitor/VolumePropertySource.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyDump.h"

namespace {

constexpr PropertyID kSurfaceOfEntity = 671;
constexpr PropertyID kSurfaceDataID = 1757;
constexpr float kSupportFloor = -0.0002f;

SurfaceLookups g_surfaceLookups;

} // namespace

void SetSurfaceLookups(SurfaceLookups lookups)
{
    g_surfaceLookups = std::move(lookups);
}

const SurfaceLookups& GetSurfaceLookups()
{
    return g_surfaceLookups;
}

void SurfacePropertyProvider::SurfaceEntityObserver::Follow(const PropertyValue& value) const
{
    if (value.GetPropertyID() != kSurfaceOfEntity) return;
    std::uint32_t dataID = 0;
    // A value of another type, or one that cannot be read, counts as 0, which SwitchSurface takes
    // as no surface.
    if (value.GetType() != PropertyType::UInt32 || !value.GetUInt(dataID)) dataID = 0;
    if (SurfacePropertyProvider* provider = Owner()) provider->SwitchSurface(dataID);
}

SurfacePropertyProvider* SurfacePropertyProvider::SurfaceEntityObserver::Owner() const
{
    // The observer keeps the owner's id rather than a pointer and looks the provider up on each
    // use, so an owner that is gone gives null here.
    WorldEntity* owner = GetEntityByInstanceID(m_owner);
    return owner != nullptr
               ? dynamic_cast<SurfacePropertyProvider*>(owner->GetComponent(SurfacePropertyProvider::kComponentType))
               : nullptr;
}

// The entity stood on changed its cell state: what it lends is no longer known to be under
// the owner, so the owner stands on nothing until the next contact report.
bool SurfacePropertyProvider::SurfaceEntityObserver::OnCellNotice()
{
    if (SurfacePropertyProvider* provider = Owner()) {
        // Track also detaches this observer from the entity, so later property changes there no
        // longer reach the owner.
        provider->Track(WorldObjectRef());
        provider->SwitchSurface(0);
    }
    return true;
}

void SurfacePropertyProvider::SurfaceEntityObserver::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() != kSurfaceOfEntity) return;
    // The value handed in may still hold the old data id, so a fresh value with nothing but the
    // property id is passed on to end at 0.
    Follow(PropertyValue(kSurfaceOfEntity));
}

HRESULT SurfacePropertyProvider::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == PropertySource::InterfaceId) {
        *out = static_cast<PropertySource*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

bool SurfacePropertyProvider::IsClientRole() const
{
    return GetProcessModeWord() == kClientRole;
}

void SurfacePropertyProvider::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                                   const EntityConstructionRequest&)
{
    // The observer must exist before the first Track, which attaches nothing without it.
    if (entity != nullptr) m_entityObserver = std::make_unique<SurfaceEntityObserver>(entity->instanceID);
    // Asking for a notification at once brings in a data id the entity already has, instead of
    // waiting for its next change.
    if (IsClientRole() && entity != nullptr) EntityProperties::AddListener(entity, kSurfaceDataID, this, true);
    result = S_OK;
}

void SurfacePropertyProvider::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    if (IsClientRole() && entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    Track(WorldObjectRef());
}

SurfacePropertyProvider::~SurfacePropertyProvider()
{
    // The entity stood on holds a raw pointer to the observer, so it must be detached before
    // m_entityObserver is freed. After OnEntityDestruction nothing is tracked any more and this
    // call returns at once.
    Track(WorldObjectRef());
}

void SurfacePropertyProvider::Track(const WorldObjectRef& object)
{
    // Repeated reports of the same object stop here, so listeners are not removed and added again
    // for each contact update.
    if (object == m_tracked) return;
    // The entity stood on is found again by its id: it may be gone by now.
    if (m_entityObserver && (m_tracked.type & kWotImmobileEntity) != 0)
        if (WorldEntity* old = GetEntityByInstanceID(m_tracked.instanceID)) {
            EntityProperties::RemoveAllListeners(old, m_entityObserver.get());
            RemoveEntityListener(old, m_entityObserver.get());
        }
    m_tracked = object;
    // Immobile entities alone are watched; a landscape, ceiling or cell contact is remembered
    // without attaching anything.
    if (m_entityObserver && (object.type & kWotImmobileEntity) != 0)
        if (WorldEntity* standing = object.GetEntity()) {
            EntityProperties::AddListener(standing, kSurfaceOfEntity, m_entityObserver.get(), false);
            AddEntityListener(standing, m_entityObserver.get());
        }
}

bool SurfacePropertyProvider::CollectPropertyIDs(PropertyIDSet& ids)
{
    ids.Add(kSurfaceOfEntity);
    return true;
}

void SurfacePropertyProvider::SwitchSurface(std::uint32_t dataID)
{
    std::unique_ptr<PropertyCollection> next;
    if (dataID != 0) {
        next = std::make_unique<PropertyCollection>();
        // A collection that fails to load is dropped whole, so a partly filled one never becomes
        // the surface.
        if (!LoadPropertyCollectionByID(dataID, *next)) next.reset();
    }
    const PropertyCollection empty;
    // The new collection is in place before the notification, so an observer that calls GetAll
    // from its callback gets the new values. The old one lives until the function returns because
    // the comparison still reads it, and the empty collection stands in for whichever side is
    // missing.
    std::unique_ptr<PropertyCollection> old = std::move(m_surface);
    m_surface = std::move(next);
    m_surfaceID = m_surface ? dataID : 0;
    m_observers.NotifyDifferences(GetEntity(), old ? old.get() : &empty, m_surface ? m_surface.get() : &empty);
    // The client role does not write this property, since there it is the input of
    // FollowReplicated.
    if (!IsClientRole() && GetEntity() != nullptr) {
        PropertyValue published(kSurfaceDataID);
        published.SetUInt(dataID);
        EntityProperties::SetObject(GetEntity(), published, 0);
    }
}

std::uint32_t SurfacePropertyProvider::SurfaceOf(const WorldObjectRef& object) const
{
    // The type bits are tested in a fixed order, so an immobile entity is asked for its own
    // property before any other bit counts. A type that matches none of the tests, or a lookup
    // that is not set, gives 0.
    if ((object.type & kWotImmobileEntity) != 0) {
        PropertyValue value;
        std::uint32_t id = 0;
        WorldEntity* entity = object.GetEntity();
        if (entity != nullptr && EntityProperties::InqObject(entity, kSurfaceOfEntity, value) &&
            value.GetUInt(id))
            return id;
        return 0;
    }
    if ((object.type & (kWotLandscape | kWotCeiling)) != 0) {
        // Terrain is looked up at the owner's own position, not at anything taken from the
        // contact.
        auto* physics = GetPhysicsComponent(GetEntity());
        return g_surfaceLookups.terrain && physics != nullptr ? g_surfaceLookups.terrain(physics->currentPosition) : 0;
    }
    if ((object.type & kWotCellEntity) != 0)
        return g_surfaceLookups.cell ? g_surfaceLookups.cell(object.GetCellObject()) : 0;
    return 0;
}

void SurfacePropertyProvider::OnContactsChanged(const std::vector<SurfaceContact>& contacts)
{
    // In the client role other entities get their surface from the published data id, so their
    // contacts must not compete with it.
    if (IsClientRole() && !IsLocalPlayer(GetEntity())) return;
    const SurfaceContact* chosen = nullptr;
    float best = -1.0f;
    // Runs from the last contact to the first and replaces the choice just on strictly greater
    // support, so the later record wins a tie: supports 0.4, 0.9, 0.9 pick the third. A support of
    // -0.0001 still qualifies, as it beats both the floor and the starting -1, while -0.001 does
    // not.
    for (auto it = contacts.rbegin(); it != contacts.rend(); ++it) {
        if (it->object.type == kWotNone) continue;
        // A record of an entity that has gone since the contacts were taken lends nothing.
        if (it->object.IsEntityType() && it->object.GetEntity() == nullptr) continue;
        if (it->support > kSupportFloor && it->support > best) {
            best = it->support;
            chosen = &*it;
        }
    }
    const WorldObjectRef object = chosen != nullptr ? chosen->object : WorldObjectRef();
    const std::uint32_t dataID = chosen != nullptr ? SurfaceOf(object) : 0;
    // Runs even when the data id stays the same: stepping between two entities with equal surfaces
    // must move the observer, though no properties switch.
    Track(object);
    if (dataID != m_surfaceID) SwitchSurface(dataID);
}

void SurfacePropertyProvider::FollowReplicated(const PropertyValue& value)
{
    // The local player's surface is set by its own contacts, so the published value is ignored for
    // it.
    if (value.GetPropertyID() != kSurfaceDataID || IsLocalPlayer(GetEntity())) return;
    std::uint32_t dataID = 0;
    if (value.GetType() != PropertyType::UInt32 || !value.GetUInt(dataID)) dataID = 0;
    SwitchSurface(dataID);
}

void SurfacePropertyProvider::OnPropertyAdded(void*, const PropertyValue& value)
{
    FollowReplicated(value);
}

void SurfacePropertyProvider::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    FollowReplicated(newValue);
}

void SurfacePropertyProvider::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kSurfaceDataID && !IsLocalPlayer(GetEntity())) SwitchSurface(0);
}

RefString& SurfacePropertyProvider::Describe(RefString& out)
{
    RefString text;
    if (!m_surface || m_surface->IsEmpty())
        text.Assign("No properties.");
    else
        DumpCollection(*m_surface, text);
    out = RefString::FromFormat("Surface properties:\n%s\n", IndentDumpLines(text).CStr());
    return out;
}

bool SurfacePropertyProvider::GetAll(PropertyCollection& out)
{
    // Without a surface the caller's collection is left untouched.
    if (!m_surface) return false;
    out.CopyValuesFrom(*m_surface, true);
    return true;
}

bool SurfacePropertyProvider::AddListener(PropertyID id, PropertyObserver* observer, bool notifyNow)
{
    if (observer == nullptr) return false;
    m_observers.AddListener(id, observer);
    PropertyValue value;
    // A property the surface has already is reported as added now, because SwitchSurface tells
    // observers about later differences alone.
    if (notifyNow && Inq(id, value)) observer->OnPropertyAdded(GetEntity(), value);
    return true;
}

bool SurfacePropertyProvider::RemoveListener(PropertyID id, PropertyObserver* observer)
{
    m_observers.RemoveListener(id, observer);
    return true;
}

bool SurfacePropertyProvider::RemoveAllListeners(PropertyObserver* observer)
{
    m_observers.RemoveListenerFromAll(observer);
    return true;
}

bool SurfacePropertyProvider::GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out)
{
    return m_observers.GetListenedIDs(observer, out);
}

bool SurfacePropertyProvider::IsListening(PropertyObserver* observer, PropertyID id)
{
    return m_observers.IsListening(observer, id);
}

void RegisterSurfacePropertyProvider()
{
    RegisterClassFactoryOnce<SurfacePropertyProvider>(SurfacePropertyProvider::ClassId);
    // Starts from a copy of the current lookups, so a member not assigned below keeps its value.
    SurfaceLookups lookups = g_surfaceLookups;
    lookups.terrain = [](const Position& where) {
        DID surface = InvalidDID;
        GetTerrainSurfaceAt(surface, where);
        return static_cast<std::uint32_t>(surface);
    };
    // A cell entity's surface is the data id its cell keeps (property 671); its bodies name the
    // cell as their world object.
    lookups.cell = [](void* cellObject) {
        const EnvCell* cell = EnvCell::FromWorldObject(cellObject);
        return cell != nullptr ? static_cast<std::uint32_t>(cell->cellDataID) : 0u;
    };
    SetSurfaceLookups(std::move(lookups));
}
