// VertexArray: the processor-side store of a mesh's vertices, and VertexLayout, the layout a
// 32-bit vertex format word selects.
//
// A layout places the components of the word in a fixed order (position, normal, point size,
// diffuse, specular, eight texture pairs, tangent, binormal, bone indices, blend weights),
// each at the sum of the sizes before it; a padded word raises the stride to the next step of
// 32 bytes. The array keeps count × stride bytes, the bounding box of its positions and the
// bones its weighted vertices use; the stored record is the word, the count, the raw bytes,
// the box and the bone list. A subclass may keep the bytes in a device buffer and supply them
// through Lock and Unlock. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/client/geometry/VertexWord.h"
#include "engine/shared/geometry/BoundingBox.h"

class Archive;


struct VertexLayout {
    std::uint32_t word = 0;
    std::uint32_t stride = 0;
    // Cleared by blend weights, a compact position, a tangent or a binormal.
    bool plain = false;
    std::uint32_t texturePairs = 0;
    std::uint32_t weightCount = 0;
    std::uint32_t position = 0;
    std::uint32_t normal = 0;
    std::uint32_t pointSize = 0;
    std::uint32_t diffuse = 0;
    std::uint32_t specular = 0;
    std::uint32_t texturePair[8] = {};
    std::uint32_t tangent = 0;
    std::uint32_t binormal = 0;
    std::uint32_t boneIndices = 0;
    std::uint32_t blendWeights = 0;

    bool Has(std::uint32_t bits) const { return (word & bits) != 0; }
    bool PackedWeights() const { return weightCount > 0 && Has(vertexword::kPackedWeights); }
    // The weight of slot i of a vertex (a packed byte reads as byte / 255).
    float Weight(const std::uint8_t* vertex, std::uint32_t slot) const;
};

VertexLayout ComputeVertexLayout(std::uint32_t word);

// Whether vertex colours are stored with their first and third bytes exchanged for the render
// device; the render device sets it when its colour order asks for that.
void SetSwappedVertexColours(bool swapped);
bool GetSwappedVertexColours();

class VertexArray {
public:
    VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;
    virtual ~VertexArray();

    // False for a count of 0 or a failed allocation.
    bool Create(std::uint32_t count, std::uint32_t word, std::uint8_t firstCreationByte,
                std::uint8_t secondCreationByte, bool swap);
    void Reset();
    // Frees owned bytes and empties the bone list.
    void Release();
    void Clear();

    // The bytes of vertices [first, first + count): the array's own bytes here; a device-backed
    // subclass maps its buffer. Null when out of range or unavailable.
    virtual std::uint8_t* Lock(std::uint32_t first, std::uint32_t count);
    virtual void Unlock(std::uint32_t first, std::uint32_t count);

    // The address of a vertex; marks the array dirty.
    std::uint8_t* GetVertex(std::uint32_t index);
    void UpdateDerived(bool bounds, bool bones);
    void NormalizeVectors();
    void SwapColourBytes();
    void Serialize(Archive& archive);

    const BoundingBox& GetBox() const { return m_box; }
    BoundingBox& Box() { return m_box; }
    const VertexLayout& GetLayout() const { return m_layout; }
    std::uint32_t GetCount() const { return m_count; }
    const std::uint8_t* Data() const { return m_bytes; }
    std::uint8_t* MutableData() { return m_bytes; }
    const Buffer<std::uint32_t>& GetBones() const { return m_bones; }
    Buffer<std::uint32_t>& Bones() { return m_bones; }
    std::uint8_t GetFirstCreationByte() const { return m_firstCreationByte; }
    std::uint8_t GetSecondCreationByte() const { return m_secondCreationByte; }
    bool IsDirty() const { return m_dirty; }
    bool IsChanged() const { return m_changed; }
    bool IsDeviceBacked() const { return m_deviceBacked; }
    bool IsSwapped() const { return m_swap; }
    bool IsSprite() const { return m_sprite; }
    void SetSprite(bool on) { m_sprite = on; }
    bool OwnsBytes() const { return m_ownsBytes; }

protected:
    // Lends the array bytes it does not own (count × stride of its layout), or with null
    // returns to owning its bytes.
    void UseExternalBytes(std::uint8_t* bytes);
    void SetDeviceBacked(bool on) { m_deviceBacked = on; }
    void SetCreationBytes(std::uint8_t first, std::uint8_t second)
    {
        m_firstCreationByte = first;
        m_secondCreationByte = second;
    }
    void MarkChanged() { m_changed = true; }

private:
    void ComputeBox(const std::uint8_t* bytes);
    void ComputeBones(const std::uint8_t* bytes);

    BoundingBox m_box;
    VertexLayout m_layout;
    std::uint32_t m_count = 0;
    std::uint8_t* m_bytes = nullptr;
    Buffer<std::uint32_t> m_bones;
    std::uint8_t m_firstCreationByte = 1;
    std::uint8_t m_secondCreationByte = 0;
    bool m_dirty = false;
    bool m_changed = false;
    bool m_deviceBacked = false;
    bool m_swap = false;
    bool m_sprite = false;
    bool m_ownsBytes = true;
};
