// What a theater scene reaches in the program: the sound manager for its steps' sounds, the
// world manager's load-progress sinks for its progress window and the media records' paths. A
// scene's description is built by a game script no part of the client names, so no scene is
// described (and none plays); the preloader's residency test, its request with a call back and
// the media element's source have no owner either: those keep the stand-in's answers.
#pragma once

#include "game/client/ui/root/TheaterSceneServices.h"

class ProgramTheaterSceneServices final : public TheaterSceneServices {
public:
    static constexpr std::uint32_t kMediaPathProperty = 0x1000197F;

    bool HasSoundManager() override;
    std::uint32_t PlaySound(DID sound) override;
    void StopSound(std::uint32_t handle, float fade) override;
    bool ReadMediaPath(DID record, std::string& out) override;
    void SetLoadingProgress(UIElement* progress) override;

private:
    UIElement* m_progress = nullptr;
};
