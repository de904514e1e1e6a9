/*
 * Decides whether the player's newest moves are reported to the server.
 * RegisterMovementSendFilterService files one filter and installs two hooks; the hooks look the
 * filter up by CLSID on each call, one to judge the moves through ShouldSend, the other to reset
 * it. ShouldSend remembers the last sent sequence and the time of the last active input, so its
 * answers depend on earlier calls.
 */
#include "game/client/state/movement/MovementSendFilter.h"

#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"

MovementSendFilter::MovementSendFilter(TimeSource now) : m_now(now != nullptr ? now : &GetCurrentTimeSeconds) {}

HRESULT MovementSendFilter::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t MovementSendFilter::Release()
{
    // fetch_sub returns the count before the subtraction. The result is kept in a local because no
    // member may be read after the delete.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool MovementSendFilter::ShouldSend(const MovementSendState& state)
{
    bool send = true;
    const double now = m_now();
    // Compared as the wider type, so a sequence near the top of the range does not wrap.
    if (static_cast<std::uint64_t>(state.sequence) < static_cast<std::uint64_t>(m_lastSequence) + 2) {
        // With 10 sent last, 11 comes here and needs an input to justify it, while 12 goes without
        // looking at the inputs.
        send = false;
        for (const MovementSendInput& input : state.inputs) {
            if (input.active != 0) {
                m_lastActiveInput = now;
                send = true;
            }
            if ((input.key != 0 && input.key != 128) || input.second != 0) {
                send = true;
                break;
            }
        }
    }
    // The comparison is strict: after an active input at 10.0 a state at 10.4 goes, one at 10.5
    // gets nothing from this rule.
    if (now - m_lastActiveInput < kActiveInputHold) send = true;
    if (!send) return false;
    // Only sent states move the sequence on, so held ones add up: after 10 is sent and 11 held, 12
    // goes.
    m_lastSequence = state.sequence;
    m_lastState = state;
    return true;
}

void MovementSendFilter::Reset()
{
    // Were an old value such as 500 kept, the low numbers of a new prediction would count as no
    // advance.
    m_lastSequence = 0;
    m_lastState = MovementSendState{};
    m_batch = PositionScriptRunBatch();
    m_lastActiveInput = 0.0;
}

MovementSendState MovementSendStateFromMoves(const std::array<PlayerMove, 4>& moves)
{
    MovementSendState state;
    state.sequence = moves[3].sequence;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        state.inputs[i].active = (moves[i].flags & MoveInput::kFlagMovingWithoutDirection) != 0 ? 1u : 0u;
        state.inputs[i].key = moves[i].directionCode;
        state.inputs[i].second = moves[i].secondAngle;
    }
    return state;
}

namespace {

// The filed filter judges the moves; without one every report goes.
bool AskFiledSendFilter(const std::array<PlayerMove, 4>& moves)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    MovementSendFilter* filter = nullptr;
    if (registry == nullptr || registry->LookupInterface(CLSID_MovementSendFilter, MovementSendFilter::InterfaceId,
                                                         reinterpret_cast<void**>(&filter)) < 0 ||
        filter == nullptr)
        return true;
    const bool send = filter->ShouldSend(MovementSendStateFromMoves(moves));
    filter->Release();
    return send;
}

// A new prediction numbers its moves from 1 again: the filed filter forgets the last one's.
void ResetFiledSendFilter()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    MovementSendFilter* filter = nullptr;
    if (registry == nullptr || registry->LookupInterface(CLSID_MovementSendFilter, MovementSendFilter::InterfaceId,
                                                         reinterpret_cast<void**>(&filter)) < 0 ||
        filter == nullptr)
        return;
    filter->Reset();
    filter->Release();
}

} // namespace

void RegisterMovementSendFilterService()
{
    // The hooks are set before the look for an existing filter, so they work with one filed
    // earlier too.
    SetMoveSendFilter(&AskFiledSendFilter);
    SetMovePredictionMadeNotice(&ResetFiledSendFilter);
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(CLSID_MovementSendFilter, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return;
    }
    auto* filter = new MovementSendFilter();
    registry->Register(CLSID_MovementSendFilter, filter);
    // Gives up the reference the constructor starts with, leaving the filter's lifetime to the
    // registry.
    filter->Release();
}
