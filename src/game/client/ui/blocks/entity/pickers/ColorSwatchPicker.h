// ColorSwatchPicker (0x1000018C): a swatch (child 0x10002375) showing one colour and a button
// (0x1000238A) that drops down a palette (popup 0x10002552 holding the list 0x10002376). The
// colour starts as the layout's (0x1000392B) or, when the layout names a player property
// (0x10003A25), the local player's; the palette item matching it is selected, or with no match
// the first. A pick by the player writes the colour to that property (the server learns it),
// tells the callback and shows it. Building the palette and the selection made once the player
// arrives select quietly: they show the colour but write nothing back, so opening a window
// never changes what the player stored. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class UIElement_ListBox;

// Told the four components of each colour the player picks.
class ColorPickCallback {
public:
    virtual ~ColorPickCallback() = default;
    virtual void OnColorPicked(float red, float green, float blue, float alpha) = 0;
};

class ColorSwatchPicker : public UIElement_Type14, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x1000018C;
    static constexpr UIElementID kPopup = 0x10002552, kPalette = 0x10002376, kSwatch = 0x10002375, kButton = 0x1000238A;
    static constexpr PropertyID kInitialColor = 0x1000392B, kPlayerProperty = 0x10003A25;
    static constexpr PropertyID kPaletteColors = 0x10003929, kItemColor = 0x1000392A;
    static constexpr std::uint32_t kActivate = 53, kSelectionChanged = 60;
    static constexpr StateID kClosedState = 11, kOpenState = 7;
    static constexpr std::uint32_t kPickedBlend = 4, kItemBlend = 3;

    ColorSwatchPicker(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ColorSwatchPicker() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override { OnSessionNotice(); }

    // Commits the palette's selected item: the player's pick.
    void ApplyPickedColor();
    // The selection made once the local player exists: the palette item nearest its colour.
    void OnSessionNotice();
    void SetCallback(ColorPickCallback* callback) { m_callback = callback; }

    UIElement* GetPopup() const { return m_popup; }
    UIElement_ListBox* GetPalette() const { return m_palette; }
    UIElement* GetSwatch() const { return m_swatch; }
    UIElement* GetButton() const { return m_button; }
    PropertyID GetPlayerProperty() const { return m_playerProperty; }

private:
    void ShowColor(const Color& colour);

    UIElement* m_popup = nullptr;
    UIElement_ListBox* m_palette = nullptr;
    UIElement* m_swatch = nullptr;
    UIElement* m_button = nullptr;
    ColorPickCallback* m_callback = nullptr;
    PropertyID m_playerProperty = 0;
};
