/*
 * Shows one shop offer and turns the chosen quantity into a purchase call or a claim notice.
 * ShowOffer stores the offer's two ids; a 10000261 notice with the same ids hands its record to
 * ApplyRecord, which stores the counts and redraws dates, amounts and buttons. GetQuantity works
 * from those counts and the slider, and the end date, the button states, Buy and Claim all use its
 * result. The remaining notices rerun RefreshState and refresh the record view without touching
 * the stored counts. Calls into the game's scripts go through one replaceable TimedOfferScripts
 * object. UpdateChildren must have found the slider and the quantity panel before RefreshAmounts
 * can fill them.
 */
#include "game/client/ui/blocks/controls/TimedOfferElement.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "core/time/CalendarTime.h"
#include "core/util/DateTexts.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

TimedOfferScripts g_defaultOfferScripts;
TimedOfferScripts* g_offerScripts = nullptr;

StringInfo OfferText(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

StringInfo AmountText(std::uint32_t amount)
{
    StringInfo text = OfferText(TimedOfferElement::kAmountToken, TimedOfferElement::kAmountTable);
    text.SetUIntVariable(TimedOfferElement::kAmountVariable, amount);
    return text;
}

// A text of the offer table whose variable is the local date of the time.
StringInfo DateText(std::uint32_t token, std::uint32_t variable, std::int32_t time)
{
    StringInfo text = OfferText(token, TimedOfferElement::kOfferTable);
    StringInfo date;
    // The adapter writes the formatted date into the local StringInfo. If formatting fails, the
    // text is still returned, with its variable left unset.
    StringInfoTargetAdapter target(date);
    if (FormatLocalDate(time, target)) text.SetVariableStringInfo(variable, date);
    return text;
}

} // namespace

bool TimedOfferScripts::GetClaimCount(std::int32_t claimKey, std::int32_t& count)
{
    return InvokeScript_0C0C_000D(claimKey, count);
}

// Words 0x00000001 and 0x00000002 reach the script as 0x0000000200000001. The second word is
// widened before the shift, since shifting a 32-bit value by 32 is undefined.
bool TimedOfferScripts::CheckOffer(std::uint32_t offerId, std::uint32_t offerSecond)
{
    // The check takes the offer's two words as one 64-bit value (the first word low) and a text,
    // of which an offer has none; only a call that runs to its end lets the offer be bought.
    const std::uint64_t offer = (static_cast<std::uint64_t>(offerSecond) << 32) | offerId;
    return InvokeScript_0119_0003(StringInfo(), offer) == RunStatus::Finished;
}

std::uint32_t TimedOfferScripts::GetClaimAmount(std::uint32_t quantity, const PropertyCollection& offer)
{
    // The script only answers yes or no here: on yes the quantity comes back unchanged, on no the
    // amount is 0.
    return InvokeScript_0C0C_000C(static_cast<std::int32_t>(quantity), offer) ? quantity : 0;
}

std::uint32_t TimedOfferScripts::GetTimeStep(std::uint32_t offerId)
{
    return InvokeScript_07A6_0065(static_cast<std::int32_t>(offerId));
}

bool TimedOfferScripts::IsFeatureOn(std::int32_t feature)
{
    return InvokeScript_0BD6_0006(feature);
}

void TimedOfferScripts::RefreshOffer(std::uint32_t offerId)
{
    InvokeScript_092E_0007(static_cast<std::int32_t>(offerId));
}

void TimedOfferScripts::Purchase(std::uint64_t purchaseIds, std::uint32_t offerId, std::uint32_t offerSecond,
                                 std::uint32_t quantity)
{
    InvokeScript_07A6_001C(purchaseIds, static_cast<std::int32_t>(offerId), static_cast<std::int32_t>(offerSecond),
                           static_cast<std::int32_t>(quantity));
}

void TimedOfferScripts::RequestOfferRefresh(std::uint64_t playerId, std::uint32_t offerId, std::uint32_t offerSecond)
{
    InvokeScript_07A6_001D(playerId, static_cast<std::int32_t>(offerId), static_cast<std::int32_t>(offerSecond));
}

