/*
 * Drives a text from an end time on the frame clock. BeginAt fixes m_endTime and takes the frame
 * update request; each request reaches Update, which renews the text when due, applies the
 * thresholds and, once the time is up, calls Finish and sends a message. Finish drops the request
 * and stamps m_stopTime, and BeginAt refuses to run until that is back at -1. A watched player
 * property feeds the same path through the listener callbacks.
 */
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"

#include "core/time/Clock.h"
#include "core/util/DateTexts.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/PropertyListUtilities.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

// A month counts as 30 days: 30 * 86'400 = 2'592'000.
constexpr std::int32_t kMonthSeconds = 2'592'000, kDaySeconds = 86'400, kHourSeconds = 3'600;

} // namespace

CountdownTextElement::CountdownTextElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    // A property named before the player existed is watched once the player logs in.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

CountdownTextElement::~CountdownTextElement()
{
    // The request is held only while running, so a stopped countdown has none to remove.
    if (!m_stopped) RemoveUpdateRequest(kFrameUpdate);
    if (WorldEntity* player = GetEntityByInstanceID(m_watchedPlayer)) EntityProperties::RemoveAllListeners(player, this);
}

bool CountdownTextElement::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Text::DescribeProperties(out);
    DeclareElementProperties(out, {kLength, kShowLeftOfTotal, kWrapperText, kCompactFormat, kDurationTemplate,
                                   kTemplateFlagA, kTemplateFlagB, kClockFormat, kFormatOption,
                                   kWatchedPlayerProperty, kSuppressTooltip, kThresholds});
    return base;
}

bool CountdownTextElement::OptionOn(PropertyID id, bool fallback) const
{
    bool on = fallback;
    // A failed read gives the fallback, whatever the getter left in the variable.
    return GetBoolProperty(id, on) ? on : fallback;
}

bool CountdownTextElement::Update(bool force)
{
    if (m_stopped) return true;
    const double now = Clock::ReadyFrameTime();
    // -1 means no refresh has been done yet, so the first one is due at once.
    if (m_nextRefresh == -1.0) m_nextRefresh = now;
    if (!force && now < m_nextRefresh) return false;
    if (m_endTime == 0.0) return false;
    const auto left = static_cast<float>(m_endTime - now);
    StringInfo leftText;
    float interval = 0.0f;
    FormatTime(left, leftText, interval);
    // With 7'300 seconds left and no clock format, two whole hours remain, so the next unforced
    // refresh comes 60 seconds later.
    m_nextRefresh = now + interval;
    float length = 0.0f;
    GetFloatProperty(kLength, length);
    StringInfo totalText;
    float unused = 0.0f;
    FormatTime(length, totalText, unused);
    StringInfo leftOfTotal;
    leftOfTotal.SetTokenAndTable(kLeftOfTotalToken, kLeftOfTotalTable);
    leftOfTotal.SetVariableStringInfo(kLeftVariable, leftText);
    leftOfTotal.SetVariableStringInfo(kTotalVariable, totalText);
    StringInfo shown = OptionOn(kShowLeftOfTotal, false) ? leftOfTotal : leftText;
    StringInfo wrapper;
    if (GetStringInfoProperty(kWrapperText, wrapper) && wrapper.Resolve(true, false)) {
        wrapper.SetVariableStringInfo(kWrapperVariable, shown);
        shown = wrapper;
    }
    // Equal text is not set again, so m_textChanges counts changes, not refreshes.
    if (!(shown == m_currentText)) {
        m_currentText = shown;
        SetTextContent(shown);
        UIElement_Text::SetText(leftOfTotal);
        ++m_textChanges;
    }
    ApplyThresholds(left);
    if (left <= 0.0f) {
        // Stopped before the message goes out, so a receiver that starts the countdown again is
        // not stopped by this step.
        Finish();
        SendMessage(kTimeUpMessage, 0, 0);
    }
    return false;
}

void CountdownTextElement::ApplyThresholds(float left)
{
    // With thresholds 10, 30 and 60 and 25 seconds left, 10 is passed over and 30 applies. With 70
    // left none applies and the state stays. A state of 0 also ends the search but changes
    // nothing.
    for (const auto& [threshold, state] : m_thresholds) {
        if (static_cast<float>(threshold) < left) continue;
        if (state != 0) SetState(state);
        return;
    }
}

void CountdownTextElement::Start(double startAt)
{
    Finish();
    // Must follow Finish, which stamps the stop time of a running countdown; BeginAt would
    // otherwise return at once.
    m_stopTime = -1.0;
    BeginAt(startAt);
}

void CountdownTextElement::BeginAt(double startAt)
{
    if (m_stopTime != -1.0 || !m_stopped) return;
    const double now = Clock::ReadyFrameTime();
    if (startAt == kNow) startAt = now;
    // A start in the future is dropped, not deferred.
    if (now < startAt) return;
    float length = 0.0f;
    GetFloatProperty(kLength, length);
    // A length of 0 is accepted.
    if (length < 0.0f) return;
    // A start in the past uses up part of the length: begun 4 seconds ago with length 10, it has 6
    // left.
    m_endTime = startAt + length;
    // Cleared before the update, which does nothing while stopped.
    m_stopped = false;
    Update(true);
    // Unless that update already found the time up and stopped it.
    if (!m_stopped) AddUpdateRequest(kFrameUpdate);
}

