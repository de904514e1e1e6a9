#include "game/client/ui/blocks/slots/ItemSlotRecordElement.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

void ItemSlotRecordElement::UpdateChildren()
{
    ItemSlotElement::UpdateChildren();
    m_recordView = FindChildElementOfClass(this, 0x10000100, 0x10000063);
    m_caption = FindChildElementOfType16(this, 0x100000FF);
    m_extra = FindDescendant(0x10001099);
}

void ItemSlotRecordElement::UpdateCurrent(std::int32_t value)
{
    m_countCurrent = value;
    RefreshText();
}

void ItemSlotRecordElement::UpdateMaximum(std::int32_t value)
{
    m_countMaximum = value;
    RefreshText();
}

void ItemSlotRecordElement::RefreshText()
{
    StringInfo text;
    text.SetTokenAndTable(kCountToken, kCountTable);
    text.SetUIntVariable(kCurrentVariable, static_cast<std::uint32_t>(m_countCurrent));
    text.SetUIntVariable(kMaximumVariable, static_cast<std::uint32_t>(m_countMaximum));
    SetElementText(m_caption, text);
}

void ItemSlotRecordElement::UpdateTargetMark()
{
    if (GetItemId() == kInvalidEntityInstanceID) return;
    bool marked = false;
    if (WorldEntity* item = GetLiveEntityByInstanceID(GetItemId())) {
        PropertyValue value;
        std::uint32_t bits = 0;
        marked = EntityProperties::Inq(item, kMarks, value) && value.GetBitfield32(bits) && (bits & kTargetMark) != 0;
    }
    m_markedTarget = marked;
    if (m_extra != nullptr) m_extra->SetVisible(marked);
}
