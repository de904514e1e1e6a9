/*
 * Reads resolve a property from the nearest layer that has it: the entity's instance collection,
 * then the placement store, then the class store, with computed properties answered by their
 * handler instead. Writes touch only the instance collection; Set compares the visible value
 * before and after to choose between an added notice, a changed notice or silence. A notice for a
 * set value goes to attached entities first, then to component hooks, then to this entity's
 * observers and last to the observers of all entities. InitStores must have run before inherited
 * values can be found, and the hierarchy listener added at construction is taken off again at
 * destruction.
 */
#include "engine/shared/entity/property/EntityPropertySource.h"

#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/property/ComputedPropertyRegistry.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"

namespace entity_property_source_detail {

// Null until a factory is installed. Until then, reading an archive that holds a watch table this
// source does not already have puts the archive in error.
EntityPropertyWatchTableFactory g_watchFactory = nullptr;

// A null store gives the same text as a store without values, so a dump does not tell the two
// apart.
RefString StoreText(PropertyStoreInterface* store)
{
    RefString text;
    if (store != nullptr) {
        store->Describe(text);
    } else {
        text.Assign("No properties.\n");
    }
    return text;
}

// A presence flag goes ahead of each table. When writing, the flag comes from the pointer; when
// reading, the archive's flag replaces it. A table that already exists is read into rather than
// replaced, and a false flag leaves it as it is.
void SerializeWatchTable(Archive& archive, EntityPropertyWatchTable*& table, bool publisher)
{
    bool present = table != nullptr;
    if (archive.SerializeBool(present) == nullptr || !present) return;
    if (archive.IsReading() && table == nullptr) {
        table = g_watchFactory != nullptr ? g_watchFactory(publisher) : nullptr;
        if (table == nullptr) {
            // Nothing here can read the table's bytes, so the rest cannot be trusted.
            archive.SetError(E_FAIL);
            return;
        }
    }
    table->Serialize(archive);
}

} // namespace entity_property_source_detail

using namespace entity_property_source_detail;

void SetEntityPropertyWatchTableFactory(EntityPropertyWatchTableFactory factory)
{
    g_watchFactory = factory;
}
bool HasEntityPropertyWatchTableFactory() noexcept { return g_watchFactory != nullptr; }

void RegisterEntityPropertySourceClass()
{
    RegisterClassFactoryOnce<EntityPropertySource>(EntityPropertySource::ClassId);
    EntityComponentClasses::Register(EntityPropertySource::ClassId);
}

EntityPropertySource::~EntityPropertySource()
{
    // The stores are counted and the class store is shared with other entities, so they are
    // released; the watch tables belong to this source alone and are deleted.
    if (m_lbi != nullptr) m_lbi->Release();
    if (m_class != nullptr) m_class->Release();
    delete m_publisher;
    delete m_subscriber;
}

void EntityPropertySource::SetWatchTable(bool publisher, EntityPropertyWatchTable* table)
{
    EntityPropertyWatchTable*& slot = publisher ? m_publisher : m_subscriber;
    // Setting the table already held must do nothing, or the delete below would leave the slot
    // pointing at freed memory.
    if (slot == table) return;
    delete slot;
    slot = table;
}

