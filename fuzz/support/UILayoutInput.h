// The step the UI layout targets share: one input read as a layout description (data type 40)
// in its stored form, plain or compact (the first byte chooses), and its first element resolved
// and built under a live element manager.
// Header-only so that only targets linking the element core pull it in.
#pragma once

#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "fuzz/support/FuzzInput.h"

namespace fuzzsupport {

class UILayoutInput {
public:
    UILayoutInput(const uint8_t* data, size_t size) : m_layout(new LayoutDesc())
    {
        FuzzInput input(data, size);
        m_flags = (input.Byte() & 1) != 0 ? Archive::kFlagCompact : 0;
        const auto stored = input.Rest();
        MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
        archive.SetFlags(m_flags);
        m_layout->Serialize(archive);
        m_read = !archive.IsInError();
    }
    ~UILayoutInput() { m_layout->Release(); }
    UILayoutInput(const UILayoutInput&) = delete;
    UILayoutInput& operator=(const UILayoutInput&) = delete;

    // Whether the archive read through without an error.
    bool IsRead() const { return m_read; }
    std::uint32_t GetFlags() const { return m_flags; }
    LayoutDesc* GetLayout() const { return m_layout; }

    // The first element, built under the world's root; null when the layout has none, it does
    // not resolve, or it is too wide or deep: building is not what is fuzzed. The caller
    // deletes it.
    UIElement* BuildFirstElement(uitest::UIWorld& world) const
    {
        auto it = m_layout->elements.Begin();
        if (it == m_layout->elements.End()) return nullptr;
        ElementDesc resolved;
        ResolveVisitedList visited;
        if (!ResolveElementDesc(*it.GetNode()->value, resolved, visited)) return nullptr;
        if (resolved.children.Count() >= 64 || resolved.width >= 4096 || resolved.height >= 4096 ||
            resolved.width <= -4096 || resolved.height <= -4096)
            return nullptr;
        return world.Manager().InstantiateElement(world.Root(), m_layout, resolved);
    }

private:
    LayoutDesc* m_layout;
    std::uint32_t m_flags = 0;
    bool m_read = false;
};

} // namespace fuzzsupport
