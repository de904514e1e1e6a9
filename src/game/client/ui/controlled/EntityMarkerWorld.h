// EntityMarkerWorld: the aim markers as real world entities. A marker is made by the entity
// service (the factory's service id) from its data-type-69 description, placed through its
// physics component as a resolved position in the launcher's place, taken out of the world by
// the leave-world call, and removed by the service (mode 1). Its effects are entity scripts run
// with a constant waveform of the ammunition's intensity (0x10005248). Markers the world removed
// meanwhile are not found, and every call on them does nothing. Main thread only.
#pragma once

#include "engine/shared/position/Position.h"
#include "game/client/ui/controlled/ProjectileAimMarkers.h"

class EntityMarkerWorld final : public MarkerWorld {
public:
    static constexpr std::uint32_t kDescriptionType = 69, kRemoveMode = 1, kCreateFlags = 1;
    static constexpr std::uint32_t kIntensityProperty = 0x10005248;

    void SetPlace(const Position& launcher) override { m_place = launcher; }
    InstanceID CreateMarker(std::uint32_t data) override;
    std::uint32_t MarkerData(InstanceID marker) override;
    void RemoveMarker(InstanceID marker) override;
    bool HasPhysicsShape(InstanceID marker) override;
    void PlaceMarker(InstanceID marker, const Vec3& at, std::uint32_t flags) override;
    void TakeOutOfWorld(InstanceID marker) override;
    void StartEffect(InstanceID marker, std::uint32_t scriptKey, float intensity) override;
    void StopEffect(InstanceID marker, std::uint32_t scriptKey) override;

    // Markers made here and not yet removed through here.
    std::uint32_t GetLiveCount() const { return m_live; }

private:
    Position m_place; // invalid until a launcher's place is known
    std::uint32_t m_live = 0;
};
