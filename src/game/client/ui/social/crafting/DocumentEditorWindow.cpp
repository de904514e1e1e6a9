/*
 * Drives an editable document window through a small state machine: reset, content shown, editing
 * decided, changed, saved or closed. ShowContent fills the fields and marks the empty ones ready,
 * HandleMessage collects the ready messages of the others, and DecideEditing runs once both are
 * ready. The first change sets m_dirty, which decides whether Save stores anything and whether
 * Close asks first. Parts::hidesSave selects between the two ways of presenting the save button
 * and the counter.
 */
#include "game/client/ui/social/crafting/DocumentEditorWindow.h"

#include "core/string/NameHash.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

// Both lists are positional and follow the fields of Layout and Parts; the final true is
// hidesSave.
DocumentEditorWindow::DocumentEditorWindow(UIMessageHandlerBase* host)
    : DocumentEditorWindow(host, {kLayoutKey, kRoot, kIcon, kTitle, kAuthor, kTable, 0x0D3B9BC5, 0x0C810AF5},
                           {kTitleText, kBody, kCounter, kSave, kClose, kSecondClose, 0x03F2F354, 0x02497145, true})
{
}

DocumentEditorWindow::DocumentEditorWindow(UIMessageHandlerBase* host, const Layout& layout, const Parts& parts)
    : DocumentWindow(host, layout), m_parts(parts)
{
    m_body = TextChild(parts.body);
    m_titleText = TextChild(parts.titleText);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    // The title's limit is set once from the default, while the body's limit comes with each
    // document in ShowContent.
    if (m_title != nullptr) m_title->SetIntProperty(kMaxLength, GetDocumentServices().defaultMaxLength());
    SetState(false);
    // Has to follow the TextChild lookups, as it clears those fields. During construction this
    // call runs this class's version, even when a derived window is being built.
    ResetDocument();
}

bool DocumentEditorWindow::IsEditingAllowed() const
{
    return m_allowed;
}

// One switch for both variants: the button is either shown and hidden, or enabled and disabled.
void DocumentEditorWindow::ShowSave(bool shown)
{
    UIElement* save = Child(m_parts.save);
    if (save == nullptr) return;
    if (m_parts.hidesSave) save->SetVisible(shown);
    else save->SetBoolProperty(kDisabled, !shown);
}

void DocumentEditorWindow::ResetDocument()
{
    DocumentWindow::ResetDocument();
    ClearDocumentText(m_titleText);
    ClearDocumentText(m_body);
    m_dirty = false;
    AllowEditing(false);
    // AllowEditing(false) does not touch the button in the variant that disables it, so that state
    // is set here.
    if (UIElement* save = Child(m_parts.save)) {
        if (m_parts.hidesSave) save->SetVisible(false);
        else save->SetBoolProperty(kDisabled, true);
    }
}

void DocumentEditorWindow::ShowContent(const DocumentContent& content)
{
    // The limit goes in before the text, so the body is filled under its own document's limit.
    if (m_body != nullptr) m_body->SetIntProperty(kMaxLength, content.maxLength);
    m_editable = content.editable;
    // Both flags drop before any text is set, so ready messages left over from an earlier document
    // do not count. With an empty title and a filled body, m_titleReady turns true here at once
    // and m_bodyReady waits for the body's message.
    m_titleReady = m_bodyReady = false;
    if (!DocumentTextIsEmpty(content.title)) {
        SetDocumentText(m_title, content.title);
        SetDocumentText(m_titleText, content.title);
    } else {
        m_titleReady = true;
        ClearDocumentText(m_title);
        ClearDocumentText(m_titleText);
    }
    ShowAuthor(content.author);
    // Only the first body is shown, as this window has a single page.
    if (!content.bodies.empty() && !DocumentTextIsEmpty(content.bodies.front())) {
        SetDocumentText(m_body, content.bodies.front());
        if (m_body != nullptr) m_body->SetCaret(0, 0);
    } else {
        m_bodyReady = true;
        ClearDocumentText(m_body);
    }
    ShowIcon(content.icon);
    // When both texts are empty no ready message is waited for, so the decision is made here;
    // otherwise HandleMessage makes it.
    if (m_titleReady && m_bodyReady) DecideEditing();
}

void DocumentEditorWindow::DecideEditing()
{
    if (m_editable) AllowEditing(true);
    // The book editor leaves a read-only document as its reset left it.
    else if (m_parts.hidesSave) AllowEditing(false);
}

