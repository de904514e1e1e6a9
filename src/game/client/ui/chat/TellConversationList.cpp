/*
 * Shows a tab's conversations as list entries and puts one conversation's pane in the page
 * container. ShowConversations rebuilds the entries from the conversations and records a snapshot
 * of what they show; Refresh compares a new snapshot with it and rebuilds only on a difference.
 * Selecting updates the existing entries in place, while closing rebuilds them. Each pane is made
 * by its entry and moves between that entry and the page container as the selection changes.
 */
#include "game/client/ui/chat/TellConversationList.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/chat/ChatPane.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/TellConversations.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

namespace {

// Accepts the holder itself or its first direct child that is a list box; deeper descendants are
// not searched.
UIElement_ListBox* ListBoxIn(UIElement* holder)
{
    if (holder == nullptr) return nullptr;
    if (auto* list = dynamic_cast<UIElement_ListBox*>(holder)) return list;
    for (UIElement* child = holder->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (auto* list = dynamic_cast<UIElement_ListBox*>(child)) return list;
    return nullptr;
}

} // namespace

void TellConversationEntry::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // The pane is made once. While there is none, each later call tries again.
    if (m_pane != nullptr) return;
    std::uint32_t element = 0;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || !GetEnumProperty(kPaneElement, element) || element == 0) return;
    UIElement* made = manager->CreateElementFromMappedLayout(nullptr, ChatPane::kChatLayoutKey, element);
    m_pane = dynamic_cast<ChatPane*>(made);
    // An element of another class can't serve as the pane, so it is discarded and the entry goes
    // without.
    if (m_pane == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return;
    }
    PropertyValue style;
    if (auto* tellPane = dynamic_cast<TellChatPane*>(m_pane); tellPane != nullptr && GetProperty(kOwnLineStyle, style))
        tellPane->SetOwnLineStyle(style);
    KeepPane();
    // Bind may have run before the pane existed and then only stored the conversation; this
    // catches up.
    if (m_conversation != nullptr) m_pane->Show(&m_conversation->pane);
}

void TellConversationEntry::Bind(TellConversationList* list, chatui::TellConversation* conversation)
{
    m_list = list;
    m_conversation = conversation;
    if (m_pane == nullptr) return;
    // Only unbinding pulls the pane back. Binding to another conversation changes its lines and
    // leaves it where it is.
    if (conversation == nullptr) KeepPane();
    m_pane->Show(conversation != nullptr ? &conversation->pane : nullptr);
}

void TellConversationEntry::ShowPaneIn(UIElement* page)
{
    if (m_pane == nullptr || page == nullptr) return;
    if (m_pane->GetParent() != page) m_pane->SetParent(page);
    m_pane->SetPosition(0, 0);
    // The size is taken from the page at the time of this call, so the pane fills it from the
    // corner.
    m_pane->SetSize(page->GetWidth(), page->GetHeight());
    m_pane->SetVisible(true);
    m_pane->Update();
}

void TellConversationEntry::KeepPane()
{
    if (m_pane == nullptr) return;
    m_pane->SetVisible(false);
    if (m_pane->GetParent() != this) m_pane->SetParent(this);
}

