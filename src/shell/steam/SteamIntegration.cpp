/*
 * Runs at most one Steam session per process and passes micro-transaction answers on to listeners.
 * The static functions reach Steam through g_backend, while the instance that lives between Init
 * and Shutdown owns the callback object and the listener list. A record goes from the backend into
 * Callback::Run, through the bound member to OnMicroTxnAuthorization, and from there to the
 * listeners.
 */
#include "shell/steam/SteamIntegration.h"

#include <algorithm>

namespace steam_detail {

NullSteamBackend g_nullBackend;
// Never null, because SetBackend puts the null backend in place of a null pointer; callers use it
// unchecked.
SteamBackend* g_backend = &g_nullBackend;
SteamIntegration* g_instance = nullptr;

} // namespace steam_detail

using namespace steam_detail;

// --- Callback ----------------------------------------------------------------------------

SteamIntegration::Callback::Callback() { callbackId = kSteamCallbackMicroTxnAuthorization; }

SteamIntegration::Callback::~Callback() { Unregister(); }

void SteamIntegration::Callback::Run(const void* record)
{
    if (m_owner != nullptr && m_member != nullptr) (m_owner->*m_member)(record);
}

void SteamIntegration::Callback::Run(const void* record, bool, std::uint64_t) { Run(record); }

void SteamIntegration::Callback::Register(SteamIntegration* owner, Member member)
{
    if (owner == nullptr || member == nullptr) return;
    // Drops an earlier registration first, so the backend is not given this object twice in a row.
    Unregister();
    m_owner = owner;
    m_member = member;
    flags |= kFlagRegistered;
    g_backend->RegisterCallback(this, kSteamCallbackMicroTxnAuthorization);
}

void SteamIntegration::Callback::Unregister()
{
    // The flag lets this run twice: Shutdown unregisters, and the destructor then finds nothing
    // left to do.
    if ((flags & kFlagRegistered) == 0) return;
    g_backend->UnregisterCallback(this);
    flags &= static_cast<std::uint8_t>(~kFlagRegistered);
}

// --- SteamIntegration --------------------------------------------------------------------

void SteamIntegration::SetBackend(SteamBackend* backend)
{
    // The callback is registered with the current backend and must be unregistered from that same
    // one.
    if (g_instance != nullptr) return;
    g_backend = backend != nullptr ? backend : &g_nullBackend;
}

SteamBackend& SteamIntegration::GetBackend() { return *g_backend; }

SteamIntegration::SteamIntegration() : m_callback(new Callback())
{
    m_callback->Register(this, &SteamIntegration::OnMicroTxnAuthorization);
}

SteamIntegration::~SteamIntegration() { delete m_callback; }

bool SteamIntegration::Init()
{
    if (g_instance != nullptr) return false;
    // Set before the backend starts, so that a failed start can go through Shutdown, which finds
    // the instance by g_instance.
    g_instance = new SteamIntegration();
    const bool ok = g_backend->Init();
    if (!ok) Shutdown();
    return ok;
}

void SteamIntegration::Shutdown()
{
    SteamIntegration* instance = g_instance;
    // Cleared first: while the backend closes, Get already returns null and a nested Shutdown does
    // nothing.
    g_instance = nullptr;
    if (instance == nullptr) return;
    instance->m_listeners.clear();
    g_backend->Shutdown();
    instance->m_callback->Unregister();
    delete instance;
}

SteamIntegration* SteamIntegration::Get() { return g_instance; }

std::uint64_t SteamIntegration::GetUserId()
{
    std::uint64_t id = 0;
    if (!g_backend->GetSteamUserId(id)) return 0;
    return id;
}

bool SteamIntegration::IsRunning() { return g_backend->IsSteamRunning(); }

void SteamIntegration::RunCallbacks() { g_backend->RunCallbacks(); }

void SteamIntegration::AddListener(SteamCallbackListener* listener)
{
    if (listener == nullptr) return;
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void SteamIntegration::RemoveListener(SteamCallbackListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// Listeners are told in the order they were added; one added during the round first hears the next
// record.
void SteamIntegration::OnMicroTxnAuthorization(const void* record)
{
    // A copy: a listener may remove itself while being told.
    const std::vector<SteamCallbackListener*> listeners = m_listeners;
    for (SteamCallbackListener* listener : listeners)
        listener->OnSteamCallback(record);
}
