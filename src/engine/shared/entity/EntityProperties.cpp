/*
 * Routes each read, write, removal and listener call to the place that holds the property. Most
 * calls first turn the id into a source kind through KindOf, while Set reads the kind from the
 * value; the kind then leads either to a PropertySource on one of the entity's components or to
 * the account provider. Route holds that choice, and WithAccount adds the account key for calls
 * that need one. Calls that span a whole entity walk kSourceTypes and then ask the provider, and
 * the first-source and third-source calls skip the table and go straight to one component. The
 * shared state is the message sink, used when an InstanceID has no entity here, and the registry
 * behind AllEntityObservers.
 */
#include "engine/shared/entity/EntityProperties.h"

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "engine/shared/property/PropertyValue.h"

namespace entity_properties_detail {

// Borrowed pointer, null until a sink is set. While it is null, the ByInstanceID calls answer
// false for an entity that is not found. Whoever sets it must clear it before the sink goes away.
EntityPropertyMessageSink* g_messageSink = nullptr;

// These are indexes into WorldEntity::components, not source kinds: kind 4 leads to index 24, kind
// 8 to 25 and kind 3 to 26.
constexpr std::uint32_t kEntitySourceType = 24;
constexpr std::uint32_t kSurfaceSourceType = 25;
constexpr std::uint32_t kVolumeSourceType = 26;
// The order here is the order in which the whole-entity listener calls visit the sources.
constexpr std::uint32_t kSourceTypes[] = {kEntitySourceType, kSurfaceSourceType, kVolumeSourceType};

// Null stands for a null entity, an empty component slot or a component without a source, so
// callers need one test. The type is used as an index without a range check; pass only one of the
// three constants above.
PropertySource* SourceOfType(WorldEntity* entity, std::uint32_t type)
{
    if (entity == nullptr) return nullptr;
    EntityComponent* component = entity->components[type];
    return component != nullptr ? component->GetPropertySource() : nullptr;
}

// The component type a source kind leads to; 0 for the account provider and for kinds that
// lead nowhere (the caller tells them apart by the kind).
std::uint32_t ComponentTypeOfKind(std::uint32_t kind)
{
    switch (kind) {
    case kPropertySourceVolume: return kVolumeSourceType;
    case kPropertySourceEntity: return kEntitySourceType;
    case kPropertySourceSurface: return kSurfaceSourceType;
    default: return 0;
    }
}

// The definition of id and its source kind; false without a table or definition.
bool KindOf(PropertyID id, std::uint32_t& kind, const PropertyDefinition** definition = nullptr)
{
    // Both outputs are written only on success, so a caller's starting values survive a false
    // answer.
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return false;
    const PropertyDefinition* found = table->FindDefinition(id);
    if (found == nullptr) return false;
    kind = found->sourceKind;
    if (definition != nullptr) *definition = found;
    return true;
}

// Runs call(provider, key) with the entity's account key; false when any step fails.
template <class Call> bool WithAccount(WorldEntity* entity, Call call)
{
    // The key lives only for the duration of the call, so the callback must not keep a reference
    // to it. The callback's own answer is returned unchanged, which means false can also come from
    // the provider.
    InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider();
    if (!provider) return false;
    RefString key;
    if (!provider->GetAccountKey(entity, key)) return false;
    return call(*provider.Get(), key);
}

// Routes by kind: source(PropertySource&) for kinds 3, 4 and 8, account(provider) for 7.
template <class SourceCall, class AccountCall>
bool Route(WorldEntity* entity, std::uint32_t kind, bool missingAnswer, SourceCall source, AccountCall account)
{
    // Kind 7 has to be handled before the lookup below, which gives 0 for it and would end in
    // false.
    if (kind == kPropertySourceAccount) {
        InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider();
        return provider && account(*provider.Get());
    }
    const std::uint32_t type = ComponentTypeOfKind(kind);
    if (type == 0) return false;
    PropertySource* found = SourceOfType(entity, type);
    // missingAnswer covers only this case. An absent provider or a kind without a component
    // answers false whatever the caller passed. For example, RemoveListener on a kind 4 property
    // finds type 24, meets an empty slot and returns its true.
    if (found == nullptr) return missingAnswer;
    return source(*found);
}

// Adapter that lets the property layer reach entities through untyped pointers. It holds no state.
// The casts are unchecked, so object must have been a WorldEntity pointer when it was turned into
// void*.
class RoutingService final : public EntityPropertyService {
public:
    bool Inq(void* object, PropertyID id, PropertyValue& out) override
    {
        return EntityProperties::Inq(static_cast<WorldEntity*>(object), id, out);
    }
    bool Set(void* object, const PropertyValue& value, std::uint32_t extra) override
    {
        return EntityProperties::Set(static_cast<WorldEntity*>(object), value, extra);
    }
};

} // namespace entity_properties_detail

