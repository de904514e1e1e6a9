// ListSearchBox (0x100001F6): an editable text element whose every change becomes the
// program-wide search filter; the tree list it names (0x10005040, looked up below its top-level
// ancestor, element class 10) is then told to filter its rows by IsFilteredOut. Two search
// boxes share the one filter: a list re-filters with the newest text whenever it next lays out.
// A row without a search text (0x10003DD9) is never hidden, nor one marked 0x10005044.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

class UIElement_TreeView;

class ListSearchBox : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassId = 0x100001F6;
    static constexpr PropertyID kTargetId = 0x10005040;
    static constexpr PropertyID kSearchText = 0x10003DD9;
    static constexpr PropertyID kNeverFiltered = 0x10005044;

    ListSearchBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~ListSearchBox() override = default;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    void ApplyFilter();
    // True when the row is to be hidden under the shared filter.
    static bool IsFilteredOut(const UIElement* entry);
    static const RefWString& GetSearchFilter();
    static void ResetSearchFilterForTesting();

    UIElement_TreeView* GetSearchTarget() const { return m_searchTarget; }

private:
    UIElement_TreeView* m_searchTarget = nullptr;
};
