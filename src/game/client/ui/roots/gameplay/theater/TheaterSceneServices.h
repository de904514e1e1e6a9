// What the theater scene handler asks of the data preloader, the sound manager, the world
// manager's loading display and the media elements. The stand-in finds everything resident, has
// no sound manager and no media element.
#pragma once

#include <cstdint>
#include <string>

#include "engine/shared/database/DataID.h"
#include "engine/shared/database/DataIDSet.h"

class UIElement;
struct TheaterSceneDesc;

// Told once when every object of a preload request is loaded (or has failed to load).
class TheaterPreloadCallback {
public:
    virtual ~TheaterPreloadCallback() = default;
    virtual void OnPreloadDone() = 0;
};

class TheaterSceneServices {
public:
    static constexpr std::uint32_t kNoPreload = 0;

    virtual ~TheaterSceneServices() = default;
    // The scene description the game scripts build for a scene DataID.
    virtual bool LoadSceneDescription(DID, TheaterSceneDesc&) { return false; }
    virtual bool AllResident(const DataIDSet&) { return true; }
    // Asks for the objects; the callback's OnPreloadDone follows, never from inside this call.
    // kNoPreload when nothing can load them. A cancelled request calls nothing back.
    virtual std::uint32_t RequestPreload(const DataIDSet&, TheaterPreloadCallback&) { return kNoPreload; }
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
