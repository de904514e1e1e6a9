/*
 * Holds one reference to each registered object in a chained hash table and hands out further
 * references on lookup. Registration finds or inserts an entry, growing the table as needed;
 * creation looks up a factory, uses it and releases it again. The file-level flags carry the
 * instance through its life: made on the first Get(), torn down by an exit routine or an explicit
 * Destroy(), then refused until a test resets it. Changes to the table are finished before an old
 * object is released, because that release may run a destructor that calls back in here.
 */
#include "core/object/ServiceRegistry.h"

#include <cassert>
#include <cstdlib>
#include <iterator>

namespace serviceregistry_detail {

// The shared prime list of the hash maps; growth past the last prime is not provided for.
constexpr std::uint32_t kPrimes[] = {11,      23,      47,      89,       191,      383,      761,     1531,
                                     3067,    6143,    12281,   24571,    49139,    98299,    196597,  393209,
                                     786431,  1572853, 3145721, 6291449, 12582893, 25165813, 50331599};

// Gives count itself back when no listed prime is larger; Insert takes that as the sign to keep
// its table and let the chains grow.
std::uint32_t NextPrimeAfter(std::uint32_t count)
{
    for (std::uint32_t p : kPrimes)
        if (p > count)
            return p;
    return count;
}

ServiceRegistry* g_instance = nullptr;
bool g_destroyed = false;
bool g_exitRoutineRegistered = false;
bool g_exiting = false;

// Exit may come from any thread; the registry goes then whoever owned it.
void DestroyAtExit()
{
    // Set before Destroy(), whose thread check would otherwise fail when exit runs on another
    // thread.
    g_exiting = true;
    ServiceRegistry::Destroy();
}

} // namespace serviceregistry_detail

using namespace serviceregistry_detail;

// The thread that makes the first Get() call becomes the owner. m_firstUsed equal to the bucket
// count means that no bucket is in use.
ServiceRegistry::ServiceRegistry() : m_bucketCount(kPrimes[0]), m_firstUsed(kPrimes[0]), m_owner(std::this_thread::get_id())
{
}

ServiceRegistry::~ServiceRegistry()
{
    // The bucket array is allocated by the first Insert, so a registry that never held anything
    // has nothing to release.
    if (m_buckets == nullptr)
        return;
    // Release in table order first, then free the entries: an object's destructor may still
    // look at the registry while it goes.
    for (std::uint32_t b = m_firstUsed; b < m_bucketCount; ++b)
        for (ServiceEntry* e = m_buckets[b]; e != nullptr; e = e->next)
            if (e->object != nullptr)
                e->object->Release();
    for (std::uint32_t b = 0; b < m_bucketCount; ++b) {
        ServiceEntry* e = m_buckets[b];
        while (e != nullptr) {
            ServiceEntry* next = e->next;
            delete e;
            e = next;
        }
    }
    delete[] m_buckets;
    m_buckets = nullptr;
    m_count = 0;
}

ServiceRegistry* ServiceRegistry::Get()
{
    if (g_destroyed)
        return nullptr;
    if (g_instance == nullptr) {
        g_instance = new ServiceRegistry();
        // This flag survives ResetForTesting, so the exit routine is entered once however many
        // instances a test run creates.
        if (!g_exitRoutineRegistered) {
            g_exitRoutineRegistered = true;
            std::atexit(DestroyAtExit);
        }
    }
    return g_instance;
}

void ServiceRegistry::Destroy()
{
    if (g_instance == nullptr)
        return;
    g_instance->AssertOwnerThread();
    // The registry counts as gone before the objects are released, so an object that looks
    // for it (or for another service) while it goes finds nothing instead of a table that is
    // being taken apart.
    ServiceRegistry* instance = g_instance;
    g_instance = nullptr;
    g_destroyed = true;
    delete instance;
}

void ServiceRegistry::ResetForTesting()
{
    // Destroy() sets g_destroyed when it had an instance, so the flag must be cleared afterwards,
    // not before.
    Destroy();
    g_destroyed = false;
}

void ServiceRegistry::AssertOwnerThread() const
{
    assert((g_exiting || std::this_thread::get_id() == m_owner) && "the ServiceRegistry belongs to the main thread");
}

ServiceRegistry::ServiceEntry* ServiceRegistry::Find(REFCLSID classId) const
{
    if (m_count == 0 || m_buckets == nullptr)
        return nullptr;
    // Only Data1 picks the bucket, so ids that share it share a chain; the full comparison tells
    // them apart.
    for (ServiceEntry* e = m_buckets[classId.Data1 % m_bucketCount]; e != nullptr; e = e->next)
        if (e->classId == classId)
            return e;
    return nullptr;
}

// The class id must not be in the table yet; Register makes sure with Find, as no duplicate check
// is made here.
void ServiceRegistry::Insert(ServiceEntry* entry)
{
    if (m_buckets == nullptr)
        m_buckets = new ServiceEntry*[m_bucketCount]();
    // Grows when the new entry would bring the load above two per bucket: with 11 buckets the 22nd
    // entry still fits (22 < 22 is false), while the 23rd (22 < 23) moves the table to 23 buckets.
    if (2u * static_cast<std::size_t>(m_bucketCount) < m_count + 1) {
        const std::uint32_t next = NextPrimeAfter(m_bucketCount);
        if (next != m_bucketCount)
            Rehash(next);
    }
    // Computed after a possible Rehash, since the index depends on the bucket count.
    const std::uint32_t b = entry->classId.Data1 % m_bucketCount;
    entry->next = m_buckets[b];
    m_buckets[b] = entry;
    if (b < m_firstUsed)
        m_firstUsed = b;
    ++m_count;
}

