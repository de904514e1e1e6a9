// What the alert bindings hear in the running client: each frame (update kind 7, the countdowns'
// tick), the client's dialog answers (notice 0x15, the confirming alert's question) and changes
// of the local player's properties the bindings watch. The relay hands each to the bindings that
// listen for it; a change no binding listens for goes nowhere. The game notices the bindings name
// are not relayed yet. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class ProgramAlertEvents final : public UIElementObserver,
                                 public ECM_Client,
                                 public ECM_Session,
                                 public PropertyObserver {
public:
    // The player's properties the bindings of the offers, the world events, the counted and the
    // request-state alerts watch.
    static constexpr PropertyID kWatched[] = {0x1D6, 0x10004A69, 0x100019EE, 0x10003B36, 0x10003DCA};
    static constexpr std::uint32_t kDialogAnswer = 0x15;

    ProgramAlertEvents();
    ~ProgramAlertEvents() override;
    ProgramAlertEvents(const ProgramAlertEvents&) = delete;
    ProgramAlertEvents& operator=(const ProgramAlertEvents&) = delete;

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_LoginFinished() override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { Relay(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        Relay(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { Relay(value.GetPropertyID()); }

    bool IsHearingFrames() const { return m_frames; }
    WorldEntity* GetWatchedPlayer() const { return m_player; }

private:
    void HearFrames();
    void Relay(PropertyID id);

    bool m_frames = false;
    WorldEntity* m_player = nullptr;
};
