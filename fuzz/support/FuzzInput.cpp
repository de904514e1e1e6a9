/*
 * Walks a borrowed byte buffer with one cursor that every read moves forward, so the order of
 * calls decides which bytes each value gets. Part and Rest return views into that buffer, which
 * must outlive them, while PartString copies. AppendPart writes the same length prefix that Part
 * decodes. The scratch folder code creates a directory on construction and deletes it on
 * destruction.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace fuzzsupport {

uint8_t FuzzInput::Byte()
{
    return m_pos < m_size ? m_data[m_pos++] : 0;
}

uint16_t FuzzInput::U16()
{
    // Reading the low byte in its own statement fixes the order, which a single expression would
    // leave unspecified. Bytes 34 12 give 0x1234.
    uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | (Byte() << 8));
}

uint32_t FuzzInput::U32()
{
    uint32_t lo = U16();
    // The cast comes before the shift because a uint16_t would promote to signed int, where 0x8000
    // shifted by 16 does not fit.
    return lo | (static_cast<uint32_t>(U16()) << 16);
}

std::span<const uint8_t> FuzzInput::Part()
{
    size_t length = U32();
    // Remaining is taken after the four prefix bytes, so a length of 100 with 6 bytes left yields
    // those 6.
    if (length > Remaining()) length = Remaining();
    std::span<const uint8_t> part(m_data + m_pos, length);
    m_pos += length;
    return part;
}

std::string FuzzInput::PartString()
{
    auto part = Part();
    return std::string(reinterpret_cast<const char*>(part.data()), part.size());
}

std::span<const uint8_t> FuzzInput::Rest()
{
    std::span<const uint8_t> rest(m_data + m_pos, m_size - m_pos);
    m_pos = m_size;
    return rest;
}

void AppendPart(std::vector<uint8_t>& out, std::span<const uint8_t> part)
{
    uint32_t length = static_cast<uint32_t>(part.size());
    // Low byte first, so a length of 258 is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), part.begin(), part.end());
}

void AppendPart(std::vector<uint8_t>& out, std::string_view part)
{
    AppendPart(out, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(part.data()), part.size()));
}

ScratchFolder::ScratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qorin-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::File(std::string_view name) const
{
    return m_path + "/" + std::string(name);
}

std::string ScratchFolder::Write(std::string_view name, std::span<const uint8_t> bytes) const
{
    std::string path = File(name);
    WriteWholeFile(path, bytes);
    return path;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fuzzsupport
