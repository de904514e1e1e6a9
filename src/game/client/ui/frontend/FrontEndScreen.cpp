/*
 * Gives the front end's screens their shared start and their access to the world controls, the
 * front-end data, the layouts and the element manager. The world is taken out of play in this
 * base's constructor, so that is done before a derived constructor builds its elements. A request
 * for another screen is logged with both ids and passed on to the front-end data.
 */
#include "game/client/ui/frontend/FrontEndScreen.h"
#include "game/client/ui/frontend/GameScreenHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

FrontEndScreen::FrontEndScreen(std::uint32_t screen) : m_screen(screen)
{
    GameScreenHandler::TakeWorldOutOfPlay();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Front end: screen 0x%08X entered\n", screen);
}

FrontEndScreen::~FrontEndScreen() = default;

void FrontEndScreen::RequestScreen(std::uint32_t screen)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Front end: screen 0x%08X requests screen 0x%08X\n", m_screen,
                     screen);
    GetFrontEndData().RequestScreen(screen, nullptr);
}

void FrontEndScreen::RequestScreen(std::uint32_t screen, const StringInfo& text)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Front end: screen 0x%08X requests screen 0x%08X\n", m_screen,
                     screen);
    GetFrontEndData().RequestScreen(screen, &text);
}

UIElement* FrontEndScreen::CreateLayoutElement(std::uint32_t layoutKey, UIElementID id)
{
    return CreateElementFromMappedLayout(layoutKey, id);
}

// Takes the pointer by reference and clears it, so a second call, or one for a layout that gave no
// element, does nothing.
void FrontEndScreen::ReleaseCreatedElement(UIElement*& element)
{
    if (element != nullptr) DestroyElement(element);
    element = nullptr;
}

// The answer comes through OnUpdateRequest with the same kind; without a manager the request is
// dropped silently.
void FrontEndScreen::AddUpdateRequest(std::uint32_t kind)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kind);
}

void FrontEndScreen::RemoveUpdateRequest(std::uint32_t kind)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kind);
}
