// ShaderDataBlock: raw bytes a compute shader runs over, kept in the data archives as a
// database object of data type 98 (its header, then a 32-bit length and that many bytes).
// A record whose length runs past the bytes present is refused with the archive's error and
// leaves the block as it was. The library device derives the class that uploads the bytes.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DBObject.h"

class ShaderDataBlock : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 98;

    ShaderDataBlock() = default;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new ShaderDataBlock(); }
    void Serialize(Archive& archive) override;
    // Reads the whole file; false when it is missing or empty.
    bool LoadFromFile(const char* path);

    void SetData(const BufferSlice& data) { m_data = data; }
    const BufferSlice& GetData() const { return m_data; }

protected:
    ~ShaderDataBlock() override = default;

    BufferSlice m_data;
};