// The pointer is stored without taking ownership, so the caller keeps the object alive until it
// installs another or passes null.
void SetTimedOfferScripts(TimedOfferScripts* scripts)
{
    g_offerScripts = scripts;
}

TimedOfferScripts& GetTimedOfferScripts()
{
    return g_offerScripts != nullptr ? *g_offerScripts : g_defaultOfferScripts;
}

TimedOfferElement::TimedOfferElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    BindWatcher();
}

TimedOfferElement::~TimedOfferElement()
{
    // The player is looked up again by id instead of through a kept pointer, because the entity
    // may be gone before this element is.
    if (WorldEntity* player = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveListener(player, kRefreshFlag, this);
}

// Remembers the entity's id for the destructor, then subscribes to the notices and to the refresh
// property. The 100000F7 notice is bound to this entity as its source, and the listener on
// kRefreshFlag belongs to it too, so both have to be set up again for each new entity. A null
// entity changes nothing.
void TimedOfferElement::OnEntityAttached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    m_watched = entity->instanceID;
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    ECM_Game07::SubscribeToSource(AsNoticeEntity(entity), ECM_Game07::kId_100000F7, this);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000261, this);
    EntityProperties::AddListener(entity, kRefreshFlag, this, true);
}

void TimedOfferElement::OnEntityDetached(WorldEntity* entity)
{
    if (entity != nullptr) {
        EntityProperties::RemoveListener(entity, kRefreshFlag, this);
        StopListening(AsNoticeEntity(entity));
    }
    // Cleared even when the entity is null, so the destructor no longer looks for the old player.
    m_watched = kInvalidEntityInstanceID;
}

// Stores the ids only and redraws nothing. The counts of the offer shown before stay in place
// until a record with the new ids is applied.
void TimedOfferElement::ShowOffer(std::uint64_t purchaseIds, std::uint32_t offerId, std::uint32_t offerSecond)
{
    m_purchaseIds = purchaseIds;
    m_offerIds[0] = offerId;
    m_offerIds[1] = offerSecond;
    if (offerId != 0 || offerSecond != 0)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TimedOfferElement 0x%08X: shows offer 0x%08X 0x%08X\n",
                         GetElementID(), offerId, offerSecond);
}

void TimedOfferElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_quantityPanel = FindChildElement(this, kQuantityPanel);
    UIElement* slider = FindChildElement(m_quantityPanel, kQuantitySlider);
    // Only an element that answers to type 5 is kept as the slider. Without one, GetQuantity gives
    // 1 for as long as anything is left.
    m_slider = slider != nullptr ? slider->IsA(5) : nullptr;
    m_quantityText = FindChildElement(m_quantityPanel, kQuantityText);
}

// Needs no clamping by its callers: the count left is tested first as a signed 64-bit number, so a
// limit of 3 with 5 used gives -2 and then 0, where an unsigned subtraction would wrap to a huge
// quantity.
std::uint32_t TimedOfferElement::GetQuantity() const
{
    const std::int64_t available = GetAvailable();
    if (available < 1) return 0;
    if (m_slider == nullptr || m_claimMode) return 1;
    float position = 0.0f;
    // An unreadable slider counts as standing at its start, which gives a quantity of 1.
    if (!m_slider->GetFloatProperty(kSliderValue, position)) position = 0.0f;
    // The slider value is a fraction of the range above the first unit. With 5 left, 0.0 gives 1,
    // 0.5 gives 1 + 4 x 0.5 = 3 and 1.0 gives 5; rounding settles the positions between two units.
    const double quantity = 1.0 + static_cast<double>(available - 1) * static_cast<double>(position);
    return static_cast<std::uint32_t>(std::lround(quantity));
}

