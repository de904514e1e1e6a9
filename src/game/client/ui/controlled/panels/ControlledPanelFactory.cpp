/*
 * Builds controlled-entity UI panels from their class names and owns the objects the entity panel
 * borrows. One service, marker world and landing probe are shared by each gmControlledEntityPanel
 * made here; the other panels take only the host.
 */
#include "game/client/ui/controlled/panels/ControlledPanelFactory.h"

#include "game/client/ui/controlled/EntityMarkerWorld.h"
#include "game/client/ui/controlled/PhysicsLandingProbe.h"
#include "game/client/ui/controlled/panels/gmControlledEntityPanel.h"
#include "game/client/ui/controlled/panels/gmEntityInfoPanel.h"
#include "game/client/ui/controlled/panels/gmEntityItemPicker.h"
#include "game/client/ui/controlled/panels/gmEntityRequestPanel.h"
#include "game/client/ui/controlled/panels/gmToggleIndicatorPanel.h"

namespace {

// The aim markers are world entities of the entity service, and their landing points come from
// the physics world's ground under the arc.
ControlledEntityServices g_controlledServices;
// The panel keeps references, so these must outlive it; static storage keeps them valid after the
// factory returns.
EntityMarkerWorld g_markerWorld;
PhysicsLandingProbe g_landingProbe;

} // namespace

std::unique_ptr<UIMessageHandler> CreateControlledPanel(std::string_view className, UIMessageHandlerBase* host)
{
    if (className == "gmControlledEntityPanel")
        return std::make_unique<gmControlledEntityPanel>(host, g_controlledServices, g_markerWorld, g_landingProbe);
    if (className == "gmEntityItemPicker") return std::make_unique<gmEntityItemPicker>(host);
    if (className == "gmEntityRequestPanel") return std::make_unique<gmEntityRequestPanel>(host);
    if (className == "gmEntityInfoPanel") return std::make_unique<gmEntityInfoPanel>(host);
    if (className == "gmToggleIndicatorPanel") return std::make_unique<gmToggleIndicatorPanel>(host);
    // An unknown name gives an empty pointer, which the caller must check before use.
    return nullptr;
}
