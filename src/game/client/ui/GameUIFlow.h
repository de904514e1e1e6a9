// The game layer's UI flow: the screen manager with the game's start-up. Its construction
// registers every game UI element class, selects the first screen, asks for unconsumed input
// actions and subscribes to the session notices that force a screen change (character and
// account refusals, connection loss, a session end code, the property reset) and to the client
// text event; input action 116 saves a screenshot and tells the player its file name. It is
// made through the service registry under its class id, once, at display start.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/CharacterErrorTexts.h"
#include "shell/client/CacheListener.h"

class UIElementManager;

// {5DE62AA7-684D-4407-A2AC-111398535563}
inline constexpr CLSID CLSID_GameUIFlow = MakeGuid(0x5DE62AA7, 0x684D, 0x4407, 0xA2AC, 0x111398535563ull);

class GameUIFlow final : public UIScreenManager, public ECM_Session, public ECM_Text, private CharErrorScreens {
public:
    static constexpr std::uint32_t kScreenshotAction = 116;
    static constexpr std::uint32_t kScreenshotTable = 0x10000065;
    static constexpr std::uint32_t kScreenshotSaved = 0x0DBC2CC3;
    static constexpr std::uint32_t kScreenshotFileVariable = 0x0E0A22B5;
    static constexpr std::uint32_t kScreenshotFailed = 0x01B7B9B4;
    static constexpr std::uint32_t kSessionEndedTable = 0x1000002D;
    static constexpr std::uint32_t kSessionEndedKicked = 0x0D3D0E9C;
    static constexpr std::uint32_t kSessionEndedOther = 0x06B6066C;
    static constexpr std::uint32_t kStartupUIDataKey = 0x10000028, kStartupUIDataMap = 4;
    static constexpr std::uint32_t kGameUIDataKey = 0x10000005, kGameUIDataMap = 15, kGameUIDataType = 50;
    static constexpr std::uint32_t kResetProperty = 0x100015C5;
    static constexpr std::uint32_t kApplicationValueCode = 4;

    // Saves a screenshot and answers its file name; false when there is no render device.
    using ScreenshotTaker = bool (*)(RefString& fileName);
    // Shows a text to the player; false when no local player exists.
    using PlayerTextSink = bool (*)(const StringInfo& text);

    GameUIFlow();
    ~GameUIFlow() override;

    std::uint32_t GetRegisteredClassCount() const { return m_registeredClasses; }
    // How many of the registered screens have a creator in the screen map.
    std::uint32_t GetScreenCreatorCount() const;
    bool HasGameUIData() const { return m_gameUIData; }
    bool IsApplicationListenerRegistered() const { return m_application.GetOwner() != nullptr; }
    CacheListenerRegistration& GetApplicationListener() { return m_application; }

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void RecvNotice_0000001D(std::uint32_t code, StringInfo* message) override;
    void RecvNotice_00000011() override;
    void RecvNotice_00000031(std::uint32_t code) override;
    void RecvNotice_00000022(const NoticeStoreTable* table) override;
    void RecvNotice_0000002A(StringInfo* text) override;

    static void SetScreenshotTaker(ScreenshotTaker taker);
    static void SetPlayerTextSink(PlayerTextSink sink);

private:
    // Hears the application's notices; code 4 carries the value the shared state keeps.
    class ApplicationListener final : public CacheListenerRegistration {
    public:
        void Notify(std::uint32_t code, std::uint32_t value) override;
    };

    void LoadGameUIData(UIElementManager& manager);

    // Asks for the logon screen with `text` unless it is current or already asked for.
    void RequestLogonScreen(const StringInfo& text);

    std::uint32_t CurrentScreen() const override { return GetCurrentKey(); }
    std::uint32_t PendingScreen() const override { return GetPendingKey(); }
    bool ShowOnCurrentScreen(const StringInfo& text) override;
    void RequestScreen(std::uint32_t screen, const StringInfo& text) override;
    void ClosePendingPopups() override;
    bool Resolves(const StringInfo& text) const override;

    ApplicationListener m_application;
    std::uint32_t m_registeredClasses = 0;
    bool m_inputRequested = false;
    bool m_gameUIData = false;
};

// The flow's class factory: an outer object answers CLASS_E_NOAGGREGATION, a missing out
// pointer E_POINTER, exhausted storage E_OUTOFMEMORY; on success *out holds the only reference.
HRESULT CreateGameUIFlow(void* outer, GameUIFlow** out);
// Registers the flow's class factory under CLSID_GameUIFlow unless something is there; the
// factory answers the class-factory and base interface ids and makes the flow for the base id,
// handing out its screen manager interface, which the caller owns.
void RegisterGameUIFlowFactory();
