/*
 * Turns one record's facts into visible parts of a small view. UpdateChildren caches the child
 * elements, a write of the record property reaches Show through ApplyProperty, and Show asks the
 * services for facts and sets text, states and visibility. UpdateChildren must come first, because
 * Show works on the cached pointers and does not look elements up itself.
 */
#include "game/client/ui/records/details/RecordSummaryView.h"

#include <algorithm>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/details/RecordViewServices.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

UIElement* RecordSummaryView::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement::IsA(classNumber);
}

RecordViewServices& RecordSummaryView::Services()
{
    return m_services != nullptr ? *m_services : GetRecordViewServices();
}

void RecordSummaryView::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* title = FindDescendant(kTitle);
    m_title = title != nullptr ? title->IsA(16) : nullptr;
    m_kind3 = FindChild(kKind3Icon);
    m_shared = FindChild(kSharedIcon);
    m_repeat = FindChild(kRepeatIcon);
    m_kind1 = FindChild(kKind1Icon);
    m_flag = FindChild(kFlagIcon);
    m_countMarker = FindChild(kCountMarker);
    m_rewardMarker = FindDescendant(kRewardMarker);
    m_columns.clear();
    // Ids without an element are skipped and an element found twice is kept once, so positions
    // close up: with 0x10001312 absent, 0x10001313 becomes column 1.
    for (UIElementID id = kFirstColumn; id <= kLastColumn; ++id)
        if (UIElement* column = FindDescendant(id); column != nullptr &&
                                                   std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end())
            m_columns.push_back(column);
    UIElement* countdown = FindDescendant(kCountdown);
    m_countdown = countdown != nullptr ? dynamic_cast<CountdownTextElement*>(countdown->IsA(CountdownTextElement::kClassId)) : nullptr;
    m_stateIcon = FindDescendant(kStateIcon);
}

void RecordSummaryView::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() != RecordViewIds::kRecord) return;
    // A value of another type leaves the invalid id in place, and Show then returns without
    // touching the view.
    DID record = InvalidDID;
    if (value.GetType() == PropertyType::UInt32) value.GetUInt(record);
    Show(record);
}

void RecordSummaryView::Show(DID record)
{
    RecordViewServices& services = Services();
    RecordViewFacts facts;
    // Without a valid record or its data the view keeps what it showed before.
    if (record == InvalidDID || !services.Facts(record, facts)) return;
    if (m_title != nullptr) {
        StringInfo title;
        // Level 0 or below picks the title that takes no level variable; level 1 and up fills it
        // in.
        if (facts.level < 1) {
            title.SetTokenAndTable(RecordViewIds::kLevelLessTitle, RecordViewIds::kTitleTable);
        } else {
            title.SetTokenAndTable(RecordViewIds::kLevelTitle, RecordViewIds::kTitleTable);
            title.SetIntVariable(RecordViewIds::kLevelVariable, facts.level);
        }
        title.SetVariableStringInfo(RecordViewIds::kNameVariable, facts.name);
        SetElementText(m_title, title);
        m_title->SetState(services.TitleState(facts.level));
    }
    SetElementVisible(m_kind3, facts.state == 3);
    SetElementVisible(m_kind1, facts.state == 1);
    SetElementVisible(m_countMarker, services.ShowsCountIcon(record));
    if (m_shared != nullptr && m_repeat != nullptr) {
        m_shared->SetVisible(facts.shared);
        // Shared wins over repeatable: a record that is both shows just the shared icon.
        m_repeat->SetVisible(!facts.shared && facts.repeatable);
    }
    SetElementVisible(m_flag, facts.grouped);
    // RewardStates also gives nullopt when there is no player, so this test keeps that case from
    // hiding the marker.
    if (services.HasLocalPlayer()) {
        const auto states = services.RewardStates(record);
        SetElementVisible(m_rewardMarker, states.has_value());
        if (states) {
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                // With 3 states and 5 columns, columns 0 to 2 take their states and 3 and 4 are
                // hidden; states beyond the last column are dropped.
                const bool shown = i < states->size();
                if (shown) m_columns[i]->SetState((*states)[i]);
                m_columns[i]->SetVisible(shown);
            }
        }
    }
    if (m_countdown != nullptr) {
        const float remaining = services.RemainingTime(record);
        // A time of 12.5 starts the countdown and shows it; 0 or less hides it without a start.
        if (remaining > 0.0f) m_countdown->StartWithDuration(remaining);
        m_countdown->SetVisible(remaining > 0.0f);
    }
    SetElementVisible(m_stateIcon, services.StateIconVisible(record));
}
