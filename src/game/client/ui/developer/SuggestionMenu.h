// SuggestionMenu (0x10000177): the drop-down of an auto-complete box: a menu whose items are
// moved through as with keys, committed when its list part reports a choice. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefWString.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"

class SuggestionMenu : public UIElement_Menu {
public:
    static constexpr std::uint32_t kClassId = 0x10000177;

    SuggestionMenu(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Menu(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;

    void SelectIndex(std::int32_t index);
    void SelectFirst();
    void SelectNext();
    void SelectPrevious();
    RefWString GetSelectedText() const;
    // Opens the drop-down when closed and brings its popup to the front.
    void ShowPopup();

private:
    // The selected item's index among the shown items; -1 when none.
    std::int32_t SelectedIndex() const;
};
