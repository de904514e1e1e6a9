// ChatPane (0x10000013): the message area under a chat tab. Its list box (the first list-box
// child) holds one line element a chat line, each made from the chat windows' mapped layout
// (0x10000007) by the element the pane's 0x10000245 names; the line's text part shows the line,
// a line of a channel the manager styles in that channel's colour (its links keep theirs). The
// pane shows the lines of one ChatPaneLines (its tab's, or its conversation's): it takes only
// the lines that came or went since it last looked, holds no more lines than its list box's
// 590 allows (128 without it), and follows the newest line while its view stands at it (the
// line's start, when the line is taller than the view); a view paged up stays where it is.
// TellChatPane (0x10000055) is one tell conversation's pane. Main thread only.
#pragma once

#include <cstdint>
#include <cstddef>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/chat/ChatPaneLines.h"

class UIElement_ListBox;
class UIElement_Text;

class ChatPane : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000013;
    // The element of the chat layout a line is made from, and the key of that layout.
    static constexpr PropertyID kLineLayoutElement = 0x10000245;
    static constexpr std::uint32_t kChatLayoutKey = 0x10000007;
    // A line's text carries its channel style's four words (the style's colour) in this property.
    static constexpr PropertyID kLineStyleProperty = 1768;
    static constexpr PropertyID kMaxLinesProperty = 590;

    ChatPane(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;

    // The channels a pane shows by itself (the lines it shows bring their own filter).
    virtual chatui::ChatChannelMask DefaultFilter() const { return chatui::kAllChatChannels; }
    chatui::ChatChannelMask GetFilter() const { return m_source != nullptr ? m_source->GetFilter() : DefaultFilter(); }
    int GetMaxLines() const { return m_maxLines; }

    // Shows these lines (null shows none). Other lines than before start at the newest; the same
    // lines take only what changed, like Update.
    void Show(const chatui::ChatPaneLines* lines);
    // The lines that came or went since the pane last looked; true when the pane changed.
    bool Update();
    const chatui::ChatPaneLines* GetSource() const { return m_source; }

    // The view by a page (down or up), to the first or to the newest line.
    enum class Paging { PageDown, PageUp, First, Newest };
    bool Page(Paging paging);
    // How far (in pixels) the view stands above the newest line; 0 while it follows new lines.
    std::int32_t ScrollAboveNewest() const;

    UIElement_ListBox* GetLineList() const { return m_list; }
    std::size_t LineCount() const;
    // The text part of the shown line at the index (0 the oldest); null past the end.
    UIElement_Text* LineText(std::size_t index) const;

protected:
    // The line's text before it takes its text (a tell pane styles the player's own lines).
    virtual void StyleLine(UIElement_Text&, const chatui::ChatPaneLine&) {}

private:
    UIElement* MakeLine(const chatui::ChatPaneLine& line);
    void DropOldestLine();
    std::int32_t Bottom() const;
    // The scroll position that shows the newest line.
    std::int32_t NewestScroll() const;
    bool AtNewest() const;
    void Follow(bool wasAtNewest);

    UIElement_ListBox* m_list = nullptr;
    int m_maxLines = chatui::kDefaultChatPaneLines;
    const chatui::ChatPaneLines* m_source = nullptr;
    std::uint64_t m_added = 0;
    std::uint64_t m_dropped = 0;
};

// The pane of one tell conversation: the tell channel is all it shows by itself. The local
// player's own lines (sent tells, statuses) take the conversation's own-line style: a property
// value each such line's text is given before its text.
class TellChatPane : public ChatPane {
public:
    static constexpr std::uint32_t kClassId = 0x10000055;
    TellChatPane(LayoutDesc* layout, const ElementDesc& desc) : ChatPane(layout, desc) {}
    chatui::ChatChannelMask DefaultFilter() const override { return chatui::kTellChannel; }
    void SetOwnLineStyle(const PropertyValue& style) { m_ownLineStyle = style; }
    const PropertyValue& GetOwnLineStyle() const { return m_ownLineStyle; }

protected:
    void StyleLine(UIElement_Text& text, const chatui::ChatPaneLine& line) override;

private:
    PropertyValue m_ownLineStyle;
};
