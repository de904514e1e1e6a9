/*
 * Writes the scripts' number for one bound record into a text child that the layout names. Notices
 * that carry a record go through OnRecordNotice, which compares it with the bound one; the others
 * go through OnSessionNotice. Both end in SetNumber, which asks the scripts anew. The
 * subscriptions are made once, whatever record is bound, so the filtering happens as each notice
 * arrives.
 */
#include "game/client/ui/items/panels/ScriptRecordText.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

ScriptRecordText::ScriptRecordText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
}

void ScriptRecordText::RecvNotice_10000184(std::uint64_t, NoticeObject* record, std::int32_t, NoticeObject*)
{
    // The object is read in place as a record id, so the sender must pass a pointer to one; null
    // is ignored.
    if (record != nullptr) OnRecordNotice(*static_cast<const DID*>(record));
}

void ScriptRecordText::RecvNotice_100000AF(std::uint64_t, NoticeObject* record, std::int32_t, std::int32_t, NoticeObject*)
{
    if (record != nullptr) OnRecordNotice(*static_cast<const DID*>(record));
}

void ScriptRecordText::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t named = 0;
    m_text = GetEnumProperty(kTextChild, named) && named != 0 ? AsTextElement(FindDescendant(named)) : nullptr;
}

void ScriptRecordText::SetRecord(DID record)
{
    m_record = record;
    SetNumber();
}

void ScriptRecordText::OnRecordNotice(DID record)
{
    // The second test matters while nothing is bound, when a notice carrying InvalidDID would
    // otherwise match.
    if (record == m_record && m_record != InvalidDID) SetNumber();
}

void ScriptRecordText::OnSessionNotice()
{
    if (m_record != InvalidDID) SetNumber();
}

void ScriptRecordText::SetNumber()
{
    if (m_text == nullptr) return;
    // An unbound text is blanked without asking the scripts.
    if (m_record == InvalidDID) {
        m_text->SetLiteralText(RefWString());
        return;
    }
    const std::int32_t number = static_cast<std::int32_t>(InvokeScript_092E_0007(static_cast<std::int32_t>(m_record)));
    // A zero count reads as nothing to show, not as "0".
    m_text->SetLiteralText(number == 0 ? RefWString() : RefWString::FromFormat(u"%d", number));
    // The notices write the same number again and again: only a change is worth a line.
    if (m_shownRecord == m_record && m_shownNumber == number) return;
    // Record and number are remembered as a pair, since two records can have the same number. The
    // text is already written by now, so the early return saves only the log line: 3, 3, 4 for one
    // record logs twice.
    m_shownRecord = m_record;
    m_shownNumber = number;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ScriptRecordText: element 0x%08X shows %d for record 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(number), static_cast<unsigned>(m_record));
}
