// SceneFadeHelper: the counted fade aid that fading entities and landscape blocks carry while
// the video post stage can draw it. It keeps its construction values for the drawing side.
#pragma once

#include <cstdint>

#include "engine/client/render/scene/SceneObject.h"

class SceneFadeHelper final : public SceneObjectAux {
public:
    // Null when allocation fails.
    static SceneFadeHelper* Create(float scale, float step, std::uint32_t size, std::uint32_t mode);
    void AddRef() override { ++m_references; }
    void Release() override;
    // The number of helpers alive (tests).
    static std::uint32_t LiveCount();

    float scale = 1.0f;
    float step = 0.0f;
    std::uint32_t size = 0;
    std::uint32_t mode = 0;

private:
    SceneFadeHelper() = default;
    ~SceneFadeHelper() override;
    std::uint32_t m_references = 1;
};
