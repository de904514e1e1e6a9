/*
 * Keeps the debug shapes in one unordered list, draws them each frame and drops them once they
 * expire. Additions go through Insert, which checks suppressions, starts the shape and only then
 * takes a reference; RemoveAt and Clear give it back. EntityBoundDebugObject wraps a shape so that
 * the same path also ends it when its entity goes. Suppressions live in a map, which decides, and
 * a heap, which only orders their expiry. Other code fetches the queue from the service registry,
 * so it has to be registered first and each fetched pointer needs a Release.
 */
#include "engine/client/debugrender/DebugRenderObjects.h"

#include <cstring>

#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "platform/kernel/Uuid.h"

namespace debug_render_objects_detail {

constexpr char kDrawClientName[] = "DebugRenderObjects.DrawClientObjects";
constexpr char kDrawServerName[] = "DebugRenderObjects.DrawServerObjects";
constexpr char kClearName[] = "DebugRenderObjects.Clear";

bool OnDebugRenderObjectsClear(const ConsoleCommandArgs&)
{
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        queue->Clear();
        queue->Release();
    }
    return true;
}

double FrameClockNow()
{
    return FrameTimeSeconds.load();
}

} // namespace debug_render_objects_detail

using namespace debug_render_objects_detail;

// --- EntityBoundDebugObject ------------------------------------------------------------------

EntityBoundDebugObject::EntityBoundDebugObject(IDebugRenderObject* inner, InstanceID entity)
    : m_inner(inner), m_entity(entity)
{
    m_inner->AddRef();
}

EntityBoundDebugObject::~EntityBoundDebugObject()
{
    m_inner->Release();
}

HRESULT EntityBoundDebugObject::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != IID_DebugRenderObject && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IDebugRenderObject*>(this);
    AddRef();
    return S_OK;
}

std::uint32_t EntityBoundDebugObject::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

bool EntityBoundDebugObject::IsEntityLive() const
{
    // The entity is looked up by id on each call, so no pointer to it is kept; an unknown id
    // counts as not live. Flags 0x40 fail the test, while 0x48 pass because 0x08 overrides.
    const WorldEntity* entity = GetEntityByInstanceID(m_entity);
    return entity != nullptr && ((entity->stateFlags & 0x40) == 0 || (entity->stateFlags & 0x08) != 0);
}

bool EntityBoundDebugObject::Start(std::uint32_t first, std::uint32_t second)
{
    return IsEntityLive() && m_inner->Start(first, second);
}

// Update draws before it asks, so the shape can still be drawn in the frame in which its entity is
// found gone.
bool EntityBoundDebugObject::IsExpired()
{
    return !IsEntityLive() || m_inner->IsExpired();
}

// --- DebugRenderObjects ----------------------------------------------------------------------

std::size_t DebugRenderObjects::GuidHash::operator()(const GUID& g) const noexcept
{
    std::uint64_t words[2];
    static_assert(sizeof(words) == sizeof(GUID));
    std::memcpy(words, &g, sizeof(words));
    return static_cast<std::size_t>(words[0] * 0x9E3779B97F4A7C15ull ^ words[1]);
}

DebugRenderObjects::DebugRenderObjects(const DebugRenderConsolePorts& ports) : m_ports(ports)
{
    // The console gets the addresses of these two members, so the destructor has to unregister the
    // names before the memory goes.
    if (m_ports.registerBool != nullptr) {
        m_ports.registerBool(&m_drawClient, RefString(kDrawClientName),
                             RefString("Turns on or off rendering of client-side IDebugRenderObjects"));
        m_ports.registerBool(&m_drawServer, RefString(kDrawServerName),
                             RefString("Turns on or off rendering of server-side IDebugRenderObjects"));
    }
    if (m_ports.registerCommand != nullptr)
        m_ports.registerCommand(&OnDebugRenderObjectsClear, RefString(kClearName),
                                RefString("Purges all debug rendering objects currently in the queue"),
                                RefString(kClearName));
}

DebugRenderObjects::~DebugRenderObjects()
{
    Clear();
    if (m_ports.unregisterVariable != nullptr) {
        m_ports.unregisterVariable(RefString(kDrawClientName));
        m_ports.unregisterVariable(RefString(kDrawServerName));
    }
    if (m_ports.unregisterCommand != nullptr) m_ports.unregisterCommand(RefString(kClearName));
}

HRESULT DebugRenderObjects::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

std::uint32_t DebugRenderObjects::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

GUID DebugRenderObjects::AddObject(IDebugRenderObject* object, const GUID* guid)
{
    GUID id{};
    if (guid != nullptr)
        id = *guid;
    else
        platform::CreateUuid(&id);
    if (object != nullptr) Insert(object, 0, id);
    return id;
}

GUID DebugRenderObjects::AddEntityObject(IDebugRenderObject* object, InstanceID entity, const GUID* guid)
{
    // A null shape still yields a GUID but gets no wrapper, whose constructor would call AddRef
    // through the null pointer.
    if (object == nullptr) return AddObject(nullptr, guid);
    auto* bound = new EntityBoundDebugObject(object, entity);
    const GUID id = AddObject(bound, guid);
    // Insert took its own reference if it kept the wrapper; otherwise this deletes the wrapper,
    // which releases the inner shape.
    bound->Release();
    return id;
}

