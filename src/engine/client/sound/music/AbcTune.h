// A parsed ABC tune: its header values and the notes, rests and chords of its body in the
// order of the text. The tune compiler turns it into timed events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"

namespace music {

class AbcNote;

class AbcElement {
public:
    virtual ~AbcElement() = default;
    virtual std::uint32_t NoteCount() const = 0;
    virtual AbcNote* GetNote(std::uint32_t i) = 0;
    virtual AbcNote* AsSingleNote() { return nullptr; }
    virtual void Scale(double factor) = 0;
};

class AbcNote final : public AbcElement {
public:
    std::int32_t pitch = 0; // MIDI note number
    bool rest = false;
    std::int32_t velocity = 90;
    double length = 0.0; // in unit note lengths
    bool tie = false;
    std::int32_t line = 0;
    std::int32_t column = 0;

    std::uint32_t NoteCount() const override { return 1; }
    AbcNote* GetNote(std::uint32_t i) override { return i == 0 ? this : nullptr; }
    AbcNote* AsSingleNote() override { return this; }
    void Scale(double factor) override { length *= factor; }
};

class AbcChord final : public AbcElement {
public:
    // A note whose pitch is already in the chord is discarded.
    void Add(std::unique_ptr<AbcNote> note);
    std::uint32_t NoteCount() const override { return static_cast<std::uint32_t>(m_notes.size()); }
    AbcNote* GetNote(std::uint32_t i) override { return i < m_notes.size() ? m_notes[i].get() : nullptr; }
    void Scale(double factor) override;

private:
    std::vector<std::unique_ptr<AbcNote>> m_notes;
};

inline constexpr std::uint32_t kMaxTuneElements = 10000;
inline constexpr std::uint32_t kMaxChordNotes = 6;

struct AbcTune {
    RefWString title;
    std::int32_t meterNumerator = 4;
    std::int32_t meterDenominator = 4;
    std::int32_t tempoBeatNumerator = 1;
    std::int32_t tempoBeatDenominator = 1;
    std::int32_t beatsPerMinute = 120;
    double unitNoteLength = 0.125;
    std::int32_t keyAccidentals[12] = {};
    std::vector<std::unique_ptr<AbcElement>> elements;
};

struct TuneListEntry {
    std::int32_t number = -1;
    RefWString title;
};

} // namespace music
