/*
 * Turns a panel class name into a newly made message handler for the controlled-entity windows and
 * passes its ownership to the caller. The controlled entity panel also receives references to
 * three objects with static storage, so panels of that class share one set of services, one marker
 * world and one landing probe.
 */
#include "game/client/ui/gameplay/controlled/panels/ControlledPanelFactory.h"

#include "game/client/ui/gameplay/controlled/panels/gmControlledEntityPanel.h"
#include "game/client/ui/gameplay/controlled/panels/gmEntityInfoPanel.h"
#include "game/client/ui/gameplay/controlled/panels/gmEntityItemPicker.h"
#include "game/client/ui/gameplay/controlled/panels/gmEntityRequestPanel.h"
#include "game/client/ui/gameplay/controlled/panels/gmToggleIndicatorPanel.h"

namespace {

// The marker entities and the placement probe the program has no seam for yet: markers are not
// made (so none show) and no ground is found.
class AbsentMarkerWorld final : public MarkerWorld {
public:
    // The invalid id tells the caller that it has no marker; the other methods take whatever id
    // they get and do nothing with it.
    InstanceID CreateMarker(std::uint32_t) override { return kInvalidEntityInstanceID; }
    std::uint32_t MarkerData(InstanceID) override { return 0; }
    void RemoveMarker(InstanceID) override {}
    bool HasPhysicsShape(InstanceID) override { return false; }
    void PlaceMarker(InstanceID, const Vec3&, std::uint32_t) override {}
    void TakeOutOfWorld(InstanceID) override {}
    void StartEffect(InstanceID, std::uint32_t, float) override {}
    void StopEffect(InstanceID, std::uint32_t) override {}
};

// Reports failure without writing the height, so a caller has to test the result before it reads
// its own variable.
class AbsentLandingProbe final : public LandingProbe {
public:
    bool GroundHeight(const Vec3&, float, float&) override { return false; }
};

// Static storage keeps these alive after CreateControlledPanel returns, which locals passed by
// reference would not survive.
ControlledEntityServices g_controlledServices;
AbsentMarkerWorld g_markerWorld;
AbsentLandingProbe g_landingProbe;

} // namespace

std::unique_ptr<UIMessageHandler> CreateControlledPanel(std::string_view className, UIMessageHandlerBase* host)
{
    if (className == "gmControlledEntityPanel")
        return std::make_unique<gmControlledEntityPanel>(host, g_controlledServices, g_markerWorld, g_landingProbe);
    if (className == "gmEntityItemPicker") return std::make_unique<gmEntityItemPicker>(host);
    if (className == "gmEntityRequestPanel") return std::make_unique<gmEntityRequestPanel>(host);
    if (className == "gmEntityInfoPanel") return std::make_unique<gmEntityInfoPanel>(host);
    if (className == "gmToggleIndicatorPanel") return std::make_unique<gmToggleIndicatorPanel>(host);
    // The comparison is exact and case-sensitive, so "gmentityinfopanel" ends here and the caller
    // has to cope with null.
    return nullptr;
}
