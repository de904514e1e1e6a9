// UIElement_Viewport (class 11): a 3D scene inside the UI. The drawing is the UIViewportObject's,
// the render object of the element's UI surface; the element makes that object, holds one
// reference on the UIScene it shows and copies its settings into the object whenever they
// change or the element gets a surface. A scene shows empty until the world's owner installs
// the UI scenes' world.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class UIViewportObject;

class UIElement_Viewport : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 11;
    static constexpr std::uint32_t kPropertyCategory = 79;
    static constexpr PropertyID kScene = 977;
    // While the process mode word holds this bit, the scene property is ignored.
    static constexpr std::uint32_t kSceneIgnoredMode = 0x80000000u;

    UIElement_Viewport(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~UIElement_Viewport() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    bool SetUISurface(UISurface* surface) override;
    bool MakeUIObject(UISurface*& out) override;

    // The element's own surface's viewport object, else its parent's; null when there is none.
    UIViewportObject* FindViewportObject() const;
    DID GetSceneId() const { return m_sceneId; }

private:
    // Pushes one setting (by property id) with its current value or default; false for other ids.
    bool PushSetting(UIViewportObject& object, PropertyID id) const;

    DID m_sceneId = InvalidDID;
};
