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
#include "game/client/ui/blocks/services/GameUIDataTables.h"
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

namespace {
ProgramOptionsWindow* g_programOptionsWindow = nullptr;
} // namespace

bool ProgramChatOptionsPort::GetPlayerChatMask(std::uint64_t& mask)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeEntityScript_0102_0001(player, mask);
}

bool ProgramChatOptionsPort::GetChatTypeDefault(std::uint64_t rowMask, ChatColourValue& out)
{
    StyleRecord record;
    const bool found = GetStyleRecord(rowMask, record);
    out.value = record.value;
    out.colour = record.colour;
    return found;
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
    g_programOptionsWindow = this;
    // Every options window of the program, the in-game root's included, asks the program's
    // flow panel and saves the program's key map.
    OptionsServices::Set(&m_services);
    m_manager.AddUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
    ChatOptionsPort::Set(&m_chat);
}

void ProgramOptionsWindow::YieldToRoot()
{
    ProgramOptionsWindow* self = g_programOptionsWindow;
    if (self == nullptr || self->m_handler == nullptr) return;
    // Two controllers would both hear the options command and Escape would know only one.
    self->m_handler.reset();
    self->m_host.reset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "OptionsWindow: the in-game UI root takes the window over\n");
}

ProgramOptionsWindow::~ProgramOptionsWindow()
{
    if (g_programOptionsWindow == this) g_programOptionsWindow = nullptr;
    m_manager.RemoveUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
    m_handler.reset();
    m_host.reset();
    if (&OptionsServices::Get() == &m_services) OptionsServices::Set(nullptr);
    if (&ChatOptionsPort::Get() == &m_chat) ChatOptionsPort::Set(nullptr);
}

void ProgramOptionsWindow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind != UIElementManager::kRequestPressUnclaimed || argument != kOptionsCommand) return;
    // A screen's or the in-game root's own controller hears the command itself.
    if (m_handler != nullptr || gmOptionsWindowHandler::Instance() != nullptr) return;
    m_host = std::make_unique<UIMainFramework>();
    m_handler = std::make_unique<gmOptionsWindowHandler>(m_host.get());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsWindow: made on the options command (window %s)\n",
                     m_handler->GetWindow() != nullptr ? "built" : "without layout");
    // The controller hears the commands itself from now on, this one included: the manager
    // serves the requests added while it serves them.
}
