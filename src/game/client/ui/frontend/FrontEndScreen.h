// The base of the front end's full-screen modes: a screen knows its id, says in the log that it
// was entered, makes and releases its layout's elements, asks the element manager for periodic
// updates and requests the next screen through the front-end data.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"

class StringInfo;

class FrontEndScreen : public UIMainFramework {
public:
    explicit FrontEndScreen(std::uint32_t screen);
    ~FrontEndScreen() override;

    std::uint32_t GetScreenId() const { return m_screen; }
    // The framework's call on the current screen when the account's character list arrived.
    virtual void OnCharacterListReceived() {}

protected:
    void RequestScreen(std::uint32_t screen);
    void RequestScreen(std::uint32_t screen, const StringInfo& text);
    UIElement* CreateLayoutElement(std::uint32_t layoutKey, UIElementID id);
    void ReleaseCreatedElement(UIElement*& element);
    void AddUpdateRequest(std::uint32_t kind);
    void RemoveUpdateRequest(std::uint32_t kind);

private:
    std::uint32_t m_screen;
};
