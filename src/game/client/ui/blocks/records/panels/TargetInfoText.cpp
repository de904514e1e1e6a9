/*
 * Fills a button's bound children from one database record and remembers that record as the bound
 * one. The children come from the binding property, and each may be absent, in which case its
 * value is still read but not drawn there. Cost, level and flag are also kept as numbers for the
 * getters, so they do not depend on the texts existing.
 */
#include "game/client/ui/blocks/records/panels/TargetInfoText.h"

#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"
#include "game/client/ui/blocks/records/panels/TargetInfoBinding.h"

TargetInfoText::~TargetInfoText() = default;

void TargetInfoText::ApplyProperty(const PropertyValue& value)
{
    UIElement_Button::ApplyProperty(value);
    if (value.GetPropertyID() != kBinding) return;
    // Each member is bound on its own, so one that is missing does not stop the others.
    BindInfoElement(*this, value, kIconMember, m_icon);
    BindInfoText(*this, value, kCostMember, m_costText);
    BindInfoText(*this, value, kLevelMember, m_levelText);
    BindInfoText(*this, value, kNameMember, m_nameText);
    BindInfoText(*this, value, kDetailMember, m_detailText);
    BindInfoElement(*this, value, kMarkerMember, m_marker);
}

void TargetInfoText::ShowRecord(DID record)
{
    PropertyCollection properties;
    if (!GetRecordScriptServices().LoadRecord(record, properties)) return;
    PropertyValue value;
    DID icon = InvalidDID;
    // Both early exits come before any change, so a record without a readable icon leaves the
    // previous record shown and bound.
    if (!properties.Get(kRecordIcon, value) || !value.GetUInt(icon)) return;
    if (m_icon != nullptr) m_icon->SetImageSource(icon, kIconDrawMode);
    std::int32_t number = 0;
    // A missing or unreadable cost becomes 0 instead of keeping the previous record's number;
    // level and flag fall back to 1 and true in the same way.
    m_cost = properties.Get(kRecordCost, value) && value.GetInt(number) ? number : 0;
    if (m_costText != nullptr) {
        StringInfo cost;
        cost.SetTokenAndTable(kCostToken, kCostTable);
        cost.SetIntVariable(kCostVariable, m_cost);
        m_costText->SetLiteralText(cost.GetText(false));
    }
    m_level = properties.Get(kRecordLevel, value) && value.GetInt(number) ? number : 1;
    bool flag = true;
    m_flag = properties.Get(kRecordFlag, value) && value.GetBool(flag) ? flag : true;
    if (m_levelText != nullptr && m_level > 1) {
        StringInfo level;
        level.SetTokenAndTable(kLevelToken, kLevelTable);
        level.SetIntVariable(kLevelVariable, m_level);
        m_levelText->SetTextContent(level);
    }
    StringInfo name, detail;
    if (properties.Get(kRecordName, value)) value.GetStringInfo(name);
    if (m_nameText != nullptr) m_nameText->SetTextContent(name);
    SetStringInfoProperty(kShownText, name);
    if (properties.Get(kRecordDetail, value)) value.GetStringInfo(detail);
    if (m_detailText != nullptr) m_detailText->SetTextContent(detail);
    DataID shown;
    shown.did = record;
    SetDataIDProperty(kShownRecord, shown);
    SetFlags2(kF2Tooltip, false);
    SetFlags1(kShownFlag, true);
    m_boundId = record;
    // The id must be stored before this line, since WantsTooltip answers from it.
    SetBoolProperty(uiprop::kShowsTooltip, WantsTooltip());
}

void TargetInfoText::ShowMarker(bool shown)
{
    if (m_marker != nullptr) m_marker->SetVisible(shown);
}
