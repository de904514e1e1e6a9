#include "game/client/ui/chat/ChatPane.h"

#include <algorithm>

#include "core/math/Color.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/richtext/TextStore.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/chat/ChatWindowManager.h"

void ChatPane::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_list = nullptr;
    for (UIElement* child = GetFirstChild(); child != nullptr && m_list == nullptr; child = child->GetNextSibling())
        if (UIElement* list = child->IsA(UIElement_ListBox::kClassNumber)) m_list = static_cast<UIElement_ListBox*>(list);
    std::int32_t lines = 0;
    if (m_list != nullptr && m_list->GetIntProperty(kMaxLinesProperty, lines) && lines > 0) m_maxLines = lines;
    // A list made again shows the lines again.
    m_added = m_dropped = 0;
    const chatui::ChatPaneLines* source = m_source;
    m_source = nullptr;
    Show(source);
}

std::size_t ChatPane::LineCount() const
{
    return m_list != nullptr ? static_cast<std::size_t>(std::max(m_list->GetItemCount(), 0)) : 0;
}

UIElement_Text* ChatPane::LineText(std::size_t index) const
{
    if (m_list == nullptr || index >= LineCount()) return nullptr;
    return FirstTextAtOrBelow(m_list->GetItem(static_cast<std::int32_t>(index)));
}

void ChatPane::Show(const chatui::ChatPaneLines* lines)
{
    if (lines == m_source && lines != nullptr) {
        Update();
        return;
    }
    m_source = lines;
    m_added = m_dropped = 0;
    if (m_list == nullptr) return;
    while (m_list->GetItemCount() > 0)
        m_list->RemoveAndDestroyItemAt(0);
    m_list->SetScrollPosition(m_list->GetScrollX(), 0);
    if (m_source == nullptr) return;
    const auto& all = m_source->Lines();
    const std::size_t first = all.size() > static_cast<std::size_t>(m_maxLines) ? all.size() - m_maxLines : 0;
    for (std::size_t i = first; i < all.size(); ++i)
        if (UIElement* line = MakeLine(all[i])) m_list->AppendItem(line);
    m_added = m_source->AddedCount();
    m_dropped = m_source->DroppedCount();
    Follow(true);
}

bool ChatPane::Update()
{
    if (m_source == nullptr || m_list == nullptr) return false;
    // Counts that went back are other lines: shown again from the start.
    if (m_source->AddedCount() < m_added || m_source->DroppedCount() < m_dropped) {
        const chatui::ChatPaneLines* source = m_source;
        m_source = nullptr;
        Show(source);
        return true;
    }
    const std::uint64_t added = m_source->AddedCount() - m_added;
    if (added == 0 && m_source->DroppedCount() == m_dropped) return false;
    const bool wasAtNewest = AtNewest();
    const auto& all = m_source->Lines();
    // Lines that went from the source go from the front; every new line is made once.
    const std::size_t fresh = static_cast<std::size_t>(std::min<std::uint64_t>(added, all.size()));
    const std::size_t kept = all.size() - fresh;
    while (LineCount() > kept)
        DropOldestLine();
    for (std::size_t i = kept; i < all.size(); ++i) {
        if (LineCount() >= static_cast<std::size_t>(m_maxLines)) DropOldestLine();
        if (UIElement* line = MakeLine(all[i])) m_list->AppendItem(line);
    }
    m_added = m_source->AddedCount();
    m_dropped = m_source->DroppedCount();
    Follow(wasAtNewest);
    return true;
}

void ChatPane::DropOldestLine()
{
    if (m_list == nullptr || m_list->GetItemCount() == 0) return;
    // The rows left keep their place in the view, unless it follows the newest line.
    const std::int32_t height = m_list->GetItem(0)->GetHeight();
    const bool wasAtNewest = AtNewest();
    m_list->RemoveAndDestroyItemAt(0);
    if (!wasAtNewest) m_list->SetScrollPosition(m_list->GetScrollX(), std::max(m_list->GetScrollY() - height, 0), true);
}

