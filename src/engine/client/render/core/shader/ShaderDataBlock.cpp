/*
 * Moves a block's bytes between its own buffer and an archive or a file. Reading replaces m_data
 * only as the last step, once the bytes have been obtained, so the failure returns before it keep
 * the old contents.
 */
#include "engine/client/render/core/shader/ShaderDataBlock.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"
#include "platform/fs/Path.h"

void ShaderDataBlock::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    std::uint32_t length = m_data.GetLength();
    archive.SerializeUInt32(length);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        if (length == 0) return;
        if (std::uint8_t* out = archive.GetBytes(length)) std::memcpy(out, m_data.GetData(), length);
        return;
    }
    // Taken before GetBytes moves the cursor past the payload, because SubSlice needs where the
    // bytes begin. A stored length of 0 skips GetBytes and leaves an empty block.
    const std::uint32_t at = archive.GetCursor();
    if (length != 0 && archive.GetBytes(length) == nullptr) return;
    // A copy of its own: the archive's window may only borrow the bytes it reads.
    m_data = archive.GetBufferSlice().SubSlice(at, length).Clone();
}

bool ShaderDataBlock::LoadFromFile(const char* path)
{
    std::FILE* file = std::fopen(platform::ResolvePathCase(path).c_str(), "rb");
    if (file == nullptr) return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    std::size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() < 0x7FFFFFFF)
        bytes.insert(bytes.end(), chunk, chunk + read);
    std::fclose(file);
    if (bytes.empty() || bytes.size() >= 0x7FFFFFFF) return false;
    // The slice is built over the local vector, so Clone must copy it before that vector goes.
    m_data = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
    return true;
}
