// Helpers for fuzz entry points: reading one fuzz input as a sequence of parts, and a
// private scratch folder for readers that only take file names.
//
// FuzzInput never reads past the input and never fails: a part asked for beyond the end is
// empty or zero, so every byte string is a valid input. The framed form (Part()) is also
// what the seed writers produce, so seeds and fuzzed inputs take the same path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Remaining() const { return m_size - m_pos; }
    bool Empty() const { return m_pos >= m_size; }

    uint8_t Byte();
    uint16_t U16();
    uint32_t U32();

    // A part framed by a 32-bit little-endian length (clipped to what is left).
    std::span<const uint8_t> Part();
    std::string PartString();
    // Everything not read yet.
    std::span<const uint8_t> Rest();

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Appends a part in the framed form Part() reads back (used by the seed writers).
void AppendPart(std::vector<uint8_t>& out, std::span<const uint8_t> part);
void AppendPart(std::vector<uint8_t>& out, std::string_view part);

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(std::string_view name) const;
    // Writes bytes to a file of the folder and returns its full name.
    std::string Write(std::string_view name, std::span<const uint8_t> bytes) const;

private:
    std::string m_path;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

} // namespace fuzzsupport