void TimedOfferElement::ApplyRecord(const TimedOfferRecord& record, bool keepOwned)
{
    // The owned flag is taken from the record only when keepOwned is set; otherwise the earlier
    // value stands. This happens before the check for missing children, so it takes effect even
    // when the rest of the record is dropped.
    if (keepOwned) m_owned = record.owned;
    UIElement* title = FindChildElement(this, kTitle);
    auto* countdown = dynamic_cast<CountdownTextElement*>(FindChildElement(this, kCountdown));
    UIElement* offerShown = FindChildElement(this, kOfferShown);
    UIElement* claimShown = FindChildElement(this, kClaimShown);
    UIElement* ownedShown = FindChildElement(this, kOwnedShown);
    if (title == nullptr || countdown == nullptr || offerShown == nullptr || claimShown == nullptr ||
        ownedShown == nullptr)
        return;
    const std::int32_t now = GetTime32();
    // One time step is already part of the stored end. At time 1000 with 500 seconds to go and a
    // step of 100 it is 1600, which the title shows.
    m_endTime = now + record.secondsToEnd + static_cast<std::int32_t>(GetTimedOfferScripts().GetTimeStep(m_offerIds[0]));
    SetElementText(title, DateText(kTitleToken, kTitleDateVariable, m_endTime));
    m_startDelay = record.startDelay;
    countdown->SetDuration(record.countdownLength);
    // The duration is set before the start, and a length of 0 or less leaves the countdown
    // unstarted.
    if (record.countdownLength > 0.0f) countdown->Start(static_cast<double>(now));
    m_values = record.values;
    m_used = record.used;
    m_limit = record.limit;
    m_claimMode = record.claimMode;
    // Exactly one of the three views is visible: owned wins over claim mode, and the offer view
    // with its title and countdown is left for when neither holds.
    const bool offer = !m_claimMode && !m_owned;
    countdown->SetVisible(offer);
    title->SetVisible(offer);
    offerShown->SetVisible(offer);
    claimShown->SetVisible(m_claimMode && !m_owned);
    ownedShown->SetVisible(m_owned);
    title->SetState(m_used == 0 ? kUnusedTitleState : 0);
    // The counts and flags above must be stored by now, because these calls read the members and
    // not the record. RefreshAmounts goes first since it can put the slider back to its start,
    // which changes the quantity that the end date and the buttons are worked out from.
    RefreshAmounts();
    RefreshEndDate();
    RefreshState();
    GetTimedOfferScripts().RefreshOffer(m_offerIds[0]);
    RefreshStartDate();
}

// Works out two separate results: blocked swaps the button for the block frame, while disabled
// greys the button. Claim mode blocks on the player's count for the claim key, the buying mode on
// the script's check of the offer.
void TimedOfferElement::RefreshState()
{
    WorldEntity* player = GetLocalPlayerEntity();
    UIElement* frame = FindChildElement(this, kBlockFrame);
    UIElement* button = FindChildElement(frame, kActionButton);
    if (player == nullptr || frame == nullptr || button == nullptr) return;
    TimedOfferScripts& scripts = GetTimedOfferScripts();
    bool blocked = false;
    bool disabled = false;
    if (m_claimMode) {
        std::int32_t count = 0;
        if (!scripts.GetClaimCount(static_cast<std::int32_t>(m_claimKey), count)) count = 0;
        // The negative test has to come before the cast, as -1 would turn into 4294967295 and pass
        // for enough. With 10 needed, a count of 9 blocks and 10 does not.
        blocked = count < 0 || static_cast<std::uint32_t>(count) < m_values[2];
    } else {
        blocked = !scripts.CheckOffer(m_offerIds[0], m_offerIds[1]);
        disabled = m_used >= m_limit;
    }
    if (m_forcedReady && m_owned) disabled = true;
    // Nothing left to buy or claim: the server's counts never make a quantity of their own.
    if (GetQuantity() == 0) disabled = true;
    frame->SetVisible(blocked);
    button->SetVisible(!blocked);
    SetElementDisabled(button, disabled);
    if (m_claimMode) {
        SetElementText(button, OfferText(kClaimLabel, kOfferTable));
        SetElementTooltip(button, OfferText(kClaimTooltip, kOfferTable));
    } else {
        SetElementText(button, OfferText(kBuyLabel, kOfferTable));
        SetElementTooltip(button, OfferText(m_used < m_limit ? kBuyTooltip : kSoldOutTooltip, kOfferTable));
    }
    SetChildElementDisabled(this, kBuyButton, GetQuantity() == 0);
    // Must stay after the button's disabled state is set, because the claim row reads that state
    // to decide whether to show.
    RefreshClaimRow();
}

