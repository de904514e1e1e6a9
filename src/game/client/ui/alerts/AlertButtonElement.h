// The element one alert shows in (registered game UI class 0x100001FF, a class-14 element made
// from layout 0x1000006F). The tray's AlertButton keeps the alert's id and binding; this element
// hands it the two clicks a person makes: a click released on the button itself runs the alert's
// action, the dismiss control dismisses the alert without it. Either side may go first: each
// forgets the other as it goes, so a click after the tray dropped its button reaches nothing.
#pragma once

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class AlertButton;

class AlertButtonElement : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClickMessage = 30, kClickReleased = 86;
    static constexpr std::uint32_t kActivateMessage = 53;
    static constexpr UIElementID kDismissControl = 0x10003659;

    AlertButtonElement(LayoutDesc* layout, const ElementDesc& desc);
    ~AlertButtonElement() override;

    int HandleMessage(UIMessage& message) override;

    // The tray's button the clicks go to (null: none).
    void Attach(AlertButton* button) { m_button = button; }
    AlertButton* Attached() const { return m_button; }

private:
    AlertButton* m_button = nullptr;
};
