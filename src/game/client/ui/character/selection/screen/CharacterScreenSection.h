// One page of the character screen: selection, race and class, naming. A section hangs below the
// screen as a message handler, so the screen offers it every UI message; it owns one element
// tree made in the screen's section container, and the screen calls its hooks in a fixed order
// when it activates the section or leaves it. Only the active section acts on messages.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"

class CharacterScreen;

class CharacterScreenSection : public UIMessageHandler {
public:
    static constexpr UIElementID kSectionContainer = 0x10000D9A, kBackButton = 0x10000D94, kNextButton = 0x10000D95;
    static constexpr std::uint32_t kActivated = 53;
    static constexpr int kHandled = 2;

    CharacterScreenSection(CharacterScreen& screen, std::uint32_t layoutKey, UIElementID rootId);
    ~CharacterScreenSection() override;
    CharacterScreenSection(const CharacterScreenSection&) = delete;
    CharacterScreenSection& operator=(const CharacterScreenSection&) = delete;

    int HandleMessage(UIMessage& message) override;

    virtual bool SkipWhenGoingBack() { return false; }
    virtual void OnCameraTransitionDone() {}
    // The pre-game overlay's menu closed (its switch reached 0x100002AC).
    virtual void OnMenuClosed() {}
    virtual void OnBeforeActivate() {}
    virtual void OnActivateStage() {}
    virtual void OnActivateNavigation() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnEntitySelected(InstanceID) {}
    virtual void OnEntityUnselected(InstanceID) {}
    virtual void OnSecondaryClick() {}
    virtual void OnBack();
    virtual void OnNext();

    // Shows the tree and runs the activation hooks; nothing at all without a tree.
    void Activate();
    // Hides the tree and runs OnDeactivate.
    void Deactivate();

    UIElement* GetRootElement() const { return m_rootElement; }
    CharacterScreen& GetScreen() const { return m_screen; }
    bool IsActive() const;

protected:
    CharacterScreen& m_screen;
    UIElement* m_rootElement = nullptr;
};
