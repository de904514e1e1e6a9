// TellConversationList (0x1000003F): the tells tab's page. Its list box (the list-box child of
// the descendant named by 0x10000601) holds one TellConversationEntry (0x1000003A) a
// conversation of the tab, in the conversations' order, each showing its partner's name; the
// selected conversation's entry is the list's current item. An entry's select button
// (0x1000032C) selects its conversation and sends the player to the primary input; its close
// button (0x1000032D) closes it (the first remaining one is selected). The conversations
// themselves (their lines, routing and partners) live in the tab's TellConversations. Entries
// go through DestroyLater, so an entry may close itself. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class UIElement_ListBox;

namespace chatui {
class TellConversations;
struct TellConversation;
} // namespace chatui

class TellConversationList;

class TellConversationEntry : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000003A;
    static constexpr UIElementID kSelectButton = 0x1000032C, kCloseButton = 0x1000032D;
    static constexpr std::uint32_t kMsgChildPressed = 53;

    TellConversationEntry(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    int HandleMessage(UIMessage& message) override;
    void Bind(TellConversationList* list, chatui::TellConversation* conversation);
    chatui::TellConversation* GetConversation() const { return m_conversation; }

private:
    TellConversationList* m_list = nullptr;
    chatui::TellConversation* m_conversation = nullptr;
};

class TellConversationList : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000003F;
    static constexpr PropertyID kListElement = 0x10000601, kPageContainer = 0x100007CB;
    // The entry a conversation is shown by; null leaves it without one.
    using EntryMaker = std::function<UIElement*(const chatui::TellConversation&)>;

    TellConversationList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;
    // The conversations shown (null shows none) and how their entries are made.
    void SetConversations(chatui::TellConversations* conversations, EntryMaker make);
    // Brings the entries in line with the conversations.
    void ShowConversations();
    bool SelectEntry(TellConversationEntry& entry);
    bool CloseEntry(TellConversationEntry& entry);

    UIElement_ListBox* GetList() const { return m_list; }
    UIElement* GetPageContainer() const { return m_pageContainer; }
    chatui::TellConversations* GetConversations() const { return m_conversations; }

private:
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_pageContainer = nullptr;
    chatui::TellConversations* m_conversations = nullptr;
    EntryMaker m_make;
};
