// What a theater scene reaches in the program: the theater system's game script that describes a
// scene (its keyframes become the steps), the data files' object cache for the scene's pictures,
// sounds and caption tables (resident when loaded in their type caches; otherwise one load group
// for the set, whose end calls the handler back), the sound manager for its steps' sounds, the
// world manager's load-progress sinks for its progress window, the media records' paths and the
// media element's movie source.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/shared/database/DBCache.h"
#include "game/client/ui/roots/gameplay/theater/TheaterScene.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"

class gmSceneInfo;

class ProgramTheaterSceneServices final : public TheaterSceneServices, private LoadGroupListener {
public:
    ProgramTheaterSceneServices() = default;
    ~ProgramTheaterSceneServices() override;
    ProgramTheaterSceneServices(const ProgramTheaterSceneServices&) = delete;
    ProgramTheaterSceneServices& operator=(const ProgramTheaterSceneServices&) = delete;

    static constexpr std::uint32_t kMediaPathProperty = 0x1000197F;

    // One sequence: the keyframes of the scene the game script describes, in their order.
    bool LoadSceneDescription(DID scene, TheaterSceneDesc& out) override;
    // A scene's keyframes as theater steps: a keyframe's track bits name the step's picture,
    // sound, media and caption; one whose picture is off plays its animated state instead.
    static std::vector<TheaterStep> StepsOf(const gmSceneInfo& scene);
    bool AllResident(const DataIDSet& ids) override;
    // One load group (every object with what it depends on) per request, its handle the
    // request's; the call back comes from the cache's frame step.
    std::uint32_t RequestPreload(const DataIDSet& ids, TheaterPreloadCallback& callback) override;
    void CancelPreload(std::uint32_t request) override;
    std::size_t PendingPreloads() const { return m_preloads.size(); }
    bool HasSoundManager() override;
    std::uint32_t PlaySound(DID sound) override;
    void StopSound(std::uint32_t handle, float fade) override;
    bool ReadMediaPath(DID record, std::string& out) override;
    void SetMediaSource(UIElement& media, const std::string& path) override;
    void SetLoadingProgress(UIElement* progress) override;

private:
    void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) override;

    UIElement* m_progress = nullptr;
    std::map<GroupHandle, TheaterPreloadCallback*> m_preloads;
};
