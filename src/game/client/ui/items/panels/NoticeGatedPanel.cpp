/*
 * Shows a reply's rows as slots in a list and keeps a busy child up while the reply is awaited.
 * SetVisible raises that child if m_flag is set, and OnReply hides it and refills the list. Both
 * notices are compared with m_instanceId, so the id must be set before a reply or flag for it can
 * count. UpdateChildren supplies the child pointers; until it has run they are null and the other
 * methods pass over them.
 */
#include "game/client/ui/items/panels/NoticeGatedPanel.h"

#include <algorithm>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

NoticeGatedPanel::NoticeGatedPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game44::Subscribe(ECM_Game44::kId_10000201, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NoticeGatedPanel: hearing the game's replies\n");
}

NoticeGatedPanel::~NoticeGatedPanel()
{
    DetachAll();
}

void NoticeGatedPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_gated = FindDescendant(kGatedChild);
    UIElement* list = FindDescendant(kListChild);
    m_list = list != nullptr && list->IsA(UIElement_ListBox::kClassNumber) != nullptr
                 ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber))
                 : nullptr;
    // UpdateChildren may run more than once, and m_hearsFlag keeps the subscription to one. A
    // panel without a list does not hear the flag notice, though SetNoticeFlag still works on it.
    if (m_list != nullptr && !m_hearsFlag) {
        ECM_Game44::Subscribe(ECM_Game44::kId_100000C7, this);
        m_hearsFlag = true;
    }
}

void NoticeGatedPanel::SetVisible(bool visible)
{
    // A panel its layout keeps hidden does not bring its gated child up with it.
    const bool layoutHidden = (GetFlags2() & kF2LayoutHidden) != 0;
    // The child is only ever raised here, never hidden: hiding the panel goes to the base alone.
    // Setting the flag shows nothing by itself, as it is read at the next call that shows the
    // panel.
    if (visible && !layoutHidden && m_flag && m_gated != nullptr) m_gated->SetVisible(true);
    UIElement_Type14::SetVisible(visible);
}

void NoticeGatedPanel::RecvNotice_10000201(std::uint64_t instance, std::int32_t, NoticeObject* rows)
{
    // Only the reply about the instance the panel shows. The notice's native passes nothing but a
    // property collection, the form the client's own raiser hands too.
    if (instance == kInvalidEntityInstanceID || instance != m_instanceId || rows == nullptr) return;
    OnReply(*static_cast<const PropertyCollection*>(rows));
}

void NoticeGatedPanel::RecvNotice_100000C7(std::uint64_t instance, std::int32_t value)
{
    if (instance != m_instanceId) return;
    // Any non-zero value sets the flag, so 1 and -1 act alike, and 0 clears it.
    m_flag = value != 0;
}

void NoticeGatedPanel::OnReply(const PropertyCollection& rows)
{
    // The busy child and the text are dealt with before the list is tested, so a panel without a
    // list still stops looking busy.
    if (m_gated != nullptr) m_gated->SetVisible(false);
    if (UIElement_Text* text = AsTextElement(FindDescendant(kTextChild))) text->SetTextContent(StringInfo());
    if (m_list == nullptr) return;
    // Cleared before the rows are read, so a reply with no rows leaves an empty list instead of
    // the last one.
    m_list->ClearItems();
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    // The rows in the order of their property ids, so a reply lists the same way every time.
    std::vector<PropertyID> ids;
    for (auto it = rows.GetMap().Begin(); it != rows.GetMap().End(); ++it)
        ids.push_back(it->key);
    // Rows with ids 30, 10 and 20 are listed as 10, 20, 30.
    std::sort(ids.begin(), ids.end());
    for (const PropertyID id : ids) {
        const PropertyValue* found = rows.Find(id);
        if (found == nullptr) continue;
        const PropertyValue& row = *found;
        UIElement* made = manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kRowElement);
        if (made == nullptr) continue;
        // One row that can't be made is skipped and the later rows still go in, so the list may
        // end up shorter than the reply.
        if (made->IsA(ItemSlotElement::kClassId) == nullptr) {
            made->DestroyLater();
            continue;
        }
        PropertyValue values(kRowValues);
        const PropertyCollection* fields = row.GetSubCollection();
        PropertyCollection* held = values.GetWritableSubCollection();
        // A row without fields still gets its slot, just without the values property.
        if (fields != nullptr && held != nullptr) {
            *held = *fields;
            made->SetProperty(values);
        }
        // A slot the list refuses has no holder, so it is destroyed here.
        if (!m_list->AppendItem(made)) made->DestroyLater();
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "NoticeGatedPanel: the reply for its instance lists %d rows, its busy sign hidden\n",
                     static_cast<int>(m_list->GetItemCount()));
}
