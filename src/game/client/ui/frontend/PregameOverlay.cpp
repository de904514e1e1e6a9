/*
 * Runs the overlay's music, side panels and description layer on elements that Setup finds, so
 * Setup has to come before the other operations have anything to act on. Showing or hiding a
 * description takes two steps: ShowDescription and HideDescription record the wish in
 * m_descriptionWanted and set the open/close switch to kSwitchOpening. When the switch reports
 * that state, HandleMessage calls OpenDescription or CloseDescription and sets the switch to
 * kSwitchDone. Those two swap the loading indicator for the final view and stop or restart the
 * music.
 */
#include "game/client/ui/frontend/PregameOverlay.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "platform/crt/Utf16.h"

PregameOverlay::PregameOverlay(PregameOverlayPorts& ports) : m_ports(ports) {}

PregameOverlay::~PregameOverlay()
{
    StopMusic();
    // The observer is detached while the observed elements still exist; the root is destroyed
    // through the screen that made it, and the panels go last, in reverse order of creation.
    DetachObserver();
    if (m_overlayRoot != nullptr && m_screen != nullptr) m_screen->DestroyElement(m_overlayRoot);
    m_overlayRoot = nullptr;
    m_panel4.reset();
    m_panel3.reset();
    m_panel2.reset();
    m_panel1.reset();
}

void PregameOverlay::Show(UIElement* element, bool shown)
{
    if (element != nullptr) element->SetVisible(shown);
}

// A false return leaves whatever was made up to that point in place for the destructor to release.
// The mode switch is the one element looked up here that may be missing; SetSwitchState checks it
// for null.
bool PregameOverlay::Setup(UIMessageHandlerBase* screen, std::int32_t musicKey)
{
    CharacterFlowFrame::Setup(screen, musicKey);
    m_screen = screen;
    m_musicKey = musicKey;
    if (screen == nullptr) return false;
    m_panel1 = m_ports.CreatePanel(1, screen);
    if (m_panel1 == nullptr) return false;
    m_panel2 = m_ports.CreatePanel(2, screen);
    if (m_panel2 == nullptr) return false;
    m_panel3 = m_ports.CreatePanel(3, screen);
    if (m_panel3 == nullptr) return false;
    m_panel4 = std::make_unique<ExternalLinkWindowController>(screen, m_ports.LinkPorts());
    m_overlayRoot = screen->CreateElementFromMappedLayout(kLayoutKey, kRoot);
    if (m_overlayRoot == nullptr) return false;
    m_modeSwitch = m_overlayRoot->FindDescendant(kModeSwitch);
    m_loadingIndicator = m_overlayRoot->FindDescendant(kLoadingIndicator);
    if (m_loadingIndicator == nullptr) return false;
    Show(m_loadingIndicator, false);
    m_descriptionFrame = m_overlayRoot->FindDescendant(kDescriptionFrame);
    if (m_descriptionFrame == nullptr) return false;
    Show(m_descriptionFrame, false);
    m_descriptionView = m_overlayRoot->FindDescendant(kDescriptionView);
    if (m_descriptionView == nullptr) return false;
    m_descriptionView->AddObserver(this);
    UIElement* close = m_overlayRoot->FindDescendant(kCloseButton);
    m_closeButton = close != nullptr ? close->IsA(9) : nullptr;
    if (m_closeButton == nullptr) return false;
    m_closeButton->AddObserver(this);
    m_openCloseSwitch = m_overlayRoot->FindDescendant(kOpenCloseSwitch);
    if (m_openCloseSwitch == nullptr) return false;
    m_openCloseSwitch->AddObserver(this);
    return true;
}

UIMessageHandler* PregameOverlay::GetPanel(int which) const
{
    switch (which) {
    case 1: return m_panel1.get();
    case 2: return m_panel2.get();
    case 3: return m_panel3.get();
    default: return nullptr;
    }
}

void PregameOverlay::SetSwitchState(std::uint32_t state)
{
    if (m_modeSwitch != nullptr) m_modeSwitch->SetState(state);
    CharacterFlowFrame::SetSwitchState(state);
}

// The names count the toggles, not the panels: the first toggle flips panel 2 and the second flips
// panel 3.
void PregameOverlay::ToggleFirstPanel()
{
    CharacterFlowFrame::ToggleFirstPanel();
    if (m_panel2 != nullptr) m_panel2->SetState(!m_panel2->IsShown());
}

