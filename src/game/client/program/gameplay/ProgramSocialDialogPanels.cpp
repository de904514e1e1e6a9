/*
 * Supplies the container window with screen positions and per-kind looks, and builds the social
 * and dialog panel handlers by class name. One static port object serves the container window
 * through the ContainerWindowPorts interface once the install function has registered it. Its
 * answers come from an overhead scene member, the UI element manager and the linked data tables.
 * The panel factory is separate from that object and keeps no state.
 */
#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"

#include "core/ports/PortOverrides.h"
#include <typeinfo>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/program/gameplay/ProgramOverheadDisplayServices.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/dialogs/objects/ContainerWindowPorts.h"

#include "game/client/ui/social/groups/gmGroupWindowsHandler.h"
#include "game/client/ui/messages/gmInfoPopupHandler.h"
#include "game/client/ui/messages/gmMessageLinesHandler.h"
#include "game/client/ui/dialogs/objects/gmCharacterChoiceHandler.h"
#include "game/client/ui/dialogs/objects/gmContainerWindowHandler.h"
#include "game/client/ui/dialogs/objects/gmOfferListDialogHandler.h"
#include "game/client/ui/dialogs/objects/gmRecordOfferDialogHandler.h"
#include "game/client/ui/dialogs/objects/gmRequestDialogHandler.h"

namespace {

// The container window's screen: the world view's projection of the object's box centre, and the
// element manager's root for the screen's size. A container kind's open sound and visual state,
// and its close sound, are the game data's linked maps keyed by that kind (the first sound of
// the list map A or map B names, and map C's state); a kind the data leaves out keeps the
// defaults: no sound, state 11.
class ProgramContainerWindowPorts final : public ContainerWindowPorts {
public:
    // Takes the middle of the entity's box, projects it, and maps the result from the -1..1 range
    // to viewport pixels. In a viewport at 0,0 of 800x600, nx 0.5 and ny 0.5 give x = 1.5 * 0.5 *
    // 800 = 600 and y = 0.5 * 0.5 * 600 = 150. Y is flipped because ny grows upward while screen y
    // grows downward. On a false return x and y are left unwritten.
    bool ProjectBoxCentre(InstanceID object, float& x, float& y) override
    {
        Vec3 min, max;
        if (!m_scene.HasValidPosition(object) || !m_scene.EntityBox(object, false, min, max)) return false;
        const Vec3 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
        float nx = 0.0f, ny = 0.0f, depth = 0.0f;
        if (!m_scene.Project(object, centre, 0.0f, nx, ny, depth)) return false;
        const OverheadViewport viewport = m_scene.Viewport();
        x = viewport.left + (nx + 1.0f) * 0.5f * viewport.width;
        y = viewport.top + (1.0f - ny) * 0.5f * viewport.height;
        return true;
    }
    void ScreenSize(std::int32_t& width, std::int32_t& height) override
    {
        // The interface's own size goes in first, so width and height are set even when there is
        // no manager or root element.
        ContainerWindowPorts::ScreenSize(width, height);
        UIElementManager* manager = GetUIElementManager();
        if (UIElement* root = manager != nullptr ? manager->GetRootElement() : nullptr) {
            width = root->GetWidth();
            height = root->GetHeight();
        }
    }

    void OpenLook(std::int32_t kind, DID& sound, std::uint32_t& state) override
    {
        ContainerWindowPorts::OpenLook(kind, sound, state);
        // The lookup writes a DID, so the state travels through a local that starts at the default
        // and is copied back afterwards.
        DID look = state;
        LookupLinkedDataIdsA(static_cast<std::uint32_t>(kind), look, sound);
        state = look;
    }
    DID CloseSound(std::int32_t kind) override
    {
        // The lookup also yields a look, which closing does not need. The sound starts as
        // InvalidDID, the answer for a kind without a linked sound.
        DID unused = InvalidDID, sound = InvalidDID;
        LookupLinkedDataIdsB(static_cast<std::uint32_t>(kind), unused, sound);
        return sound;
    }

private:
    ProgramOverheadScene m_scene;
};

ProgramContainerWindowPorts g_containerPorts;

} // namespace

// The name must match exactly, including case. The caller owns the returned handler, and the host
// is handed on to its constructor.
std::unique_ptr<UIMessageHandler> CreateSocialDialogPanel(std::string_view name, UIMessageHandlerBase* host)
{
    if (name == "gmMessageLinesHandler") return std::make_unique<gmMessageLinesHandler>(host);
    if (name == "gmInfoPopupHandler") return std::make_unique<gmInfoPopupHandler>(host);
    if (name == "gmRequestDialogHandler") return std::make_unique<gmRequestDialogHandler>(host);
    if (name == "gmRecordOfferDialogHandler") return std::make_unique<gmRecordOfferDialogHandler>(host);
    if (name == "gmOfferListDialogHandler") return std::make_unique<gmOfferListDialogHandler>(host);
    if (name == "gmCharacterChoiceHandler") return std::make_unique<gmCharacterChoiceHandler>(host);
    if (name == "gmContainerWindowHandler") return std::make_unique<gmContainerWindowHandler>(host);
    if (name == "gmGroupWindowsHandler") return std::make_unique<gmGroupWindowsHandler>(host);
    return nullptr;
}

void InstallProgramContainerWindowPorts()
{
    // The object has static lifetime, so the registered pointer stays good after this call, and
    // repeating the call registers the same pointer.
    ContainerWindowPorts::Set(&g_containerPorts);
}

bool IsProgramContainerWindowPorts(const ContainerWindowPorts& ports)
{
    // Compares the dynamic type behind the reference, so a different implementation of the
    // interface answers false.
    return typeid(ports) == typeid(ProgramContainerWindowPorts);
}

// The sound is the UI's sound player, reached by the interface's own body.
PortMethods ProgramContainerWindowPortsMethods(ContainerWindowPorts& installed)
{
    using Owner = ProgramContainerWindowPorts;
    using Port = ContainerWindowPorts;
    // An override added to the class above needs its own row here, and a method left to the
    // interface belongs in the default-answers row.
    return MethodsByInstalled(WhichIsInstalled<Owner>(installed),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, ProjectBoxCentre),
                                  QORIN_PORT_METHOD(Owner, Port, ScreenSize),
                                  QORIN_PORT_METHOD(Owner, Port, OpenLook),
                                  QORIN_PORT_METHOD(Owner, Port, CloseSound),
                                  QORIN_PORT_DEFAULT_ANSWERS(PlaySound),
                              });
}
