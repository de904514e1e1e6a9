/*
 * Describes the terrain record to the reflection system field by field, then moves its values
 * through that description. Describe calls AddField for each field, and AddField picks the
 * transfer, text and node functions by the field's kind. GetClassDesc runs Describe on first use
 * and hands out one shared description, which the constructor binds and Serialize walks. CopyFrom
 * is built on Serialize, so a field left out of Describe is neither archived nor copied.
 */
#include "engine/shared/terrain/LandscapeTerrainTypeDesc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/math/Color.h"
#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/pfile/PFileValue.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/emp/map/EnumFieldText.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "platform/base/Result.h"

namespace terrain_desc_detail {

// The text writers the core does not offer: a child holding the value.
bool WriteTextNodeField(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->EmplaceValue<TextValue>(*static_cast<const RefString*>(value));
    return true;
}

bool WriteDataIDNodeField(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    std::uint32_t did = 0;
    // The field address is untyped, so its four bytes are copied out rather than read through a
    // cast pointer.
    std::memcpy(&did, value, sizeof(did));
    child->EmplaceValue<Hex32Value>(did);
    return true;
}

// Data ids are written in hexadecimal; any unsigned 32-bit form is read back.
bool ReadDataIDNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    PFileNode* leaf = node->GetLeafValue();
    RefString text;
    // Empty text must be refused here: strtoull would return 0 with end on the terminator, and the
    // field would silently take id 0.
    if (leaf == nullptr || !leaf->GetText(text) || text.Length() == 0) return false;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" gives 16, "16" gives 16 and "010" gives 8.
    const unsigned long long number = std::strtoull(text.CStr(), &end, 0);
    // The whole text must be a number, so "12ab" fails on the rest, and "0x100000000" fails the
    // 32-bit limit. The sign needs its own test because strtoull accepts a minus and wraps the
    // result, which could land back in range.
    if (end == nullptr || *end != '\0' || number > 0xFFFFFFFFull || text.CStr()[0] == '-') return false;
    const auto did = static_cast<std::uint32_t>(number);
    std::memcpy(value, &did, sizeof(did));
    return true;
}

// Chooses the set of functions a field gets in AddField. Int32 and DataID share the archive
// transfer and differ only in how nodes are read and written.
enum class Kind { Text, Int32, DataID, Float, Enum, Bool, Color };

struct FieldRow {
    const char* keyword;
    Kind kind;
    std::uint32_t reflectedKind;
    std::uint32_t propertyID;
    std::uint32_t propertyType;
};

template <class M> void AddField(ReflectedClass& description, M LandscapeTerrainTypeDesc::*member, const FieldRow& row,
                                 bool unchecked)
{
    ReflectedField* field = description.NewField();
    if (field == nullptr) return;
    BindMemberAddress(*field, member);
    const RefString name(row.keyword);
    switch (row.kind) {
    case Kind::Text:
        field->SetAccessors(&TransferFieldString, &SerializeElementString);
        field->SetNamedAccessors(name, &SetFieldString, &GetFieldString, &ReadStringNode, &WriteTextNodeField);
        break;
    case Kind::Int32:
        field->SetAccessors(&TransferFieldInt32, &SerializeElement32);
        field->SetNamedAccessors(name, &SetFieldInt32, &GetFieldInt32, &ReadInt32Node, &WriteInt32NodeField);
        break;
    case Kind::DataID:
        field->SetAccessors(&TransferFieldInt32, &SerializeElement32);
        field->SetNamedAccessors(name, &SetFieldInt32, &GetFieldInt32, &ReadDataIDNode, &WriteDataIDNodeField);
        break;
    case Kind::Float:
        field->SetAccessors(&TransferFieldFloat, &SerializeElement32);
        field->SetNamedAccessors(name, &SetFieldFloat, &GetFieldFloat, &ReadFloatNode, &WriteFloatNodeField);
        break;
    case Kind::Enum:
        field->SetAccessors(&TransferFieldInt32, &SerializeElement32);
        // The reader looks names up under the same enumeration key as the writer, so a change of
        // key must reach both.
        field->SetNamedAccessors(name, &SetFieldInt32, &GetFieldInt32, &ReadEnumFieldFromTextNode,
                                 &WriteEnumNodeField<LandscapeTerrainTypeDesc::kProjectionAxisEnumKey>);
        break;
    case Kind::Bool:
        field->SetAccessors(&TransferFieldByte, &SerializeElementBool);
        field->SetNamedAccessors(name, &SetFieldByte, &GetFieldByte, &ReadBoolNode, &WriteBoolNodeField);
        break;
    case Kind::Color:
        field->SetAccessors(&TransferFieldValue16, &SerializeElement128);
        field->SetNamedAccessors(name, &SetFieldValue16, &GetFieldValue16, &ReadColorNodeField, &WriteColorNodeField);
        break;
    }
    field->SetMemberKind(row.reflectedKind);
    field->SetId(row.propertyID);
    field->SetAuxValue(row.propertyType);
    field->SetFlags(PropertyValidator::kFlagBound | (unchecked ? PropertyValidator::kFlagUnchecked : 0));
}