// Relinks the existing entries without copying them, so pointers to entries stay valid. Each chain
// is reversed on the way out and again on the way in, so entries that shared a bucket and still
// share one keep their order.
void ServiceRegistry::Rehash(std::uint32_t bucketCount)
{
    // Unlink everything into one chain, then insert each entry again into the new buckets.
    ServiceEntry* chain = nullptr;
    for (std::uint32_t b = 0; b < m_bucketCount; ++b) {
        ServiceEntry* e = m_buckets[b];
        while (e != nullptr) {
            ServiceEntry* next = e->next;
            e->next = chain;
            chain = e;
            e = next;
        }
    }
    delete[] m_buckets;
    m_buckets = new ServiceEntry*[bucketCount]();
    m_bucketCount = bucketCount;
    m_firstUsed = bucketCount;
    m_count = 0;
    while (chain != nullptr) {
        ServiceEntry* next = chain->next;
        const std::uint32_t b = chain->classId.Data1 % m_bucketCount;
        chain->next = m_buckets[b];
        m_buckets[b] = chain;
        if (b < m_firstUsed)
            m_firstUsed = b;
        ++m_count;
        chain = next;
    }
}

// Needed after a removal only, as Insert lowers the mark itself. With buckets 3 and 7 in use,
// emptying 3 moves it to 7; emptying both moves it to m_bucketCount.
void ServiceRegistry::UpdateFirstUsed()
{
    while (m_firstUsed < m_bucketCount && m_buckets[m_firstUsed] == nullptr)
        ++m_firstUsed;
}

HRESULT ServiceRegistry::Register(REFCLSID classId, IUnknown* object, IUnknown** previous)
{
    AssertOwnerThread();
    if (object == nullptr)
        return E_FAIL;
    ServiceEntry* entry = Find(classId);
    IUnknown* old = entry != nullptr ? entry->object : nullptr;
    if (previous != nullptr) {
        if (old != nullptr)
            old->AddRef();
        *previous = old;
    }
    // Compares pointers, not object identity: another interface pointer of the same object counts
    // as a different object.
    if (object != old) {
        object->AddRef();
        if (entry != nullptr) {
            // Replacing in place keeps the entry's position in its chain and leaves m_count alone.
            entry->object = object;
        } else {
            Insert(new ServiceEntry{classId, nullptr, object});
        }
        // Released last, so that an old object that goes away sees the registry already
        // pointing at its successor.
        if (old != nullptr)
            old->Release();
    }
    return S_OK;
}

HRESULT ServiceRegistry::Lookup(REFCLSID classId, IUnknown** out) const
{
    const ServiceEntry* entry = Find(classId);
    IUnknown* object = entry != nullptr ? entry->object : nullptr;
    *out = object;
    if (object == nullptr)
        return REGDB_E_CLASSNOTREG;
    object->AddRef();
    return S_OK;
}

HRESULT ServiceRegistry::LookupInterface(REFCLSID classId, REFIID iid, void** out) const
{
    const ServiceEntry* entry = Find(classId);
    if (entry == nullptr || entry->object == nullptr)
        return REGDB_E_CLASSNOTREG;
    // Queried into a local so that a failure leaves the caller's *out as it was; whatever code the
    // object fails with is reported as E_NOINTERFACE.
    void* queried = nullptr;
    if (FAILED(entry->object->QueryInterface(iid, &queried)))
        return E_NOINTERFACE;
    *out = queried;
    return S_OK;
}

HRESULT ServiceRegistry::CreateInstance(REFCLSID classId, REFIID iid, IUnknown* outer, void** out) const
{
    *out = nullptr;
    void* raw = nullptr;
    // An object that is registered but is not a factory fails here with E_NOINTERFACE, an unknown
    // class id with REGDB_E_CLASSNOTREG.
    const HRESULT hr = LookupInterface(classId, IID_ClassFactory, &raw);
    if (FAILED(hr))
        return hr;
    IClassFactory* factory = static_cast<IClassFactory*>(raw);
    void* created = nullptr;
    const HRESULT createdHr = factory->CreateInstance(outer, iid, &created);
    if (SUCCEEDED(createdHr))
        *out = created;
    // The reference from the query keeps the factory alive during the call, even if its
    // registration is removed meanwhile; it is dropped on success and failure alike.
    factory->Release();
    return createdHr;
}

HRESULT ServiceRegistry::Unregister(REFCLSID classId, IUnknown* expected, IUnknown** previous)
{
    AssertOwnerThread();
    ServiceEntry* entry = Find(classId);
    IUnknown* object = entry != nullptr ? entry->object : nullptr;
    if (previous != nullptr) {
        if (object != nullptr)
            object->AddRef();
        *previous = object;
    }
    // A null expected removes whatever is registered. On a mismatch the entry stays, yet previous
    // has already received the current object, and the result is still S_OK.
    if (entry == nullptr || (expected != nullptr && expected != object))
        return S_OK;
    const std::uint32_t b = classId.Data1 % m_bucketCount;
    // Walks the links rather than the entries, so the head of a chain is unlinked in the same way
    // as any later entry.
    for (ServiceEntry** link = &m_buckets[b]; *link != nullptr; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            break;
        }
    }
    --m_count;
    UpdateFirstUsed();
    delete entry;
    // Released last, from the local copy: the entry is already freed and the table consistent if
    // the object's destructor looks here.
    if (object != nullptr)
        object->Release();
    return S_OK;
}

IUnknown* GetRegisteredService(REFCLSID classId)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr)
        return nullptr;
    IUnknown* object = nullptr;
    // The result code can be ignored because Lookup writes null when nothing is registered.
    registry->Lookup(classId, &object);
    return object;
}