void DebugRenderObjects::Insert(IDebugRenderObject* object, std::uint32_t side, const GUID& guid)
{
    // A removal that came first cancels the shape.
    if (m_suppressed.erase(guid) != 0) return;
    // Start runs before AddRef, so a refused shape leaves no reference to give back.
    if (!object->Start(0, 0)) return;
    object->AddRef();
    m_entries.push_back({object, side, guid});
}

void DebugRenderObjects::RemoveAt(std::size_t index)
{
    // The pointer is saved first because its slot is overwritten, and Release comes last so that
    // the list is whole again if the shape is destroyed.
    IDebugRenderObject* object = m_entries[index].object;
    m_entries[index] = m_entries.back();
    m_entries.pop_back();
    object->Release();
}

void DebugRenderObjects::RemoveByGUID(const GUID& guid)
{
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].guid == guid) {
            RemoveAt(i);
            return;
        }
    }
    // A removal at frame time 100 suppresses until 120. Repeating it at 110 puts 130 in the map
    // and adds a second heap record, which leaves the first one stale.
    const double expiry = FrameClockNow() + kSuppressionSeconds;
    m_suppressed[guid] = expiry;
    m_expiries.push({expiry, guid});
}

bool DebugRenderObjects::Remove(IDebugRenderObject* object)
{
    // AddEntityObject queues the wrapper, so the pointer of the inner shape matches no entry here.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].object == object) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

IDebugRenderObject* DebugRenderObjects::GetObject(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].object : nullptr;
}

void DebugRenderObjects::Clear()
{
    // With the list swapped out first, a Release that leads back into the queue finds it empty.
    // Suppressions are kept.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (std::size_t i = entries.size(); i-- > 0;)
        entries[i].object->Release();
}

void DebugRenderObjects::Update()
{
    for (std::size_t i = 0; i < m_entries.size();) {
        const Entry& entry = m_entries[i];
        // Hidden shapes still age, since the expiry test below runs whether or not the shape was
        // drawn.
        const bool shown = entry.side == 0 ? m_drawClient : m_drawServer;
        if (shown) entry.object->Draw();
        // An expired entry is replaced by the last one, which is examined next.
        if (m_entries[i].object->IsExpired())
            RemoveAt(i);
        else
            ++i;
    }
    PruneSuppressions(FrameClockNow());
}

void DebugRenderObjects::PruneSuppressions(double now)
{
    while (!m_expiries.empty() && !(m_expiries.top().at > now)) {
        const Expiry top = m_expiries.top();
        m_expiries.pop();
        const auto found = m_suppressed.find(top.guid);
        // Only a heap record equal to the map's value ends a suppression. With 120 and 130 queued
        // for one GUID, the 120 record is popped without effect and the GUID stays until 130.
        // Exact comparison works because both are copies of one double.
        if (found != m_suppressed.end() && found->second == top.at) m_suppressed.erase(found);
    }
}

bool RegisterDebugRenderObjects(const DebugRenderConsolePorts& ports)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    IUnknown* existing = nullptr;
    if (registry->Lookup(DebugRenderObjects::ClassId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return true;
    }
    auto* queue = new DebugRenderObjects(ports);
    const HRESULT result = registry->Register(DebugRenderObjects::ClassId, queue);
    // Drops the creator's reference. If the registry holds none, the queue is deleted here and its
    // destructor unregisters the console names.
    queue->Release();
    return result >= 0;
}

DebugRenderObjects* GetDebugRenderObjects()
{
    IUnknown* service = GetRegisteredService(DebugRenderObjects::ClassId);
    if (service == nullptr) return nullptr;
    auto* queue = dynamic_cast<DebugRenderObjects*>(service);
    // On success the fetched reference passes to the caller; a service of another type is released
    // here instead.
    if (queue == nullptr) service->Release();
    return queue;
}

void UpdateDebugRenderObjects()
{
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        queue->Update();
        queue->Release();
    }
}

// ---- DebugTimedObject -----------------------------------------------------------------------

HRESULT DebugTimedObject::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != GetOwnInterfaceId() && iid != IID_DebugRenderObject && iid != SerializableObject::InterfaceId &&
        iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IDebugRenderObject*>(this);
    AddRef();
    return S_OK;
}

std::uint32_t DebugTimedObject::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

bool DebugTimedObject::Start(std::uint32_t, std::uint32_t)
{
    // A lifetime of 5 started at frame time 100 gives 105, and the shape is still alive at exactly
    // 105.
    expiry = lifetime == -1.0f ? -1.0 : FrameTimeSeconds.load() + lifetime;
    return true;
}

bool DebugTimedObject::IsExpired()
{
    // An object that was never started keeps the initial -1 and so counts as expired.
    return expiry == -1.0 || FrameTimeSeconds.load() > expiry;
}
