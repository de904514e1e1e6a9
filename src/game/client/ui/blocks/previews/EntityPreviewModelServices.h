// The running client's preview model services: a preview bound to a world entity hears when
// that entity changes what it wears or how it looks (the properties of the worn and look groups
// it holds when the watch starts), and rebuilds at its next service step; a preview's model is
// measured for its zoom by the installed entity model measure. The appearance record and the
// model nodes stay the default's: the render side has no named model nodes. Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "game/client/ui/blocks/previews/ModelPreviewElement.h"

class EntityPreviewModelServices final : public PreviewModelServices {
public:
    EntityPreviewModelServices();
    ~EntityPreviewModelServices() override;
    EntityPreviewModelServices(const EntityPreviewModelServices&) = delete;
    EntityPreviewModelServices& operator=(const EntityPreviewModelServices&) = delete;

    void Watch(ModelPreviewElement& element, InstanceID entity) override;
    void Unwatch(ModelPreviewElement& element) override;
    bool MeasureModel(UIEntityPort& previewed, Vec3& extent, float& firstFactor, float& secondFactor) override;

    std::size_t GetWatchCount() const { return m_watches.size(); }
    // Changes heard from watched entities since start-up (the program's run reports it).
    std::size_t GetChangeCount() const { return m_changes; }

private:
    class SourceWatch;
    std::unordered_map<ModelPreviewElement*, std::unique_ptr<SourceWatch>> m_watches;
    std::size_t m_changes = 0;
};