using namespace entity_properties_detail;

// Looks the service up anew on every call and keeps nothing between calls. The holder comes back
// empty when the service is missing or does not offer the provider interface, so test it before
// use.
InterfaceHolder<CAccountPropertyProvider> GetAccountPropertyProvider()
{
    InterfaceHolder<IUnknown> service;
    GetServiceByGuid(service, CAccountPropertyProvider::ClassId);
    InterfaceHolder<CAccountPropertyProvider> provider;
    if (service) provider.QueryFrom(service);
    return provider;
}

void SetEntityPropertyMessageSink(EntityPropertyMessageSink* sink) noexcept
{
    g_messageSink = sink;
}

EntityPropertyMessageSink* GetEntityPropertyMessageSink() noexcept
{
    return g_messageSink;
}

// The service is a function-local static because its address is handed out and must stay valid
// after this returns. Calling again registers the same object.
void RegisterEntityPropertyRouting()
{
    static RoutingService service;
    SetEntityPropertyService(&service);
}

// The values are not written straight into a matching source of the target: SetAll routes each one
// by its own kind. A value that fails does not undo those already set, so false can mean a partial
// copy.
bool PropertySource::CopyTo(WorldEntity* target)
{
    if (target == nullptr) return false;
    PropertyCollection all;
    if (!GetAll(all)) return false;
    return EntityProperties::SetAll(target, all);
}