// Chooses between three layouts: no chooser when the offer is owned, in claim mode or used up, the
// single row when exactly one unit is left, and the slider panel from two units on.
void TimedOfferElement::RefreshAmounts()
{
    if (m_quantityPanel == nullptr || m_slider == nullptr) return;
    // Hidden up front, so that of the paths below only the one for a single unit has to show it.
    SetChildElementVisible(this, kSingleRow, false);
    const std::int64_t available = GetAvailable();
    if (m_owned || available < 1 || m_claimMode) {
        m_quantityPanel->SetVisible(false);
        return;
    }
    if (available == 1) {
        SetChildElementVisible(this, kSingleRow, true);
        m_quantityPanel->SetVisible(false);
        return;
    }
    m_quantityPanel->SetVisible(true);
    // Back at the start the slider stands for one unit, so a position chosen under older counts
    // does not carry over to the new ones.
    m_slider->SetFloatProperty(kSliderValue, 0.0f);
    m_slider->SetIntProperty(kSliderMaximum, static_cast<std::int32_t>(available));
    m_slider->SetIntProperty(kSliderStep, 1);
    SetElementText(FindChildElement(this, kSingleAmount), AmountText(1));
    SetElementText(m_quantityText, AmountText(GetQuantity()));
    SetElementText(FindChildElement(this, kAvailableAmount), AmountText(static_cast<std::uint32_t>(available)));
}

void TimedOfferElement::RefreshClaimRow()
{
    UIElement* row = FindChildElement(this, kClaimRow);
    UIElement* frame = FindChildElement(this, kBlockFrame);
    UIElement* button = FindChildElement(frame, kActionButton);
    if (row == nullptr || button == nullptr) return;
    if (IsElementDisabled(button)) {
        row->SetVisible(false);
        return;
    }
    row->SetVisible(true);
    SetElementText(FindChildElement(row, kClaimAmount),
                   AmountText(GetTimedOfferScripts().GetClaimAmount(GetQuantity(), m_offer)));
}

void TimedOfferElement::RefreshEndDate()
{
    UIElement* date = FindChildElement(this, kEndDate);
    if (date == nullptr) return;
    if (m_owned || m_claimMode || GetAvailable() < 1) {
        date->SetVisible(false);
        return;
    }
    date->SetVisible(true);
    const std::int64_t step = GetTimedOfferScripts().GetTimeStep(m_offerIds[0]);
    // Each chosen unit moves the date by one step: a stored end of 1600, a step of 100 and a
    // quantity of 3 give 1900. The sum is made in 64 bits so that step times quantity cannot wrap
    // on the way.
    const std::int64_t end = static_cast<std::int64_t>(m_endTime) + step * GetQuantity();
    SetElementText(date, DateText(kEndDateToken, kDateVariable, static_cast<std::int32_t>(end)));
}

void TimedOfferElement::RefreshStartDate()
{
    UIElement* date = FindChildElement(this, kStartDate);
    if (date == nullptr) return;
    const bool shown = GetTimedOfferScripts().IsFeatureOn(kStartDateFeature);
    date->SetVisible(shown);
    // The start is counted from the moment of this call, so the same delay gives a later date each
    // time it is redrawn.
    if (shown) SetElementText(date, DateText(kStartDateToken, kDateVariable, GetTime32() + m_startDelay));
}

void TimedOfferElement::RefreshBuyState()
{
    // The cast gives null both for a missing child and for one of another class, and either way
    // nothing is refreshed.
    if (auto* view = dynamic_cast<RecordViewElement*>(FindChildElement(this, kRecordView))) view->Refresh();
}

