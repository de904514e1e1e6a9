/*
 * Keeps one property collection for the local player's account and offers it through two
 * interfaces of the same reference-counted object. Writes by either interface end in SetProperty
 * or RemoveProperty, which update the collection first and then notify the observers; Load fills
 * the collection without notifying them. The account name is a cached text taken from one of the
 * properties, so code that changes the collection has to keep it in step. The free functions
 * register, unregister and look up the provider in the service registry, and AccountQueries reads
 * it through a cached store interface.
 */
#include "game/client/eventmsg/AccountPropertyProvider.h"

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace account_provider_detail {

// {DEADBEEF-...} and the standalone-store id lead to the account-property interface, as
// does the global event handler's id; the property-system id to the primary one.
bool AnswersStore(REFIID iid)
{
    return iid == IID_AccountPropertyHandler || iid == IAccountPropertyStore::StoreInterfaceId || iid == IID_Base;
}

} // namespace account_provider_detail

using namespace account_provider_detail;

HRESULT AccountPropertyProvider::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // The object has two interface bases, so the pointer must be cast to the base the id names
    // before it is stored as void*; the other base's pointer would lead to the wrong virtual
    // functions.
    if (iid == CAccountPropertyProvider::InterfaceId) {
        *out = static_cast<CAccountPropertyProvider*>(this);
    } else if (AnswersStore(iid)) {
        *out = static_cast<IAccountPropertyStore*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // This reference belongs to the caller, who gives it back with Release.
    AddRef();
    return S_OK;
}

std::uint32_t AccountPropertyProvider::Release()
{
    // The new count is kept in a local because the member is gone after delete this, yet the count
    // is still returned.
    const std::int32_t left = --m_refCount;
    if (left == 0)
        delete this;
    return static_cast<std::uint32_t>(left);
}

bool AccountPropertyProvider::IsAccountOwner(const WorldEntity* owner)
{
    return owner == nullptr || owner == GetLocalPlayerEntity();
}

bool AccountPropertyProvider::GetAccountName(WorldEntity* owner, RefWString& out) const
{
    // Stricter than IsAccountOwner: a null owner is refused here, and so GetAccountKey gives no
    // key for one.
    if (owner == nullptr || owner != GetLocalPlayerEntity())
        return false;
    out = m_accountName;
    return true;
}

bool AccountPropertyProvider::GetAccountName(InstanceID owner, RefWString& out) const
{
    // Ids of kind 8 skip the comparison, so they get the name without any lookup of the local
    // player.
    if (InstanceIDKind(owner) != 8) {
        InstanceID local = kInvalidEntityInstanceID;
        GetLocalPlayerID(local);
        if (owner != local)
            return false;
    }
    out = m_accountName;
    return true;
}

bool AccountPropertyProvider::IsAccountName(const RefWString& text) const
{
    return text.Length() == 0 || text == m_accountName;
}

bool AccountPropertyProvider::GetAccountKey(WorldEntity* entity, RefString& key)
{
    RefWString name;
    if (!GetAccountName(entity, name))
        return false;
    key = RefString::FromWide(name, 65001); // UTF-8
    return true;
}

// There is just one account, so the key is ignored, as is the last argument: Has, Inq, Remove and
// Set of the keyed interface go by property id alone.
bool AccountPropertyProvider::Has(const RefString&, PropertyID id, std::uint32_t)
{
    return m_properties.Contains(id);
}

bool AccountPropertyProvider::Inq(const RefString&, PropertyID id, PropertyValue& out, std::uint32_t)
{
    return Inq(id, out);
}

bool AccountPropertyProvider::Remove(const RefString&, PropertyID id, std::uint32_t)
{
    return RemoveProperty(id);
}

bool AccountPropertyProvider::Set(const RefString&, const PropertyValue& value, std::uint32_t)
{
    return SetProperty(value);
}

