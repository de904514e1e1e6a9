/*
 * Keeps one note per pitch in a chord, the first one added, and scales all its notes together.
 */
#include "engine/client/sound/music/AbcTune.h"

namespace music {

void AbcChord::Add(std::unique_ptr<AbcNote> note)
{
    for (const auto& member : m_notes)
        if (member->pitch == note->pitch) return;
    m_notes.push_back(std::move(note));
}

void AbcChord::Scale(double factor)
{
    for (auto& member : m_notes)
        member->Scale(factor);
}

} // namespace music
