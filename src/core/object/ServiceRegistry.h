// ServiceRegistry: the process-wide table of service objects and class factories, keyed by
// class id.
//
// Start-up registers the services and factories (explicit Register... functions in one
// ordered list, in place of static initialisers); code everywhere looks them up by class id
// and creates objects through the registered factories. The registry owns one reference to
// every registered object and releases them all when it is destroyed at exit; after that
// Get() answers null for the rest of the process, and every caller must treat the registry
// as gone.
//
// Threads: there is no lock. Registration, removal and destruction happen on the main thread
// (checked in debug builds); other threads may look services up as long as they do not
// overlap a change.
//
// The table is a chained hash on Data1 with prime bucket counts (11, 23, 47, ...), new
// entries at the front of their chain; destruction releases the objects in bucket order,
// each chain newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>
#include <type_traits>

#include "core/object/Interface.h"
#include "core/object/InterfaceHolder.h"

class ServiceRegistry {
public:
    // The instance, created on first use; null once Destroy has run.
    static ServiceRegistry* Get();
    // Releases every registered object and frees the instance; Get() answers null from then
    // on. Nothing when there is no instance.
    static void Destroy();
    // Tests only: destroys the instance (if any) and forgets that it was destroyed, so the
    // next Get() creates a fresh one.
    static void ResetForTesting();

    // Registers object under classId. E_FAIL for a null object (nothing changes). When
    // previous is given it receives the object registered before (or null), with a reference
    // of its own. Registering the object already there changes nothing; otherwise the old
    // object loses the registry's reference and the new one gains one. S_OK.
    HRESULT Register(REFCLSID classId, IUnknown* object, IUnknown** previous = nullptr);
    // S_OK and the registered object with an added reference; REGDB_E_CLASSNOTREG and null.
    HRESULT Lookup(REFCLSID classId, IUnknown** out) const;
    // Queries the registered object for iid: S_OK and the interface (with the reference the
    // query added); REGDB_E_CLASSNOTREG when nothing is registered; E_NOINTERFACE when the
    // query fails, leaving *out untouched.
    HRESULT LookupInterface(REFCLSID classId, REFIID iid, void** out) const;
    // Creates an object through the class factory registered under classId. *out is null
    // unless the factory succeeds; the result is the lookup's code when there is no factory,
    // else the factory's own code.
    HRESULT CreateInstance(REFCLSID classId, REFIID iid, IUnknown* outer, void** out) const;
    // Removes the entry of classId, unless expected is given and is not the registered
    // object. previous (when given) receives the registered object (or null) with a reference
    // of its own. Always S_OK.
    HRESULT Unregister(REFCLSID classId, IUnknown* expected = nullptr, IUnknown** previous = nullptr);

    std::size_t GetCount() const { return m_count; }
    // 0 until the first registration allocates the buckets.
    std::uint32_t GetBucketCount() const { return m_buckets != nullptr ? m_bucketCount : 0; }

private:
    struct ServiceEntry {
        GUID classId;
        ServiceEntry* next;
        IUnknown* object;
    };

    ServiceRegistry();
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    ServiceEntry* Find(REFCLSID classId) const;
    void Insert(ServiceEntry* entry);
    void Rehash(std::uint32_t bucketCount);
    void UpdateFirstUsed();
    void AssertOwnerThread() const;

    ServiceEntry** m_buckets = nullptr;
    std::uint32_t m_bucketCount;
    std::uint32_t m_firstUsed = 0; // lowest non-empty bucket (== m_bucketCount when none)
    std::size_t m_count = 0;
    std::thread::id m_owner;
};

// The object registered under classId with one added reference, or null (nothing
// registered, or the registry is gone).
IUnknown* GetRegisteredService(REFCLSID classId);

// Fills the holder with the object registered under classId (one added reference, no query),
// or empties it when nothing of type T is registered there or the registry is gone. The
// holder's result word is 0 either way: the lookup's REGDB_E_CLASSNOTREG is not passed on.
template <typename T>
void GetServiceByGuid(InterfaceHolder<T>& out, REFCLSID classId)
{
    IUnknown* object = GetRegisteredService(classId);
    if (object == nullptr) {
        out.Reset();
        return;
    }
    if constexpr (std::is_same_v<T, IUnknown>) {
        out.Attach(object);
    } else {
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr) {
            object->Release();
            out.Reset();
        } else {
            out.Attach(typed);
        }
    }
}