bool AccountPropertyProvider::AddListener(WorldEntity* owner, PropertyID id, PropertyObserver* observer,
                                          bool notifyNow)
{
    if (!IsAccountOwner(owner) || observer == nullptr)
        return false;
    m_observers.AddListener(id, observer);
    // The observer hears an existing value as "added", so it needs no separate first read; without
    // a stored value it hears nothing yet. The owner is passed on as given, so a null owner
    // arrives as null here, while later notifications carry the local player's entity.
    if (notifyNow)
        if (const PropertyValue* stored = m_properties.Find(id))
            observer->OnPropertyAdded(owner, *stored);
    return true;
}

bool AccountPropertyProvider::RemoveListener(WorldEntity* owner, PropertyID id, PropertyObserver* observer)
{
    // The answer tells whether the owner was accepted, not whether the observer had been
    // listening.
    if (!IsAccountOwner(owner))
        return false;
    m_observers.RemoveListener(id, observer);
    return true;
}

bool AccountPropertyProvider::RemoveAllListeners(WorldEntity* owner, PropertyObserver* observer)
{
    if (!IsAccountOwner(owner))
        return false;
    m_observers.RemoveListenerFromAll(observer);
    return true;
}

bool AccountPropertyProvider::GetListenedIDs(WorldEntity* owner, PropertyObserver* observer, Buffer<PropertyID>& out)
{
    return IsAccountOwner(owner) && m_observers.GetListenedIDs(observer, out);
}

bool AccountPropertyProvider::IsListening(WorldEntity* owner, PropertyObserver* observer, PropertyID id)
{
    return IsAccountOwner(owner) && m_observers.IsListening(observer, id);
}

void AccountPropertyProvider::RefreshAccountName()
{
    // Stays empty when the property is missing or of another type, and the name is then rewritten
    // from this empty text instead of being left alone.
    StringInfo text;
    PropertyValue value;
    if (m_properties.Get(kAccountNameProperty, value) && value.GetType() == PropertyType::StringInfo)
        value.GetStringInfo(text);
    text.GetLiteralText(m_accountName, true);
}

void AccountPropertyProvider::Load(Archive& archive)
{
    m_properties.Serialize(archive);
    // Writing leaves the collection as it is, so only a read calls for a new name.
    if (archive.IsReading())
        RefreshAccountName();
}

bool AccountPropertyProvider::SetProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    // The name is taken before the equality test below, which returns early, so it is brought up
    // to date even when the stored value is already equal.
    if (id == kAccountNameProperty) {
        StringInfo text;
        if (value.GetType() == PropertyType::StringInfo)
            value.GetStringInfo(text);
        text.GetLiteralText(m_accountName, true);
    }
    PropertyValue old;
    // The old value is copied out before Set replaces it, because NotifyChanged hands observers
    // both. Whether there was one also decides between "added" and "changed".
    const bool hadValue = m_properties.Get(id, old);
    // An equal value counts as success, so SetProperties does not report a failure for it.
    if (hadValue && old.EqualsValue(value))
        return true;
    // Stored before anyone is told, so an observer that reads the property back finds the new
    // value.
    if (!m_properties.Set(id, value))
        return false;
    WorldEntity* owner = GetLocalPlayerEntity();
    if (hadValue)
        m_observers.NotifyChanged(owner, old, value);
    else
        m_observers.NotifyAdded(owner, value);
    return true;
}

bool AccountPropertyProvider::SetProperties(const PropertyCollection& values)
{
    // The values are copied first: an observer may change the collection it was handed.
    Buffer<PropertyValue> all;
    values.GetValues(all);
    bool every = true;
    // SetProperty stands left of the && so that it runs for each value. With the operands swapped,
    // the first failure would skip all the values after it.
    for (std::uint32_t i = 0; i < all.Count(); ++i)
        every = SetProperty(all[i]) && every;
    // Takes the name once more from what the collection now holds, whether or not the batch
    // contained a name value.
    RefreshAccountName();
    return every;
}