HRESULT EntityPropertySource::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == PropertySource::InterfaceId) {
        *out = static_cast<PropertySource*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

void EntityPropertySource::SetStores(LBIPropertySource* lbi, ClassPropertySource* classStore)
{
    // The new references are taken before the old ones are given back. If the same store is passed
    // in again and this source holds its last reference, releasing first would destroy it.
    if (lbi != nullptr) lbi->AddRef();
    if (classStore != nullptr) classStore->AddRef();
    if (m_lbi != nullptr) m_lbi->Release();
    if (m_class != nullptr) m_class->Release();
    m_lbi = lbi;
    m_class = classStore;
}

bool EntityPropertySource::InitStores(const EntityConstructionRequest& request)
{
    // The store is born with one reference. SetStores raises it to two and the Release after it
    // brings it back to one, held by m_lbi. The early return below has to release it itself.
    auto* lbi = new LBIPropertySource();
    const InstanceID placed =
        request.creationInfo ? request.creationInfo->templateInstanceID : kInvalidEntityInstanceID;
    if (IsPlacedObjectInstanceID(placed)) {
        CellLocation block;
        DID placementDID = InvalidDID;
        bool loaded = InstanceIDToCellLocation(placed, block);
        if (loaded) {
            // The cell number must be saved in instance before cell is overwritten with
            // CellOutside. The DataID is then made for the block's outside location rather than
            // for the single cell.
            block.instance = static_cast<std::uint16_t>(block.cell);
            block.cell = CellOutside;
            loaded = WorldCell::MakeCellDataID(LBI::kDataType, block, placementDID);
        }
        if (!loaded || !lbi->Load(request.entity, placementDID, placed)) {
            lbi->Release();
            return false;
        }
    }
    ClassPropertySource* classStore = GetClassPropertySource(request.dataID);
    // This runs even when the class store is null, so after that failure the placement store is
    // still held and the destructor releases it. A failed placement load returns earlier and
    // leaves the previous stores untouched.
    SetStores(lbi, classStore);
    lbi->Release();
    if (classStore == nullptr) return false;
    classStore->Release();
    return true;
}

// --- Reads ----------------------------------------------------------------------------------------

bool EntityPropertySource::InqProperty(PropertyID id, PropertyValue& out, const PropertyDefinition* definition)
{
    // Callers that already hold the definition pass it to save the lookup. An id without a
    // definition in the master table answers false here, even if a value is stored for it.
    if (definition == nullptr) {
        MasterProperty* table = MasterProperty::Get();
        definition = table != nullptr ? table->FindDefinition(id) : nullptr;
        if (definition == nullptr) return false;
    }
    // For a computed property the handler's answer is final: with no handler, or when Compute
    // fails, the stored layers are not tried. A source without an entity skips this and reads the
    // stored layers.
    if (definition->trait4 == 1 && GetEntity() != nullptr) {
        ComputedPropertyHandler* handler = FindComputedProperty(id, GetEntity());
        return handler != nullptr && handler->Compute(GetEntity(), out);
    }
    if (const PropertyValue* own = m_instance.Find(id)) {
        out.Assign(*own);
        return true;
    }
    return InqInherited(id, out);
}

// Placement values win over class values. If the placement gives 3 and the class gives 5, out
// receives 3.
bool EntityPropertySource::InqInherited(PropertyID id, PropertyValue& out)
{
    if (m_lbi != nullptr && m_lbi->Inq(id, out)) return true;
    return m_class != nullptr && m_class->Inq(id, out);
}

// Asks the stored layers only; computed handlers are not consulted.
bool EntityPropertySource::Has(PropertyID id)
{
    if (HasInstanceProperty(id)) return true;
    if (m_lbi != nullptr && m_lbi->Has(id)) return true;
    return m_class != nullptr && m_class->Has(id);
}

// Visits the layers in the opposite order to InqInherited, so placement values are laid over class
// values. A placement store without an entry answers false from GetAll, so the result can be false
// although out already holds the class values.
bool EntityPropertySource::GetInherited(PropertyCollection& out)
{
    bool ok = m_class != nullptr && m_class->GetAll(out);
    // The call stands before ok so that a failed class read does not skip the placement values.
    // GetAll orders its last line the same way for the instance values.
    if (m_lbi != nullptr) ok = m_lbi->GetAll(out) && ok;
    return ok;
}

bool EntityPropertySource::GetInstance(PropertyCollection& out)
{
    out = m_instance;
    return true;
}

bool EntityPropertySource::GetAll(PropertyCollection& out)
{
    const bool inherited = GetInherited(out);
    const PropertyCollection copy(m_instance);
    return out.CopyValuesFrom(copy, true) && inherited;
}

RefString& EntityPropertySource::Describe(RefString& out)
{
    RefString instance;
    if (m_instance.IsEmpty())
        instance.Assign("No properties.");
    else
        DumpCollection(m_instance, instance);
    std::string text = RefString::FromFormat("Entity instance properties:\n%s\n\nEntity class properties:\n",
                                             IndentDumpLines(instance).CStr())
                           .CStr();
    text += "LBI properties:\n";
    text += IndentDumpLines(StoreText(m_lbi)).CStr();
    text += "Class properties:\n";
    text += IndentDumpLines(StoreText(m_class)).CStr();
    out.Assign(text.c_str());
    return out;
}

// --- Writes ---------------------------------------------------------------------------------------

bool EntityPropertySource::Set(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    PropertyValue old;
    // Notices follow the visible value, not the stored one. With 5 from the class and no instance
    // value, Set(5) stores an instance value but tells nobody, Set(7) tells 5 -> 7, and a property
    // with no value in any layer is told as added.
    const bool hadOld = InqProperty(id, old, value.GetDefinition());
    m_instance.Set(value);
    PropertyValue now;
    // Read back rather than taken from value, because a computed property can show something other
    // than what was just stored.
    const bool hasNew = InqProperty(id, now, value.GetDefinition());
    if (hadOld) {
        if (hasNew && !old.Equals(now)) OnInstancePropertyChanged(old, now);
    } else if (hasNew) {
        OnInstancePropertyAdded(value);
    }
    return true;
}

// Each entry goes through Set and is told on its own. A hook or observer called midway sees the
// entries already set but not those still to come.
bool EntityPropertySource::SetAll(const PropertyCollection& values)
{
    const auto& map = values.GetMap();
    for (auto it = map.Begin(); it != map.End(); ++it)
        Set(it.GetNode()->value);
    return true;
}

// Only the instance value can be removed; an id that is merely inherited gives no notice. The
// notice goes out after the value has left the collection, so whoever hears it already reads the
// new state, and removed carries the old value to them.
bool EntityPropertySource::Remove(PropertyID id)
{
    const bool had = HasInstanceProperty(id);
    PropertyValue removed;
    const bool taken = m_instance.Take(id, removed);
    if (had && !HasInstanceProperty(id)) OnInstancePropertyRemoved(removed);
    return taken;
}

bool EntityPropertySource::IsInheritable(const PropertyValue& value)
{
    const PropertyDefinition* definition = value.GetDefinition();
    return definition != nullptr && definition->HasFlag(kPropertyFlagInheritedByAttached);
}

// Attached entities receive the value as an instance value of their own. Their Set may hand it
// further down, so it spreads through the whole chain, stopping at an entity whose visible value
// did not change.
void EntityPropertySource::HandDownToAttached(const PropertyValue& value)
{
    if (!IsInheritable(value)) return;
    HierarchyComponent* hierarchy = GetHierarchyComponent(GetEntity());
    if (hierarchy == nullptr) return;
    // The unsigned index is tested before it is lowered: a count of 3 visits 2, 1, 0, and a count
    // of 0 visits nothing.
    for (std::uint32_t i = hierarchy->GetAttachedCount(); i-- > 0;) {
        WorldEntity* attached = hierarchy->GetAttached(i);
        EntityComponent* component = attached != nullptr ? attached->GetComponent(24) : nullptr;
        if (auto* source = dynamic_cast<EntityPropertySource*>(component)) source->SetProperty(value);
    }
}

// Attached entities are served before the hooks run, so they get the value even when the hooks
// answer false and the observers here are not told.
void EntityPropertySource::OnInstancePropertyAdded(const PropertyValue& value)
{
    HandDownToAttached(value);
    if (!RunComponentPropertyHooks(GetEntity(), m_hookMask, HookEvent::Added, value)) return;
    m_observers.NotifyAdded(GetEntity(), value);
    EntityProperties::AllEntityObservers().NotifyAdded(GetEntity(), value);
}

void EntityPropertySource::OnInstancePropertyChanged(const PropertyValue& oldValue, const PropertyValue& newValue)
{
    HandDownToAttached(newValue);
    // If a hook answers the change 5 -> 7 by setting 9, the inner Set runs its own notice for 7 ->
    // 9 and the outer 5 -> 7 is dropped. Observers therefore cannot count on the old value being
    // the last one they were told.
    if (!RunComponentPropertyHooks(GetEntity(), m_hookMask, HookEvent::Changed, newValue, &oldValue)) return;
    m_observers.NotifyChanged(GetEntity(), oldValue, newValue);
    EntityProperties::AllEntityObservers().NotifyChanged(GetEntity(), oldValue, newValue);
}

// A removal is not handed down: attached entities keep the value they were given. If the instance
// held 7 and the class gives 5, hooks and observers hear a change 7 -> 5 instead of a removal.
void EntityPropertySource::OnInstancePropertyRemoved(const PropertyValue& value)
{
    PropertyValue inherited;
    if (InqInherited(value.GetPropertyID(), inherited)) {
        // The inherited value shows through: a change, told even when the two are equal.
        if (RunComponentPropertyHooks(GetEntity(), m_hookMask, HookEvent::Changed, inherited, &value)) {
            m_observers.NotifyChanged(GetEntity(), value, inherited);
            EntityProperties::AllEntityObservers().NotifyChanged(GetEntity(), value, inherited);
        }
        return;
    }
    TellRemoved(value);
}

void EntityPropertySource::TellRemoved(const PropertyValue& value)
{
    if (!RunComponentPropertyHooks(GetEntity(), m_hookMask, HookEvent::Removed, value)) return;
    m_observers.NotifyRemoved(GetEntity(), value);
    EntityProperties::AllEntityObservers().NotifyRemoved(GetEntity(), value);
}

// Gives a newly attached entity the inheritable values of all three layers, nearest layer first.
// They become its instance values and replace any it had for the same ids.
void EntityPropertySource::OnAttached(WorldEntity*, WorldEntity* attached)
{
    auto* target = dynamic_cast<EntityPropertySource*>(attached != nullptr ? attached->GetComponent(24) : nullptr);
    if (target == nullptr) return;
    PropertyCollection handed;
    auto handDown = [&](const PropertyCollection& from) {
        const auto& map = from.GetMap();
        for (auto it = map.Begin(); it != map.End(); ++it) {
            const PropertyValue& value = it.GetNode()->value;
            // The handed collection keeps a farther layer from overwriting a nearer one: if the
            // instance gives 7 and the class gives 5 for one id, the attached entity gets 7 and
            // the 5 is skipped.
            if (!IsInheritable(value) || handed.Contains(value.GetPropertyID())) continue;
            target->SetProperty(value);
            handed.Set(value);
        }
    };
    handDown(m_instance);
    PropertyCollection layer;
    if (m_lbi != nullptr && m_lbi->GetAll(layer)) handDown(layer);
    layer.Clear();
    if (m_class != nullptr && m_class->GetAll(layer)) handDown(layer);
}

// --- Hooks ----------------------------------------------------------------------------------------

void EntityPropertySource::EnableHooks(std::uint32_t componentType)
{
    // The mask has one bit per component type, and shifting a 64-bit value by 64 or more is
    // undefined. Type 24, for example, uses bit 24, 0x1000000.
    if (componentType >= 64) return;
    m_hookMask |= std::uint64_t{1} << componentType;
    std::uint32_t count = 0;
    // The component is brought up to date with values that existed before it was enabled, each
    // told as added. Only its own bit is passed, so components enabled earlier do not hear them
    // again.
    const PropertyID* ids = GetHookedPropertyIDs(componentType, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue value;
        if (EntityProperties::Inq(GetEntity(), ids[i], value))
            RunComponentPropertyHooks(GetEntity(), std::uint64_t{1} << componentType, HookEvent::Added, value);
    }
}

// Only clears the bit; the component gets no removed events for values it has already heard of.
void EntityPropertySource::DisableHooks(std::uint32_t componentType)
{
    if (componentType < 64) m_hookMask &= ~(std::uint64_t{1} << componentType);
}

// --- Listeners ------------------------------------------------------------------------------------

bool EntityPropertySource::AddListener(PropertyID id, PropertyObserver* observer, bool notifyNow)
{
    if (observer == nullptr) return false;
    m_observers.AddListener(id, observer);
    PropertyValue value;
    // The current value, inherited or computed ones included, arrives as an added notice before
    // this call returns, so the observer must be ready for callbacks when it registers.
    if (notifyNow && Inq(id, value)) observer->OnPropertyAdded(GetEntity(), value);
    return true;
}

// Answers true whether or not the observer was registered for the id.
bool EntityPropertySource::RemoveListener(PropertyID id, PropertyObserver* observer)
{
    m_observers.RemoveListener(id, observer);
    return true;
}

bool EntityPropertySource::RemoveAllListeners(PropertyObserver* observer)
{
    m_observers.RemoveListenerFromAll(observer);
    return true;
}

bool EntityPropertySource::GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out)
{
    return m_observers.GetListenedIDs(observer, out);
}

