#include "engine/client/entity/ClientGameComponent.h"

#include <new>

#include "core/object/ClassFactory.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/InterpDataPackage.h"

namespace {

void RunThroughEngine(ClientGameComponent* component, std::uint32_t eventId, InterpDataPackage* data)
{
    component->RunScriptEvent(eventId, data, nullptr, nullptr);
}
ClientGameComponent::CallRunner g_runner = &RunThroughEngine;

} // namespace

void ClientGameComponent::SetCallRunner(CallRunner runner) noexcept
{
    g_runner = runner != nullptr ? runner : &RunThroughEngine;
}

ClientGameComponent::~ClientGameComponent()
{
    CancelDelayedCalls();
}

HRESULT ClientGameComponent::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == InterfaceId) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return GameComponent::QueryInterface(iid, out);
}

void ClientGameComponent::MakeCall(std::uint32_t eventId, InterpDataPackage* data)
{
    g_runner(this, eventId, data);
}

void ClientGameComponent::ScheduleScriptEvent(std::uint32_t eventId, InterpDataPackage* data, double delay)
{
    // Without a queue (a process that runs no scripts' timers) nothing could fire later.
    ScriptTimerQueue* timers = GetScriptTimerQueue();
    // The delay counts from now on the queue's clock. The entity's time base (its
    // interpolation delay, a fraction of a second) is no point on that clock: a due time
    // made from it would lie in the past and every delayed call would run at once.
    const double due = timers != nullptr ? timers->CurrentTime() + delay : delay;
    if (timers == nullptr || due <= timers->CurrentTime()) {
        MakeCall(eventId, data);
        return;
    }
    std::uint32_t handle = kInvalidScriptTimerSlot;
    timers->AddTimer(handle, this, due, 0);
    if (!timers->IsQueued(handle)) {
        // No room for a timer: the call is made now rather than lost.
        MakeCall(eventId, data);
        return;
    }
    if (!m_delayed) m_delayed = std::make_unique<std::unordered_map<std::uint32_t, DelayedScriptCall>>();
    if (data != nullptr) data->AddRef();
    (*m_delayed)[handle] = {eventId, data};
}

void ClientGameComponent::OnScriptTimer(const ScriptTimerInfo& info)
{
    const std::uint32_t handle = info.slot;
    if (ScriptTimerQueue* timers = GetScriptTimerQueue()) timers->Release(handle);
    if (!m_delayed) return;
    auto found = m_delayed->find(handle);
    if (found == m_delayed->end()) return;
    const DelayedScriptCall call = found->second;
    m_delayed->erase(found);
    if (m_delayed->empty()) m_delayed.reset();
    MakeCall(call.eventId, call.data);
    if (call.data != nullptr) call.data->Release();
}

void ClientGameComponent::CancelDelayedCalls()
{
    if (!m_delayed) return;
    for (auto& [handle, call] : *m_delayed) {
        if (ScriptTimerQueue* timers = GetScriptTimerQueue()) timers->Release(handle);
        if (call.data != nullptr) call.data->Release();
    }
    m_delayed.reset();
}

void ClientGameComponent::ClearEntity(WorldEntity* entity)
{
    CancelDelayedCalls();
    GameComponent::ClearEntity(entity);
}

HRESULT CreateClientGameComponentFor(const EntityConstructionRequest& request, GameComponent** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Through the class id, so the class filed there is the one made; the client class itself in
    // a process that filed none.
    ClientGameComponent* component = nullptr;
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* made = nullptr;
    HRESULT result = registry != nullptr ? registry->CreateInstance(CLSID_GameComponent,
                                                                    ClientGameComponent::InterfaceId, nullptr, &made)
                                         : REGDB_E_CLASSNOTREG;
    if (SUCCEEDED(result) && made != nullptr)
        component = static_cast<ClientGameComponent*>(static_cast<EntityComponent*>(made));
    if (result == REGDB_E_CLASSNOTREG) {
        component = new (std::nothrow) ClientGameComponent();
        result = component != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    if (FAILED(result) || component == nullptr) return FAILED(result) ? result : E_POINTER;
    result = E_FAIL;
    component->InitScriptRuntime(result, request);
    if (result < 0) {
        component->Release();
        return result;
    }
    *out = component;
    return S_OK;
}

void RegisterClientGameComponentFactory()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* factory = new ClassFactoryFor<ClientGameComponent>();
    registry->Register(CLSID_GameComponent, factory);
    factory->Release();
}
