/*
 * Shows one script record through child elements that a layout property names. Applying that
 * property runs BindRecord, which caches the child pointers; SetRecord then fetches the record by
 * id and fills whichever children were bound. Afterwards a change notice for the same id redraws
 * the meter alone, and a timer notice with the id stored by SetTimerNotice starts the timer bar.
 * The methods test the child pointers for null, so a layout may leave parts out.
 */
#include "game/client/ui/blocks/controls/listeners/RecordBoundText.h"

#include <algorithm>

#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/FillFraction.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kMarkedFlag2 = 0x40, kMarkedFlag1 = 0x02000000;

void SetTextOf(UIElement* element, const StringInfo& text)
{
    // An element that is not a text is left unchanged.
    if (UIElement_Text* label = AsTextElement(element)) label->SetTextContent(text);
}

// A record member naming an element: absent leaves the member as it was (and counts as found);
// a failed lookup clears it.
bool BindMember(UIElement* root, const PropertyValue& record, PropertyID member, std::uint32_t classNumber,
                UIElement*& out, bool& present)
{
    const PropertyCollection* fields = record.GetSubCollection();
    // The caller needs this besides the return value, because an absent member and a found one
    // both return true.
    present = fields != nullptr && fields->Contains(member);
    if (!present) return true;
    UIElement* found = FindElementNamedInRecord(root, record, member);
    // A class number of 0 accepts any element; otherwise an element of another class counts as not
    // found.
    if (found != nullptr && classNumber != 0 && found->IsA(classNumber) == nullptr) found = nullptr;
    // Written even when null, so a pointer from an earlier binding does not survive a failed
    // lookup.
    out = found;
    return found != nullptr;
}

} // namespace

RecordBoundText::RecordBoundText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game50::Subscribe(ECM_Game50::kId_100002BD, this);
}

RecordBoundText::~RecordBoundText()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordBoundText::Subscribe()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void RecordBoundText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source != nullptr) StopListening(source);
}

void RecordBoundText::RecvNotice_10000131(Entity*, std::int32_t noticeId, double start, float length)
{
    OnTimerStarted(static_cast<std::uint32_t>(noticeId), start, length);
}

void RecordBoundText::RecvNotice_100002BD(std::int32_t recordId)
{
    OnRecordChanged(static_cast<std::uint32_t>(recordId));
}

bool RecordBoundText::AdjustPointerRecord(UIMessage& record)
{
    return RedirectPointerToChild(m_image, record);
}

void RecordBoundText::ApplyProperty(const PropertyValue& value)
{
    UIElement_Button::ApplyProperty(value);
    // The base class has already handled the value; the binding record additionally names the
    // children.
    if (value.GetPropertyID() == kBindingRecord) BindRecord(value);
}

bool RecordBoundText::BindRecord(const PropertyValue& record)
{
    bool present = false;
    bool ok = BindMember(this, record, kImageMember, 0, m_image, present);
    // The image is the one member the record must name: without it the result is false even when
    // the others are found.
    if (!present) ok = false;
    // The call stands to the left of && so that it runs even after an earlier failure. With the
    // operands swapped, one missing child would leave all later members unbound.
    ok = BindMember(this, record, kFirstTextMember, 16, m_firstText, present) && ok;
    ok = BindMember(this, record, kSecondTextMember, 16, m_secondText, present) && ok;
    ok = BindMember(this, record, kMeterMember, 17, m_meter, present) && ok;
    // From here present speaks of the timer member, which is what the subscription below tests.
    ok = BindMember(this, record, kTimerMember, 17, m_timer, present) && ok;
    // The timer listens to the player's timer notices even when its element was not found.
    if (present)
        if (WorldEntity* player = GetLocalPlayerEntity())
            ECM_Game34::SubscribeToSource(AsNoticeEntity(player), ECM_Game34::kId_10000131, this);
    return ok;
}

void RecordBoundText::SetTooltipsEnabled(bool on)
{
    m_tooltips = on;
    SetBoolProperty(uiprop::kShowsTooltip, on);
}

void RecordBoundText::SetRecord(std::uint32_t recordId)
{
    m_recordId = recordId;
    // Emptied first, so that a field the script does not fill cannot linger from the previous
    // record.
    m_record = PropertyCollection();
    InvokeScript_084E_0005(static_cast<std::int32_t>(recordId), m_record);
    // Without a player the record is still fetched and kept, but the children keep their old
    // content.
    if (GetLocalPlayerEntity() != nullptr) {
        StringInfo text;
        if (m_firstText != nullptr && m_record.GetStringInfo(kFirstText, text)) SetTextOf(m_firstText, text);
        text = StringInfo();
        if (m_secondText != nullptr && m_record.GetStringInfo(kSecondText, text)) SetTextOf(m_secondText, text);
        std::uint32_t image = 0;
        // An image id of 0 counts as none and leaves the previous image in place.
        if (m_image != nullptr && m_record.GetUInt(kImage, image) && image != 0) m_image->SetImageWithMode(image, 4);
        UpdateMeter();
    }
    // SetMarkWithId only stores the flag, so it takes effect here, at the next SetRecord. Marking
    // turns the tooltip on whatever SetTooltipsEnabled last chose.
    if (m_markWithId) {
        SetDataIDProperty(kMarkedId, DataID(recordId));
        SetBoolProperty(uiprop::kShowsTooltip, true);
        SetFlags2(kMarkedFlag2, false);
        SetFlags1(kMarkedFlag1, true);
    }
}