UIElement* ChatPane::MakeLine(const chatui::ChatPaneLine& line)
{
    std::int32_t element = 0;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || !GetIntProperty(kLineLayoutElement, element) || element == 0) return nullptr;
    UIElement* made = manager->CreateElementFromMappedLayout(nullptr, kChatLayoutKey, static_cast<UIElementID>(element));
    UIElement_Text* text = FirstTextAtOrBelow(made);
    if (text == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return nullptr;
    }
    // The line is as wide as the list; its text sets its height.
    if (m_list != nullptr) made->SetSize(m_list->GetWidth(), made->GetHeight());
    StyleLine(*text, line);
    text->SetLiteralText(chatui::ToRefText(line.text));
    // A line of a channel with a style of its own shows in that style's colour; its links keep
    // theirs. (The colour goes on the line's characters, not into its text: a player's line
    // cannot end or change it.)
    chatui::ChatChannelStyle style;
    const chatui::ChatWindowManager* styles = chatui::ChatWindowManager::Get();
    if (styles != nullptr && styles->GetChannelStyle(line.channel & ~chatui::kUnfilteredLineBit, style)) {
        const std::uint32_t colour =
            PackTextColour(FloatColour{style.colour[0], style.colour[1], style.colour[2], style.colour[3]});
        text->SetVector4Property(kLineStyleProperty,
                                 Color{style.colour[0], style.colour[1], style.colour[2], style.colour[3]});
        TextStore& store = text->GetStore();
        for (std::uint32_t i = 0; i < store.Count(); ++i)
            if (TextChar* c = store.CharAt(i); c != nullptr && !c->link) c->style.SetColour(colour);
        text->Invalidate();
    }
    return made;
}

std::int32_t ChatPane::Bottom() const
{
    if (m_list == nullptr) return 0;
    m_list->Layout();
    return std::max(m_list->GetContentHeight() - m_list->GetHeight(), 0);
}

std::int32_t ChatPane::NewestScroll() const
{
    const std::int32_t bottom = Bottom();
    if (m_list == nullptr || m_list->GetItemCount() == 0) return bottom;
    // The view goes to the newest line's start: a line taller than the view (a long line in a
    // small window) shows its first rows, not its last. A shorter one ends at the view's bottom.
    const UIElement* newest = m_list->GetItem(m_list->GetItemCount() - 1);
    const std::int32_t start = newest != nullptr ? newest->GetLayoutRect().top + m_list->GetScrollY() : bottom;
    return std::clamp(start, 0, bottom);
}

bool ChatPane::AtNewest() const
{
    return m_list == nullptr || m_list->GetScrollY() >= NewestScroll();
}

std::int32_t ChatPane::ScrollAboveNewest() const
{
    return m_list != nullptr ? std::max(NewestScroll() - m_list->GetScrollY(), 0) : 0;
}

void ChatPane::Follow(bool wasAtNewest)
{
    if (m_list == nullptr) return;
    const std::int32_t y = wasAtNewest ? NewestScroll() : std::clamp(m_list->GetScrollY(), 0, Bottom());
    m_list->SetScrollPosition(m_list->GetScrollX(), y);
    m_list->Layout();
}

bool ChatPane::Page(Paging paging)
{
    if (m_list == nullptr || LineCount() == 0) return false;
    const std::int32_t bottom = Bottom();
    std::int32_t y = m_list->GetScrollY();
    // A page is the list's (its height): a line taller than the view reads page by page too.
    switch (paging) {
    case Paging::PageUp: y += m_list->GetScrollStep(false, false, true); break;
    case Paging::PageDown: y += m_list->GetScrollStep(false, true, true); break;
    case Paging::First: y = 0; break;
    case Paging::Newest: y = NewestScroll(); break;
    }
    m_list->SetScrollPosition(m_list->GetScrollX(), std::clamp(y, 0, bottom));
    m_list->Layout();
    return true;
}

void TellChatPane::StyleLine(UIElement_Text& text, const chatui::ChatPaneLine& line)
{
    if (line.own && m_ownLineStyle.GetPropertyID() != 0) text.SetProperty(m_ownLineStyle);
}
