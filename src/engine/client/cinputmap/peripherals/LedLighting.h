// LedLighting: the computer's programmable LED lights follow the player — white normally, red
// while the player's alert property (0x10000C6E) is set — when the player's lighting option
// (0x10005645) allows it.
//
// The lights are driven through the LightFX library, loaded by name at run time. On Linux no
// such library is registered, so loading fails and the client runs without lighting; tests
// register a fake module. A library that lacks one of its five entry points is treated as
// missing rather than called. One process-wide instance, main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

struct HINSTANCE__;
class WorldEntity;

class LedLighting final : public ECM_Session, public ECM_Physics, public PropertyObserver {
public:
    static constexpr const char* kLibraryName = "LightFX.dll";
    static constexpr PropertyID kOptionProperty = 0x10005645;
    static constexpr PropertyID kAlertProperty = 0x10000C6E;
    static constexpr std::uint32_t kAllLights = 0x7FFFFFF;
    static constexpr std::uint32_t kFullBrightness = 0xFF000000;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    static constexpr std::uint32_t kRed = 0xFF0000;

    // How the player's option is read (the game reads it with its class default behind it);
    // the plain entity property until one is installed.
    using OptionReader = bool (*)(WorldEntity* player, PropertyID id, bool& out);
    static void SetOptionReader(OptionReader reader);

    // What the lighting needs of the local player; the entity system's unless a test installs
    // another (null restores it).
    class PlayerHost {
    public:
        virtual ~PlayerHost() = default;
        virtual WorldEntity* LocalPlayer() = 0;
        virtual bool ReadOption(WorldEntity* player, bool& on) = 0;
        virtual void AddAlertListener(WorldEntity* player, PropertyObserver* observer) = 0;
        virtual void RemoveListeners(WorldEntity* player, PropertyObserver* observer) = 0;
        // The player's physics notice 0x1F.
        virtual void WatchPlayerGone(WorldEntity* player, ECM_Physics* listener) = 0;
    };
    static void SetPlayerHost(PlayerHost* host);
    // Whether the entity system's host (the default) is the one installed.
    static bool HasBuiltInPlayerHost();

    // Makes the instance unless one exists, and starts the lighting now or once the local
    // player exists.
    static LedLighting* Create();
    static LedLighting* Get();
    // Stops the lighting when it is on and deletes the instance.
    static void Destroy();
    // Whether the lighting library can be loaded at all (loads and frees it again).
    static bool IsLibraryAvailable();

    void Start();
    void Stop();
    // The options window's switch.
    void SetEnabled(bool enabled);
    bool SetColor(std::uint32_t colour, std::uint32_t brightness);

    bool IsEnabled() const noexcept { return m_enabled; }
    bool IsLoaded() const noexcept { return m_library != nullptr; }
    bool IsWaitingForPlayer() const noexcept { return m_waitingForPlayer; }

    // ECM_Session 0xF, ECM_Physics 0x1F
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // PropertyObserver
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

private:
    using Call = std::uint32_t (*)();
    using LightCall = std::uint32_t (*)(std::uint32_t locationMask, std::uint32_t colour);

    LedLighting() = default;
    ~LedLighting() override;
    bool OptionSet(WorldEntity* player) const;
    void OnAlert(const PropertyValue& value);
    void FreeLibrary();

    HINSTANCE__* m_library = nullptr;
    Call m_initialize = nullptr;
    Call m_release = nullptr;
    Call m_reset = nullptr;
    Call m_update = nullptr;
    LightCall m_light = nullptr;
    bool m_enabled = false;
    bool m_waitingForPlayer = false;
    WorldEntity* m_player = nullptr; // the player listened to
};
