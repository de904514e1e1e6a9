/*
 * Keeps one panel's meter, step name and linked element matched to the record at a chosen index.
 * SelectRecord fetches the record into m_record, from which the refreshes take the step and the
 * position property. The fill goes through m_window, which the full window update and the lighter
 * fraction update share. Child pointers are set in UpdateChildren, so a record chosen before it
 * has run finds no meter or linked element to fill.
 */
#include "game/client/ui/blocks/records/panels/ProgressMeterPanel.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

ProgressMeterPanel::ProgressMeterPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) SubscribeToPlayerPresence(*this, player);
}

ProgressMeterPanel::~ProgressMeterPanel()
{
    DetachAll();
}

void ProgressMeterPanel::RecvNotice_LoginFinished()
{
    WatchPlayer();
}

void ProgressMeterPanel::WatchPlayer()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void ProgressMeterPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_meter = FindChildElementOfType17(this, kMeter);
    // Cleared first, so that a rebuild that finds no meter keeps no pointer to an earlier child;
    // the linked element is looked up only when there is a meter.
    m_linked = nullptr;
    if (m_meter != nullptr) m_linked = FindChildElementOfClass(this, kLinked, kLinkedClass);
}

void ProgressMeterPanel::SelectRecord(std::uint32_t index)
{
    m_index = index;
    // Starts from a blank record because the result of the fetch is not checked: if nothing is
    // written, the id stays 0 and the step -1.
    m_record = ProgressRecordInfo();
    GetRecordPanelServices().ProgressRecordAt(index, m_record);
    m_id = m_record.id;
    if (m_id != 0 && m_linked != nullptr) {
        DataID linked;
        linked.did = m_id;
        m_linked->SetDataIDProperty(kLinkedId, linked);
    }
    // The window's update fills the meter too.
    RefreshWindow();
    if (const UIElement_Text* name = FillStepName(*this, static_cast<std::int32_t>(m_index), m_record.currentStep))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ProgressMeterPanel 0x%08X: step %d is named \"%s\"\n",
                         GetElementID(), m_record.currentStep, RefString::FromWide(name->GetText(), 65001).CStr());
    float fill = 0.0f;
    if (m_meter != nullptr && m_meter->GetFloatProperty(PanelProgressWindow::kFillProperty, fill))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ProgressMeterPanel 0x%08X: record %u at step %d fills its meter to %.2f\n", GetElementID(),
                         m_index, m_record.currentStep, static_cast<double>(fill));
}

void ProgressMeterPanel::RefreshWindow()
{
    UpdateProgressWindow(m_window, m_meter, nullptr, static_cast<std::int32_t>(m_index), m_record.currentStep,
                         m_record.positionProperty, m_id != 0);
}

void ProgressMeterPanel::RefreshFraction()
{
    // A negative step, such as the initial -1, has no fraction to show. This also stops a count of
    // kNoIndex, which equals m_index while no record is chosen.
    if (m_record.currentStep < 0) return;
    // With a last step of 5, step 4 gives true and step 5 gives false.
    const bool beforeLast = m_record.currentStep < GetRecordPanelServices().LastProgressStep(m_index);
    UpdateProgressFraction(m_window, m_meter, nullptr, GetCurrentPosition(m_record.positionProperty), beforeLast,
                           false);
}

void ProgressMeterPanel::OnCountFraction(std::uint32_t count)
{
    if (count == m_index) RefreshFraction();
}

void ProgressMeterPanel::OnCountStep(std::uint32_t count)
{
    if (count != m_index) return;
    RefreshWindow();
    FillStepName(*this, static_cast<std::int32_t>(m_index), m_record.currentStep);
}

void ProgressMeterPanel::SetMeterTooltip(std::int32_t current, std::int32_t maximum, std::int32_t third,
                                         std::int32_t fourth)
{
    if (m_meter == nullptr) return;
    StringInfo tooltip;
    // The third and fourth counts only help choose the text: 0, 0, 1, 0 still gives the count
    // text, showing 0 and 0, while four zeros give the empty one.
    if (current != 0 || maximum != 0 || third != 0 || fourth != 0) {
        tooltip.SetTokenAndTable(kCountToken, kTooltipTable);
        tooltip.SetIntVariable(kCurrentVariable, current);
        tooltip.SetIntVariable(kMaximumVariable, maximum);
    } else {
        tooltip.SetTokenAndTable(kEmptyToken, kTooltipTable);
    }
    m_meter->SetStringInfoProperty(kMeterTooltip, tooltip);
    m_meter->SetBoolProperty(uiprop::kShowsTooltip, true);
}
