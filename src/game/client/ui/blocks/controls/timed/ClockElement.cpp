/*
 * Builds a two-line clock text and picks a day, night or neutral state, then keeps both current
 * through notices and a self-renewing trigger. Refresh runs UpdateState and UpdateText together;
 * the trigger runs UpdateText alone, so the state moves only with notices and property changes.
 * Each UpdateText ends in ScheduleUpdate, which replaces the pending trigger with a new one. Two
 * independent flags, set and cleared by four player notices, suppress the time-of-day line and
 * force the neutral state.
 */
#include "game/client/ui/blocks/controls/timed/ClockElement.h"

#include <new>

#include "core/util/DateTexts.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

constexpr std::uint32_t kInteractiveFlag = 0x2000000;

// The argument is the raw element pointer given to the trigger. UpdateText schedules the next
// trigger itself, which is what keeps the clock running.
bool FireUpdate(void* argument)
{
    static_cast<ClockElement*>(argument)->UpdateText();
    return true;
}

} // namespace

ClockElement::ClockElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    SetBoolProperty(uiprop::kShowsTooltip, true);
    SetFlags1(kInteractiveFlag, false);
    // Before login the wall-clock time shows on its own, in the neutral state.
    if (GetLocalPlayerEntity() != nullptr)
        SubscribeToPlayer();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    UpdateState();
    // This first call also starts the refresh chain.
    UpdateText();
}

ClockElement::~ClockElement()
{
    // A pending trigger holds a raw pointer to this element, so it has to be cancelled before the
    // element goes away.
    CancelTriggersFor(this);
    WorldProperties::RemoveAllListeners(this);
    DetachAll();
}

void ClockElement::Initialize()
{
    UIElement_Button::Initialize();
    // The layout's default state is set on initialisation; the clock's own state follows it.
    UpdateState();
}

void ClockElement::SubscribeToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    // Two of these notices set a hide flag (10000210 and 10000244) and two clear one (10000125 and
    // 10000245).
    for (std::uint32_t id : {ECM_Game10::kId_10000210, ECM_Game10::kId_10000125, ECM_Game10::kId_10000244,
                             ECM_Game10::kId_10000245})
        ECM_Game10::SubscribeToSource(source, id, this);
    WorldProperties::AddListener(kNightProperty, this);
}

void ClockElement::UpdateState()
{
    // Neutral remains the answer when there is no player, when game time is hidden, or when the
    // world property is missing or not a bool.
    StateID state = kNeutralState;
    if (GetLocalPlayerEntity() != nullptr && !IsGameTimeHidden()) {
        PropertyValue night;
        bool isNight = false;
        if (WorldProperties::Inq(kNightProperty, night) && night.GetBool(isNight))
            state = isNight ? kNightState : kDayState;
    }
    SetState(state);
}

void ClockElement::UpdateText()
{
    StringInfo clock;
    StringInfoTargetAdapter target(clock);
    RefWString text;
    if (MakeClockTimeText(target)) text = clock.GetText();
    if (GetLocalPlayerEntity() != nullptr && !IsGameTimeHidden()) {
        // The script turns the time of day into an index into the name table. If the lookup fails,
        // the second line is left out and the rest of the text still shows.
        const std::uint32_t index = InvokeScript_0758_0005(GameTime::GetTimeOfDay());
        StringInfo name;
        if (EnumMapper::LookupStringInfo(kTimeOfDayNames, index, name)) {
            text.Append(u"\n");
            text.AppendString(name.GetText());
        }
    }
    StringInfo literal;
    literal.SetLiteral(text, false);
    // The text is both what the element shows and its tooltip. The text layer's SetText keeps the
    // tooltip alone, so the content is set on its own (without it the clock draws nothing).
    SetTextContent(literal);
    SetText(literal);
    ScheduleUpdate();
}

void ClockElement::ScheduleUpdate()
{
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr) return;
    // Triggers name the element by its trigger-owner part.
    CancelTriggersFor(this);
    auto* trigger = new (std::nothrow) CallbackTrigger(this, &FireUpdate, this);
    // If the allocation fails, no timed update is pending until a notice or property change calls
    // UpdateText again.
    if (trigger == nullptr) return;
    scheduler->Schedule(trigger, kRefreshSeconds);
    // Gives up this function's own reference now that the scheduler has been handed the trigger.
    trigger->Release();
}

void ClockElement::Refresh()
{
    UpdateState();
    UpdateText();
}

void ClockElement::RecvNotice_LoginFinished()
{
    if (GetLocalPlayerEntity() != nullptr) SubscribeToPlayer();
    Refresh();
}

void ClockElement::RecvNotice_0000001F(Entity*, std::uint32_t) {}

void ClockElement::RecvNotice_10000210(Entity*, std::int32_t)
{
    LogNoticeHeard("ClockElement", *this, "the player's area");
    m_hideA = true;
    Refresh();
}

void ClockElement::RecvNotice_10000244(Entity*, std::int32_t)
{
    m_hideB = true;
    Refresh();
}

void ClockElement::RecvNotice_10000125(Entity*)
{
    LogNoticeHeard("ClockElement", *this, "the player's event ends");
    // Clears only its own flag: after 10000210 and 10000244, this notice leaves m_hideB set and
    // the line stays hidden until 10000245.
    m_hideA = false;
    Refresh();
}

void ClockElement::RecvNotice_10000245(Entity*)
{
    m_hideB = false;
    Refresh();
}

void ClockElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    Refresh();
}

void ClockElement::OnPropertyRemoved(void*, const PropertyValue&)
{
    Refresh();
}
