#include "game/client/ui/GameUIFlow.h"

#include <memory>
#include <new>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "shell/device/Device_WIN32.h"

namespace {

bool TakeDeviceScreenshot(RefString& fileName)
{
    return Device_WIN32::TakeScreenshot(fileName);
}

bool TellLocalPlayer(const StringInfo& text)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeEntityTextCallback(player, text, 8);
}

GameUIFlow::ScreenshotTaker g_screenshot = &TakeDeviceScreenshot;
GameUIFlow::PlayerTextSink g_playerText = &TellLocalPlayer;

} // namespace

void GameUIFlow::SetScreenshotTaker(ScreenshotTaker taker)
{
    g_screenshot = taker != nullptr ? taker : &TakeDeviceScreenshot;
}

void GameUIFlow::SetPlayerTextSink(PlayerTextSink sink)
{
    g_playerText = sink != nullptr ? sink : &TellLocalPlayer;
}

GameUIFlow::GameUIFlow()
{
    UIElementManager* manager = GetUIElementManager();
    m_registeredClasses = RegisterGameUIFactories(manager);
    UIScreenManager::RequestScreen(kFirstScreen);
    if (manager != nullptr) {
        manager->AddUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
        m_inputRequested = true;
    }
    ECM_Session::Subscribe(ECM_Session::kId_0000001D, this);
    ECM_Session::Subscribe(ECM_Session::kId_00000011, this);
    ECM_Text::Subscribe(ECM_Text::kId_0000002A, this);
    ECM_Session::Subscribe(ECM_Session::kId_00000022, this);
    ECM_Session::Subscribe(ECM_Session::kId_00000031, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameUIFlow: created; %u game UI classes registered, screen 0x%08X pending\n", m_registeredClasses,
                     GetPendingKey());
}

GameUIFlow::~GameUIFlow()
{
    UIElementManager* manager = GetUIElementManager();
    if (m_inputRequested && manager != nullptr)
        manager->RemoveUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
    DetachAll();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: torn down\n");
}

void GameUIFlow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIScreenManager::OnUpdateRequest(kind, argument);
    if (kind != UIElementManager::kRequestPressUnclaimed || argument != kScreenshotAction) return;
    RefString fileName;
    StringInfo text;
    if (g_screenshot(fileName)) {
        text.SetTokenAndTable(kScreenshotSaved, kScreenshotTable);
        auto name = std::make_unique<NestedStringVariable>();
        RefWString wide;
        RefWString::ConvertFromNarrow(fileName.CStr(), wide, 0);
        name->value.SetLiteral(wide, false);
        name->SetNameHash(kScreenshotFileVariable);
        text.SetVariable(std::move(name));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: screenshot saved as %s\n", fileName.CStr());
    } else {
        text.SetTokenAndTable(kScreenshotFailed, kScreenshotTable);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: the screenshot could not be saved\n");
    }
    g_playerText(text);
}

void GameUIFlow::RecvNotice_0000001D(std::uint32_t code, StringInfo* message)
{
    HandleCharError(*this, code, message != nullptr ? *message : StringInfo());
}

void GameUIFlow::RecvNotice_00000011()
{
    HandleConnectionLost(*this);
}

void GameUIFlow::RecvNotice_00000031(std::uint32_t code)
{
    StringInfo text;
    text.SetTokenAndTable(static_cast<std::int32_t>(code) == -101 ? kSessionEndedKicked : kSessionEndedOther,
                          kSessionEndedTable);
    RequestLogonScreen(text);
}

void GameUIFlow::RecvNotice_00000022(std::uint32_t)
{
    // The flow keeps no property object of its own yet: nothing to reset.
}

void GameUIFlow::RecvNotice_0000002A(StringInfo* text)
{
    if (text != nullptr) RequestLogonScreen(*text);
}

void GameUIFlow::RequestLogonScreen(const StringInfo& text)
{
    if (GetCurrentKey() == kScreenLogonFailure || GetPendingKey() == kScreenLogonFailure) return;
    UIScreenManager::RequestScreen(kScreenLogonFailure, text);
}

bool GameUIFlow::ShowOnCurrentScreen(const StringInfo& text)
{
    UIMainFramework* screen = GetCurrentScreen();
    if (screen == nullptr) return false;
    screen->OnScreenMessage(text);
    return true;
}

void GameUIFlow::RequestScreen(std::uint32_t screen, const StringInfo& text)
{
    UIScreenManager::RequestScreen(screen, text);
}

void GameUIFlow::ClosePendingPopups()
{
    CloseAllUIDialogs();
}

bool GameUIFlow::Resolves(const StringInfo& text) const
{
    RefWString out;
    return text.GetText(out, true);
}

HRESULT CreateGameUIFlow(void* outer, GameUIFlow** out)
{
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    GameUIFlow* flow = new (std::nothrow) GameUIFlow();
    if (flow == nullptr) return E_OUTOFMEMORY;
    *out = flow;
    return S_OK;
}
