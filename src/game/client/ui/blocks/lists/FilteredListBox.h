// FilteredListBox (0x100001E4): a list box that shows only the items whose text matches a
// filter typed into a separate text element. It finds that element itself once its children
// exist (through the element pair 0x10006084 / 0x10006085), observes it, re-filters every item
// when its text changes and filters items added later as they arrive. Filtering only hides
// and shows items; it never removes them. The source is a plain reference into the tree that
// is used only while the source still has the list as an observer, so a source destroyed
// first is never touched. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

class UIElement_Text;

class FilteredListBox : public UIElement_ListBox {
public:
    static constexpr std::uint32_t kClassId = 0x100001E4;
    static constexpr PropertyID kSourceAncestor = 0x10006084;
    static constexpr PropertyID kSourceDescendant = 0x10006085;

    FilteredListBox(LayoutDesc* layout, const ElementDesc& desc);
    ~FilteredListBox() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;

    void SetFilter(const RefWString& filter);
    void ApplyFilter();
    bool ItemMatches(UIElement* item) const;
    void WatchFilterSource(UIElement_Text* source);

    const RefWString& GetFilter() const { return m_filterText; }
    // Null once the source has gone or stopped being observed.
    UIElement_Text* GetFilterSource() const;

private:
    bool IsFilterEmpty() const { return m_filterText.Length() == 0; }

    RefWString m_filterText;
    // The filter as the rows are compared with it, folded once per change.
    RefWString m_foldedFilter;
    UIElement_Text* m_filterSource = nullptr;
};
