/*
 * Brings the game UI up in its constructor and afterwards turns notices into screen requests,
 * texts for the player or shared state. The constructor enters element factories, shared tables
 * and screens before it asks for the first screen, then subscribes to the notices and loads the
 * game UI data. Refusals and connection loss go to shared handlers that get the flow itself, while
 * session end and client text go through RequestLogonScreen. The destructor undoes only what was
 * really set up, since the client or the element manager may be absent.
 */
#include "game/client/ui/GameUIFlow.h"

#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"

#include <memory>
#include <new>

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/GameUIFlowServices.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/element/ElementEffectManager.h"
#include "shell/client/Client.h"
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

// Neither hook is ever null: the setters put the built-in function back when given null, so
// OnUpdateRequest calls both without a check.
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
    GameUIFlowServices& services = GetGameUIFlowServices();
    // Without a client the listener is not added and start-up goes on; the destructor tells the
    // two cases apart by whether the listener has an owner.
    if (Client* client = Client::Get()) client->AddCacheListener(m_application);
    UIElementManager* manager = GetUIElementManager();
    // A null manager is accepted here and gives a count of 0, so unlike the manager calls further
    // down this one needs no guard.
    m_registeredClasses = RegisterGameUIFactories(manager);
    ElementEffectManager::Create();
    // The catalogue counts the game's record notices from the start: made on its first reader's
    // use, it lost every count the game sent before a window read it, and the lists it tells
    // never heard of those records.
    RecordCatalogue::Get();
    RegisterGameUISharedTables();
    for (const GameUIScreenRow& row : kGameUIScreens)
        services.RegisterScreen(row.owner, row.screen);
    // The flow's own two-argument RequestScreen hides the base class's name, so this one-argument
    // call has to be qualified. It comes after the loop above so that the screen is already
    // registered when it is asked for.
    UIScreenManager::RequestScreen(kFirstScreen);
    DID startupData = InvalidDID;
    LookupMappedDID(startupData, kStartupUIDataKey, kStartupUIDataMap);
    if (manager != nullptr) services.ApplyStartupUIData(*manager, startupData);
    if (manager != nullptr) {
        manager->AddUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
        // Remembers that the request was placed, so the destructor does not remove one that was
        // never made.
        m_inputRequested = true;
    }
    // One subscription for each RecvNotice override of this class; an override without its line
    // here would not be called.
    ECM_Session::Subscribe(ECM_Session::kId_0000001D, this);
    ECM_Session::Subscribe(ECM_Session::kId_00000011, this);
    ECM_Text::Subscribe(ECM_Text::kId_0000002A, this);
    ECM_Session::Subscribe(ECM_Session::kId_00000022, this);
    ECM_Session::Subscribe(ECM_Session::kId_00000031, this);
    services.SharedSetUp();
    if (manager != nullptr) LoadGameUIData(*manager);
    std::uint32_t standIns = 0;
    for (const GameUIClassRow& row : kGameUIClassRows)
        standIns += row.standIn ? 1 : 0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameUIFlow: created; %u game UI classes registered, %u built, %u stand-ins, screen 0x%08X pending\n",
                     m_registeredClasses, kGameUIClassCount - standIns, standIns, GetPendingKey());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameUIFlow: %u screens registered, %u with a creator; start-up UI data 0x%08X; game UI data "
                     "object %s; application listener %s\n",
                     kGameUIScreenCount, GetScreenCreatorCount(), startupData, m_gameUIData ? "loaded" : "missing",
                     IsApplicationListenerRegistered() ? "registered" : "not registered");
}

GameUIFlow::~GameUIFlow()
{
    GetGameUIFlowServices().SharedTeardown();
    if (Client* client = Client::Get(); client != nullptr && IsApplicationListenerRegistered())
        client->RemoveCacheListener(m_application);
    // The manager is looked up again instead of being kept from construction; if none exists by
    // now, the removal is skipped.
    UIElementManager* manager = GetUIElementManager();
    if (m_inputRequested && manager != nullptr)
        manager->RemoveUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
    DetachAll();
    // The record catalogue lives as long as the game UI and leaves the notices with it.
    RecordCatalogue::Destroy();
    ElementEffectManager::Destroy();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: torn down\n");
}

void GameUIFlow::LoadGameUIData(UIElementManager& manager)
{
    // The reference obtained here is given back as soon as TakeGameUIData returns. When the object
    // is missing, m_gameUIData stays false and start-up continues without it; the flag is what the
    // start-up log and HasGameUIData report.
    DBObject* data = GetMappedDBObject(kGameUIDataKey, kGameUIDataMap, kGameUIDataType);
    if (data == nullptr) return;
    GetGameUIFlowServices().TakeGameUIData(manager, *data);
    data->Release();
    m_gameUIData = true;
}

std::uint32_t GameUIFlow::GetScreenCreatorCount() const
{
    std::uint32_t count = 0;
    for (const GameUIScreenRow& row : kGameUIScreens)
        if (HasUIScreenFactory(row.screen)) ++count;
    return count;
}

