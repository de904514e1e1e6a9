// Plays a theater scene over the world: one step after the other, each a picture, a video or an
// animated state with an optional caption and sound, timed by its duration (a video by its end
// message), until the last step or Escape ends the scene and notice 0x10000187 tells the root.
// While it lives, notice 0x10000108 has said 0 (an overlay is up); its end says 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/theater/TheaterScene.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"

class gmTheaterSceneHandler final : public UIMessageHandler, public GamePlayTheater, public TheaterPreloadCallback {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000031;
    static constexpr UIElementID kStage = 0x100005CA, kPicture = 0x100005CB, kProgress = 0x100005D4,
                                 kImage = 0x100005CD, kMedia = 0x100005CE, kCaption = 0x100005CF;
    static constexpr std::uint32_t kStageUpMessage = 0x10000009, kMediaFinishedMessage = 27;
    static constexpr std::uint32_t kSecondWindowState = 0x10000095, kAnimationState = 0x10000295, kFinishedState = 9;
    static constexpr std::uint32_t kProgressClass = 0x10000079;
    static constexpr std::uint32_t kEscape = 145;

    gmTheaterSceneHandler(UIMessageHandlerBase* host, const TheaterSceneDesc& scene);
    ~gmTheaterSceneHandler() override;
    gmTheaterSceneHandler(const gmTheaterSceneHandler&) = delete;
    gmTheaterSceneHandler& operator=(const gmTheaterSceneHandler&) = delete;

    // A further scene on an idle handler; ignored while one runs.
    void RestartWith(const TheaterSceneDesc& scene);
    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void Update(std::uint32_t kind, std::uintptr_t value);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override { Update(kind, argument); }
    void OnPreloadDone() override;

    // GamePlayTheater: busy while waiting for the stage or playing; the root's restart by DataID
    // carries no description of its own, so it replays the steps held.
    bool IsBusy() const override { return m_waitingForStage || m_running; }
    void Restart(DID scene) override;

    bool IsLoadPending() const { return m_loadPending; }
    bool IsWaitingForStage() const { return m_waitingForStage; }
    bool IsRunning() const { return m_running; }
    double GetStepEndTime() const { return m_stepEndTime; }
    std::uint32_t GetNextStep() const { return m_nextStep; }
    std::size_t GetStepCount() const { return m_steps.size(); }
    DID GetSoundId() const { return m_soundId; }
    UIElement* GetPictureWindow() const { return m_pictureWindow; }

private:
    void LoadScene(const TheaterSceneDesc& scene);
    void Start();
    void AdvanceStep();
    void Finish();
    void StopPlayingSound();
    void RequestUpdates(std::uint32_t kind, bool on);

    TheaterSceneServices& m_services;
    bool m_loadPending = false;
    bool m_waitingForStage = true;
    bool m_running = false;
    // Cleared when the handler is destroyed, so a call whose work ended the scene can tell.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    double m_stepEndTime = 0.0;
    UIElement* m_stageWindow = nullptr;
    UIElement* m_pictureWindow = nullptr;
    UIElement* m_secondWindow = nullptr;
    UIElement* m_progressWindow = nullptr;
    DID m_soundId = InvalidDID;
    std::uint32_t m_soundHandle = 0;
    std::uint32_t m_preloadRequest = 0;
    std::vector<TheaterStep> m_steps;
    std::uint32_t m_nextStep = 0;
    UIElement* m_currentPictureWindow = nullptr;
};
