/*
 * Fills a vertical list box with sections made from a layout table, at a width the caller gives.
 * Fill picks one of two contents, a heading with the record's own text or the description followed
 * by the item lines, and each section reaches the list through Append. The list box is looked up
 * in UpdateChildren, so a Fill before that has no effect.
 */
#include "game/client/ui/records/rewards/TextList.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/records/rewards/RewardListServices.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

TextList::TextList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

UIElement* TextList::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_Type14::IsA(classNumber);
}

void TextList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kList);
    m_list = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

RewardListServices& TextList::Services()
{
    return m_services != nullptr ? *m_services : GetRewardListServices();
}

bool TextList::Append(UIElement* section, std::int32_t width)
{
    // A failed CreateSection can be passed straight in: null counts as a section not added.
    if (section == nullptr) return false;
    section->SetSize(width, section->GetHeight());
    if (m_list == nullptr || !m_list->AppendItem(section)) {
        // Append takes over the section, so one that finds no list or is refused is disposed of
        // here and callers have nothing to clean up.
        section->DestroyLater();
        return false;
    }
    return true;
}

void TextList::Fill(DID record, std::uint64_t index, std::int32_t width, bool ownText)
{
    if (m_list == nullptr) return;
    if (ownText) {
        StringInfo text;
        if (Services().OwnText(record, index, text)) {
            // Made only after the text was found, so a record without one gets no heading standing
            // alone.
            Append(Services().CreateSection(kSections, kHeading), width);
            AddLine(text, width);
        }
    } else {
        StringInfo description;
        if (Services().Description(record, description)) AddLine(description, width);
        AddItemLines(record, width);
    }
    // A list made off the screen has laid out nothing yet: its extent is that of its lines.
    m_list->Layout();
    m_list->SetSize(width, m_list->GetContentHeight());
    SetSize(width, m_list->GetContentHeight());
}

void TextList::AddLine(const StringInfo& text, std::int32_t width)
{
    if (m_list == nullptr) return;
    UIElement* line = Services().CreateSection(kSections, kLine);
    if (line == nullptr) return;
    // The layout entry decides what is built; a line that is no text element could not show the
    // text and is dropped before it reaches the list.
    if (line->IsA(UIElement_Text::kClassNumber) == nullptr) {
        line->DestroyLater();
        return;
    }
    SetElementText(line, text);
    line->SetSize(width, line->GetHeight());
    line->UpdateLayout();
    Append(line, width);
}

void TextList::AddItemLines(DID record, std::int32_t width)
{
    WordMap items;
    if (!Services().ItemLines(record, items)) return;
    for (const auto& item : items) {
        UIElement* line = Services().CreateSection(kSections, kItemLine);
        // One line that cannot be made does not stop the items after it.
        if (line == nullptr) continue;
        UIElement* child = line->FindDescendant(kItemSlot);
        if (auto* slot = child != nullptr ? dynamic_cast<ItemSlotElement*>(child->IsA(ItemSlotElement::kClassId)) : nullptr) {
            slot->SetOverlayFlagA(false);
            slot->SetDataId(item.key);
            slot->SetQuantity(static_cast<std::int32_t>(item.value));
            slot->SetVisible(true);
        }
        Append(line, width);
    }
}
