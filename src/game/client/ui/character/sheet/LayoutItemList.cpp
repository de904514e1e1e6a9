/*
 * Fills list boxes from an array property of the element, in one of two forms chosen by the class
 * number. The section form has an item list and an index list whose entries hold the position of
 * their caption; the other form has an item list and a text area fed by the player's notices.
 * UpdateChildren finds the child elements first, because Fill skips entries whose boxes are
 * missing. Attach then runs at once if the local player exists, otherwise when the login notice
 * arrives.
 */
#include "game/client/ui/character/sheet/LayoutItemList.h"

#include <utility>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

// Null covers both a missing child and one of another class, so callers need a single check.
template <class T> T* ChildOfClass(UIElement& parent, UIElementID id, std::uint32_t classNumber)
{
    UIElement* found = parent.FindDescendant(id);
    return found != nullptr ? static_cast<T*>(found->IsA(classNumber)) : nullptr;
}

// A function-local static is built on first use, so a maker can be installed during static
// initialisation too.
LayoutItemList::ItemMaker& InstalledMaker()
{
    static LayoutItemList::ItemMaker maker;
    return maker;
}

// An installed maker replaces the layout map completely: if it returns null, the map is not tried.
UIElement* FromLayoutMap(std::uint32_t element)
{
    if (InstalledMaker()) return InstalledMaker()(element);
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, LayoutItemList::kLayoutMap, element)
                              : nullptr;
}

// The text a game notice carries: a StringInfo, or nothing.
RefWString NoticeText(NoticeObject* text)
{
    // The cast is unchecked, so callers must pass a notice object that really is a StringInfo;
    // null gives an empty string.
    RefWString out;
    if (text != nullptr) static_cast<const StringInfo*>(text)->GetText(out, false);
    return out;
}

} // namespace

void LayoutItemList::SetItemMaker(ItemMaker maker)
{
    InstalledMaker() = std::move(maker);
}

LayoutItemList::LayoutItemList(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc), m_sections(desc.type == kSectionListClass)
{
}

void LayoutItemList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // The class number can only switch the section form on; a form already set from the
    // description type stays.
    if (GetClassNumber() == kSectionListClass) m_sections = true;
    if (m_sections) {
        m_items = ChildOfClass<UIElement_ListBox>(*this, kSectionItems, UIElement_ListBox::kClassNumber);
        m_index = ChildOfClass<UIElement_ListBox>(*this, kSectionIndex, UIElement_ListBox::kClassNumber);
    } else {
        m_items = ChildOfClass<UIElement_ListBox>(*this, kTextItems, UIElement_ListBox::kClassNumber);
        m_text = ChildOfClass<UIElement_Text>(*this, kTextArea, UIElement_Text::kClassNumber);
    }
    if (GetLocalPlayerEntity() != nullptr)
        Attach();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void LayoutItemList::RecvNotice_LoginFinished()
{
    // If there is still no player when the notice comes, nothing is filled.
    if (GetLocalPlayerEntity() != nullptr) Attach();
}

void LayoutItemList::Attach()
{
    Fill();
    WorldEntity* player = GetLocalPlayerEntity();
    // Only the text form listens to the player, as the section form never looks up a text area.
    if (!m_sections && player != nullptr) {
        ECM_Game32::SubscribeToSource(AsNoticeEntity(player), ECM_Game32::kId_10000222, this);
        ECM_Game32::SubscribeToSource(AsNoticeEntity(player), ECM_Game32::kId_10000229, this);
    }
}

void LayoutItemList::Fill()
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(kEntries, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    // Entries are handled in array order, so the layouts that follow a caption are appended after
    // it in the item list. An unusable entry is skipped and the rest still go in.
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!list.GetArrayElement(i, entry)) continue;
        const PropertyID id = entry.GetPropertyID();
        if (id == kEntryLayout) {
            std::uint32_t key = 0;
            // The section form needs both boxes even for a plain layout entry, so the item list is
            // not filled without its index.
            if (m_items == nullptr || (m_sections && m_index == nullptr) || !entry.GetEnum(key)) continue;
            if (UIElement* made = FromLayoutMap(key)) m_items->AppendItem(made);
        } else if (id == kEntryCaption && m_sections) {
            StringInfo caption;
            if (m_items != nullptr && m_index != nullptr && entry.GetStringInfo(caption)) AddCaption(caption);
        }
    }
}

void LayoutItemList::AddCaption(const StringInfo& caption)
{
    UIElement* made = FromLayoutMap(kCaptionElement);
    auto* text = made != nullptr ? static_cast<UIElement_Text*>(made->IsA(UIElement_Text::kClassNumber)) : nullptr;
    // Stays -1 when no caption text could be made; the index entry is still added and carries that
    // value.
    std::int32_t position = -1;
    if (text != nullptr) {
        text->SetTextContent(caption);
        m_items->AppendItem(text);
        // The position can be asked for only after the append, since the text is not in the list
        // before.
        position = m_items->IndexOfItem(text);
    }
    UIElement* entry = FromLayoutMap(kIndexElement);
    // Without an index element the caption still stands in the item list, just with no entry
    // leading to it.
    if (entry == nullptr) return;
    // An index element that is no text element gets no label but still keeps its position.
    if (auto* label = static_cast<UIElement_Text*>(entry->IsA(UIElement_Text::kClassNumber))) label->SetTextContent(caption);
    entry->SetIntProperty(kIndexProperty, position);
    m_index->AppendItem(entry);
}

// Adds to the text already there, whereas RecvNotice_10000229 clears it first; both then bring
// position 0 into view.
void LayoutItemList::RecvNotice_10000222(Entity*, NoticeObject* text)
{
    if (m_text == nullptr) return;
    m_text->AppendLiteralText(NoticeText(text));
    m_text->EnsurePositionVisible(0);
}

void LayoutItemList::RecvNotice_10000229(Entity*, NoticeObject* text)
{
    LogNoticeHeard("LayoutItemList", *this, "the player's text is set");
    if (m_text == nullptr) return;
    m_text->ResetContent();
    m_text->SetLiteralText(NoticeText(text));
    m_text->EnsurePositionVisible(0);
}

int LayoutItemList::HandleMessage(UIMessage& message)
{
    // The clear button empties only the displayed text; the item list stays, and the click still
    // goes on to the base class.
    if (!m_sections && message.type == kClickMessage && message.targetId == kClearButton && m_text != nullptr) {
        m_text->ResetContent();
        m_text->EnsurePositionVisible(0);
    }
    return UIElement_Type14::HandleMessage(message);
}
