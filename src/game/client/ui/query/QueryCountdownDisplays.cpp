/*
 * Shows query answers on countdown elements, and one class on a layered icon. Three of the
 * countdowns share a path: BeginCountdownAnswer blanks the element and compares the answer's id,
 * then the show function reads its times and calls RunCountdown or FixCountdown with the text it
 * chose. ShowReferencedCountdown goes its own way and keeps the element's text template. Nothing
 * is stored here between answers; what lasts is in the element.
 */
#include "game/client/ui/query/QueryCountdownDisplays.h"

#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/text/TooltipTextLabelVariant.h"
#include "game/client/ui/query/QueryAnswer.h"

namespace {

constexpr std::uint32_t kTimeTexts = 0x10000053;

GameUIElement_Countdown* AsCountdown(UIElement& element)
{
    return dynamic_cast<GameUIElement_Countdown*>(&element);
}

// The time template becomes the fixed text, the end time e, counted from now.
void RunCountdown(GameUIElement_Countdown& countdown, std::uint32_t token, float end)
{
    // Text and duration are set before Start, so the countdown begins with this answer's values
    // and not with those of the last one.
    countdown.SetStringInfoProperty(CountdownTextElement::kWrapperText, MakeQueryFixedText(token, kTimeTexts));
    countdown.SetDuration(end);
    countdown.Start(CountdownTextElement::kNow);
}

// The same, standing still at the time a.
void FixCountdown(GameUIElement_Countdown& countdown, std::uint32_t token, float at)
{
    RunCountdown(countdown, token, at);
    countdown.Finish();
}

// The common start: emptied, then the answer must carry the class's id.
GameUIElement_Countdown* BeginCountdownAnswer(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    GameUIElement_Countdown* countdown = AsCountdown(element);
    if (countdown == nullptr) return nullptr;
    // The reset comes before the id is compared, so an answer with another id leaves a blank
    // element and not an old time.
    countdown->SetState(0);
    countdown->ResetContent();
    return answer.GetPropertyID() == resultId ? countdown : nullptr;
}

void ShowSecondsCountdown(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    GameUIElement_Countdown* countdown = BeginCountdownAnswer(element, resultId, answer);
    if (countdown == nullptr) return;
    const float at = GetQueryMemberFloat(answer, 0x10000697);
    const float end = GetQueryMemberFloat(answer, 0x10001254);
    // A missing time reads as 0 and passes, so a negative one is what leaves the element blank.
    if (at < 0) return;
    countdown->SetSecondsForm(true);
    countdown->SetRunning(end != 0);
    // An end of exactly 0, which a missing member also gives, selects the fixed time. With a time
    // of 12 and an end of 0 it stands at 12; with an end of 30 it runs with 30, and the 12 has
    // served for the sign test alone.
    if (end != 0)
        RunCountdown(*countdown, 0x85F0B57, end);
    else
        FixCountdown(*countdown, 0xEDBB215, at);
}

// Makes the same choice as ShowSecondsCountdown from other members and texts, but leaves the
// seconds form and the running flag of the element untouched.
void ShowTimedCountdown(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    GameUIElement_Countdown* countdown = BeginCountdownAnswer(element, resultId, answer);
    if (countdown == nullptr) return;
    const float at = GetQueryMemberFloat(answer, 0x100002CC);
    const float end = GetQueryMemberFloat(answer, 0x100004BB);
    if (at < 0) return;
    if (end != 0)
        RunCountdown(*countdown, 0x3857527, end);
    else
        FixCountdown(*countdown, 0x973E0EE, at);
}

void ShowOptionalCountdown(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    GameUIElement_Countdown* countdown = BeginCountdownAnswer(element, resultId, answer);
    if (countdown == nullptr) return;
    const float at = GetQueryMemberFloat(answer, 0x10003994);
    if (at < 0) return;
    const PropertyValue* endMember = FindQueryMember(answer, 0x10003995);
    float end = 0;
    // Here a missing end differs from an end of 0. Without the member the time stands still; with
    // it, the value must be a Float above 0 to run. A present end of 0, a negative one or one of
    // another type leaves the element as BeginCountdownAnswer blanked it.
    if (endMember == nullptr)
        FixCountdown(*countdown, 0x8DCED69, at);
    else if (endMember->GetType() == PropertyType::Float && endMember->GetFloat(end) && end > 0)
        RunCountdown(*countdown, 0xE19DC27, end);
}

// 0x1000009A: an end time from an optional reference time; a false switch empties it.
void ShowReferencedCountdown(UIElement& element, PropertyID, const PropertyValue& answer)
{
    GameUIElement_Countdown* countdown = AsCountdown(element);
    if (countdown == nullptr) return;
    bool on = false;
    // A missing switch counts as on. A present one must be a bool that is true, so a member of
    // another type empties the element just as false does.
    if (FindQueryMember(answer, 0x10000694) != nullptr && !(GetQueryMemberBool(answer, 0x10000694, on) && on)) {
        countdown->ResetContent();
        return;
    }
    // Now stays the reference unless the member is a time stamp that can be read; a member of
    // another type is passed over without an error.
    double reference = CountdownTextElement::kNow;
    if (const PropertyValue* member = FindQueryMember(answer, 0x10001366); member != nullptr) {
        double time = 0;
        if (member->GetType() == PropertyType::TimeStamp && member->GetTime(time)) reference = time;
    }
    countdown->SetDuration(GetQueryMemberFloat(answer, 0x10000021));
    countdown->Start(reference);
}

// Another type or a failed read gives InvalidDID just like a missing member, so callers have one
// value to test for.
DID MemberImage(const PropertyValue& answer, PropertyID id)
{
    std::uint32_t image = InvalidDID;
    const PropertyValue* member = FindQueryMember(answer, id);
    if (member == nullptr || member->GetType() != PropertyType::UInt32 || !member->GetUInt(image)) return InvalidDID;
    return image;
}

// 0x1000008D: the query target's own icon, or three layers from the answer.
void ShowLayeredIcon(UIElement& element, PropertyID, const PropertyValue& answer)
{
    auto* icon = dynamic_cast<TooltipTextLabelVariant*>(&element);
    // The same element is needed in both roles: as the icon that is drawn on and as the query that
    // knows its target. If either cast fails nothing is shown.
    auto* query = dynamic_cast<GameUIQueryState*>(&element);
    if (icon == nullptr || query == nullptr) return;
    const DID base = MemberImage(answer, 0x10000BC9);
    const DID top = MemberImage(answer, 0x100030C8);
    const DID middle = MemberImage(answer, 0x10003311);
    if (IsQueryMemberTrue(answer, 0x10000DBA)) {
        const QueryTarget& target = query->GetQueryTarget();
        const InstanceID instance = target.GetInstanceID();
        // A valid data id of the target takes precedence, and the data id is also used when there
        // is no instance. Otherwise the instance is shown while its entity is live; once it is
        // gone, the answer's base id is shown as a record.
        if (instance == 0 || target.dataId != InvalidDID)
            icon->ShowRecordIcon(DataID(target.dataId));
        else if (GetLiveEntityByInstanceID(instance) != nullptr)
            icon->ShowEntityIcon(instance);
        else
            icon->ShowRecordIcon(DataID(base));
    } else {
        // The base layer is written even with the invalid id, the other two when the answer has an
        // image for them. RefreshLayers follows once all the layers are set.
        icon->SetLayerImage(4000, base);
        if (middle != InvalidDID) icon->SetLayerImage(5000, middle);
        if (top != InvalidDID) icon->SetLayerImage(6000, top);
        icon->RefreshLayers();
    }
    if (IsQueryMemberTrue(answer, 0x100031AD))
        if (UIElement* marker = element.FindDescendant(0x1000217D)) marker->SetState(18);
}

constexpr QueryDisplayRow kCountdownDisplays[] = {
    {0x10000088, &ShowSecondsCountdown},  {0x10000093, &ShowTimedCountdown}, {0x10000191, &ShowOptionalCountdown},
    {0x1000009A, &ShowReferencedCountdown}, {0x1000008D, &ShowLayeredIcon},
};

} // namespace

std::uint32_t RegisterQueryCountdownDisplays()
{
    return RegisterQueryDisplayRows(kCountdownDisplays);
}