int TellConversationEntry::HandleMessage(UIMessage& message)
{
    // An unbound entry waiting for its destruction fails this test, so a late press on it goes to
    // the base class and can't reach the list.
    if (message.type == kMsgChildPressed && m_list != nullptr && m_conversation != nullptr &&
        message.target != nullptr && message.target != this) {
        const UIElementID pressed = message.target->GetElementID();
        if (pressed == kSelectButton) {
            m_list->SelectEntry(*this);
            return kUIHandledStop;
        }
        if (pressed == kCloseButton) {
            m_list->CloseEntry(*this);
            // By now the entry may be unbound and queued for destruction, so its members are not
            // used after CloseEntry.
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
    // Reset so that the list box's id can't carry over into the container's lookup.
    id = 0;
    m_pageContainer = GetEnumProperty(kPageContainer, id) && id != 0 ? FindDescendant(id) : nullptr;
    // SetConversations may come before or after this: without a list box it only stores its
    // arguments, and the entries are made here.
    ShowConversations();
}

void TellConversationList::SetConversations(chatui::TellConversations* conversations, EntryMaker make)
{
    m_conversations = conversations;
    m_make = std::move(make);
    ShowConversations();
}

UIElement* TellConversationList::MakeEntryFromLayout() const
{
    std::uint32_t key = 0;
    UIElementManager* manager = GetUIElementManager();
    // The layout key is a property of the list box, not of this element.
    if (m_list == nullptr || manager == nullptr || !m_list->GetEnumProperty(kEntryLayout, key) || key == 0)
        return nullptr;
    return manager->CreateElementFromMappedLayout(nullptr, key, kEntryLayoutElement);
}

std::vector<TellConversationList::ShownEntry> TellConversationList::Snapshot() const
{
    std::vector<ShownEntry> shown;
    if (m_conversations == nullptr) return shown;
    for (std::size_t i = 0; i < m_conversations->Count(); ++i) {
        const chatui::TellConversation* conversation = m_conversations->ConversationAt(i);
        // The name is a copy, so a rename shows up although the pointer stays the same. Entries
        // compare by position: going from A, B to A, C, B differs at index 1. A further mark that
        // Refresh should notice has to be added here and to ShownEntry.
        shown.push_back({conversation, conversation->partnerName, conversation == m_conversations->Selected(),
                         conversation->highlighted, conversation->IsLogging()});
    }
    return shown;
}

bool TellConversationList::Refresh()
{
    if (m_list == nullptr || Snapshot() == m_shown) return false;
    ShowConversations();
    return true;
}

void TellConversationList::ShowConversations()
{
    if (m_list == nullptr) return;
    // Entries are made anew: a conversation may have gone, or come in between its neighbours.
    while (m_list->GetItemCount() > 0)
        if (UIElement* old = m_list->RemoveItemAt(m_list->GetItemCount() - 1)) {
            // Its pane goes with it (back from the page container first).
            if (auto* entry = dynamic_cast<TellConversationEntry*>(old)) entry->Bind(nullptr, nullptr);
            // When a close button led here, this entry's HandleMessage is still running, so it
            // can't be destroyed on the spot.
            old->DestroyLater();
        }
    // Taken before the null check, so that without conversations the snapshot becomes empty like
    // the list.
    m_shown = Snapshot();
    if (m_conversations == nullptr) return;
    for (std::size_t i = 0; i < m_conversations->Count(); ++i) {
        chatui::TellConversation* conversation = m_conversations->ConversationAt(i);
        UIElement* item = m_make ? m_make(*conversation) : MakeEntryFromLayout();
        // The conversation stays in the snapshot even without an entry, so Refresh doesn't keep
        // rebuilding for it.
        if (item == nullptr) continue;
        // A maker may return a plain element: it gets a caption if it is a text, but no binding,
        // marks or pane.
        auto* entry = dynamic_cast<TellConversationEntry*>(item);
        if (entry != nullptr) entry->Bind(this, conversation);
        // The partner's name on the entry's select button (on the item itself when it is a text).
        UIElement* caption = entry != nullptr ? entry->FindDescendant(TellConversationEntry::kSelectButton) : nullptr;
        if (UIElement_Text* text = caption != nullptr ? FirstTextAtOrBelow(caption) : AsTextElement(item))
            text->SetLiteralText(chatui::ToRefText(conversation->partnerName));
        // Needs the Bind above, since the marks are read from the entry's conversation.
        if (entry != nullptr) ShowMarks(*entry);
        item->SetSize(m_list->GetWidth(), item->GetHeight());
        m_list->AppendItem(item);
        if (conversation == m_conversations->Selected()) m_list->SetCurrentItem(item, false);
    }
    ShowSelectedPane();
}

void TellConversationList::ShowSelectedPane()
{
    if (m_list == nullptr || m_conversations == nullptr) return;
    const chatui::TellConversation* selected = m_conversations->Selected();
    // With nothing selected, the first conversation's pane is shown.
    if (selected == nullptr) selected = m_conversations->ConversationAt(0);
    TellConversationEntry* shown = nullptr;
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
        if (auto* entry = dynamic_cast<TellConversationEntry*>(m_list->GetItem(i))) {
            // Only the first matching entry is picked. The others take their panes back during the
            // loop, before the chosen pane enters the page after it.
            if (entry->GetConversation() == selected && shown == nullptr)
                shown = entry;
            else
                entry->KeepPane();
        }
    if (shown != nullptr) shown->ShowPaneIn(m_pageContainer);
}

void TellConversationList::ShowMarks(TellConversationEntry& entry) const
{
    const chatui::TellConversation* conversation = entry.GetConversation();
    if (conversation == nullptr || m_conversations == nullptr) return;
    if (UIElement* close = entry.FindDescendant(TellConversationEntry::kCloseButton))
        close->SetVisible(!conversation->closeHidden);
    const auto show = [&entry](PropertyID which, bool visible) {
        std::uint32_t id = 0;
        if (entry.GetEnumProperty(which, id) && id != 0)
            if (UIElement* child = entry.FindDescendant(id)) child->SetVisible(visible);
    };
    // The selected conversation never shows the highlight, even while its flag is set: highlighted
    // and selected gives hidden.
    show(TellConversationEntry::kHighlightElement, conversation->highlighted && conversation != m_conversations->Selected());
    show(TellConversationEntry::kLogIndicatorElement, conversation->IsLogging());
}

bool TellConversationList::SelectEntry(TellConversationEntry& entry)
{
    // If the conversations refuse the selection, the list, marks and panes stay untouched.
    if (m_conversations == nullptr || !m_conversations->SelectConversation(entry.GetConversation())) return false;
    if (m_list != nullptr) {
        m_list->SetCurrentItem(&entry, false);
        // The chosen entry's highlight goes.
        for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
            if (auto* item = dynamic_cast<TellConversationEntry*>(m_list->GetItem(i))) ShowMarks(*item);
        ShowSelectedPane();
    }
    // Records the new selection; otherwise the next Refresh would see a difference and rebuild
    // entries that are already up to date.
    m_shown = Snapshot();
    if (chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get()) manager->FocusPrimaryInput();
    // Told last, when the list, pane and snapshot already agree with the selection.
    if (m_changed) m_changed();
    return true;
}

bool TellConversationList::CloseEntry(TellConversationEntry& entry)
{
    if (m_conversations == nullptr || !m_conversations->RemoveConversation(entry.GetConversation(), true))
        return false;
    // ShowConversations returns early without a list box, so the entry drops its pointer to the
    // removed conversation here, whatever the rebuild does.
    entry.Bind(nullptr, nullptr);
    ShowConversations();
    if (m_changed) m_changed();
    return true;
}
