// gmItemSearchPanel: one text field where the player types a search text for items. Every change
// is announced as game notice 0x1000047F, and every panel keeps the announced text as the
// client-wide item search text that the item slots read to dim the items whose name does not
// match (the slots' ItemFilterText). Opening drops the first character the field holds (the key
// that opened it lands there); closing empties the field and the search text for every listener.
// Any number of panels share one text: the last notice wins. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class UIElement_Text;

class gmItemSearchPanel : public GameUIPanel, public ECM_Game05 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000F4, kTextChanged = 40, kUpdateKind = 7;
    static constexpr UIElementID kPanel = 0x10003567, kSearchField = 0x1000356F, kCloseButton = 0x1000356D;

    explicit gmItemSearchPanel(UIMessageHandlerBase* host);
    ~gmItemSearchPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_1000047F(NoticeObject* text) override;

    // Announces the field's whole text.
    void PublishSearchText();
    UIElement_Text* GetSearchField() const { return m_searchField; }

    // The client-wide item search text (a new reference).
    static RefWString GetItemSearchText();
    // Makes the text the client-wide search text and announces it, as typing it in a panel's
    // field does (the vendor browse page's search shares it this way).
    static void ShareItemSearchText(const RefWString& text);
    // Tests start from an empty text.
    static void ResetItemSearchText();

private:
    UIElement_Text* m_searchField = nullptr;
};
