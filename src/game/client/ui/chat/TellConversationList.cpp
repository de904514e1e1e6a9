#include "game/client/ui/chat/TellConversationList.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/TellConversations.h"
#include "game/client/ui/elements/base/ElementLookup.h"

namespace {

UIElement_ListBox* ListBoxIn(UIElement* holder)
{
    if (holder == nullptr) return nullptr;
    if (auto* list = dynamic_cast<UIElement_ListBox*>(holder)) return list;
    for (UIElement* child = holder->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (auto* list = dynamic_cast<UIElement_ListBox*>(child)) return list;
    return nullptr;
}

} // namespace

void TellConversationEntry::Bind(TellConversationList* list, chatui::TellConversation* conversation)
{
    m_list = list;
    m_conversation = conversation;
}

int TellConversationEntry::HandleMessage(UIMessage& message)
{
    if (message.type == kMsgChildPressed && m_list != nullptr && m_conversation != nullptr &&
        message.target != nullptr && message.target != this) {
        const UIElementID pressed = message.target->GetElementID();
        if (pressed == kSelectButton) {
            m_list->SelectEntry(*this);
            return kUIHandledStop;
        }
        if (pressed == kCloseButton) {
            m_list->CloseEntry(*this);
            return kUIHandledStop;
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void TellConversationList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t id = 0;
    m_list = GetEnumProperty(kListElement, id) && id != 0 ? ListBoxIn(FindDescendant(id)) : nullptr;
    id = 0;
    m_pageContainer = GetEnumProperty(kPageContainer, id) && id != 0 ? FindDescendant(id) : nullptr;
    ShowConversations();
}

void TellConversationList::SetConversations(chatui::TellConversations* conversations, EntryMaker make)
{
    m_conversations = conversations;
    m_make = std::move(make);
    ShowConversations();
}

void TellConversationList::ShowConversations()
{
    if (m_list == nullptr) return;
    // Entries are made anew: a conversation may have gone, or come in between its neighbours.
    while (m_list->GetItemCount() > 0)
        if (UIElement* old = m_list->RemoveItemAt(m_list->GetItemCount() - 1)) old->DestroyLater();
    if (m_conversations == nullptr || !m_make) return;
    for (std::size_t i = 0; i < m_conversations->Count(); ++i) {
        chatui::TellConversation* conversation = m_conversations->ConversationAt(i);
        UIElement* item = m_make(*conversation);
        if (item == nullptr) continue;
        if (auto* entry = dynamic_cast<TellConversationEntry*>(item)) entry->Bind(this, conversation);
        if (UIElement_Text* text = AsTextElement(item)) text->SetLiteralText(chatui::ToRefText(conversation->partnerName));
        m_list->AppendItem(item);
        if (conversation == m_conversations->Selected()) m_list->SetCurrentItem(item, false);
    }
}

bool TellConversationList::SelectEntry(TellConversationEntry& entry)
{
    if (m_conversations == nullptr || !m_conversations->SelectConversation(entry.GetConversation())) return false;
    if (m_list != nullptr) m_list->SetCurrentItem(&entry, false);
    if (chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get()) manager->FocusPrimaryInput();
    return true;
}

bool TellConversationList::CloseEntry(TellConversationEntry& entry)
{
    if (m_conversations == nullptr || !m_conversations->RemoveConversation(entry.GetConversation(), true))
        return false;
    entry.Bind(nullptr, nullptr);
    ShowConversations();
    return true;
}