void PregameOverlay::ToggleSecondPanel()
{
    CharacterFlowFrame::ToggleSecondPanel();
    if (m_panel3 != nullptr) m_panel3->SetState(!m_panel3->IsShown());
}

void PregameOverlay::StartMusic()
{
    // Stopping first means one handle at most is held; overwriting m_music would lose the handle
    // needed to stop the earlier music.
    StopMusic();
    m_music = m_ports.PlayMusic(m_musicKey);
    m_musicPlaying = m_music != 0;
}

void PregameOverlay::StopMusic()
{
    if (m_music != 0) m_ports.StopMusic(m_music);
    m_music = 0;
    m_musicPlaying = false;
}

bool PregameOverlay::IsDescriptionShown() const
{
    return m_descriptionFrame != nullptr && m_descriptionFrame->IsVisible();
}

// The text is kept because OpenDescription reads it only when the switch reports. Until then the
// loading indicator is visible.
void PregameOverlay::ShowDescription(const StringInfo& text)
{
    m_descriptionText = text;
    m_descriptionWanted = true;
    Show(m_loadingIndicator, true);
    if (m_openCloseSwitch != nullptr) m_openCloseSwitch->SetState(kSwitchOpening);
}

void PregameOverlay::HideDescription()
{
    m_descriptionWanted = false;
    if (m_descriptionView != nullptr) {
        m_descriptionView->SetState(kViewEmpty);
        m_ports.ShowDescriptionText(*m_descriptionView, std::string());
    }
    Show(m_loadingIndicator, true);
    if (m_openCloseSwitch != nullptr) m_openCloseSwitch->SetState(kSwitchOpening);
}

// Returns true only when the action was used. Cancel is used while the description frame is
// visible, so with no description up it is left to the caller; the panel action needs an installed
// panel.
bool PregameOverlay::HandleKeyAction(std::uint32_t action)
{
    if (action == kCancelAction && IsDescriptionShown()) {
        HideDescription();
        return true;
    }
    if (action == kPanelAction && m_panel5 != nullptr) {
        m_panel5->SetState(!m_panel5->IsShown());
        return true;
    }
    return false;
}

int PregameOverlay::HandleMessage(UIMessage& message)
{
    // The element's own id is preferred; targetId serves messages that carry no element.
    const UIElementID source = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    if (message.type == kActivated && source == kCloseButton) {
        HideDescription();
    } else if (message.type == kStateChanged && source == kDescriptionView) {
        if (m_descriptionView != nullptr && m_descriptionView->GetState() != kViewEmpty) HideDescription();
    } else if (message.type == kStateChanged && source == kOpenCloseSwitch && m_openCloseSwitch != nullptr &&
               m_openCloseSwitch->GetState() == kSwitchOpening) {
        // The wish is read now, not when the switch was set: a show followed by a hide before this
        // message arrives ends in CloseDescription.
        if (m_descriptionWanted)
            OpenDescription();
        else
            CloseDescription();
        m_openCloseSwitch->SetState(kSwitchDone);
    }
    return UIElementObserver::HandleMessage(message);
}

void PregameOverlay::OpenDescription()
{
    Show(m_loadingIndicator, false);
    Show(m_descriptionFrame, true);
    // Music stops when there is no panel 3 or when it accepts the text. If panel 3 refuses, the
    // music plays on, m_musicPlaying stays true and CloseDescription does not start it again.
    if (m_panel3 == nullptr || m_ports.PanelAcceptsDescription(*m_panel3, m_descriptionText)) {
        if (m_music != 0) {
            m_ports.SetMusicVolume(m_music, 0.0f);
            m_ports.StopMusic(m_music);
        }
        m_music = 0;
        m_musicPlaying = false;
    }
    if (m_descriptionView == nullptr) return;
    m_descriptionView->SetState(kViewLoaded);
    RefWString wide;
    // A text that cannot be resolved is shown as an empty one.
    if (!m_descriptionText.GetText(wide, false)) wide = RefWString();
    m_ports.ShowDescriptionText(*m_descriptionView,
                                platform::Utf16ToUtf8Lossy(std::u16string_view(wide.CStr(), wide.Length())));
}

void PregameOverlay::CloseDescription()
{
    Show(m_loadingIndicator, false);
    Show(m_descriptionFrame, false);
    // This also starts music that was not playing before the description opened, for example after
    // PlayMusic had returned 0.
    if (!m_musicPlaying) StartMusic();
}
