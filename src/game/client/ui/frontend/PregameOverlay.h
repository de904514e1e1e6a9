// The pre-game overlay of the character screens: the screen's background music, the side
// panels its buttons toggle, the external link window, and a description layer in which long
// texts are shown (the music pauses while one is). Its mode switch 0x10000D90 tells the screen
// that its menu layer closed or that the selection screen is wanted; it is the full form of the
// selection panel's frame, so the panel drives it through the same operations. Description
// texts are handed to the view as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/frontend/CharacterFlowFrame.h"
#include "game/client/ui/frontend/ExternalLinkWindowController.h"

class UIElement;
class UIMessageHandler;

// The sound manager, the side panels' classes and the description view as the overlay uses them.
class PregameOverlayPorts {
public:
    virtual ~PregameOverlayPorts() = default;
    // The music of the keyed list entry `key` (volume 1, category 4); its handle or 0.
    virtual std::uint32_t PlayMusic(std::int32_t key) = 0;
    virtual void StopMusic(std::uint32_t handle) = 0;
    virtual void SetMusicVolume(std::uint32_t handle, float volume) = 0;
    // Side panels 1 to 3 for the screen (null when the class is not there).
    virtual std::unique_ptr<UIMessageHandler> CreatePanel(int which, UIMessageHandlerBase* screen) = 0;
    // Whether panel 3 takes the description.
    virtual bool PanelAcceptsDescription(UIMessageHandler& panel, const StringInfo& text) = 0;
    // The view's content: the text as UTF-8.
    virtual void ShowDescriptionText(UIElement& view, const std::string& utf8) = 0;
    virtual ExternalLinkPorts& LinkPorts() = 0;
};

class PregameOverlay final : public CharacterFlowFrame, public UIElementObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000098;
    static constexpr UIElementID kRoot = 0x100013FF, kLoadingIndicator = 0x10001404, kDescriptionFrame = 0x10001401,
                                 kDescriptionView = 0x10001402, kOpenCloseSwitch = 0x10001405,
                                 kCloseButton = 0x10001407;
    static constexpr std::uint32_t kSwitchOpening = 0x1000016F, kSwitchDone = 0x10000170, kViewEmpty = 0x1000016D,
                                   kViewLoaded = 11;
    static constexpr std::uint32_t kCancelAction = 145, kPanelAction = 0x10000073;
    static constexpr std::uint32_t kActivated = 53;

    explicit PregameOverlay(PregameOverlayPorts& ports);
    ~PregameOverlay() override;

    bool Setup(UIMessageHandlerBase* screen, std::int32_t musicKey) override;
    void SetSwitchState(std::uint32_t state) override;
    void ToggleFirstPanel() override;
    void ToggleSecondPanel() override;
    bool HandleKeyAction(std::uint32_t action) override;
    int HandleMessage(UIMessage& message) override;

    void StartMusic();
    void StopMusic();
    void ShowDescription(const StringInfo& text);
    void HideDescription();
    // A panel another screen installs (not owned).
    void SetInstalledPanel(UIMessageHandler* panel) { m_panel5 = panel; }

    bool IsMusicPlaying() const { return m_musicPlaying; }
    bool IsDescriptionShown() const;
    UIElement* GetOverlayRoot() const { return m_overlayRoot; }
    // Side panel 1 to 3 (null when not made).
    UIMessageHandler* GetPanel(int which) const;
    bool HasLinkController() const { return m_panel4 != nullptr; }

private:
    void OpenDescription();
    void CloseDescription();
    static void Show(UIElement* element, bool shown);

    PregameOverlayPorts& m_ports;
    std::unique_ptr<UIMessageHandler> m_panel1, m_panel2, m_panel3;
    UIMessageHandler* m_panel5 = nullptr;
    UIElement* m_overlayRoot = nullptr;
    UIElement* m_loadingIndicator = nullptr;
    UIElement* m_descriptionFrame = nullptr;
    UIElement* m_descriptionView = nullptr;
    UIElement* m_openCloseSwitch = nullptr;
    UIElement* m_closeButton = nullptr;
    UIElement* m_modeSwitch = nullptr;
    UIMessageHandlerBase* m_screen = nullptr;
    std::int32_t m_musicKey = 0;
    std::uint32_t m_music = 0;
    bool m_musicPlaying = false;
    StringInfo m_descriptionText;
    bool m_descriptionWanted = false;
    std::unique_ptr<ExternalLinkWindowController> m_panel4;
};
