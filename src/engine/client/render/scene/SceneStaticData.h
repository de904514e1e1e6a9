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

// The scene render's 21 per-frame object lists (filled by the scene render frame). Every
// write reaches a list through Write, which marks it: a list left unmarked since the frame
// that filled it still holds what that frame put there, and a steady frame keeps it without
// comparing it element by element.
struct SceneRenderLists {
    static constexpr std::size_t kCount = 21;
    using List = Buffer<SceneObject*>;
    static_assert(kCount <= 32);

    List& Write(std::size_t l)
    {
        m_written |= 1u << l;
        ++m_writes[l];
        return m_lists[l];
    }
    // How often list l was reached for writing: the same count, the same list.
    std::uint32_t Writes(std::size_t l) const { return m_writes[l]; }
    const List& Read(std::size_t l) const { return m_lists[l]; }
    const List* begin() const { return m_lists; }
    const List* end() const { return m_lists + kCount; }
    // Every list, for writing (all marked).
    List* WriteAll()
    {
        m_written = ~0u;
        for (std::uint32_t& writes : m_writes) ++writes;
        return m_lists;
    }
    void ReleaseStorage()
    {
        for (List* list = WriteAll(); list != m_lists + kCount; ++list) list->ReleaseStorage();
    }
    bool Unwritten(std::size_t l) const { return (m_written & (1u << l)) == 0; }
    // The caller knows list l to hold what the frame's producer of it left there.
    void Settle(std::size_t l) { m_written &= ~(1u << l); }

    // How many frames are being drawn from the lists (a frame may draw another scene within
    // it), and what the frame keeps of them besides, told of an object a scene removes.
    std::uint32_t framesDrawing = 0;
    void (*forget)(SceneObject& object) = nullptr;

private:
    List m_lists[kCount];
    std::uint32_t m_written = ~0u;
    std::uint32_t m_writes[kCount] = {};
};
// Inline: a frame asks for its lists dozens of times, and a call each time costs more than
// the question.
inline SceneRenderLists& GetSceneRenderLists()
{
    static SceneRenderLists lists;
    return lists;
}

// An object a scene removes while a frame is being drawn leaves the frame's lists, its
// neighbours' and its lights' choices of lights and lit objects, and what the frame keeps
// besides, before it is destroyed: what the frame's services and callbacks remove as it
// draws (a particle system that died out) is neither drawn nor read in the rest of it.
// Nothing between frames: a frame makes its lists afresh and only compares what it kept.
void ForgetInSceneRenderLists(SceneObject& object);

// The property the debug visualisations show (empty until a tool option names one).
RefString& DebugVisualisationPropertyName();
