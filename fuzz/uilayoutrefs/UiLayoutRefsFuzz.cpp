// Layouts that name other layouts by data id, and the window placements a player saved. The
// first byte chooses the plain or compact stored form; then come the saved placements (the
// store's archive form) and up to four layouts (data type 40), served to the loader under
// consecutive data ids. Each element of the first layout is resolved (its bases load by id from
// the others, a chain of any length or a cycle among them) and built with the control classes
// registered, so a menu loads its popup layout by id; the store's placements are then laid on
// the windows built and the store written back from them.
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/position/UISaveLocations.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/uilayoutrefs/UiLayoutRefs.h"

namespace {

using namespace uilayoutrefsfuzz;

class QuietInput final : public UIRouterInput {
public:
    void GetCursor(std::int32_t& x, std::int32_t& y) const override { x = y = 0; }
    bool IsMouseLook() const override { return false; }
    std::uint32_t ToggleType(std::uint32_t) const override { return 1; }
    bool HasActionTable() const override { return true; }
    void ClearClickHistory() override {}
    bool IsSelectHeld() const override { return false; }
    double FrameTime() const override { return 0.0; }
};

struct LayoutRefsWorld {
    LayoutRefsWorld() : router(world.Manager(), input)
    {
        AddMenuProperties();
        RegisterControlElementClasses(world.Manager());
        world.Manager().SetWindowing(&router);
    }
    uitest::UIWorld world;
    QuietInput input;
    UIInputRouter router;
};

std::vector<LayoutDesc*> g_layouts;

LayoutDesc* ServeLayout(DID did)
{
    if (did < kFirstLayout || did - kFirstLayout >= g_layouts.size()) return nullptr;
    LayoutDesc* layout = g_layouts[did - kFirstLayout];
    layout->AddRef();
    return layout;
}

// Building is not what is fuzzed: elements too wide, too tall or with too many children are skipped.
bool Buildable(const ElementDesc& desc)
{
    return desc.children.Count() < 64 && desc.width < 4096 && desc.height < 4096 && desc.width > -4096 &&
           desc.height > -4096;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(uilayoutrefs)(const uint8_t* data, size_t size)
{
    static LayoutRefsWorld* state = new LayoutRefsWorld();
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t flags = (input.Byte() & 1) != 0 ? Archive::kFlagCompact : 0;

    const auto stored = input.Part();
    UISaveLocations placements;
    MemoryArchive placementArchive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    placements.Serialize(placementArchive);
    const bool placementsRead = !placementArchive.IsInError();

    while (!input.Empty() && g_layouts.size() < kMaxLayouts) {
        const auto part = input.Part();
        auto* layout = new LayoutDesc(kFirstLayout + static_cast<DID>(g_layouts.size()));
        MemoryArchive archive(BufferSlice(part.data(), static_cast<std::uint32_t>(part.size())));
        archive.SetFlags(flags);
        layout->Serialize(archive);
        g_layouts.push_back(layout);
    }
    const LayoutLoader previous = SetLayoutLoader(&ServeLayout);
    ClearResolvedDescCache();

    std::vector<UIElement*> built;
    if (!g_layouts.empty()) {
        LayoutDesc* first = g_layouts.front();
        for (auto it = first->elements.Begin(); it != first->elements.End() && built.size() < 8; ++it) {
            ElementDesc resolved;
            ResolveVisitedList visited;
            if (!ResolveElementDesc(*it.GetNode()->value, resolved, visited) || !Buildable(resolved)) continue;
            if (UIElement* element = state->world.Manager().InstantiateElement(state->world.Root(), first, resolved))
                built.push_back(element);
        }
    }
    if (placementsRead) {
        state->router.Windows().LoadPlacements(placements);
        UISaveLocations written;
        state->router.Windows().SavePlacements(written);
        MemoryArchive out;
        out.InitForWrite();
        written.Serialize(out);
        fuzzsupport::Check(!out.IsInError());
    }

    state->world.Manager().Update();
    for (UIElement* element : built)
        delete element;
    state->world.Manager().Update();
    ClearResolvedDescCache();
    SetLayoutLoader(previous);
    for (LayoutDesc* layout : g_layouts)
        layout->Release();
    g_layouts.clear();
    return 0;
}
