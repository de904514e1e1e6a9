// The common part of the three document windows: the window from its layout with its icon,
// title and author line, the document being loaded and the one shown, the loading text while the
// server answers, and the reactions to a document that arrived, changed or went. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/social/crafting/DocumentServices.h"

class UIElement_Text;

class DocumentWindow : public UIMessageHandler, public ECM_Game93, public ECM_Game04, public ECM_Client {
public:
    static constexpr PropertyID kMaxLength = 0x2F6, kEditingAllowed = 0x2F7, kDisabled = 0x51F;
    static constexpr std::uint32_t kTextReady = 11, kTextChanged = 40, kClick = 53;

    struct Layout {
        std::uint32_t layoutKey;
        UIElementID root, icon, title, author;
        std::uint32_t table, loadingToken, authorToken;
    };

    DocumentWindow(UIMessageHandlerBase* host, const Layout& layout);
    ~DocumentWindow() override;
    DocumentWindow(const DocumentWindow&) = delete;
    DocumentWindow& operator=(const DocumentWindow&) = delete;

    void SetState(bool shown) override;
    bool IsActive() const { return m_root != nullptr && BaseIsShown(); }
    virtual void ResetDocument();
    void RequestDocument(std::uint64_t document);
    virtual bool IsDirty() const { return false; }
    // The window's own confirmation dialog, closed.
    void CloseDialog();

    void RecvNotice_100001F4(std::uint64_t document) override;
    void RecvNotice_1000010A(std::uint64_t document) override;
    void RecvNotice_10000184(std::uint64_t document, NoticeObject*, std::int32_t, NoticeObject*) override;

    UIElement* GetRoot() const { return m_root; }
    std::uint64_t GetPending() const { return m_pending; }
    std::uint64_t GetShown() const { return m_shown; }

protected:
    // The document that arrived for this window.
    virtual void ShowContent(const DocumentContent& content) = 0;
    UIElement_Text* TextChild(UIElementID id) const;
    UIElement* Child(UIElementID id) const;
    void ShowAuthor(const StringInfo& author);
    void ShowIcon(std::uint32_t icon);
    void AskToConfirm(std::uint32_t token);
    const Layout& GetLayout() const { return m_layout; }

    UIElement* m_root = nullptr;
    UIElement_Text* m_title = nullptr;
    std::uint32_t m_dialog = 0;

private:
    Layout m_layout;
    std::uint64_t m_pending = 0;
    std::uint64_t m_shown = 0;
};

// Whether the text renders to something.
bool DocumentTextIsEmpty(const StringInfo& text);
void SetDocumentText(UIElement_Text* element, const StringInfo& text);
void ClearDocumentText(UIElement_Text* element);