void Describe(ReflectedClass& d)
{
    using T = LandscapeTerrainTypeDesc;
    d.SetName(RefString("LandscapeTerrainTypeDesc"));
    // The rows follow the declaration order that the archive form uses. Moving, adding or removing
    // one changes the byte layout, and with it TerrainTypeTable::kMinEntryBytes.
    AddField(d, &T::m_name, {"Name", Kind::Text, 14, 1719, 1}, false);
    AddField(d, &T::m_depthIndex, {"DepthIndex", Kind::Int32, 4, 1348, 15}, false);
    // Reflected kind 2 equals kKindDataID, which TerrainTypeTable::GatherDependencies looks for. A
    // data-id field given another number would drop out of the table's dependencies.
    AddField(d, &T::m_diffuseTexture, {"DiffuseTexture", Kind::DataID, 2, 1578, 20}, false);
    AddField(d, &T::m_textureUScale, {"TextureUScale", Kind::Float, 10, 1183, 9}, true);
    AddField(d, &T::m_textureVScale, {"TextureVScale", Kind::Float, 10, 713, 9}, true);
    AddField(d, &T::m_textureRotation, {"TextureRotation", Kind::Float, 10, 712, 9}, true);
    AddField(d, &T::m_textureUOffset, {"TextureUOffset", Kind::Float, 10, 636, 9}, true);
    AddField(d, &T::m_textureVOffset, {"TextureVOffset", Kind::Float, 10, 333, 9}, true);
    AddField(d, &T::m_textureProjectionAxis, {"TextureProjectionAxis", Kind::Enum, 1, 1718, 8}, true);
    AddField(d, &T::m_useOpacityMask, {"UseOpacityMask", Kind::Bool, 3, 1577, 21}, true);
    AddField(d, &T::m_useSpecular, {"UseSpecular", Kind::Bool, 3, 802, 21}, true);
    AddField(d, &T::m_useGlossSpecular, {"UseGlossSpecular", Kind::Bool, 3, 1026, 21}, true);
    AddField(d, &T::m_alphaTestThreshold, {"AlphaTestThreshold", Kind::Float, 10, 248, 9}, true);
    AddField(d, &T::m_terrainMaskResolution, {"TerrainMaskResolution", Kind::Int32, 4, 1652, 15}, true);
    AddField(d, &T::m_physicsMaterial, {"PhysicsMaterial", Kind::DataID, 2, 1651, 20}, true);
    AddField(d, &T::m_allowProceduralContent, {"AllowProceduralContent", Kind::Bool, 3, 635, 21}, true);
    AddField(d, &T::m_diffuseColorScale, {"DiffuseColorScale", Kind::Color, 13, 154, 16}, true);
    AddField(d, &T::m_normalTexture, {"NormalTexture", Kind::DataID, 2, 405, 20}, true);
    AddField(d, &T::m_specularColorScale, {"SpecularColorScale", Kind::Color, 13, 872, 16}, true);
    AddField(d, &T::m_specularPower, {"SpecularPower", Kind::Float, 10, 1347, 9}, true);
    d.Finalize();
}

} // namespace terrain_desc_detail

LandscapeTerrainTypeDesc::LandscapeTerrainTypeDesc() { Bind(this, GetClassDesc()); }

const ReflectedClass* LandscapeTerrainTypeDesc::GetClassDesc()
{
    // Built once, on first use, on the main thread (the thread-safe static makes a racing
    // first use safe as well).
    static ReflectedClass* description = []() {
        static ReflectedClass storage;
        // The description is filled and finalized before its address is returned, so no caller
        // gets a half-built one.
        terrain_desc_detail::Describe(storage);
        return &storage;
    }();
    return description;
}

void LandscapeTerrainTypeDesc::Serialize(Archive& archive)
{
    MemberIteratorState it = GetClassDesc()->GetStartState();
    for (; !it.IsAtEnd(); it.Next()) {
        const ReflectedField* field = it.GetField();
        // A skipped field takes no bytes in the archive, so writing and reading must skip the same
        // fields to stay in step.
        if (field == nullptr || (field->GetFlags() & ReflectedField::kFlagAccessors) == 0 ||
            !field->IsSerialized(archive))
            continue;
        void* part = reinterpret_cast<std::uint8_t*>(this) + it.GetOffset();
        // Stops at once, since after a failed field the archive position no longer matches the
        // next one.
        if (!field->Transfer(part, archive)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}

// Writes the source to memory and reads it back into this object. If the read fails midway, the
// fields already read keep the source's values, so after false this record may be a mix and should
// be discarded.
bool LandscapeTerrainTypeDesc::CopyFrom(const LandscapeTerrainTypeDesc& source)
{
    if (&source == this) return true;
    MemoryArchive writer;
    if (!writer.InitForWrite()) return false;
    // Writing only reads the source's fields.
    const_cast<LandscapeTerrainTypeDesc&>(source).Serialize(writer);
    if (writer.IsInError()) return false;
    MemoryArchive reader(writer.GetWrittenSlice());
    Serialize(reader);
    return !reader.IsInError();
}

bool ReadEnumFieldFromText(std::int32_t& value, PFileNode* node)
{
    std::uint32_t number = 0;
    if (!ReadEnumFieldText(LandscapeTerrainTypeDesc::kProjectionAxisEnumKey, node, number)) return false;
    // Reached only on success, so a failed read leaves the caller's value as it was.
    value = static_cast<std::int32_t>(number);
    return true;
}

bool ReadEnumFieldFromTextNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    std::int32_t number = 0;
    if (!ReadEnumFieldFromText(number, node)) return false;
    std::memcpy(value, &number, sizeof(number));
    return true;
}
