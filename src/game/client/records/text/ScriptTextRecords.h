// Script records that carry texts and timed events: MusicNoteBatch (type 2052, the notes a
// music performance hands to the scripts), TextBuilder (3634, long texts built in chunks) and
// WebLinkParameters (4067, the query string of a link to the game's web pages).
//
// Saved forms (no version or tag):
//   - MusicNoteBatch: events in the array form (count, then kind 4, time 8, sequence 4,
//     data 4 bytes each), the performer (8 bytes), two flags (one byte each), a word;
//   - TextBuilder: total length, chunk size, current chunk, then a count and the finished
//     chunks (wide strings);
//   - WebLinkParameters: a count, then key and value per pair; reading empties the record.
// Every count larger than the bytes left records E_FAIL before anything is allocated.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"

class Archive;

struct MusicNoteEvent {
    MusicNoteEvent() = default;
    MusicNoteEvent(std::uint32_t k, double t, std::uint32_t s, std::uint32_t d) : kind(k), time(t), sequence(s), data(d) {}

    std::uint32_t kind = 0;
    double time = -1.0;
    std::uint32_t sequence = 0;
    std::uint32_t data = 0;

    bool operator==(const MusicNoteEvent&) const = default;
    void Serialize(Archive& archive);
};

class MusicNoteBatch {
public:
    bool Append(const MusicNoteEvent& event) { return events.Add(event); }
    // Events emptied, owned storage freed.
    void Clear() { events.Clear(); }
    bool Resize(std::uint32_t n, bool exact) { return events.Resize(n, exact); }
    // The caller keeps the index below the count.
    const MusicNoteEvent& EventAt(std::uint32_t index) const { return events[index]; }
    void Serialize(Archive& archive);

    Buffer<MusicNoteEvent> events;
    InstanceID performer = kInvalidEntityInstanceID;
    bool flagA = false;
    bool flagB = false;
    std::uint32_t word = 0;
};

class TextBuilder {
public:
    // The script value type builds its builders with chunks of 256 characters.
    static constexpr std::uint32_t kScriptChunkSize = 256;
    // A stored chunk size of 0 or above kMaxChunkSize reads as kDefaultChunkSize.
    static constexpr std::uint32_t kMaxChunkSize = 65536;
    static constexpr std::uint32_t kDefaultChunkSize = 256;

    explicit TextBuilder(std::uint32_t chunkSize = kScriptChunkSize) : m_chunkSize(chunkSize) {}

    void Append(const RefWString& text);
    RefWString ToText() const;
    void Reset();
    std::uint32_t GetTotalLength() const noexcept { return m_totalLength; }
    std::uint32_t GetChunkSize() const noexcept { return m_chunkSize; }
    // Reading recomputes the total from the chunks it read.
    void Serialize(Archive& archive);

private:
    std::uint32_t m_totalLength = 0;
    std::uint32_t m_chunkSize;
    RefWString m_current;
    Buffer<RefWString> m_chunks;
};

struct WebLinkParameter {
    std::uint32_t key = 0;
    RefWString value;
};

class WebLinkParameters {
public:
    // The query keys: 60 slots, slot 0 empty.
    static constexpr std::uint32_t kKeyCount = 60;
    static const char16_t* KeyText(std::uint32_t key) noexcept;

    // Appends the pair for a key of 1 to 59; any other key is ignored (false).
    bool AddParameter(std::uint32_t key, const RefWString& value);
    // "?" before the first pair, "&" before the others: separator, key, "=", value.
    RefWString BuildQuery() const;
    void Serialize(Archive& archive);

    Buffer<WebLinkParameter> parameters;
};
