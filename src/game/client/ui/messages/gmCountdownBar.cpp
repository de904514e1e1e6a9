/*
 * Runs a timed bar from notices. A start notice sets direction, state and label, then hands its
 * time stamp to Start, which begins the run at the local clock and keeps how far that clock is
 * ahead of the stamp. UpdateMeter turns start time, duration and direction into the meter's
 * properties, and HandleMessage hears the meter's end. An adjust notice reuses the kept clock
 * difference, so it has no effect before a first start. The meter and label are looked up afresh
 * on each use, so no pointer to them is held.
 */
#include "game/client/ui/messages/gmCountdownBar.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

double (*g_clock)() = nullptr;

const StringInfo* AsText(NoticeObject* label)
{
    // The cast checks nothing, so the notice must carry a StringInfo. A null label stays null, and
    // the callers then leave the text as it is.
    return static_cast<const StringInfo*>(label);
}

} // namespace

void gmCountdownBar::SetClockForTesting(double (*clock)())
{
    g_clock = clock;
}

double gmCountdownBar::Now()
{
    return g_clock != nullptr ? g_clock() : Clock::ReadyFrameTime();
}

gmCountdownBar::gmCountdownBar(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game79::Subscribe(ECM_Game79::kId_100001DC, this);
    ECM_Game79::Subscribe(ECM_Game79::kId_1000009C, this);
    ECM_Game79::Subscribe(ECM_Game79::kId_10000104, this);
    // The qualified call skips this class's own SetVisible and its look at the player entity.
    UIElement::SetVisible(false);
}

gmCountdownBar::~gmCountdownBar()
{
    DetachAll();
}

UIElement* gmCountdownBar::IsA(std::uint32_t classNumber)
{
    if (classNumber == kClassId) return this;
    return UIElement_Type14::IsA(classNumber);
}

UIElement* gmCountdownBar::FindPart(PropertyID key, std::uint32_t classNumber) const
{
    // The part map names each part's element; only an enumerated or named id counts.
    const PropertyValue* map = FindPropertyValue(kPartMap);
    // A failed step leaves null for the next one: no map, a map that is no collection, or no entry
    // for the key. GetMeter, for example, reads kPartMap, then its kMeterPart entry, whose value
    // is the element id to search for among the descendants.
    const PropertyCollection* parts = map != nullptr ? map->GetSubCollection() : nullptr;
    const PropertyValue* entry = parts != nullptr ? parts->Find(key) : nullptr;
    if (entry == nullptr || (entry->GetType() != PropertyType::Enum && entry->GetType() != PropertyType::PropertyName))
        return nullptr;
    UIElement* part = FindDescendant(entry->GetWord32());
    // A part of another class comes back as null, which is what makes the static_cast in GetMeter
    // valid.
    return part != nullptr ? part->IsA(classNumber) : nullptr;
}

UIElement_Meter* gmCountdownBar::GetMeter() const
{
    return static_cast<UIElement_Meter*>(FindPart(kMeterPart, UIElement_Meter::kClassNumber));
}

UIElement* gmCountdownBar::GetLabel() const
{
    return FindPart(kLabelPart, UIElement_Text::kClassNumber);
}

void gmCountdownBar::SetVisible(bool visible)
{
    if (visible) {
        // Hiding passes straight through. Showing is dropped while the player's flag reads false,
        // which leaves the visibility as it was; without a local player it is allowed.
        if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && !ReadEntityBool(player, kShowFlag, false))
            return;
    }
    UIElement_Type14::SetVisible(visible);
}

int gmCountdownBar::HandleMessage(UIMessage& message)
{
    UIElement_Meter* meter = GetMeter();
    if (message.type == kMeterDone && meter != nullptr && message.target == meter) {
        // The end is announced under the bar's own element id, not the meter's.
        ECM_Game79::SendNotice_1000001E(GetElementID());
        return kUIHandledStop;
    }
    if (message.target == this && message.type == kStopMessage) {
        Stop();
        SetVisible(false);
        return kUIHandledStop;
    }
    if (message.target == this && message.type == kClickMessage) {
        // The script runs only while the meter stands still, but the click counts as handled
        // either way.
        if (meter != nullptr && !meter->IsAnimating()) InvokeScript_011D_0001();
        return kUIHandledStop;
    }
    return UIElement_Type14::HandleMessage(message);
}

