// WorldPropertyValueList (0x100001B3): the allowed values of one world property in the editor's
// enumerated row: a title item, then one item per allowed value in its text form. Rebuilt whole
// from the game scripts' answers on every refresh. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefWString.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyValue.h"

class WorldPropertyValueList : public UIElement_TreeView {
public:
    static constexpr std::uint32_t kClassId = 0x100001B3;
    // The item layouts (mapped layout key) and their parts.
    static constexpr std::uint32_t kItemLayout = 0x100000D9;
    static constexpr UIElementID kTitleItem = 0x10002B70, kTitleText = 0x10002B6A, kTitleMarker = 0x10002B6B;
    static constexpr UIElementID kValueItem = 0x10002B71, kValueText = 0x10002B6E, kValueMarker = 0x10002B6F;
    static constexpr PropertyID kValueIndex = 0x10003E00, kMarkerFlag = 897;

    WorldPropertyValueList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override;
    void SetSize(std::int32_t width, std::int32_t height) override;

    // Rebuilds the items; true when the title query answered.
    bool Populate();
    void SetDescriptor(DID descriptor) { m_descriptor = descriptor; }
    void SetAllowedValues(const PropertyValue& values) { m_allowed = values; }
    DID GetDescriptor() const { return m_descriptor; }
    UIElement* GetTitleItem() const { return m_titleItem; }

private:
    UIElement* MakeItem(UIElementID item, UIElementID text, UIElementID marker, const RefWString& shown);

    PropertyValue m_allowed;
    RefWString m_title;
    UIElement* m_titleItem = nullptr;
    DID m_descriptor = InvalidDID;
    bool m_itemFlag = false;
};
