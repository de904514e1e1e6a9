/*
 * Keeps one native object's share of a state's text total in step: Charge swaps the old length for
 * the new one, Settle lowers it, and Release settles to zero and forgets the state.
 */
#include "plugin/runtime/NativeTextCharge.h"

#include "plugin/runtime/ScriptState.h"

bool NativeTextCharge::Charge(ScriptState* state, std::uint64_t length, bool reportOnly)
{
    if (state == nullptr) return true;
    // After a change of state m_length is 0, so the new state is charged the full length.
    if (state != m_state || state->GetSerial() != m_serial) {
        Release();
        m_state = state;
        m_serial = state->GetSerial();
    }
    if (const char* refused = state->ChargeNativeText(m_length, length)) {
        if (!reportOnly && state->IsInsideCall()) state->RaiseErrorText(RefString(refused));
        state->ReportError(RefString(refused));
        return false;
    }
    m_length = length;
    return true;
}

void NativeTextCharge::Settle(std::uint64_t length)
{
    if (m_state == nullptr || length >= m_length) return;
    if (ScriptState* state = FindOpenScriptState(m_state, m_serial)) state->ChargeNativeText(m_length, length);
    m_length = length;
}

void NativeTextCharge::Release()
{
    Settle(0);
    m_state = nullptr;
    m_length = 0;
}
