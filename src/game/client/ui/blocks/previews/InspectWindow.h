// The inspect window a model preview panel opens for the local player. The window itself belongs
// to the gameplay panels; the preview panel makes one through the factory they install, keeps it
// while its outfit stands and deletes it with the outfit. Without a factory no window opens.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/entity/InstanceID.h"

class LayoutDesc;
class UIElement;

class InspectWindow {
public:
    // The kind and mode a preview panel opens its window with.
    static constexpr std::uint32_t kPlayerKind = 0x20000000;
    static constexpr std::int32_t kPreviewMode = 5;

    virtual ~InspectWindow() = default;
    virtual void Open(InstanceID subject, std::uint32_t kind, UIElement* owner, LayoutDesc* layout, std::int32_t reserved,
                      std::int32_t mode) = 0;
};

using InspectWindowFactory = std::unique_ptr<InspectWindow> (*)();
void SetInspectWindowFactory(InspectWindowFactory factory);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasInspectWindowFactory();
// A new window from the installed factory; null without one.
std::unique_ptr<InspectWindow> MakeInspectWindow();
