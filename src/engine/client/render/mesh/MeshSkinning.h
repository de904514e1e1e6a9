#pragma once

#include <cstdint>

#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/vertex/VertexFormat.h"

class MeshVertexBuffer;

// Whether every bone index of the buffer's vertices is below boneCount (true without bones).
bool MeshBonesWithin(const MeshVertexBuffer& buffer, std::uint32_t boneCount);
// A new buffer holding a copy of source's vertices, format, bounds and forms (the device copy
// flag only when kept). Null when memory runs out.
MeshVertexBuffer* CopyMeshVertexBuffer(const MeshVertexBuffer& source, bool keepDeviceCopy);