void GameUIFlow::ApplicationListener::Notify(std::uint32_t code, std::uint32_t value)
{
    // Other codes are dropped, and so is a matching one that arrives while no client exists.
    if (code != kApplicationValueCode || Client::Get() == nullptr) return;
    GetGameUIFlowServices().StoreApplicationValue(value);
}

void GameUIFlow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // The base manager sees each request first, including those this method then ignores.
    UIScreenManager::OnUpdateRequest(kind, argument);
    if (kind != UIElementManager::kRequestPressUnclaimed || argument != kScreenshotAction) return;
    RefString fileName;
    StringInfo text;
    if (g_screenshot(fileName)) {
        text.SetTokenAndTable(kScreenshotSaved, kScreenshotTable);
        auto name = std::make_unique<NestedStringVariable>();
        RefWString wide;
        // The file name is narrow text while the variable's literal takes a wide string, so it is
        // converted first.
        RefWString::ConvertFromNarrow(fileName.CStr(), wide, 0);
        name->value.SetLiteral(wide, false);
        name->SetNameHash(kScreenshotFileVariable);
        // Ownership of the variable passes to the text here; `name` is empty afterwards and must
        // not be used again.
        text.SetVariable(std::move(name));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: screenshot saved as %s\n", fileName.CStr());
    } else {
        text.SetTokenAndTable(kScreenshotFailed, kScreenshotTable);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: the screenshot could not be saved\n");
    }
    // The result is ignored: with no local player the text is lost, and the log line above is the
    // remaining record of what happened.
    g_playerText(text);
}

void GameUIFlow::RecvNotice_0000001D(std::uint32_t code, StringInfo* message)
{
    // A missing message is replaced by an empty text, so the handler always gets a valid
    // reference. The flow passes itself as the handler's view of the screens, which is what the
    // private CharErrorScreens overrides further down serve.
    HandleCharError(*this, code, message != nullptr ? *message : StringInfo());
}

void GameUIFlow::RecvNotice_00000011()
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: the connection was lost: the error screen shows it\n");
    HandleConnectionLost(*this);
}

void GameUIFlow::RecvNotice_00000031(std::uint32_t code)
{
    StringInfo text;
    // The code arrives unsigned and is compared as a signed number: 0xFFFFFF9B reads as -101 and
    // selects the kicked text, while 0 or 101 selects the other one.
    text.SetTokenAndTable(static_cast<std::int32_t>(code) == -101 ? kSessionEndedKicked : kSessionEndedOther,
                          kSessionEndedTable);
    RequestLogonScreen(text);
}

void GameUIFlow::RecvNotice_00000022(const NoticeStoreTable* table)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIFlow: the notice store changed (%u entries)\n",
                     static_cast<unsigned>(table != nullptr ? table->size() : 0));
    // The property is removed on each of these notices, even when the table is null or empty; the
    // entry count is used for the log alone.
    if (PropertyCollection* properties = GetProperties()) properties->Remove(kResetProperty);
}

void GameUIFlow::RecvNotice_0000002A(StringInfo* text)
{
    if (text != nullptr) RequestLogonScreen(*text);
}

void GameUIFlow::RequestLogonScreen(const StringInfo& text)
{
    // The first text wins. If a session end has already requested this screen and a client text
    // arrives while it is pending or showing, the second request is dropped and the first reason
    // stays visible.
    if (GetCurrentKey() == kScreenLogonFailure || GetPendingKey() == kScreenLogonFailure) return;
    UIScreenManager::RequestScreen(kScreenLogonFailure, text);
}

bool GameUIFlow::ShowOnCurrentScreen(const StringInfo& text)
{
    UIMainFramework* screen = GetCurrentScreen();
    // False tells the caller that nothing was shown, as happens before the first screen is up.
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
    // Only the success of the lookup matters here; the resolved string is thrown away.
    return text.GetText(out, true);
}

HRESULT CreateGameUIFlow(void* outer, GameUIFlow** out)
{
    // The arguments are checked before anything is written, so after either of these two errors
    // *out has not been touched. From then on a failure leaves it null.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    GameUIFlow* flow = new (std::nothrow) GameUIFlow();
    if (flow == nullptr) return E_OUTOFMEMORY;
    *out = flow;
    return S_OK;
}

namespace {

// The registry's creation path: only the base interface id is answered, with the flow's
// screen manager interface.
HRESULT MakeGameUIFlow(REFIID iid, void** out)
{
    if (iid != IID_Base) return E_NOINTERFACE;
    // The flow is made under its own type and then handed out as a UIScreenManager. A void pointer
    // carries no type, and an object with several bases can have a different address for each, so
    // the cast decides which interface the caller may read from it.
    GameUIFlow* flow = nullptr;
    const HRESULT result = CreateGameUIFlow(nullptr, &flow);
    if (FAILED(result)) return result;
    *out = static_cast<UIScreenManager*>(flow);
    return S_OK;
}

} // namespace

void RegisterGameUIFlowFactory()
{
    RegisterClassFactoryByOnce<&MakeGameUIFlow>(CLSID_GameUIFlow);
}
