// UI layout descriptions (data type 40) in their stored form, plain or compact (the first
// byte chooses), read through a master property table of the UI properties. A layout that
// reads through is written back, read again and resolved; its first element is built under
// a live element manager, so the description a damaged archive leaves behind is exercised
// by the element core too.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uitest::UIWorld* world = new uitest::UIWorld();
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t flags = (input.Byte() & 1) != 0 ? Archive::kFlagCompact : 0;
    const auto stored = input.Rest();

    auto* layout = new LayoutDesc();
    MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    archive.SetFlags(flags);
    layout->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite();
        out.SetFlags(flags);
        layout->Serialize(out);
        auto* again = new LayoutDesc();
        MemoryArchive back(out.GetWrittenSlice());
        back.SetFlags(flags);
        again->Serialize(back);
        again->Release();
        auto it = layout->elements.Begin();
        if (it != layout->elements.End()) {
            ElementDesc resolved;
            ResolveVisitedList visited;
            if (ResolveElementDesc(*it.GetNode()->value, resolved, visited)) {
                // Wide or deep descriptions are cut short: building is not what is fuzzed.
                if (resolved.children.Count() < 64 && resolved.width < 4096 && resolved.height < 4096 &&
                    resolved.width > -4096 && resolved.height > -4096) {
                    UIElement* element = world->Manager().InstantiateElement(world->Root(), layout, resolved);
                    if (element != nullptr) {
                        world->Manager().Update();
                        delete element;
                    }
                }
            }
        }
    }
    layout->Release();
    return 0;
}