void gmCountdownBar::RecvNotice_100001DC(std::int32_t elementId, double stamp, float duration, bool reversed,
                                         NoticeObject* label)
{
    if (duration == 0.0f || static_cast<UIElementID>(elementId) != GetElementID()) return;
    // A duration the server got wrong (not a number, endless, negative) leaves the meter as it is.
    if (!(duration > 0.0f) || duration > 1.0e30f || !(stamp == stamp)) return;
    // UpdateMeter and Stop both read the direction, so it has to be set before Start.
    m_reversed = reversed ? 1 : 0;
    SetVisible(true);
    // The bar hears its meter through its children's messages; observing itself would hand every
    // message it handles back to itself.
    SetState(kRunningState);
    if (const StringInfo* text = AsText(label)) SetElementText(GetLabel(), *text);
    Start(stamp, duration);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmCountdownBar: 0x%08X runs %.1f s, %s, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<double>(duration),
                     m_reversed != 0 ? "draining" : "filling", IsVisible() ? "shown" : "hidden");
}

void gmCountdownBar::RecvNotice_10000104(std::int32_t elementId, double stamp, float duration)
{
    // A duration above zero means Start has run; before that there is no clock offset to apply.
    if (static_cast<UIElementID>(elementId) != GetElementID() || !(m_duration > 0.0f)) return;
    if (!(duration > 0.0f) || duration > 1.0e30f || !(stamp == stamp)) return;
    // The offset brings the stamp to the local clock. A start stamped 100 and heard at 103 keeps
    // an offset of 3, so an adjust stamped 105 moves the start to 108.
    m_startTime = m_clockOffset + stamp;
    m_duration = duration;
    UpdateMeter();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmCountdownBar: 0x%08X runs on for %.1f s from %.1f s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<double>(duration), m_startTime);
}

void gmCountdownBar::RecvNotice_1000009C(std::int32_t visualState, NoticeObject* label)
{
    // The notice names no element, so whichever bar hears it stops.
    Stop();
    if (const StringInfo* text = AsText(label)) SetElementText(GetLabel(), *text);
    SetState(static_cast<StateID>(visualState));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmCountdownBar: 0x%08X stops in state 0x%08X, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(visualState),
                     IsVisible() ? "shown" : "hidden");
}

void gmCountdownBar::Start(double stamp, float duration)
{
    if (GetMeter() == nullptr) return;
    const double now = Now();
    m_startTime = now;
    m_duration = duration;
    // The run begins at the local time of arrival, so a late notice does not shorten it. A stamp
    // ahead of the local clock gives an offset of 0 instead of a negative one.
    m_clockOffset = now - stamp < 0.0 ? 0.0 : now - stamp;
    UpdateMeter();
    SetVisible(true);
}

void gmCountdownBar::UpdateMeter()
{
    UIElement_Meter* meter = GetMeter();
    if (meter == nullptr || m_startTime == -1.0 || !(m_duration > 0.0f)) return;
    float elapsed = static_cast<float>(Now() - m_startTime);
    // An adjust can put the start in the future; the bar then stands at its beginning with the
    // full duration left.
    if (elapsed < 0.0f) elapsed = 0.0f;
    float fraction = elapsed / m_duration;
    if (fraction > 1.0f) fraction = 1.0f;
    const float remaining = m_duration - elapsed;
    const float target = m_reversed != 0 ? 0.0f : 1.0f;
    // With 4 of 10 seconds gone the fraction is 0.4: a filling bar runs from 0.4 to 1, a draining
    // one from 0.6 to 0, both with 6 seconds remaining.
    const float current = m_reversed != 0 ? 1.0f - fraction : fraction;
    meter->SetFloatProperty(kRemaining, remaining);
    meter->SetFloatProperty(kTarget, target);
    meter->SetFloatProperty(kCurrent, current);
    meter->SetFloatProperty(kTarget, target);
}

void gmCountdownBar::Stop()
{
    if (UIElement_Meter* meter = GetMeter()) {
        // The meter is put at its end value first, so a stopped bar is not left part way.
        meter->SetFloatProperty(kCurrent, m_reversed != 0 ? 0.0f : 1.0f);
        meter->StopAnimation();
    }
    SetVisible(false);
}
