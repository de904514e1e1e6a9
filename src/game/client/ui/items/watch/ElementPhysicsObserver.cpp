#include "game/client/ui/items/watch/ElementPhysicsObserver.h"

#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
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
}

int ElementPhysicsObserver::HandleMessage(UIMessage& message)
{
    if (message.type == kWatchedEvent) OnWatchedEvent(Clock::ReadyFrameTime());
    return UIElementObserver::HandleMessage(message);
}

bool ElementPhysicsObserver::OnWatchedEvent(double frameTime)
{
    if (!m_reporting || frameTime - m_lastReport < kReportInterval) return false;
    InvokeScript_010C_0001(kReportValue);
    m_lastReport = frameTime;
    return true;
}
