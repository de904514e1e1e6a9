#include "game/client/program/ProgramOptionsWindow.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/app/gmClient.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"

std::uint32_t ProgramOptionsServices::GetFlowPanel()
{
    UIScreenManager* screens = GetUIScreenManager();
    const std::uint32_t current = screens != nullptr ? screens->GetCurrentKey() : 0;
    // The program stays on its first screen while the player is in the world: that is the
    // in-game UI until its root takes the screen.
    if (current == UIScreenManager::kFirstScreen && GetLocalPlayerEntity() != nullptr)
        return gmOptionsWindowHandler::kInGameFlow;
    return current;
}

// The client writes only a key map it has read the player's file into: before that the
// input manager holds the data's bindings alone, and writing them would replace the player's.
bool ProgramOptionsServices::SaveKeyMap()
{
    auto* client = dynamic_cast<gmClient*>(Client::Get());
    if (client == nullptr || !client->IsKeymapInitialized()) return false;
    client->SaveKeymap();
    return true;
}

bool ProgramChatOptionsPort::GetPlayerChatMask(std::uint64_t& mask)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeEntityScript_0102_0001(player, mask);
}

std::uint32_t ProgramChatOptionsPort::GetColourNameCount()
{
    return EnumMapper::Count(kColourEnumeration);
}

RefWString ProgramChatOptionsPort::GetColourName(std::uint32_t value)
{
    StringInfo name;
    if (!InvokeScript_0118_0002(static_cast<std::int32_t>(value), name)) return RefWString();
    return name.GetText(false);
}

ProgramOptionsWindow::ProgramOptionsWindow(UIElementManager& manager) : m_manager(manager)
{
    m_manager.AddUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
    ChatOptionsPort::Set(&m_chat);
}

ProgramOptionsWindow::~ProgramOptionsWindow()
{
    m_manager.RemoveUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
    m_handler.reset();
    m_host.reset();
    if (&OptionsServices::Get() == &m_services) OptionsServices::Set(nullptr);
    if (&ChatOptionsPort::Get() == &m_chat) ChatOptionsPort::Set(nullptr);
}

void ProgramOptionsWindow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind != UIElementManager::kRequestPressUnclaimed || argument != kOptionsCommand) return;
    if (m_handler != nullptr) return;
    OptionsServices::Set(&m_services);
    m_host = std::make_unique<UIMainFramework>();
    m_handler = std::make_unique<gmOptionsWindowHandler>(m_host.get());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsWindow: made on the options command (window %s)\n",
                     m_handler->GetWindow() != nullptr ? "built" : "without layout");
    // The controller hears the commands itself from now on, this one included: the manager
    // serves the requests added while it serves them.
}
