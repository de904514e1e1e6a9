/*
 * Ties one record id from the layout to an item slot and a count text. UpdateChildren reads the
 * record and calls Bind, which chooses the notices to hear, finds the two children and writes the
 * first count. From then on the notice handlers go straight to WriteCount, which asks the scripts
 * anew, so no number is kept here.
 */
#include "game/client/ui/items/panels/RecordCountSlotPanel.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/panels/PanelNumberLabels.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

RecordCountSlotPanel::RecordCountSlotPanel(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

RecordCountSlotPanel::~RecordCountSlotPanel()
{
    DetachAll();
}

void RecordCountSlotPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t record = InvalidDID;
    PropertyValue value;
    // The id may be stored as an unsigned integer or as an enum, so both reads are tried; if
    // neither succeeds, the panel goes on with no record.
    if (!GetProperty(kRecord, value) || !(value.GetUInt(record) || value.GetEnum(record))) record = InvalidDID;
    m_record = record;
    Bind();
}

void RecordCountSlotPanel::Unsubscribe()
{
    // m_bagless must still describe the last Bind here, since it decides which subscriptions are
    // dropped. Bind therefore calls this before working the flag out again.
    if (!m_subscribed) return;
    if (m_bagless) {
        ECM_Game04::Unsubscribe(ECM_Game04::kId_100001B9, this);
        ECM_Game04::Unsubscribe(ECM_Game04::kId_10000184, this);
        ECM_Game04::Unsubscribe(ECM_Game04::kId_100000AF, this);
    } else {
        ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
    }
    m_subscribed = false;
}

void RecordCountSlotPanel::Bind()
{
    Unsubscribe();
    PropertyValue bag;
    m_bagless = !InqDBProperty(m_record, kRecordBag, bag);
    if (m_bagless) {
        ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
        ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
        ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    } else {
        ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    }
    m_subscribed = true;
    std::uint32_t named = 0;
    // A child the layout does not name, or names as 0, leaves a null pointer, and the steps that
    // use it are skipped.
    UIElement* slot = GetEnumProperty(kSlotChild, named) && named != 0 ? FindDescendant(named) : nullptr;
    m_slot = slot != nullptr ? dynamic_cast<ItemSlotElement*>(slot->IsA(ItemSlotElement::kClassId)) : nullptr;
    if (m_slot != nullptr) m_slot->SetDataId(m_record);
    m_count = GetEnumProperty(kCountChild, named) && named != 0 ? AsTextElement(FindDescendant(named)) : nullptr;
    WriteCount("bound");
    bool gated = false;
    // This only hides the panel: an open gate leaves the visibility as it was.
    if (GetBoolProperty(kGated, gated) && gated && !InvokeScript_09E7_000C()) SetVisible(false);
}

void RecordCountSlotPanel::WriteCount(const char* why)
{
    if (m_count == nullptr) return;
    // Without a record the scripts are not asked and the count is 0.
    const std::uint32_t count =
        m_record != InvalidDID ? InvokeScript_092E_0007(static_cast<std::int32_t>(m_record)) : 0;
    SetNumberLabel(*this, count);
    // The label shows at once when its table is loaded; an empty text here means it still loads.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RecordCountSlotPanel 0x%08X: record 0x%08X counts %u (%s), label token 0x%08X \"%s\"\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_record), count, why,
                     static_cast<unsigned>(m_count->GetLastInsertedText().GetToken()),
                     RefString::FromWide(m_count->GetText(), 65001).CStr());
}