namespace EntityProperties {

// Does its own dispatch instead of using Route because the entity source takes the definition
// already found here, while the other two sources take only the id.
bool Inq(WorldEntity* entity, PropertyID id, PropertyValue& out)
{
    std::uint32_t kind = 0;
    const PropertyDefinition* definition = nullptr;
    if (!KindOf(id, kind, &definition)) return false;
    if (kind == kPropertySourceAccount)
        return WithAccount(entity,
                           [&](CAccountPropertyProvider& p, const RefString& key) { return p.Inq(key, id, out, 255); });
    const std::uint32_t type = ComponentTypeOfKind(kind);
    if (type == 0) return false;
    PropertySource* source = SourceOfType(entity, type);
    if (source == nullptr) return false;
    return kind == kPropertySourceEntity ? source->InqProperty(id, out, definition) : source->Inq(id, out);
}

bool Has(WorldEntity* entity, PropertyID id)
{
    std::uint32_t kind = 0;
    if (!KindOf(id, kind)) return false;
    // Account properties are answered here because the provider wants the account key, which Route
    // does not supply. Route therefore never sees kind 7 from this method, and its account
    // callback is only a filler. Set and Remove follow the same pattern.
    if (kind == kPropertySourceAccount)
        return WithAccount(entity,
                           [&](CAccountPropertyProvider& p, const RefString& key) { return p.Has(key, id, 255); });
    return Route(
        entity, kind, false, [&](PropertySource& s) { return s.Has(id); }, [](auto&) { return false; });
}

bool Set(WorldEntity* entity, const PropertyValue& value, std::uint32_t)
{
    // No table lookup here: the value must already be bound to its property, since its own source
    // kind decides where it goes.
    const std::uint32_t kind = value.GetSourceKind();
    if (kind == kPropertySourceAccount)
        return WithAccount(entity,
                           [&](CAccountPropertyProvider& p, const RefString& key) { return p.Set(key, value, 0); });
    return Route(
        entity, kind, false, [&](PropertySource& s) { return s.Set(value); }, [](auto&) { return false; });
}

bool Remove(WorldEntity* entity, PropertyID id)
{
    std::uint32_t kind = 0;
    if (!KindOf(id, kind)) return false;
    if (kind == kPropertySourceAccount)
        return WithAccount(entity,
                           [&](CAccountPropertyProvider& p, const RefString& key) { return p.Remove(key, id, 0); });
    return Route(
        entity, kind, false, [&](PropertySource& s) { return s.Remove(id); }, [](auto&) { return false; });
}

// Set stands before && so that it runs for every value even after a failure. With three values of
// which the second fails, all goes true, false, false, yet the third is still set. An empty map
// answers true.
bool SetAll(WorldEntity* entity, const PropertyMap& values, std::uint32_t extra)
{
    bool all = true;
    for (auto it = values.Begin(); it != values.End(); ++it)
        all = Set(entity, it->value, extra) && all;
    return all;
}

// Same rule as the overload above, for the map inside a collection, whose iterator reaches the
// value through its node.
bool SetAll(WorldEntity* entity, const PropertyCollection& values, std::uint32_t extra)
{
    bool all = true;
    const auto& map = values.GetMap();
    for (auto it = map.Begin(); it != map.End(); ++it)
        all = Set(entity, it.GetNode()->value, extra) && all;
    return all;
}

// Unlike reads and writes, listening on an account property hands the provider the entity itself
// rather than its key, so Route can serve kind 7 here.
bool AddListener(WorldEntity* entity, PropertyID id, PropertyObserver* observer, bool notifyNow)
{
    std::uint32_t kind = 0;
    if (!KindOf(id, kind)) return false;
    return Route(
        entity, kind, false, [&](PropertySource& s) { return s.AddListener(id, observer, notifyNow); },
        [&](CAccountPropertyProvider& p) { return p.AddListener(entity, id, observer, notifyNow); });
}

// A missing component counts as success, since there is nothing left to detach from. An undefined
// id or an absent provider still answers false.
bool RemoveListener(WorldEntity* entity, PropertyID id, PropertyObserver* observer)
{
    std::uint32_t kind = 0;
    if (!KindOf(id, kind)) return false;
    return Route(
        entity, kind, true, [&](PropertySource& s) { return s.RemoveListener(id, observer); },
        [&](CAccountPropertyProvider& p) { return p.RemoveListener(entity, id, observer); });
}

// Built on first use and shared by the whole process.
PropertyObserverRegistry& AllEntityObservers()
{
    static PropertyObserverRegistry registry;
    return registry;
}

bool AddListenerOnAllEntities(PropertyID id, PropertyObserver* observer)
{
    // Kept even before the property is defined: only changes in an entity source are told.
    if (observer == nullptr) return false;
    AllEntityObservers().AddListener(id, observer);
    return true;
}

// True means only that an observer was given, not that it had been registered for the id.
bool RemoveListenerOnAllEntities(PropertyID id, PropertyObserver* observer)
{
    if (observer == nullptr) return false;
    AllEntityObservers().RemoveListener(id, observer);
    return true;
}

// Clears the observer from the three sources and the account provider, but not from
// AllEntityObservers, which needs RemoveListenerOnAllEntities. Absent sources are skipped without
// spoiling the answer, and one failure does not stop the rest.
bool RemoveAllListeners(WorldEntity* entity, PropertyObserver* observer)
{
    if (entity == nullptr) return false;
    bool all = true;
    for (std::uint32_t type : kSourceTypes)
        if (PropertySource* source = SourceOfType(entity, type)) all = source->RemoveAllListeners(observer) && all;
    if (InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider())
        all = provider->RemoveAllListeners(entity, observer) && all;
    return all;
}

// The call stands before || so that each source gets to add its ids even after one has answered
// true. out is not cleared here.
bool GetListenedPropertyIDs(WorldEntity* entity, PropertyObserver* observer, Buffer<PropertyID>& out)
{
    if (entity == nullptr) return false;
    bool any = false;
    for (std::uint32_t type : kSourceTypes)
        if (PropertySource* source = SourceOfType(entity, type)) any = source->GetListenedIDs(observer, out) || any;
    if (InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider())
        any = provider->GetListenedIDs(entity, observer, out) || any;
    return any;
}

// Stops at the first source that says yes. Listeners registered for all entities are not
// consulted.
bool IsListening(WorldEntity* entity, PropertyObserver* observer, PropertyID id)
{
    if (entity == nullptr) return false;
    for (std::uint32_t type : kSourceTypes)
        if (PropertySource* source = SourceOfType(entity, type); source != nullptr && source->IsListening(observer, id))
            return true;
    InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider();
    return provider && provider->IsListening(entity, observer, id);
}

// Asks the entity source for the inherited value without consulting the table, so the id's source
// kind is not checked.
bool InqFromFirstSource(WorldEntity* entity, PropertyID id, PropertyValue& out)
{
    PropertySource* source = SourceOfType(entity, kEntitySourceType);
    return source != nullptr && source->InqInherited(id, out);
}

bool CollectFirstSource(WorldEntity* entity, PropertyCollection& out)
{
    PropertySource* source = SourceOfType(entity, kEntitySourceType);
    return source != nullptr && source->GetAll(out);
}

// Reads only component 24 of entity; where each value lands on target is decided by its own kind.
bool CopyFirstSourceTo(WorldEntity* entity, WorldEntity* target)
{
    PropertySource* source = SourceOfType(entity, kEntitySourceType);
    return source != nullptr && source->CopyTo(target);
}

// The third source is component 26, the last in kSourceTypes.
bool CopyThirdSourceTo(WorldEntity* entity, WorldEntity* target)
{
    PropertySource* source = SourceOfType(entity, kVolumeSourceType);
    return source != nullptr && source->CopyTo(target);
}

// Only kind 4 properties can answer true; for other kinds the answer is false even when the entity
// has the property.
bool HasOwnProperty(WorldEntity* entity, PropertyID id)
{
    std::uint32_t kind = 0;
    if (!KindOf(id, kind) || kind != kPropertySourceEntity) return false;
    PropertySource* source = SourceOfType(entity, kEntitySourceType);
    return source != nullptr && source->HasInstanceProperty(id);
}

// Component types 0 to 63 are accepted and 64 upward refused; the type is unsigned, so a negative
// argument wraps to a large number and is refused too. The hooks belong to the entity source, so
// an entity without one answers false.
bool RegisterComponent(WorldEntity* entity, std::uint32_t componentType)
{
    PropertySource* source = SourceOfType(entity, kEntitySourceType);
    if (source == nullptr || componentType > 63) return false;
    source->EnableHooks(componentType);
    return true;
}

bool UnregisterComponent(WorldEntity* entity, std::uint32_t componentType)
{
    PropertySource* source = SourceOfType(entity, kEntitySourceType);
    if (source == nullptr || componentType > 63) return false;
    source->DisableHooks(componentType);
    return true;
}

// When the entity is found, the local answer is final: a failed Remove does not fall back to a
// message. Without the entity, true means the request was posted, not that the property is gone.
bool RemoveByInstanceID(InstanceID id, PropertyID property)
{
    if (WorldEntity* entity = GetEntityByInstanceID(id)) return Remove(entity, property);
    return g_messageSink != nullptr && g_messageSink->PostPropertyRemoval(id, property);
}

// Same split as RemoveByInstanceID. extra goes only to the local Set, as the message carries just
// the id and the value.
bool SetByInstanceID(InstanceID id, const PropertyValue& value, std::uint32_t extra)
{
    if (WorldEntity* entity = GetEntityByInstanceID(id)) return Set(entity, value, extra);
    return g_messageSink != nullptr && g_messageSink->PostPropertySet(id, value);
}

} // namespace EntityProperties
