/*
 * Turns two physics notices into a rate-limited script call. SetReporting flips the state and adds
 * or removes a frame request with the element manager; while it is on, OnUpdateRequest passes the
 * frame time to OnWatchedEvent, which decides whether a pulse is due.
 */
#include "game/client/ui/items/watch/ElementPhysicsObserver.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

ElementPhysicsObserver::ElementPhysicsObserver()
{
    ECM_Physics::Subscribe(ECM_Physics::kId_00000028, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_00000029, this);
}

ElementPhysicsObserver::~ElementPhysicsObserver()
{
    ECM_Physics::Unsubscribe(ECM_Physics::kId_00000028, this);
    ECM_Physics::Unsubscribe(ECM_Physics::kId_00000029, this);
    // The observer base drops the frame service the manager holds for it.
}

void ElementPhysicsObserver::SetReporting(bool reporting)
{
    // Repeated notices of the same state stop here, so one switch adds or removes just one
    // request.
    if (reporting == m_reporting) return;
    m_reporting = reporting;
    if (UIElementManager* manager = GetUIElementManager()) {
        if (reporting)
            manager->AddUpdateRequest(this, kServiceKind);
        else
            manager->RemoveUpdateRequest(this, kServiceKind);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ElementPhysicsObserver: the player's moves %s\n",
                     reporting ? "stall; pulsing the game scripts" : "flow again; the pulse stops");
}

void ElementPhysicsObserver::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kServiceKind) OnWatchedEvent(Clock::ReadyFrameTime());
    UIElementObserver::OnUpdateRequest(kind, argument);
}

bool ElementPhysicsObserver::OnWatchedEvent(double frameTime)
{
    // The time of the last pulse survives switching off. After a pulse at 10.0, going off and on
    // again at 10.4 brings no new pulse until 11.0; at exactly 11.0 the difference is no longer
    // below the interval and the pulse goes out.
    if (!m_reporting || frameTime - m_lastReport < kReportInterval) return false;
    InvokeScript_010C_0001(kReportValue);
    m_lastReport = frameTime;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ElementPhysicsObserver: pulses the game scripts (0x010C0001 with 0x%08X)\n",
                     static_cast<unsigned>(kReportValue));
    return true;
}