// Changes the total but not m_endTime: a running countdown still ends when it did, and the new
// length counts from the next BeginAt.
void CountdownTextElement::SetDuration(float seconds)
{
    SetFloatProperty(kLength, seconds);
    Update(true);
}

void CountdownTextElement::StartWithDuration(float seconds)
{
    Finish();
    m_stopTime = -1.0;
    SetDuration(seconds);
    BeginAt(kNow);
}

void CountdownTextElement::Finish()
{
    if (m_stopped) return;
    // Set first, because Update calls Finish when the time is up and must not enter it again.
    m_stopped = true;
    m_stopTime = Clock::ReadyFrameTime();
    // Begin-at adds the request only after its first update, so a countdown that ends there
    // holds none.
    RemoveUpdateRequest(kFrameUpdate);
    Update(true);
}

void CountdownTextElement::Reset()
{
    Finish();
    m_stopTime = -1.0;
}

void CountdownTextElement::StartFromValue(const PropertyValue& value)
{
    float seconds = 0.0f;
    // Written as a negated comparison so that NaN is refused as well.
    if (value.GetType() != PropertyType::Float || !value.GetFloat(seconds) || !(seconds > 0.0f)) return;
    SetDuration(seconds);
    Start(kNow);
}

void CountdownTextElement::WatchPlayerProperty(WorldEntity* entity, PropertyID id)
{
    if (entity == nullptr || id == 0) return;
    m_watchedPlayer = entity->instanceID;
    EntityProperties::AddListener(entity, id, this, true);
}

void CountdownTextElement::FormatTime(float seconds, StringInfo& out, float& refreshInterval)
{
    const std::int32_t whole = interp_arith::DoubleToInt32(seconds);
    // These units only choose the refresh interval. For 2'685'600 seconds they are 1 month, 1 day
    // and 2 hours. Hours can be taken from the whole value because a month is a whole number of
    // days.
    const std::int32_t months = whole / kMonthSeconds;
    const std::int32_t days = (whole % kMonthSeconds) / kDaySeconds;
    const std::int32_t hours = (whole % kDaySeconds) / kHourSeconds;
    const bool clock = OptionOn(kClockFormat, false);
    const bool option = GetEnabledByDefault(this);
    StringInfo pattern;
    // The first format that applies wins: compact, then a template that resolves, then clock, then
    // the plain duration text.
    if (OptionOn(kCompactFormat, false)) {
        FormatDurationTextB(seconds, false, out);
    } else if (GetStringInfoProperty(kDurationTemplate, pattern) && pattern.Resolve(true, false)) {
        display_texts::DurationTextRequest request;
        request.seconds = seconds;
        request.format = pattern;
        request.showAllUnits = clock;
        request.allowSecondUnit = option;
        request.padMinutesAndSeconds = OptionOn(kTemplateFlagA, false);
        request.showZeroAfterFirst = OptionOn(kTemplateFlagB, false);
        display_texts::FormatDuration(request, out);
    } else if (clock) {
        StringInfoTargetAdapter target(out);
        MakeDurationText(whole, target);
    } else {
        FormatDurationTextA(seconds, false, false, option, out);
    }
    // A clock text is renewed on each frame update; otherwise the largest unit present sets the
    // pace, down to every frame below one hour.
    if (clock)
        refreshInterval = 0.0f;
    else if (months > 0)
        refreshInterval = static_cast<float>(kDaySeconds);
    else if (days > 0)
        refreshInterval = static_cast<float>(kHourSeconds);
    else if (hours > 0)
        refreshInterval = 60.0f;
    else
        refreshInterval = 0.0f;
}

void CountdownTextElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Text::OnUpdateRequest(kind, argument);
    if (kind == kFrameUpdate) Update(false);
}

void CountdownTextElement::ApplyProperty(const PropertyValue& value)
{
    UIElement_Text::ApplyProperty(value);
    switch (value.GetPropertyID()) {
    case kWatchedPlayerProperty: {
        std::uint32_t id = 0;
        // Without a player yet nothing is watched here; RecvNotice_LoginFinished reads the
        // property again and does it then.
        if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && value.GetEnum(id))
            WatchPlayerProperty(player, id);
        break;
    }
    case kRefreshA:
    case kRefreshB:
    case kShowLeftOfTotal:
    case kRefreshC:
    case kLength:
    case kWrapperText:
        Update(true);
        break;
    case kSuppressTooltip: {
        bool on = false;
        if (value.GetType() == PropertyType::Bool && value.GetBool(on)) m_tooltipSuppressed = on;
        break;
    }
    case kThresholds:
        // A value that is no list keeps the table.
        ReadIntToEnumTable(value, kThresholdSeconds, kThresholdState, m_thresholds);
        break;
    default:
        break;
    }
}

void CountdownTextElement::RecvNotice_LoginFinished()
{
    std::uint32_t id = 0;
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && GetEnumProperty(kWatchedPlayerProperty, id))
        WatchPlayerProperty(player, id);
}

void CountdownTextElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    StartFromValue(value);
}

void CountdownTextElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    // A new value of 0 or less, or one that is no float, leaves a running countdown as it is.
    StartFromValue(newValue);
}

void CountdownTextElement::OnPropertyRemoved(void*, const PropertyValue&)
{
    // Stops without the time-up message and leaves the countdown ready for BeginAt.
    Reset();
}
