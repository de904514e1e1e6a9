/*
 * Carries a document from request to display for the windows derived from DocumentWindow.
 * RequestDocument puts up the loading text, records the id in m_pending and asks through the
 * document services; the arrival notice must match that id before the content is read, handed to
 * the derived ShowContent and the id moved to m_shown. From then on the notices for a changed or
 * vanished document act when they name m_shown. Both ids use 0 for none, so the request and the
 * notice handlers turn a document id of 0 away.
 */
#include "game/client/ui/social/crafting/DocumentWindow.h"

#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

// True when there is nothing to show; a text that fails to render counts as empty too.
bool DocumentTextIsEmpty(const StringInfo& text)
{
    RefWString rendered;
    return text.IsEmpty() || text.Render(rendered, 0, false) != kRenderOk || rendered.IsEmpty();
}

void SetDocumentText(UIElement_Text* element, const StringInfo& text)
{
    if (element != nullptr) element->SetTextContent(text);
}

void ClearDocumentText(UIElement_Text* element)
{
    if (element != nullptr) element->ResetContent();
}

DocumentWindow::DocumentWindow(UIMessageHandlerBase* host, const Layout& layout)
    : UIMessageHandler(host), m_layout(layout)
{
    m_root = QueryHost(layout.layoutKey, layout.root);
    m_title = TextChild(layout.title);
    ECM_Game93::Subscribe(ECM_Game93::kId_100001F4, this);
    ECM_Game93::Subscribe(ECM_Game93::kId_1000010A, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
}

DocumentWindow::~DocumentWindow()
{
    CloseDialog();
    if (m_root != nullptr) NotifyHost(m_root);
}

UIElement* DocumentWindow::Child(UIElementID id) const
{
    return m_root != nullptr && id != 0 ? m_root->FindDescendant(id) : nullptr;
}

UIElement_Text* DocumentWindow::TextChild(UIElementID id) const
{
    UIElement* element = Child(id);
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

void DocumentWindow::SetState(bool shown)
{
    if (m_root == nullptr) return;
    // The handler's state is set first because the root's visibility is taken from IsShown()
    // afterwards, not from the argument.
    UIMessageHandler::SetState(shown);
    m_root->SetVisible(IsShown());
}

void DocumentWindow::CloseDialog()
{
    if (m_dialog != 0) GetDocumentServices().closeDialog(m_dialog);
    m_dialog = 0;
}

void DocumentWindow::AskToConfirm(std::uint32_t token)
{
    m_dialog = GetDocumentServices().confirm(this, token, m_layout.table);
}

void DocumentWindow::ResetDocument()
{
    CloseDialog();
    if (UIElement* icon = Child(m_layout.icon)) icon->SetVisible(false);
    ClearDocumentText(m_title);
    ClearDocumentText(TextChild(m_layout.author));
    m_shown = 0;
}

void DocumentWindow::RequestDocument(std::uint64_t document)
{
    if (document == 0) return;
    CloseDialog();
    StringInfo loading;
    loading.SetTokenAndTable(m_layout.loadingToken, m_layout.table);
    SetDocumentText(m_title, loading);
    m_pending = document;
    GetDocumentServices().request(document);
}

void DocumentWindow::ShowAuthor(const StringInfo& author)
{
    UIElement_Text* line = TextChild(m_layout.author);
    if (DocumentTextIsEmpty(author)) {
        ClearDocumentText(line);
        return;
    }
    StringInfo text;
    text.SetTokenAndTable(m_layout.authorToken, m_layout.table);
    text.SetVariableStringInfo(NameHash("NAME"), author);
    SetDocumentText(line, text);
}

void DocumentWindow::ShowIcon(std::uint32_t icon)
{
    UIElement* element = Child(m_layout.icon);
    // Icon 0 leaves the element as it is, which after ResetDocument means hidden.
    if (element == nullptr || icon == 0) return;
    element->SetVisible(true);
    element->SetImageSource(icon, 4);
}

void DocumentWindow::RecvNotice_100001F4(std::uint64_t document)
{
    // An answer for another document, or one that comes while the window is not on screen,
    // leaves the loading text.
    if (document == 0 || document != m_pending || m_root == nullptr || !m_root->IsVisibleOnScreen()) return;
    // Cleared before the read, so a repeated answer is ignored. If the read fails, the loading
    // text stays and m_shown is not set.
    m_pending = 0;
    DocumentContent content;
    if (!GetDocumentServices().read(document, content)) return;
    ShowContent(content);
    m_shown = document;
}

void DocumentWindow::RecvNotice_1000010A(std::uint64_t document)
{
    if (document == 0 || document != m_shown) return;
    // The reset zeroes m_shown, so further change notices for this document are ignored until its
    // new answer has been shown.
    ResetDocument();
    RequestDocument(document);
}

void DocumentWindow::RecvNotice_10000184(std::uint64_t document, NoticeObject*, std::int32_t, NoticeObject*)
{
    if (document == 0 || document != m_shown) return;
    SetState(false);
    ResetDocument();
}
