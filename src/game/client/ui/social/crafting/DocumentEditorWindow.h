// The one-page document editor: a document's title and body in editable fields, editing allowed
// only when the server says so and only once both fields have their text in place, a character
// counter, a save button that stores the text through the game scripts, and a question before
// unsaved text is thrown away on closing. The book editor is the same window with its own
// layout and a save button that is disabled rather than hidden. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/social/crafting/DocumentWindow.h"

class DocumentEditorWindow : public DocumentWindow {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000030, kTable = 0x10000057;
    static constexpr UIElementID kRoot = 0x10000AEF, kIcon = 0x10000AF2, kTitle = 0x10000AF3, kTitleText = 0x10000F33,
                                 kAuthor = 0x10000AF4, kBody = 0x10000AF6, kCounter = 0x10000AF7, kSave = 0x10000AF8,
                                 kClose = 0x10000AF0, kSecondClose = 0x100025FB;

    struct Parts {
        UIElementID titleText, body, counter, save, close, secondClose;
        std::uint32_t counterToken, closeQuestionToken;
        // The document editor hides its save button and counter; the book editor disables it.
        bool hidesSave;
    };

    explicit DocumentEditorWindow(UIMessageHandlerBase* host);
    ~DocumentEditorWindow() override = default;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void ResetDocument() override;
    bool IsDirty() const override { return m_dirty; }

    bool IsEditingAllowed() const;
    bool IsEditable() const { return m_editable; }
    UIElement_Text* GetBody() const { return m_body; }
    UIElement_Text* GetTitleField() const { return m_title; }

protected:
    DocumentEditorWindow(UIMessageHandlerBase* host, const Layout& layout, const Parts& parts);
    void ShowContent(const DocumentContent& content) override;

private:
    void DecideEditing();
    void AllowEditing(bool allowed);
    void UpdateCounter();
    void OnTextChanged();
    void Save();
    void Close();
    void ShowSave(bool shown);

    Parts m_parts;
    UIElement_Text* m_body = nullptr;
    UIElement_Text* m_titleText = nullptr;
    bool m_dirty = false;
    bool m_editable = false;
    bool m_titleReady = false;
    bool m_bodyReady = false;
    bool m_allowed = false;
};
