// The coordinator of the three document windows (the one-page editor, the book editor and the
// book reader): it owns them, opens the one a document request asks for and keeps only one
// document busy at a time — a request that arrives while an editor holds unsaved text waits for
// the player's answer and is dropped when the answer is no. The panel manager keeps it for its
// life. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/social/panels/PanelManager.h"

class BookEditorWindow;
class BookReaderWindow;
class DocumentEditorWindow;
class DocumentWindow;
class UIMessageHandlerBase;

class DocumentWindowSet final : public PanelManager::Companion,
                                public ECM_Game93,
                                public ECM_Client,
                                public ECM_Game06 {
public:
    static constexpr std::int32_t kPageKindA = 0x700081, kPageKindB = 0x800081, kBookKind = 0x900081;
    static constexpr std::uint32_t kQuestionTable = 0x10000019, kQuestionToken = 0x0E96FE21;

    explicit DocumentWindowSet(UIMessageHandlerBase* host);
    ~DocumentWindowSet() override;

    void RecvNotice_100001F3(std::uint64_t document, std::int32_t kind) override { Open(document, kind, true); }
    void RecvNotice_10000171(std::uint64_t document, std::int32_t kind) override { Open(document, kind, false); }
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_1000004D(std::int32_t window, std::int32_t) override;

    // True when nothing holds up a new request; false while the player is asked about unsaved text.
    bool CloseActiveDocument();
    // One of the three windows is active.
    bool AnyWindowActive() const override;

    DocumentEditorWindow* GetEditor() const { return m_editor.get(); }
    BookEditorWindow* GetBookEditor() const;
    BookReaderWindow* GetReader() const { return m_reader.get(); }
    std::uint32_t GetDialog() const { return m_dialog; }
    bool HasPendingRequest() const { return m_pendingDocument != 0; }

private:
    void Open(std::uint64_t document, std::int32_t kind, bool edit);
    void Serve(std::uint64_t document, std::int32_t kind, bool edit);
    bool CloseOrAsk(DocumentWindow& window);

    UIMessageHandlerBase* m_host = nullptr;
    std::unique_ptr<DocumentEditorWindow> m_editor;
    std::unique_ptr<DocumentEditorWindow> m_bookEditor;
    std::unique_ptr<BookReaderWindow> m_reader;
    std::uint64_t m_pendingDocument = 0;
    std::int32_t m_pendingKind = 0;
    bool m_pendingEdit = false;
    std::uint32_t m_dialog = 0;
    DocumentWindow* m_asked = nullptr;
};
