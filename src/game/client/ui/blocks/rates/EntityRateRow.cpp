/*
 * Turns samples pushed through SetSample into three texts. The first sample of an entity becomes
 * the baseline, and the rate is measured from it up to Now(). UpdateChildren must have found the
 * text elements before a sample can show; until then the update methods return without drawing.
 */
#include "game/client/ui/blocks/rates/EntityRateRow.h"

#include "core/string/NameHash.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/rates/LinkedElementPanel.h"

namespace {

UIElement_Text* TextChild(const UIElement& owner, UIElementID id)
{
    UIElement* found = owner.FindDescendant(id);
    return found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

StringInfo NumberText(double value)
{
    StringInfo text;
    text.SetTokenAndTable(EntityRateRow::kNumberToken, EntityRateRow::kNumberTable);
    text.SetFloatVariable(NameHash("NUMBER"), value, 1);
    return text;
}

} // namespace

EntityRateRow::EntityRateRow(LayoutDesc* layout, const ElementDesc& desc) : SlotElementBase(layout, desc) {}

// Gives 0.0 until the clock is ready. Sample times must be on this same scale, because
// UpdateValues subtracts the baseline's time from it.
double EntityRateRow::Now() const
{
    if (!Clock::IsReady()) return 0.0;
    const Clock* clock = Clock::Get();
    return clock->GetFrameTime() + clock->GetOffset();
}

void EntityRateRow::SetSample(const Sample& sample)
{
    if (sample.entity != m_current.entity) {
        m_current = Sample();
        // Stored before UpdateName, which takes the entity from the baseline.
        m_baseline = sample;
        UpdateName();
    }
    m_current = sample;
    UpdateValues();
    m_updated = true;
}

void EntityRateRow::UpdateName()
{
    if (m_nameText == nullptr) return;
    if (m_baseline.entity == kInvalidEntityInstanceID) {
        m_nameText->ResetContent();
        return;
    }
    StringInfo name;
    if (WorldEntity* entity = GetLiveEntityByInstanceID(m_baseline.entity))
        GetEntityName(name, entity);
    else
        name.SetTokenAndTable(kUnknownToken, kUnknownTable);
    m_nameText->SetTextContent(name);
}

void EntityRateRow::UpdateValues()
{
    if (m_totalText == nullptr || m_rateText == nullptr) return;
    const double total = m_useFirstValue ? m_current.first : m_current.second;
    // Read from the same field as the total, or the difference would mix two tallies.
    const double start = m_useFirstValue ? m_baseline.first : m_baseline.second;
    m_totalText->SetTextContent(NumberText(total));
    // A baseline of 100 at 10 s and a total of 400 at 20 s give 300 / 10 = 30. With no time
    // elapsed, as on a first sample taken this frame, the rate is blank instead of a division by
    // zero.
    const double elapsed = Now() - m_baseline.time;
    if (elapsed > 0.0)
        m_rateText->SetTextContent(NumberText((total - start) / elapsed));
    else
        m_rateText->ResetContent();
}

void EntityRateRow::UpdateChildren()
{
    SlotElementBase::UpdateChildren();
    std::uint32_t id = 0;
    if (GetEnumProperty(kLinkProperty, id)) {
        UIElement* found = FindDescendant(id);
        m_linkedPanel = found != nullptr ? dynamic_cast<LinkedElementPanel*>(found->IsA(LinkedElementPanel::kClassId)) : nullptr;
    }
    ResolveChildren();
}

void EntityRateRow::ResolveChildren()
{
    m_nameText = TextChild(*this, kNameText);
    m_totalText = TextChild(*this, kTotalText);
    m_rateText = TextChild(*this, kRateText);
}
