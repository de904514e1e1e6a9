// Version declarations of archive streams, and the versioned blocks that carry them.
//
// A version tag is four characters packed with the first in the most significant byte
// ("Core" is 0x436F7265), so its little-endian stream bytes read backwards ("eroC"). A
// VersionList is an ordered list of {tag, version} pairs with room for 8 without allocation.
//
// A versioned block starts with a 32-bit header word and ends with FinishHeader:
//   - written: "Mgic" (0x4D676963) as a placeholder, replaced at the end by the Core version
//     alone (when ("Core", v) is the only pair) or by 0x80000000 | the position of a version
//     table appended after the block (32-bit count, then {tag, version} pairs, last declared
//     first);
//   - read: "Mgic" or bit 30 means Core version 2; bit 31 points at the table; else the low
//     30 bits are the Core version.
// Every malformed header, table position or table count records E_FAIL in the archive.
#pragma once

#include <cstdint>
#include <memory>

#include "core/serialize/Archive.h"

constexpr std::uint32_t MakeVersionTag(const char (&text)[5])
{
    return (std::uint32_t{static_cast<unsigned char>(text[0])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(text[1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(text[2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(text[3])};
}

constexpr std::uint32_t kVersionTagCore = MakeVersionTag("Core");
static_assert(kVersionTagCore == 0x436F7265);

struct VersionPair {
    std::uint32_t tag;
    std::uint32_t version;
};

class VersionList {
public:
    static constexpr std::uint32_t kInlinePairs = 8;
    static constexpr std::uint32_t kHeaderPlaceholder = 0x4D676963; // "Mgic"
    static constexpr std::uint32_t kNoHeader = 0xFFFFFFFF;          // SerializeHeader's -1

    VersionList() noexcept = default;
    VersionList(const VersionList& other);
    VersionList& operator=(const VersionList& other);
    ~VersionList() = default;

    std::uint32_t Count() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    const VersionPair& operator[](std::uint32_t index) const noexcept { return Pairs()[index]; }
    // The version declared for the tag, 0 when it is not listed.
    std::uint32_t GetVersion(std::uint32_t tag) const noexcept;
    // A listed tag: whether the listed version equals the given one. Otherwise the pair is
    // appended and the answer is true.
    bool Declare(std::uint32_t tag, std::uint32_t version);
    void Clear() noexcept { m_count = 0; }

    // 32-bit count, then the pairs from the last declared to the first; reading refuses a
    // count whose pairs do not fit in the bytes left and restores declaration order.
    void Serialize(Archive& archive);
    // The header word of a versioned block at the cursor; returns its position, or kNoHeader
    // when the archive is in error.
    std::uint32_t SerializeHeader(Archive& archive);
    // The end of a versioned block begun at headerPosition; true unless in error.
    bool FinishHeader(Archive& archive, std::uint32_t headerPosition);

private:
    VersionPair* Pairs() noexcept { return m_heap ? m_heap.get() : m_inline; }
    const VersionPair* Pairs() const noexcept { return m_heap ? m_heap.get() : m_inline; }
    // Room for n pairs, keeping those held.
    void Reserve(std::uint32_t n);

    VersionPair m_inline[kInlinePairs] = {};
    std::unique_ptr<VersionPair[]> m_heap;
    std::uint32_t m_capacity = kInlinePairs;
    std::uint32_t m_count = 0;
};

// A frame of an ArchiveContext: its id and the versions declared in it.
struct VersionFrame {
    std::uint32_t id = 0;
    VersionList list;
    VersionFrame* previous = nullptr; // the frame pushed before this one
};

// Pushes a frame copying its list; fails at once on an archive in error.
class PresetVersionInitializer final : public ArchiveInitializer {
public:
    PresetVersionInitializer() = default;
    explicit PresetVersionInitializer(const VersionList& list) : m_list(list) {}
    VersionList& GetList() noexcept { return m_list; }
    bool Initialize(Archive& archive) override;

private:
    VersionList m_list;
};

// The start of a versioned block: pushes a frame copying the preset list and reads or
// writes the header word; keeps the frame id and the header position for the finish step.
class VersionedBlockReader final : public ArchiveInitializer {
public:
    VersionedBlockReader() = default;
    explicit VersionedBlockReader(const VersionList& preset) : m_preset(preset) {}
    VersionList& GetPreset() noexcept { return m_preset; }
    // False when the archive is in error or the header could not be had.
    bool Initialize(Archive& archive) override;
    std::uint32_t GetFrameId() const noexcept { return m_frameId; }
    std::uint32_t GetHeaderPosition() const noexcept { return m_headerPosition; }

private:
    VersionList m_preset;
    std::uint32_t m_frameId = 0;
    std::uint32_t m_headerPosition = VersionList::kNoHeader;
};

// The end of a versioned block begun by a VersionedBlockReader: FinishHeader on its frame.
class VersionedBlockWriter final : public ArchiveInitializer {
public:
    explicit VersionedBlockWriter(const VersionedBlockReader& begin)
        : m_frameId(begin.GetFrameId()), m_headerPosition(begin.GetHeaderPosition())
    {
    }
    // Nothing (false) when the archive is in error.
    bool Initialize(Archive& archive) override;

private:
    std::uint32_t m_frameId;
    std::uint32_t m_headerPosition;
};
