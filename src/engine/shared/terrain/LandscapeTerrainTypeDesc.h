// LandscapeTerrainTypeDesc: one ground material a landscape cell can be painted with.
//
// The record is described to the reflection system (GetClassDesc), so the generic readers
// fill it from text data and archives and the PropertyValidator base binds its fields to
// properties. The archive form is the fields in declaration order, each in its kind's
// little-endian form: text (variable-length count, bytes), 32-bit words, one-byte bools and
// colours of four floats. The texture projection axis is read from text by name (key 126
// of the enumeration map), or with a warning as a number that names a value.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/desc/PropertyValidator.h"

class Archive;
class PFileNode;
class ReflectedClass;

class LandscapeTerrainTypeDesc : public PropertyValidator {
public:
    // The enumeration of texture projection axes.
    static constexpr std::uint32_t kProjectionAxisEnumKey = 126;
    // The reflected kind of data-id fields, whose values are dependencies of the table.
    static constexpr std::uint32_t kKindDataID = 2;

    LandscapeTerrainTypeDesc();
    LandscapeTerrainTypeDesc(const LandscapeTerrainTypeDesc&) = delete;
    LandscapeTerrainTypeDesc& operator=(const LandscapeTerrainTypeDesc&) = delete;

    static const ReflectedClass* GetClassDesc();

    // Reads or writes every serialised field; a failing field sets E_FAIL and stops.
    void Serialize(Archive& archive);
    // Takes the source's serialised fields through a memory archive; false on any failure.
    bool CopyFrom(const LandscapeTerrainTypeDesc& source);

    RefString m_name;
    std::int32_t m_depthIndex = -1;
    std::uint32_t m_diffuseTexture = 0;
    float m_textureUScale = 0.1f;
    float m_textureVScale = 0.1f;
    float m_textureRotation = 0.0f;
    float m_textureUOffset = 0.0f;
    float m_textureVOffset = 0.0f;
    std::int32_t m_textureProjectionAxis = 3;
    bool m_useOpacityMask = false;
    bool m_useSpecular = false;
    bool m_useGlossSpecular = false;
    float m_alphaTestThreshold = 0.0f;
    std::int32_t m_terrainMaskResolution = 128;
    std::uint32_t m_physicsMaterial = 0;
    bool m_allowProceduralContent = true;
    Color m_diffuseColorScale{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t m_normalTexture = 0;
    Color m_specularColorScale{1.0f, 1.0f, 1.0f, 1.0f};
    float m_specularPower = 8.0f;
};

// The text reader of the projection axis: the node's leaf by enumeration name, or a number
// naming a value (stored with a warning on the node). Errors are reported on the node.
bool ReadEnumFieldFromText(std::int32_t& value, PFileNode* node);
// The same as a field's node reader.
bool ReadEnumFieldFromTextNode(void* object, void* value, PFileNode* node, void* handlerObject,
                               const std::uint8_t* handlerData);
