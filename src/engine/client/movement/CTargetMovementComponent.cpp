/*
 * Couples the engine's path following to a watch on the entity a move follows, so that a notice
 * from that entity ends the move. Start stores the source and Watch subscribes to it, through the
 * installed watch if there is one and through the notice system otherwise. Both routes lead to
 * OnSourceNotice, which also resets the player's movement input and the player's own follow.
 * Restart and StopIfActive work on the move alone and leave the source and its subscription as
 * they are.
 */
#include "engine/client/movement/CTargetMovementComponent.h"

#include <new>

#include "core/serialize/Archive.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/shared/entity/EntityLookup.h"

namespace {

// Not owned. Watch looks it up afresh for both subscribing and unsubscribing, so change it only
// while no source is watched.
TargetSourceWatch* g_watch = nullptr;
TargetStopRequestSender g_stopSender = nullptr;

// Built on first use, so modes can be registered from static initialisers in other files.
std::set<std::uint32_t>& Modes()
{
    static std::set<std::uint32_t> modes;
    return modes;
}

constexpr std::uint32_t kStopForSource = 3;

} // namespace

void SetTargetSourceWatch(TargetSourceWatch* watch) noexcept
{
    g_watch = watch;
}

TargetSourceWatch* GetTargetSourceWatch() noexcept
{
    return g_watch;
}

void SetTargetStopRequestSender(TargetStopRequestSender sender) noexcept
{
    g_stopSender = sender;
}
bool HasTargetStopRequestSender() noexcept { return g_stopSender != nullptr; }

void RegisterTargetMovementMode(std::uint32_t id)
{
    // Id 0 stays out of the set because ReadState accepts it without a lookup, as the way to clear
    // the mode.
    if (id != 0) Modes().insert(id);
}

void ResetTargetMovementModesForTesting()
{
    Modes().clear();
}

CTargetMovementComponent::~CTargetMovementComponent()
{
    // The notice system's subscriptions end with the listener part.
    if (m_source != kInvalidEntityInstanceID && g_watch != nullptr) g_watch->Unsubscribe(m_source);
}

// Acts on the current m_source, so callers set it before switching on and clear it only after
// switching off.
void CTargetMovementComponent::Watch(bool on)
{
    if (m_source == kInvalidEntityInstanceID) return;
    if (g_watch != nullptr) {
        if (on)
            g_watch->Subscribe(m_source);
        else
            g_watch->Unsubscribe(m_source);
        return;
    }
    // The notice system names an entity by the address of its WorldEntity.
    auto* source = reinterpret_cast<Entity*>(GetEntityByInstanceID(m_source));
    if (source == nullptr) return;
    if (on)
        ECM_Physics::SubscribeToSource(source, kId_0000001F, this);
    else
        ECM_Physics::UnsubscribeFromSource(source, kId_0000001F, this);
}

// Turns the address back into an instance id, so a notice and an installed watch can be handled by
// the same OnSourceNotice.
void CTargetMovementComponent::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity != nullptr) OnSourceNotice(entity->instanceID);
}

HRESULT CTargetMovementComponent::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == InterfaceId) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return AIPathFollowingComponent::QueryInterface(iid, out);
}

std::uint32_t CTargetMovementComponent::Release()
{
    // fetch_sub returns the count before the decrement: an old value of 1 leaves 0 and deletes the
    // object. The acquire-release order makes writes by threads that released earlier visible to
    // the destructor.
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool CTargetMovementComponent::Start(const AIMoveRequestEx& request, std::uint32_t& moveId)
{
    m_source = request.targetId;
    if (m_source != kInvalidEntityInstanceID && GetEntityByInstanceID(m_source) != nullptr) Watch(true);
    return StartScriptedMove(request, moveId);
}

HRESULT CTargetMovementComponent::Stop(std::uint32_t argument)
{
    // Must come before the source is cleared, since Watch needs the id. A second Stop finds the
    // invalid id and does not unsubscribe again.
    Watch(false);
    m_source = kInvalidEntityInstanceID;
    if (IsActive()) {
        StopScriptedMove(argument);
        return S_OK;
    }
    // By now the source is already forgotten, even if the request fails and E_FAIL is returned.
    if (g_stopSender == nullptr || !g_stopSender(m_lastArgument, argument)) return E_FAIL;
    return S_OK;
}

bool CTargetMovementComponent::StepTowards(float dt, std::uint32_t mode, double time, PathFollowingOutput& state,
                                           const Heading& heading)
{
    if (!UpdatePathFollowing(dt, mode, time, state)) {
        // m_heading keeps its old value after a failed step; this flag is what marks it as out of
        // date.
        m_hasHeading = false;
        return false;
    }
    m_hasHeading = true;
    m_heading = heading;
    return true;
}

void CTargetMovementComponent::ReadState(Archive& archive)
{
    if (!archive.IsReading() || !IsActive()) return;
    std::uint32_t modeId = 0;
    std::uint32_t parameter = 0;
    if (archive.SerializeUInt32(modeId) == nullptr) return;
    if (modeId != m_modeId) {
        // An id nobody registered changes nothing.
        if (modeId == 0 || Modes().count(modeId) != 0) m_modeId = modeId;
    }
    // The parameter is read even after a refused id, so that the archive moves past both words,
    // but it is kept only if the mode matches. With mode 5 set, an unregistered id 9 and parameter
    // 7 leave mode 5 and its old parameter in place.
    if (archive.SerializeUInt32(parameter) == nullptr) return;
    if (m_modeId == modeId) m_modeParameter = parameter;
}

bool CTargetMovementComponent::Restart(const AIMoveRequestEx& request, std::uint32_t argument)
{
    // Calls StopScriptedMove directly rather than Stop, which would drop the source and, with no
    // move running, turn to the stop sender.
    if (IsActive()) StopScriptedMove(kStopForSource);
    std::uint32_t moveId = 0;
    StartScriptedMove(request, moveId);
    m_lastArgument = argument;
    return true;
}

void CTargetMovementComponent::StopIfActive(std::uint32_t argument)
{
    if (IsActive()) StopScriptedMove(argument);
}

void StopLocalPlayerMovement()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The cast also yields null when component 33 is of another class, so such a player is left
    // alone.
    auto* target = player != nullptr ? dynamic_cast<CTargetMovementComponent*>(player->GetComponent(33)) : nullptr;
    if (target != nullptr) target->StopIfActive(kStopForSource);
}

void CTargetMovementComponent::OnSourceNotice(InstanceID entity)
{
    if (entity != m_source || m_source == kInvalidEntityInstanceID) return;
    // The followed source is gone: the movement input drops its run toggle and reads the held
    // keys again, and the player's own follow stops with it.
    if (PlayerMovementInput::Get() != nullptr) {
        PlayerMovementInput::ResetToggleIfPresent();
        StopLocalPlayerMovement();
    }
    // If this is the local player's own component, the call above may already have ended the move.
    // The check then keeps Stop from taking its inactive path and sending a request.
    if (IsActive()) Stop(kStopForSource);
}

HRESULT CreateTargetMovementComponent(EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    // The count starts at 1, and that reference belongs to the caller. On failed allocation the
    // caller's pointer is set to null.
    auto* component = new (std::nothrow) CTargetMovementComponent();
    *out = component;
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}
