/*
 * Fills the child elements of one list row from two given texts and from a record's stamp, tests
 * and required amount. Texts go through small helpers that look the child up by id and do nothing
 * when it is absent or not a text element. The state step works as a cascade, where each test of
 * the record decides whether the next is asked at all. Nothing is kept between calls.
 */
#include "game/client/ui/blocks/panels/records/RecordRowTexts.h"

#include "core/time/CalendarTime.h"
#include "core/time/Clock.h"
#include "core/util/DateTexts.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace {

void SetRowText(UIElement& row, std::uint32_t id, const StringInfo& text)
{
    if (auto* child = AsTextElement(FindChildElementOfType16(&row, id))) child->SetTextContent(text);
}

void SetRowFilteredText(UIElement& row, std::uint32_t id, const StringInfo& text)
{
    // The filter rewrites its argument in place, so it gets a copy and the caller's text stays
    // unfiltered.
    StringInfo filtered(text);
    ApplyTabooFilter(RecordRowTexts::kTabooMode, &filtered);
    SetRowText(row, id, filtered);
}

StringInfo StateToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, RecordRowTexts::kStateTable);
    return text;
}

} // namespace

void FillRecordRowTexts(UIElement& row, const StringInfo& first, const StringInfo& second)
{
    SetRowText(row, RecordRowTexts::kFirstPlain, first);
    SetRowText(row, RecordRowTexts::kSecondPlain, second);
    SetRowFilteredText(row, RecordRowTexts::kFirstFiltered, first);
    SetRowFilteredText(row, RecordRowTexts::kSecondFiltered, second);
}

void FillAge(UIElement& row, const RecordRowRecord& record)
{
    auto* child = AsTextElement(FindChildElementOfType16(&row, RecordRowTexts::kAgeText));
    if (child == nullptr) return;
    const double ago = Clock::ReadyFrameTime() - record.TimeStamp();
    // The frame clock and the wall clock have different origins, so only the elapsed time is
    // carried over. With a frame time of 500, a stamp of 440 and a wall clock of 1000000, ago is
    // 60 and the result 999940. The cast drops any fraction.
    const auto stamped = static_cast<std::int32_t>(static_cast<double>(GetTime32()) - ago);
    StringInfo text;
    StringInfoTargetAdapter target(text);
    // When no date text can be made, the child keeps what it showed before.
    if (MakeDateTimeText(stamped, target)) child->SetTextContent(text);
}

UIElement* FillRecordState(UIElement& row, const RecordRowRecord& record)
{
    UIElement* state = FindChildElementOfClass(&row, RecordRowTexts::kStateChild, 9);
    if (state == nullptr) return nullptr;
    // A record that fails the first test gets only the closed state; its text and tooltip are not
    // touched.
    if (!record.FirstTest()) {
        state->SetState(static_cast<StateID>(RecordRowTexts::kClosedState));
        return state;
    }
    state->SetState(static_cast<StateID>(RecordRowTexts::kOpenState));
    const bool met = record.SecondTest();
    SetElementText(state, StateToken(met ? RecordRowTexts::kMetText : RecordRowTexts::kUnmetText));
    state->SetText(StateToken(met ? RecordRowTexts::kMetTooltip : RecordRowTexts::kUnmetTooltip));
    if (!record.ThirdTest()) return state;
    WorldEntity* player = GetLocalPlayerEntity();
    // The reason is meant for a player below the required amount: with 10 required, an answer of 7
    // goes on to set it, while 10 returns here.
    if (player == nullptr || InvokeScript_0194_0004(player) >= record.RequiredAmount()) return state;
    StringInfo reason;
    // Without a text from the scripts no reason is set, though the state, text and tooltip above
    // stand.
    if (InvokeScript_010C_000F(static_cast<std::int32_t>(RecordRowTexts::kShortReason), reason))
        SetElementDisabledReason(state, reason);
    return state;
}

bool FillRecordStateFromList(UIElement& row, const RecordRowList* list, std::uint32_t first, std::uint32_t second)
{
    if (list == nullptr) return false;
    const RecordRowRecord* record = list->FetchRecord(first, second);
    if (record == nullptr) return false;
    FillRecordState(row, *record);
    // True tells that a record was found, even if the row had no state child to fill.
    return true;
}
