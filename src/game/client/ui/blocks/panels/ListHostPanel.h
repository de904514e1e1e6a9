// ListHostPanel (0x100001BE): a plain container that finds its list box (0x10002E1F) once its
// children exist; null when the layout has none.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class UIElement_ListBox;

class ListHostPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100001BE;
    static constexpr UIElementID kListId = 0x10002E1F;

    ListHostPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ListHostPanel() override;

    void UpdateChildren() override;
    UIElement_ListBox* GetHostedList() const { return m_hostedList; }
    // The hosted list drops all its items; nothing without a list.
    void ClearList();

private:
    UIElement_ListBox* m_hostedList = nullptr;
};