// Acts on the slider and the two buttons, then passes each message on to the base class, handled
// or not. A slider move without a quantity text element refreshes nothing.
int TimedOfferElement::HandleMessage(UIMessage& message)
{
    if (message.type == kSliderMoved && message.targetId == kQuantitySlider && m_quantityText != nullptr) {
        SetElementText(m_quantityText, AmountText(GetQuantity()));
        RefreshState();
        GetTimedOfferScripts().RefreshOffer(m_offerIds[0]);
        RefreshEndDate();
    } else if (message.type == kActivated && message.targetId == kBuyButton) {
        Buy();
    } else if (message.type == kActivated && message.targetId == kActionButton) {
        Claim();
    }
    return UIElement_Type14::HandleMessage(message);
}

void TimedOfferElement::Buy()
{
    // The quantity is worked out again at the press, so counts that ran out since the last redraw
    // stop the purchase here.
    const std::uint32_t quantity = GetQuantity();
    if (quantity == 0) return;
    GetTimedOfferScripts().Purchase(m_purchaseIds, m_offerIds[0], m_offerIds[1], quantity);
}

void TimedOfferElement::Claim()
{
    const std::uint32_t quantity = GetQuantity();
    if (quantity == 0) return;
    // The notice takes a pointer, so it gets a local copy instead of the member. That copy ends
    // with this method, and a receiver must not keep the pointer.
    PropertyCollection claim = m_offer;
    ECM_Game62::SendNotice_100004D4(static_cast<std::int32_t>(quantity), &claim);
}

void TimedOfferElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnRefreshFlag(value);
}

void TimedOfferElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnRefreshFlag(newValue);
}

void TimedOfferElement::OnRefreshFlag(const PropertyValue& value)
{
    bool on = false;
    // Only the flag turning on counts, and only while the element is on screen; a flag that
    // arrives while it is hidden is not remembered for later.
    if (value.GetPropertyID() != kRefreshFlag || !value.GetBool(on) || !on || !IsVisibleOnScreen()) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    std::uint64_t holder = 0;
    PropertyValue held;
    // If the player lacks this property the holder stays 0, and the request is still sent.
    if (EntityProperties::Inq(player, kPlayerOfferHolder, held)) held.GetInstanceID(holder);
    GetTimedOfferScripts().RequestOfferRefresh(holder, m_offerIds[0], m_offerIds[1]);
}

void TimedOfferElement::RefreshOnNotice()
{
    RefreshState();
    RefreshBuyState();
}

void TimedOfferElement::RecvNotice_10000261(std::int32_t offerId, std::int32_t offerSecond, NoticeObject* record,
                                            bool keepOwned)
{
    // Runs before the ids are compared, so a notice about another offer also refreshes the buttons
    // and the record view.
    RefreshOnNotice();
    // The notice carries signed ids and the element unsigned ones. The cast lets an id such as
    // 0x80000001, which arrives negative, match again.
    if (static_cast<std::uint32_t>(offerId) != m_offerIds[0] || static_cast<std::uint32_t>(offerSecond) != m_offerIds[1])
        return;
    // The cast is unchecked, so whoever sends this notice must pass a TimedOfferRecord or null.
    if (record != nullptr) ApplyRecord(*static_cast<const TimedOfferRecord*>(record), keepOwned);
    if (offerId == 0 && offerSecond == 0) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TimedOfferElement 0x%08X: offer 0x%08X 0x%08X refreshed (%s)\n",
                     GetElementID(), m_offerIds[0], m_offerIds[1], record != nullptr ? "its record applied" : "no record");
}

void TimedOfferElement::RecvNotice_100000F7(Entity*, std::int32_t)
{
    RefreshOnNotice();
}

void TimedOfferElement::RecvNotice_100003C2(std::int32_t, std::int32_t, std::int32_t)
{
    RefreshOnNotice();
}

void TimedOfferElement::RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    RefreshOnNotice();
}

void TimedOfferElement::RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*)
{
    RefreshOnNotice();
}

void TimedOfferElement::RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*)
{
    RefreshOnNotice();
}
