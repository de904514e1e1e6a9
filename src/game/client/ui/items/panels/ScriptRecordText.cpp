#include "game/client/ui/items/panels/ScriptRecordText.h"

#include "core/string/RefString.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/elements/base/ElementLookup.h"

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
    if (record == m_record && m_record != InvalidDID) SetNumber();
}

void ScriptRecordText::OnSessionNotice()
{
    if (m_record != InvalidDID) SetNumber();
}

void ScriptRecordText::SetNumber()
{
    if (m_text == nullptr) return;
    if (m_record == InvalidDID) {
        m_text->SetLiteralText(RefWString());
        return;
    }
    const std::int32_t number = static_cast<std::int32_t>(InvokeScript_092E_0007(static_cast<std::int32_t>(m_record)));
    // A zero count reads as nothing to show, not as "0".
    m_text->SetLiteralText(number == 0 ? RefWString() : RefWString::FromFormat(u"%d", number));
}
