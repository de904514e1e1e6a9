// TellConversationList (0x1000003F): the tells tab's page. Its list box (the list-box child of
// the descendant named by 0x10000601) holds one TellConversationEntry (0x1000003A) a
// conversation of the tab, in the conversations' order, each showing its partner's name; the
// selected conversation's entry is the list's current item. An entry is made from the mapped
// layout its list box names (0x100012C9), its select button (0x1000032C) showing the partner's
// name: a press selects its conversation and sends the player to the primary input; its close
// button (0x1000032D), hidden for the general conversation, closes it (the first remaining one is
// selected); its highlight (the child its 0x10000D23 names) shows while a conversation not
// selected has new lines, its log indicator (the child its 0x10001ACA names) while the
// conversation is logged. Each entry has the conversation's own pane, a TellChatPane made from the
// chat layout by the element its 0x10000C2E names, which shows the conversation's lines; the page
// container (0x100007CB) shows the selected conversation's pane (an entry keeps the others hidden
// below itself). Without such a pane, a text in the page container shows the selected
// conversation's lines (the window's to fill). The conversations themselves (their lines, routing and
// partners) live in the tab's TellConversations. Entries go through DestroyLater, so an entry may
// close itself. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class UIElement_ListBox;

namespace chatui {
class TellConversations;
struct TellConversation;
} // namespace chatui

class ChatPane;
class TellConversationList;

class TellConversationEntry : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000003A;
    static constexpr UIElementID kSelectButton = 0x1000032C, kCloseButton = 0x1000032D;
    static constexpr std::uint32_t kMsgChildPressed = 53;
    static constexpr PropertyID kHighlightElement = 0x10000D23, kLogIndicatorElement = 0x10001ACA;

    static constexpr PropertyID kPaneElement = 0x10000C2E;
    // The style the conversation's pane gives the local player's own lines.
    static constexpr PropertyID kOwnLineStyle = 1065;

    TellConversationEntry(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    // The entry shows the conversation (its pane its lines); null for both unbinds it.
    void Bind(TellConversationList* list, chatui::TellConversation* conversation);
    chatui::TellConversation* GetConversation() const { return m_conversation; }
    ChatPane* GetPane() const { return m_pane; }
    // The pane shown in the page container, at its size; or kept hidden below the entry.
    void ShowPaneIn(UIElement* page);
    void KeepPane();

private:
    TellConversationList* m_list = nullptr;
    chatui::TellConversation* m_conversation = nullptr;
    ChatPane* m_pane = nullptr;
};

class TellConversationList : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000003F;
    static constexpr PropertyID kListElement = 0x10000601, kPageContainer = 0x100007CB;
    // The list box's layout key of an entry, and the element of a mapped layout that a
    // conversation list and an entry are made from.
    static constexpr PropertyID kEntryLayout = 0x100012C9;
    static constexpr UIElementID kListLayoutElement = 0x10000329, kEntryLayoutElement = 0x1000032A;
    // The entry a conversation is shown by; null leaves it without one.
    using EntryMaker = std::function<UIElement*(const chatui::TellConversation&)>;

    TellConversationList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;
    // The conversations shown (null shows none) and how their entries are made (without a
    // maker: from the layout the list box names).
    void SetConversations(chatui::TellConversations* conversations, EntryMaker make = {});
    // Brings the entries in line with the conversations.
    void ShowConversations();
    // The same, only when a conversation came, went, was renamed, selected or highlighted since
    // the entries were made; true when they were made again.
    bool Refresh();
    // Told after a press selected or closed a conversation.
    void SetOnChange(std::function<void()> changed) { m_changed = std::move(changed); }
    // An entry from the list box's entry layout; null without one.
    UIElement* MakeEntryFromLayout() const;
    bool SelectEntry(TellConversationEntry& entry);
    bool CloseEntry(TellConversationEntry& entry);

    UIElement_ListBox* GetList() const { return m_list; }
    UIElement* GetPageContainer() const { return m_pageContainer; }
    chatui::TellConversations* GetConversations() const { return m_conversations; }

private:
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_pageContainer = nullptr;
    struct ShownEntry {
        const chatui::TellConversation* conversation = nullptr;
        std::u16string name;
        bool selected = false;
        bool highlighted = false;
        bool logging = false;
        bool operator==(const ShownEntry&) const = default;
    };
    std::vector<ShownEntry> Snapshot() const;
    // The entry's close button, highlight and log indicator as its conversation stands.
    void ShowMarks(TellConversationEntry& entry) const;
    // The selected conversation's pane in the page container; every other one in its entry.
    void ShowSelectedPane();

    chatui::TellConversations* m_conversations = nullptr;
    EntryMaker m_make;
    std::function<void()> m_changed;
    std::vector<ShownEntry> m_shown;
};
