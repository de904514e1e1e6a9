// AppearanceColourOption (0x1000009B): a colour appearance value picked from a palette image. The
// edited value holds the picked colour's four floats.
#pragma once

#include "game/client/ui/character/sheet/appearance/AppearanceOptionElement.h"

class UIElement_ColorPicker;

class AppearanceColourOption : public AppearanceOptionElement {
public:
    static constexpr UIElementID kPicker = 0x10000CC9, kLabel = 0x10000BFC;
    static constexpr PropertyID kPaletteKey = 0x10000A24;
    static constexpr std::uint32_t kPaletteDrawMode = 2, kPicked = 5;

    AppearanceColourOption(LayoutDesc* layout, const ElementDesc& desc) : AppearanceOptionElement(layout, desc) {}

    int HandleMessage(UIMessage& message) override;
    void Randomise() override;
    using AppearanceOptionElement::Initialize;
    void Initialize(const PropertyValue& record, WorldEntity* entity) override;

    void Apply();
    // The picker's selected entry; 0 without the picker.
    std::int32_t GetChoiceIndex() const;
    void SetChoiceIndex(std::int32_t index);

private:
    UIElement_ColorPicker* Picker() const;
};
