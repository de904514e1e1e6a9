// The game layer's UI flow: the screen manager with the game's start-up. Its construction
// registers every game UI element class, selects the first screen, asks for unconsumed input
// actions and subscribes to the session notices that force a screen change (character and
// account refusals, connection loss, a session end code, the property reset) and to the client
// text event; input action 116 saves a screenshot and tells the player its file name.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/CharacterErrorTexts.h"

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

    // Saves a screenshot and answers its file name; false when there is no render device.
    using ScreenshotTaker = bool (*)(RefString& fileName);
    // Shows a text to the player; false when no local player exists.
    using PlayerTextSink = bool (*)(const StringInfo& text);

    GameUIFlow();
    ~GameUIFlow() override;

    std::uint32_t GetRegisteredClassCount() const { return m_registeredClasses; }

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void RecvNotice_0000001D(std::uint32_t code, StringInfo* message) override;
    void RecvNotice_00000011() override;
    void RecvNotice_00000031(std::uint32_t code) override;
    void RecvNotice_00000022(std::uint32_t) override;
    void RecvNotice_0000002A(StringInfo* text) override;

    static void SetScreenshotTaker(ScreenshotTaker taker);
    static void SetPlayerTextSink(PlayerTextSink sink);

private:
    // Asks for the logon screen with `text` unless it is current or already asked for.
    void RequestLogonScreen(const StringInfo& text);

    std::uint32_t CurrentScreen() const override { return GetCurrentKey(); }
    std::uint32_t PendingScreen() const override { return GetPendingKey(); }
    bool ShowOnCurrentScreen(const StringInfo& text) override;
    void RequestScreen(std::uint32_t screen, const StringInfo& text) override;
    void ClosePendingPopups() override;
    bool Resolves(const StringInfo& text) const override;

    std::uint32_t m_registeredClasses = 0;
    bool m_inputRequested = false;
};

// The flow's class factory: an outer object answers CLASS_E_NOAGGREGATION, a missing out
// pointer E_POINTER, exhausted storage E_OUTOFMEMORY; on success *out holds the only reference.
HRESULT CreateGameUIFlow(void* outer, GameUIFlow** out);
