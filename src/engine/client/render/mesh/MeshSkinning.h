// SkinVertexStream: the vertex-buffer skinning wrapper — fills the kernel's two stream layouts
// from the source and destination vertex formats and skins count vertices with the SSE
// kernel, carrying the 6-float box {min x, y, z, max x, y, z} in and out of the kernel's form.
// The palette is copied into 16-byte-aligned entries first. Callers make sure every bone index
// of the source vertices names a palette entry (MeshBonesWithin).
#pragma once

#include <cstdint>

#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/VertexFormat.h"

class MeshVertexBuffer;

void SkinVertexStream(const std::uint8_t* input, const VertexFormat& inputFormat, std::uint8_t* output,
                      const VertexFormat& outputFormat, std::uint32_t count, const RenderMatrix* palette,
                      std::uint32_t paletteCount, std::uint8_t singleInfluence, bool transformNormals,
                      bool transformTangentFrame, bool accumulateBounds, bool swapYZ, float* box);

// Whether every bone index of the buffer's vertices is below boneCount (true without bones).
bool MeshBonesWithin(const MeshVertexBuffer& buffer, std::uint32_t boneCount);
// A new buffer holding a copy of source's vertices, format, bounds and forms (the device copy
// flag only when kept). Null when memory runs out.
MeshVertexBuffer* CopyMeshVertexBuffer(const MeshVertexBuffer& source, bool keepDeviceCopy);
