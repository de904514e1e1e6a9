// AccountPropertyProvider: the process-wide service that holds the properties of the player's
// account and tells property observers when one of them changes.
//
// The server fills it through the global event handler: the character set hands over the
// whole collection, two single messages set or remove one property. Game code reads it
// through the account provider interface of the property system (CAccountPropertyProvider,
// the service's primary interface); the global event handler writes through the
// account-property interface below. The account belongs to the local player: every owner
// is null or the local player's entity, other owners are refused (false), not an error.
//
// Guarantees: setting a value equal to the stored one changes nothing and tells nobody;
// observers hear added / changed / removed with the local player's entity as owner; the
// account name always follows property 0x747. Main thread only; the count is plain.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/object/InterfaceHolder.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"

class Archive;

// {EBF5D2EF-02FE-46B2-AB6E-4946B921A83C}: what the global event handler asks for.
inline constexpr IID IID_AccountPropertyHandler = MakeGuid(0xEBF5D2EF, 0x02FE, 0x46B2, 0xAB6E, 0x4946B921A83Cull);

// The account-property interface.
class IAccountPropertyStore : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_AccountPropertyHandler;
    // The standalone-store id, which the same interface answers.
    static constexpr IID StoreInterfaceId = PropertyStoreInterface::StoreInterfaceId;

    // Reads or writes the collection; reading refreshes the account name.
    virtual void Load(Archive& archive) = 0;
    virtual PropertyValue* FindProperty(PropertyID id) = 0;
    virtual bool RemoveProperty(PropertyID id) = 0;
    virtual bool Inq(PropertyID id, PropertyValue& out) = 0;
    virtual void GetAll(PropertyCollection& out) = 0;
    virtual bool SetProperty(const PropertyValue& value) = 0;
    // Every value in the collection's order; true only when every one was stored.
    virtual bool SetProperties(const PropertyCollection& values) = 0;

protected:
    ~IAccountPropertyStore() override = default;
};

class AccountPropertyProvider final : public CAccountPropertyProvider, public IAccountPropertyStore {
public:
    // The account's name, a StringInfo value.
    static constexpr PropertyID kAccountNameProperty = 0x747;

    AccountPropertyProvider() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_refCount); }
    std::uint32_t Release() override;

    // --- CAccountPropertyProvider (the account key is the account name in UTF-8) ---
    bool GetAccountKey(WorldEntity* entity, RefString& key) override;
    bool Has(const RefString& key, PropertyID id, std::uint32_t typeMask) override;
    bool Inq(const RefString& key, PropertyID id, PropertyValue& out, std::uint32_t typeMask) override;
    bool Remove(const RefString& key, PropertyID id, std::uint32_t flags) override;
    bool Set(const RefString& key, const PropertyValue& value, std::uint32_t flags) override;
    bool AddListener(WorldEntity* owner, PropertyID id, PropertyObserver* observer, bool notifyNow) override;
    bool RemoveListener(WorldEntity* owner, PropertyID id, PropertyObserver* observer) override;
    bool RemoveAllListeners(WorldEntity* owner, PropertyObserver* observer) override;
    bool GetListenedIDs(WorldEntity* owner, PropertyObserver* observer, Buffer<PropertyID>& out) override;
    bool IsListening(WorldEntity* owner, PropertyObserver* observer, PropertyID id) override;

    // --- IAccountPropertyStore ---
    void Load(Archive& archive) override;
    PropertyValue* FindProperty(PropertyID id) override { return m_properties.Find(id); }
    bool RemoveProperty(PropertyID id) override;
    bool Inq(PropertyID id, PropertyValue& out) override { return m_properties.Get(id, out); }
    void GetAll(PropertyCollection& out) override { out.Assign(m_properties); }
    bool SetProperty(const PropertyValue& value) override;
    bool SetProperties(const PropertyCollection& values) override;

    // The account name; false unless the owner is the local player's entity.
    bool GetAccountName(WorldEntity* owner, RefWString& out) const;
    // By owner id: ids whose top byte is 8 are accepted, any other must be the local player's.
    bool GetAccountName(InstanceID owner, RefWString& out) const;
    const RefWString& GetAccountName() const { return m_accountName; }
    // True for the empty text and for the account name.
    bool IsAccountName(const RefWString& text) const;
    const PropertyCollection& GetProperties() const { return m_properties; }

private:
    ~AccountPropertyProvider() override = default;
    void RefreshAccountName();
    static bool IsAccountOwner(const WorldEntity* owner);

    std::int32_t m_refCount = 1;
    PropertyObserverRegistry m_observers;
    RefWString m_accountName;
    PropertyCollection m_properties;
};

// Creates the provider and registers it under CAccountPropertyProvider::ClassId; false when
// either fails. The registry keeps its own reference.
bool CreateAccountPropertyProvider();
// Unregisters the provider (nothing when none is registered).
void ReleaseAccountPropertyProvider();
// The registered provider's account-property interface (empty when missing).
InterfaceHolder<IAccountPropertyStore> GetAccountPropertyStore();

// Two account questions of the character selection screens. The provider's interface is
// fetched on first use and again only while the cached holder is empty.
class AccountQueries {
public:
    // Property ids the questions read.
    static constexpr PropertyID kWorldCountKind1 = 0x785;
    static constexpr PropertyID kWorldCountKind2 = 0x784;
    static constexpr PropertyID kCountTable = 0x66B;
    static constexpr PropertyID kCountKind = 0x62F;
    static constexpr PropertyID kCountValue = 0x1A6;
    static constexpr PropertyID kAccountValue = 0x1D5;

    // Kind 1 and 2 prefer a world integer; else the element of the account array whose kind
    // matches; 0 when nothing answers.
    std::int32_t GetCount(std::uint32_t kind);
    // The Bitfield32 payload of property 0x1D5, else 0.
    std::uint32_t GetValue();

private:
    IAccountPropertyStore* Store();
    InterfaceHolder<IAccountPropertyStore> m_store;
};
