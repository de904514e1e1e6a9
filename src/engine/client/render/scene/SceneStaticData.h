// The values the scene units share from start-up: cell ids, the scene colour constants, the
// scene render lists and the debug-visualisation property name. Each is declared once here;
// the option name tables live with the options (shell/prefs) and the render origin, viewer
// position and identity matrix with the render space (SceneTransforms). Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/shared/position/Position.h"

class SceneObject;

// The invalid cell id plus one, in 16 bits; interiors count from the next one.
inline constexpr std::uint16_t kOutdoorCellId = CellOutside;
inline constexpr std::uint16_t kFirstIndoorCellId = static_cast<std::uint16_t>(kOutdoorCellId + 1);
static_assert(kOutdoorCellId == 0 && kFirstIndoorCellId == 1);

inline constexpr std::array<float, 4> kSceneColourWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr std::array<float, 4> kSceneColourBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The scene render's 21 per-frame object lists (filled by the scene render frame).
struct SceneRenderLists {
    static constexpr std::size_t kCount = 21;
    Buffer<SceneObject*> lists[kCount];
    // How many frames are being drawn from the lists (a frame may draw another scene within
    // it), and what the frame keeps of them besides, told of an object a scene removes.
    std::uint32_t framesDrawing = 0;
    void (*forget)(SceneObject& object) = nullptr;
};
SceneRenderLists& GetSceneRenderLists();

// An object a scene removes while a frame is being drawn leaves the frame's lists, its
// neighbours' and its lights' choices of lights and lit objects, and what the frame keeps
// besides, before it is destroyed: what the frame's services and callbacks remove as it
// draws (a particle system that died out) is neither drawn nor read in the rest of it.
// Nothing between frames: a frame makes its lists afresh and only compares what it kept.
void ForgetInSceneRenderLists(SceneObject& object);

// The property the debug visualisations show (empty until a tool option names one).
RefString& DebugVisualisationPropertyName();
