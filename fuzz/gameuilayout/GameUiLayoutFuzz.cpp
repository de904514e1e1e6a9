// Game UI layouts (data type 40) in their stored form, plain or compact (the first byte
// chooses), read with the game UI classes registered: the first element is built, so layout
// values reach the query elements' bindings and inputs, and its animation data is read by the
// element animator, played and stepped.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "fuzz/gameuilayout/GameUiLayoutProperties.h"
#include "fuzz/support/FuzzInput.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace {

double g_fuzzNow = 0;
double FuzzNow()
{
    return g_fuzzNow;
}

uitest::UIWorld* MakeWorld()
{
    auto* world = new uitest::UIWorld();
    gameuilayoutfuzz::AddGameUILayoutProperties();
    RegisterGameUIFactories(&world->Manager());
    UIElementAnimator::SetClock(&FuzzNow);
    UIElementAnimator::Create();
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uitest::UIWorld* world = MakeWorld();
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t flags = (input.Byte() & 1) != 0 ? Archive::kFlagCompact : 0;
    const auto stored = input.Rest();

    auto* layout = new LayoutDesc();
    MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    archive.SetFlags(flags);
    layout->Serialize(archive);
    auto it = layout->elements.Begin();
    if (!archive.IsInError() && it != layout->elements.End()) {
        ElementDesc resolved;
        ResolveVisitedList visited;
        if (ResolveElementDesc(*it.GetNode()->value, resolved, visited) && resolved.children.Count() < 64 &&
            resolved.width < 4096 && resolved.height < 4096 && resolved.width > -4096 && resolved.height > -4096) {
            UIElement* element = world->Manager().InstantiateElement(world->Root(), layout, resolved);
            if (element != nullptr) {
                UIElementAnimator* animator = UIElementAnimator::Get();
                ElementAnimationSet& set = animator->GetOrCreateSet(element);
                for (std::uint32_t id = 0; id < 4; ++id) {
                    set.Play(id);
                    for (int step = 0; step < 3; ++step) {
                        g_fuzzNow += 0.25;
                        animator->OnUpdateRequest(UIElementAnimator::kUpdateKind, 0);
                    }
                }
                animator->RemoveElement(element);
                world->Manager().Update();
                delete element;
            }
        }
    }
    layout->Release();
    return 0;
}
