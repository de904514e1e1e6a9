// What a theater scene reaches in the program: the theater system's game script that describes a
// scene (its keyframes become the steps), the sound manager for its steps' sounds, the world
// manager's load-progress sinks for its progress window and the media records' paths. The
// preloader's residency test, its request with a call back and the media element's source have
// no owner: those keep the stand-in's answers (everything counts as resident).
#pragma once

#include <vector>

#include "game/client/ui/root/TheaterScene.h"
#include "game/client/ui/root/TheaterSceneServices.h"

class gmSceneInfo;

class ProgramTheaterSceneServices final : public TheaterSceneServices {
public:
    static constexpr std::uint32_t kMediaPathProperty = 0x1000197F;

    // One sequence: the keyframes of the scene the game script describes, in their order.
    bool LoadSceneDescription(DID scene, TheaterSceneDesc& out) override;
    // A scene's keyframes as theater steps: a keyframe's track bits name the step's picture,
    // sound, media and caption; one whose picture is off plays its animated state instead.
    static std::vector<TheaterStep> StepsOf(const gmSceneInfo& scene);
    bool HasSoundManager() override;
    std::uint32_t PlaySound(DID sound) override;
    void StopSound(std::uint32_t handle, float fade) override;
    bool ReadMediaPath(DID record, std::string& out) override;
    void SetLoadingProgress(UIElement* progress) override;

private:
    UIElement* m_progress = nullptr;
};
