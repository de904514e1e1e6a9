/*
 * Turns open requests into one active window at a time. Open first closes the active window; if
 * that window has unsaved text, CloseOrAsk raises a question instead and the request is parked in
 * the m_pending members. The dialog's answer, matched by its request number, either closes the
 * asked window and passes the parked request to Serve, or drops it. With a null host no window is
 * made and no notice is subscribed, which is why the methods test their window pointers.
 */
#include "game/client/ui/social/crafting/DocumentWindowSet.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "game/client/ui/social/crafting/BookEditorWindow.h"
#include "game/client/ui/social/crafting/BookReaderWindow.h"
#include "game/client/ui/social/crafting/DocumentEditorWindow.h"
#include "game/client/ui/social/crafting/DocumentServices.h"

DocumentWindowSet::DocumentWindowSet(UIMessageHandlerBase* host) : m_host(host)
{
    if (host == nullptr) return;
    m_editor = std::make_unique<DocumentEditorWindow>(host);
    m_bookEditor = std::make_unique<BookEditorWindow>(host);
    m_reader = std::make_unique<BookReaderWindow>(host);
    ECM_Game93::Subscribe(ECM_Game93::kId_100001F3, this);
    ECM_Game93::Subscribe(ECM_Game93::kId_10000171, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
}

DocumentWindowSet::~DocumentWindowSet()
{
    if (m_dialog != 0) GetDocumentServices().closeDialog(m_dialog);
    m_reader.reset();
    m_bookEditor.reset();
    m_editor.reset();
}

BookEditorWindow* DocumentWindowSet::GetBookEditor() const
{
    // The cast holds because the constructor stores a BookEditorWindow in this pointer to its
    // base.
    return static_cast<BookEditorWindow*>(m_bookEditor.get());
}

void DocumentWindowSet::Open(std::uint64_t document, std::int32_t kind, bool edit)
{
    if (m_editor == nullptr) return;
    // A question still open belongs to an earlier request; the new request replaces it and may
    // raise its own.
    if (m_dialog != 0) GetDocumentServices().closeDialog(m_dialog);
    m_dialog = 0;
    m_editor->CloseDialog();
    m_bookEditor->CloseDialog();
    if (!CloseActiveDocument()) {
        m_pendingDocument = document;
        m_pendingKind = kind;
        m_pendingEdit = edit;
        return;
    }
    Serve(document, kind, edit);
}

void DocumentWindowSet::Serve(std::uint64_t document, std::int32_t kind, bool edit)
{
    DocumentWindow* window = nullptr;
    if (kind == kPageKindA || kind == kPageKindB) window = m_editor.get();
    else if (kind == kBookKind) window = edit ? static_cast<DocumentWindow*>(m_bookEditor.get()) : m_reader.get();
    // The parked request is used up here. The document came in by value, so clearing the member
    // does not touch the id being served.
    m_pendingDocument = 0;
    if (window == nullptr) return;
    // The order matters: the reset would wipe the loading text that RequestDocument writes, and an
    // answer is ignored while the window is not visible on screen, so it is shown before the
    // request goes out.
    window->ResetDocument();
    window->SetState(true);
    window->RequestDocument(document);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Document windows: the %s asks for 0x%016llX\n",
                     window == m_reader.get() ? "book reader" : window == m_editor.get() ? "one-page editor" : "book editor",
                     static_cast<unsigned long long>(document));
}

bool DocumentWindowSet::CloseOrAsk(DocumentWindow& window)
{
    if (!window.IsDirty()) {
        window.SetState(false);
        return true;
    }
    m_dialog = GetDocumentServices().confirm(m_host, kQuestionToken, kQuestionTable);
    m_asked = &window;
    return false;
}

bool DocumentWindowSet::CloseActiveDocument()
{
    if (m_editor == nullptr) return true;
    if (m_editor->IsActive()) return CloseOrAsk(*m_editor);
    if (m_reader->IsActive()) {
        m_reader->SetState(false);
        return true;
    }
    if (m_bookEditor->IsActive()) return CloseOrAsk(*m_bookEditor);
    return true;
}

bool DocumentWindowSet::AnyWindowActive() const
{
    return (m_editor != nullptr && m_editor->IsActive()) || (m_bookEditor != nullptr && m_bookEditor->IsActive()) ||
           (m_reader != nullptr && m_reader->IsActive());
}

void DocumentWindowSet::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // Answers to other dialogs arrive through the same notice; the request number tells them
    // apart.
    if (m_dialog == 0 || request != m_dialog) return;
    m_dialog = 0;
    DocumentWindow* asked = m_asked;
    m_asked = nullptr;
    // No: the editor keeps its text and the new request is dropped.
    if (confirmed == 0) {
        m_pendingDocument = 0;
        return;
    }
    if (asked != nullptr && asked->IsActive()) asked->SetState(false);
    // Nothing is parked when the question came from a plain close, and then a yes just closes the
    // window.
    if (m_pendingDocument != 0) Serve(m_pendingDocument, m_pendingKind, m_pendingEdit);
}

void DocumentWindowSet::RecvNotice_1000004D(std::int32_t window, std::int32_t)
{
    if (window == 0 || static_cast<UIElementID>(window) == DocumentEditorWindow::kRoot) CloseActiveDocument();
}
