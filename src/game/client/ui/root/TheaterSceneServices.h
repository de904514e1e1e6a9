// What the theater scene handler asks of the data preloader, the sound manager, the world
// manager's loading display and the media elements. The stand-in finds everything resident, has
// no sound manager and no media element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/database/DataID.h"

class UIElement;
struct TheaterSceneDesc;

class TheaterSceneServices {
public:
    static constexpr std::uint32_t kNoPreload = 0;

    virtual ~TheaterSceneServices() = default;
    // The scene description the game scripts build for a scene DataID.
    virtual bool LoadSceneDescription(DID, TheaterSceneDesc&) { return false; }
    virtual bool AllResident(const std::vector<DID>&) { return true; }
    // Asks for the objects; the handler's OnPreloadDone follows. kNoPreload when it cannot.
    virtual std::uint32_t RequestPreload(const std::vector<DID>&) { return kNoPreload; }
    virtual void CancelPreload(std::uint32_t) {}
    virtual bool HasSoundManager() { return false; }
    virtual std::uint32_t PlaySound(DID) { return 0; }
    virtual void StopSound(std::uint32_t, float) {}
    // The media path of a step's record, as 8-bit text.
    virtual bool ReadMediaPath(DID, std::string&) { return false; }
    virtual void SetMediaSource(UIElement&, const std::string&) {}
    virtual void SetLoadingProgress(UIElement*) {}
    virtual double Now();
};

// Null puts the stand-in back.
void SetTheaterSceneServices(TheaterSceneServices* services);
TheaterSceneServices& GetTheaterSceneServices();