void RecordBoundText::UpdateMeter()
{
    if (m_meter == nullptr) return;
    const auto current = static_cast<double>(InvokeScript_084E_000F(static_cast<std::int32_t>(m_recordId)));
    const auto maximum = static_cast<double>(InvokeScript_084E_0010());
    // Stays full when current has reached the maximum, which also covers a maximum of 0 with a
    // current of 0.
    double fill = 1.0;
    if (current < maximum) {
        // The division below would be by zero; the meter keeps its previous fill, state and
        // tooltip.
        if (maximum == 1.0) return;
        // A maximum the scripts give as 0 or below would put the fill outside the bar.
        fill = FillFraction(current - 1.0, maximum - 1.0);
    }
    m_meter->SetFloatProperty(kFill, static_cast<float>(fill));
    // The state follows a separate script answer, not the fill computed above.
    m_meter->SetState(InvokeScript_084E_0011(static_cast<std::int32_t>(m_recordId)) ? kMeterFullState : kMeterState);
    StringInfo tooltip;
    tooltip.SetTokenAndTable(kMeterTooltipToken, kMeterTooltipTable);
    tooltip.SetIntVariable(kCurrentVariable, static_cast<std::int64_t>(current));
    tooltip.SetIntVariable(kMaximumVariable, static_cast<std::int64_t>(maximum));
    SetElementTooltipText(m_meter, tooltip);
}

void RecordBoundText::OnRecordChanged(std::uint32_t recordId)
{
    // Changes to other records are ignored, and the texts and image wait for the next SetRecord.
    if (recordId == m_recordId) UpdateMeter();
}

void RecordBoundText::OnTimerStarted(std::uint32_t noticeId, double start, float length)
{
    if (noticeId != m_timerNotice || start == -1.0) return;
    // A timer that has already run out is not started. With start 100 and length 30 the end is
    // 130, so a notice handled at 120 starts the bar and one handled at 130 does not.
    if (Clock::ReadyFrameTime() < start + static_cast<double>(length)) StartTimer(start + static_cast<double>(length), length);
}

void RecordBoundText::StartTimer(double endTime, float length)
{
    // Also keeps the division by length below away from zero.
    if (length <= 0.0f) return;
    // Of overlapping timers the one ending last wins; -1 means that none has been started yet.
    if (m_timerEnd != -1.0 && m_timerEnd >= endTime) return;
    // Stored before the element check, so GetTimerEnd answers even when no bar is bound.
    m_timerEnd = endTime;
    if (m_timer == nullptr) return;
    m_timer->SetVisible(true);
    const auto left = static_cast<float>(endTime - Clock::ReadyFrameTime());
    m_timer->SetBoolProperty(kTimerRunning, true);
    m_timer->SetFloatProperty(kTimerLeft, left);
    // The bar joins a running timer partway: 10 left of a length of 30 gives about 0.33. The clamp
    // covers callers whose end time has passed or lies further off than length.
    m_timer->SetFloatProperty(kFill, std::clamp(left / length, 0.0f, 1.0f));
    m_timer->SetFloatProperty(kTimerEnd, 0.0f);
}

int RecordBoundText::HandleMessage(UIMessage& message)
{
    // The null test matters because m_timer may be null too, and a message without a target would
    // then match it.
    if (message.type == kTimerDoneMessage && message.target != nullptr && message.target == m_timer) {
        UIElement* panel = FindChildElementOfClass(this, kTimerPanel, 14);
        if (panel != nullptr) panel->SetState(kTimerDoneState);
        // Stops here, so the button base does not see the timer's message.
        return kUIHandledStop;
    }
    return UIElement_Button::HandleMessage(message);
}

void RecordBoundText::SetBackground(bool on, std::uint32_t recordId)
{
    SetBoolProperty(kBackground, on);
    // The background property is set even without an image; only the drag source needs one.
    if (m_image == nullptr) return;
    m_image->SetEnumProperty(kDragKind, kRecordDragKind);
    // The dragged record is the caller's id; m_recordId is neither read nor changed.
    m_image->SetDataIDProperty(kDragRecord, DataID(recordId, 0));
}