bool EntityPropertySource::IsListening(PropertyObserver* observer, PropertyID id)
{
    return m_observers.IsListening(observer, id);
}

// --- Life and archive -----------------------------------------------------------------------------

void EntityPropertySource::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    // OnAttached depends on this registration. A publisher table is attached here only if it was
    // set or read from an archive beforehand.
    if (HierarchyComponent* hierarchy = GetHierarchyComponent(entity)) hierarchy->AddChildListener(this);
    if (m_publisher != nullptr) m_publisher->AttachTo(entity);
    result = S_OK;
}

void EntityPropertySource::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    if (HierarchyComponent* hierarchy = GetHierarchyComponent(entity)) hierarchy->RemoveChildListener(this);
    if (m_publisher != nullptr) m_publisher->Detach(entity);
    // The publisher is detached for every reason, but for reason 5 the subscriber table is left
    // with its watches.
    if (reason != 5 && m_subscriber != nullptr) m_subscriber->StopAll(entity);
}

void EntityPropertySource::Serialize(Archive& archive)
{
    const bool compat = archive.HasFlag4000(); // the compatibility form
    // The compatibility form writes only the properties flagged to be kept. They are written as an
    // ordinary collection, so reading either form uses the plain branch below, which fills
    // m_instance directly without telling hooks or observers.
    if (compat && archive.IsWriting() && !archive.IsInError()) {
        PropertyCollection kept;
        const auto& map = m_instance.GetMap();
        for (auto it = map.Begin(); it != map.End(); ++it) {
            const PropertyValue& value = it.GetNode()->value;
            const PropertyDefinition* definition = value.GetDefinition();
            if (definition != nullptr && definition->HasFlag(kPropertyFlagKeptInCompatArchives)) kept.Set(value);
        }
        kept.Serialize(archive);
    } else {
        m_instance.Serialize(archive);
    }
    // Reader and writer must both stop here, since the compatibility form has no presence flags
    // for the watch tables. In the full form the publisher comes before the subscriber, and that
    // order is part of the format.
    if (compat) return;
    SerializeWatchTable(archive, m_publisher, true);
    SerializeWatchTable(archive, m_subscriber, false);
}