void DocumentEditorWindow::AllowEditing(bool allowed)
{
    m_allowed = allowed;
    for (UIElement_Text* field : {m_title, m_body})
        if (field != nullptr) field->SetBoolProperty(kEditingAllowed, allowed);
    UIElement* counter = Child(m_parts.counter);
    if (allowed) {
        if (!m_parts.hidesSave) {
            if (counter != nullptr) counter->SetVisible(true);
            if (UIElement* save = Child(m_parts.save)) {
                save->SetVisible(true);
                // The button appears disabled and is enabled by the first change. The hiding
                // variant leaves both button and counter hidden until then.
                save->SetBoolProperty(kDisabled, true);
            }
        }
        UpdateCounter();
        return;
    }
    if (counter != nullptr) counter->SetVisible(false);
    if (m_parts.hidesSave)
        if (UIElement* save = Child(m_parts.save)) save->SetVisible(false);
}

void DocumentEditorWindow::UpdateCounter()
{
    auto* counter = TextChild(m_parts.counter);
    if (counter == nullptr || m_body == nullptr) return;
    if (m_parts.hidesSave && !m_allowed) return;
    std::int32_t maximum = -1;
    m_body->GetIntProperty(kMaxLength, maximum);
    StringInfo text;
    text.SetTokenAndTable(m_parts.counterToken, GetLayout().table);
    // Counts the units of the stored string: a body of "abcd" with a limit of 500 gives CURRENT 4
    // and MAX 500.
    text.SetIntVariable(NameHash("CURRENT"), static_cast<std::int64_t>(m_body->GetText().GetView().size()));
    text.SetIntVariable(NameHash("MAX"), maximum);
    counter->SetTextContent(text);
}

void DocumentEditorWindow::OnTextChanged()
{
    // Only the first change since a reset or save switches the controls; later ones just update
    // the count.
    if (!m_dirty) {
        m_dirty = true;
        if (m_parts.hidesSave) {
            ShowSave(true);
            if (UIElement* counter = Child(m_parts.counter)) counter->SetVisible(true);
        } else {
            ShowSave(true);
        }
    }
    UpdateCounter();
}

void DocumentEditorWindow::Save()
{
    UIElement* save = Child(m_parts.save);
    if (!m_dirty) {
        if (save != nullptr) save->SetBoolProperty(kDisabled, true);
        return;
    }
    StringInfo title, body;
    // The texts are stored as literals, not as table tokens. A field missing from the layout is
    // stored as an empty text.
    title.SetLiteral(m_title != nullptr ? m_title->GetText() : RefWString(), false);
    body.SetLiteral(m_body != nullptr ? m_body->GetText() : RefWString(), false);
    // A failed save keeps the text and the unsaved state.
    if (!GetDocumentServices().store(GetShown(), title, {body})) return;
    m_dirty = false;
    // Back to the unchanged state, so the next edit brings the button up again through
    // OnTextChanged.
    ShowSave(false);
    if (m_parts.hidesSave)
        if (UIElement* counter = Child(m_parts.counter)) counter->SetVisible(false);
}

void DocumentEditorWindow::Close()
{
    if (!m_dirty) {
        SetState(false);
        return;
    }
    // The window stays open with its text until the answer arrives in RecvNotice_00000015.
    AskToConfirm(m_parts.closeQuestionToken);
}

void DocumentEditorWindow::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // The notice also arrives for other dialogs: with m_dialog 7, an answer to request 8 is
    // ignored. 0 means that no question is open.
    if (m_dialog == 0 || request != m_dialog) return;
    // Cleared on either answer, so a repeated notice does nothing. A refusal leaves the text and
    // m_dirty untouched.
    m_dialog = 0;
    // Yes: the window closes without saving.
    if (confirmed != 0) SetState(false);
}

int DocumentEditorWindow::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    // The test for 0 keeps a message without a target from matching a part whose id is 0.
    const bool field = id != 0 && (id == GetLayout().title || id == m_parts.body);
    if (message.type == kTextChanged && field) {
        OnTextChanged();
    } else if (message.type == kTextReady && field && GetShown() != 0) {
        if (id == GetLayout().title) m_titleReady = true;
        else m_bodyReady = true;
        if (m_titleReady && m_bodyReady) DecideEditing();
    } else if (message.type == kClick && id != 0) {
        if (id == m_parts.save) Save();
        else if (id == m_parts.close || id == m_parts.secondClose) Close();
    }
    // The base gets every message, including those already acted on above.
    return DocumentWindow::HandleMessage(message);
}
