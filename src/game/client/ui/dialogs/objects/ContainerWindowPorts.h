// What the container window needs of the world, the screen and the game data: where an object's
// box centre falls on the screen, the screen's size, and the container kinds' open look (sound,
// visual state) and close sound. The defaults answer "not known": no projection (the window goes
// to the middle of the screen), a 1024 x 768 screen, no sounds and the normal state 11. The
// program installs its own; tests install theirs (null restores the defaults).
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"

class ContainerWindowPorts {
public:
    virtual ~ContainerWindowPorts() = default;
    // The object's box centre in screen pixels (viewport origin included); false when the object
    // has no usable position or the projection fails.
    virtual bool ProjectBoxCentre(InstanceID, float&, float&) { return false; }
    virtual void ScreenSize(std::int32_t& width, std::int32_t& height)
    {
        width = 1024;
        height = 768;
    }
    virtual void OpenLook(std::int32_t /*kind*/, DID& sound, std::uint32_t& state)
    {
        sound = InvalidDID;
        state = 11;
    }
    virtual DID CloseSound(std::int32_t /*kind*/) { return InvalidDID; }
    virtual void PlaySound(DID sound);

    static ContainerWindowPorts& Get();
    static void Set(ContainerWindowPorts* ports);
};
