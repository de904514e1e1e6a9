/*
 * Lays out a document's body texts one at a time in the hidden left page, collects the page
 * strings cut from each, then shows them in pairs. ShowContent starts the first body; each
 * text-ready message for the left page goes through HandleMessage to OnLeftPageLaidOut, which
 * starts the next. ShowPages runs when both the title and the pagination are finished, in
 * whichever order. From then on m_left and m_right hold the shown page indices, -1 for none, and
 * the four move methods keep them and the buttons in step.
 */
#include "game/client/ui/social/crafting/BookReaderWindow.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

namespace {

void ShowPageText(UIElement_Text* page, const RefWString* text)
{
    if (page == nullptr) return;
    if (text == nullptr) {
        page->ResetContent();
        return;
    }
    StringInfo info;
    info.SetLiteral(*text, false);
    page->SetTextContent(info);
    page->SetCaret(0, 0);
}

} // namespace

BookReaderWindow::BookReaderWindow(UIMessageHandlerBase* host)
    : DocumentWindow(host, {kLayoutKey, kRoot, kIcon, kTitle, kAuthor, kTable, 0x04148945, 0x0FAE1765})
{
    SetState(false);
    // A virtual call from the base constructor cannot reach this class's ResetDocument, so it is
    // called here.
    ResetDocument();
}

void BookReaderWindow::ResetDocument()
{
    DocumentWindow::ResetDocument();
    m_left = m_right = -1;
    m_paginating = -1;
    m_bodies.clear();
    m_pages.clear();
    m_titleLaidOut = m_paginationDone = false;
    for (UIElementID button : {kFirst, kPrevious, kNext, kLast})
        if (UIElement* element = Child(button)) element->SetBoolProperty(kDisabled, true);
    ClearDocumentText(TextChild(kRightPage));
    if (UIElement_Text* left = TextChild(kLeftPage)) {
        left->ResetContent();
        left->SetVisible(false);
    }
}

void BookReaderWindow::ShowContent(const DocumentContent& content)
{
    if (!DocumentTextIsEmpty(content.title)) SetDocumentText(m_title, content.title);
    else ClearDocumentText(m_title);
    ShowAuthor(content.author);
    ShowIcon(content.icon);
    m_bodies = content.bodies;
    m_pages.clear();
    // The index is set before the text because OnLeftPageLaidOut ignores messages while it is
    // negative; with no bodies the pagination counts as done at once.
    m_paginationDone = m_bodies.empty();
    m_paginating = m_bodies.empty() ? -1 : 0;
    // The first body text is laid out in the (hidden) left page; its laid-out message cuts it.
    if (!m_bodies.empty()) SetDocumentText(TextChild(kLeftPage), m_bodies.front());
}

void BookReaderWindow::OnLeftPageLaidOut()
{
    UIElement_Text* left = TextChild(kLeftPage);
    if (left == nullptr || m_paginationDone || m_paginating < 0) return;
    std::vector<RefWString> pages;
    GetDocumentServices().paginate(*left, pages);
    // With two bodies cut into 3 and 2 pages, m_pages ends with 5 and m_paginating goes 0, 1, then
    // 2, which ends the run; a body always starts a new page.
    m_pages.insert(m_pages.end(), pages.begin(), pages.end());
    ++m_paginating;
    if (static_cast<std::size_t>(m_paginating) < m_bodies.size()) {
        SetDocumentText(left, m_bodies[static_cast<std::size_t>(m_paginating)]);
        return;
    }
    m_paginationDone = true;
    m_paginating = -1;
}

void BookReaderWindow::ShowPages()
{
    if (UIElement_Text* left = TextChild(kLeftPage)) {
        left->ResetContent();
        left->SetVisible(true);
    }
    First();
}

bool BookReaderWindow::LastPageShown() const
{
    // m_right is -1 beside a lone last page, so either index may be the last: with 5 pages 4/-1
    // ends the book, with 4 pages 2/3 does.
    const auto n = static_cast<std::int32_t>(m_pages.size());
    return n == 0 || n == m_left + 1 || n == m_right + 1;
}

void BookReaderWindow::UpdateButtons()
{
    const bool atStart = m_left <= 0;
    const bool atEnd = LastPageShown();
    for (auto [button, disabled] : {std::pair{kFirst, atStart}, std::pair{kPrevious, atStart}, std::pair{kNext, atEnd},
                                    std::pair{kLast, atEnd}})
        if (UIElement* element = Child(button)) element->SetBoolProperty(kDisabled, disabled);
}

void BookReaderWindow::First()
{
    const auto n = static_cast<std::int32_t>(m_pages.size());
    if (n > 0) {
        m_left = 0;
        ShowPageText(TextChild(kLeftPage), &m_pages[0]);
    }
    if (n > 1) {
        m_right = 1;
        ShowPageText(TextChild(kRightPage), &m_pages[1]);
    } else {
        m_right = -1;
        ShowPageText(TextChild(kRightPage), nullptr);
    }
    UpdateButtons();
}

void BookReaderWindow::Last()
{
    const auto n = static_cast<std::int32_t>(m_pages.size());
    if (n == 0) return;
    // An odd count leaves the last page alone on the left, keeping m_left even as in First and
    // Next.
    if (n % 2 != 0) {
        m_left = n - 1;
        m_right = -1;
    } else {
        m_left = n - 2;
        m_right = n - 1;
    }
    ShowPageText(TextChild(kLeftPage), &m_pages[static_cast<std::size_t>(m_left)]);
    ShowPageText(TextChild(kRightPage), m_right >= 0 ? &m_pages[static_cast<std::size_t>(m_right)] : nullptr);
    UpdateButtons();
}

void BookReaderWindow::Next()
{
    const auto n = static_cast<std::int32_t>(m_pages.size());
    if (LastPageShown()) return;
    // Once a pair is shown, not being at the end means m_left + 2 is a valid index: from 0/1 of 3
    // pages it goes to 2/-1.
    m_left += 2;
    m_right = m_left + 1 < n ? m_left + 1 : -1;
    ShowPageText(TextChild(kLeftPage), &m_pages[static_cast<std::size_t>(m_left)]);
    ShowPageText(TextChild(kRightPage), m_right >= 0 ? &m_pages[static_cast<std::size_t>(m_right)] : nullptr);
    UpdateButtons();
}

void BookReaderWindow::Previous()
{
    if (m_left <= 0) return;
    const auto n = static_cast<std::int32_t>(m_pages.size());
    m_left -= 2;
    m_right = m_left + 1 < n ? m_left + 1 : -1;
    ShowPageText(TextChild(kLeftPage), &m_pages[static_cast<std::size_t>(m_left)]);
    ShowPageText(TextChild(kRightPage), m_right >= 0 ? &m_pages[static_cast<std::size_t>(m_right)] : nullptr);
    UpdateButtons();
}

int BookReaderWindow::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    // The done test matters after pagination too: ShowPageText fills the same left page, and its
    // text-ready message must not be cut again.
    if (message.type == kTextReady && id == kLeftPage && !m_paginationDone) {
        OnLeftPageLaidOut();
        if (m_paginationDone && m_titleLaidOut) ShowPages();
    } else if (message.type == kTextReady && id == kTitle && GetShown() != 0 && !m_titleLaidOut) {
        m_titleLaidOut = true;
        if (m_paginationDone) ShowPages();
    } else if (message.type == kClick) {
        if (id == kFirst) First();
        else if (id == kPrevious) Previous();
        else if (id == kNext) Next();
        else if (id == kLast) Last();
        else if (id == kClose) SetState(false);
    }
    return DocumentWindow::HandleMessage(message);
}
