/*
 * Shows a required count in a text child and, while comparing is on, turns the current count into
 * a visual state. Counts from the owner and from the game notice both pass through
 * SetCurrentCount, which stores the value and refreshes. A new required count or comparing flag is
 * only stored, so it shows at the next Refresh.
 */
#include "game/client/ui/blocks/records/log/RecordProgressCounter.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

RecordProgressCounter::RecordProgressCounter(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
}

RecordProgressCounter::~RecordProgressCounter()
{
    DetachAll();
}

void RecordProgressCounter::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_label = AsTextElement(FindDescendant(kLabel));
    Refresh();
}

void RecordProgressCounter::Refresh()
{
    // State 0 is set before the compared state on every refresh. With 5 required, a count of 4
    // gives kBelowState and 5 gives kReachedState; with 0 required, any count has reached it.
    if (m_compareEnabled) {
        SetState(0);
        SetState(m_currentCount < m_requiredCount ? kBelowState : kReachedState);
    }
    if (m_label == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(kTextToken, kTextTable);
    text.SetIntVariable(kCountVariable, static_cast<std::int64_t>(m_requiredCount));
    m_label->SetTextContent(text);
}

void RecordProgressCounter::SetCurrentCount(std::uint32_t count)
{
    m_currentCount = count;
    Refresh();
}

void RecordProgressCounter::SetCompareEnabled(bool compare)
{
    m_compareEnabled = compare;
    if (GetLocalPlayerEntity() == nullptr) return;
    if (compare)
        ECM_Game01::Subscribe(ECM_Game01::kId_1000024E, this);
    else
        ECM_Game01::Unsubscribe(ECM_Game01::kId_1000024E, this);
}

void RecordProgressCounter::RecvNotice_1000024E(std::int32_t count)
{
    LogNoticeHeard("RecordProgressCounter", *this, "the game's count");
    // The notice's count is signed but the stored one is not: without the clamp, -1 would become
    // 4294967295 and pass for reached.
    SetCurrentCount(count < 0 ? 0u : static_cast<std::uint32_t>(count));
}