bool AccountPropertyProvider::RemoveProperty(PropertyID id)
{
    PropertyValue old;
    // Take removes the value and hands it over in one step, so observers receive the old value
    // when the collection no longer has it. An id that is not stored notifies nobody.
    if (!m_properties.Take(id, old))
        return false;
    m_observers.NotifyRemoved(GetLocalPlayerEntity(), old);
    return true;
}

bool CreateAccountPropertyProvider()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr)
        return false;
    auto* provider = new (std::nothrow) AccountPropertyProvider();
    if (provider == nullptr)
        return false;
    const HRESULT result =
        registry->Register(CAccountPropertyProvider::ClassId, static_cast<CAccountPropertyProvider*>(provider));
    // The provider is born with a count of 1, which belongs to this function. With the registry's
    // own reference the count goes 1, 2, 1 on success; if registering failed and took no
    // reference, this call destroys the provider.
    provider->Release();
    return SUCCEEDED(result);
}

void ReleaseAccountPropertyProvider()
{
    // Only the registry's reference ends here. A store interface still held elsewhere, such as the
    // one AccountQueries caches, keeps the provider alive.
    if (ServiceRegistry* registry = ServiceRegistry::Get())
        registry->Unregister(CAccountPropertyProvider::ClassId);
}

InterfaceHolder<IAccountPropertyStore> GetAccountPropertyStore()
{
    InterfaceHolder<IUnknown> service;
    GetServiceByGuid(service, CAccountPropertyProvider::ClassId);
    InterfaceHolder<IAccountPropertyStore> store;
    if (service)
        store.QueryFrom(service);
    return store;
}

IAccountPropertyStore* AccountQueries::Store()
{
    if (!m_store)
        m_store = GetAccountPropertyStore();
    return m_store.Get();
}

std::int32_t AccountQueries::GetCount(std::uint32_t kind)
{
    // Zero marks a kind without a world property: kind 2 reads 0x784 first, while kind 5 goes
    // straight to the account table.
    const PropertyID worldId = kind == 1 ? kWorldCountKind1 : kind == 2 ? kWorldCountKind2 : 0;
    if (worldId != 0) {
        InterfaceHolder<WorldPropertySource> world;
        GetServiceByGuid(world, WorldPropertySource::ServiceId);
        PropertyValue value;
        std::int32_t count = 0;
        // A world count of 0 is a valid answer and is returned. Only a missing service, a missing
        // property or a type other than Int leads on to the table.
        if (world && world->Inq(worldId, value) && value.GetType() == PropertyType::Int && value.GetInt(count))
            return count;
    }
    IAccountPropertyStore* store = Store();
    PropertyValue table;
    std::uint32_t size = 0;
    if (store == nullptr || !store->Inq(kCountTable, table) || table.GetType() != PropertyType::Array ||
        !table.GetArraySize(size))
        return 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        PropertyValue element;
        if (!table.GetArrayElement(i, element))
            continue;
        const PropertyPayload* payload = element.GetPayload();
        PropertyValue elementKind;
        if (payload == nullptr || !payload->GetMember(kCountKind, elementKind))
            continue;
        const PropertyType kindType = elementKind.GetType();
        // The kind may be stored as either of two types; both are compared by their raw word.
        if ((kindType != PropertyType::Enum && kindType != PropertyType::PropertyName) ||
            elementKind.GetWord32() != kind)
            continue;
        PropertyValue count;
        std::int32_t result = 0;
        // The first element of the kind decides. If its count is missing or not an Int, the answer
        // is 0 and later elements are not searched.
        if (payload->GetMember(kCountValue, count) && count.GetType() == PropertyType::Int && count.GetInt(result))
            return result;
        return 0;
    }
    return 0;
}

std::uint32_t AccountQueries::GetValue()
{
    IAccountPropertyStore* store = Store();
    PropertyValue value;
    // GetWord32 returns a bare word with no sign of failure, so the type is checked first to keep
    // another type's bits from passing as the value.
    if (store == nullptr || !store->Inq(kAccountValue, value) || value.GetType() != PropertyType::Bitfield32)
        return 0;
    return value.GetWord32();
}
