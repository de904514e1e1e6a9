/*
 * Chooses, for each kind of script field, the set of functions that copies it, archives it and
 * converts it to and from text. Most installers pass their choice through Install, which hands the
 * transfer and archive routines to the field first and then the name with the set, get, read and
 * write functions. Several kinds share the 32-bit storage and archive routines and differ in their
 * text pair alone. The value routines at the end fix the archive layout of vectors, colors, bool
 * triples, id lists and positions. Nothing here checks the member's type, so the caller must pick
 * the installer that fits it.
 */
#include "engine/shared/script/desc/ScriptFieldAccessors.h"

#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DIDList.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"

namespace {

// The parameters follow the order of the two accessor calls: transfer and serializer, then set,
// get, reader and writer. The name is turned into a RefString here, so installers can pass plain
// literals.
void Install(ReflectedField& field, const char* name, ReflectTransferFunction transfer,
             ReflectElementSerializer serializer, ReflectSetFunction set, ReflectGetFunction get,
             ReflectNodeReader reader, ReflectNodeWriter writer)
{
    field.SetAccessors(transfer, serializer);
    field.SetNamedAccessors(RefString(name), set, get, reader, writer);
}

// Include ids have no readable text form; the keyword passed here must match the one in
// WriteIncludeListText, as both describe the same children.
bool ReadIncludeListText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadNoTextElementList(*static_cast<Buffer<std::uint32_t>*>(value), node, "Include");
}

bool WriteIncludeListText(void*, const void* value, PFileNode* node)
{
    return WriteNoTextElementList(static_cast<const Buffer<std::uint32_t>*>(value)->Count(), node, "Include");
}

// The same list kept in a vector: one default id per "Include" child, each reported.
bool ReadIncludeVectorText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    auto& list = *static_cast<std::vector<std::uint32_t>*>(value);
    // Replaces whatever the vector held. A node with three children, two of them named Include,
    // gives the list 0, 0 and two reports, and the read still returns true. The slots keep the
    // number of includes although their ids cannot be read from text.
    list.assign(script_text_detail::CountNamed(node, "Include"), 0);
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child != nullptr && child->IsNamed("Include")) script_text_detail::ReportElementError(child);
    }
    return true;
}

// The vector's size is narrowed to the 32-bit count that WriteNoTextElementList takes; the ids
// themselves are not looked at.
bool WriteIncludeVectorText(void*, const void* value, PFileNode* node)
{
    const auto& list = *static_cast<const std::vector<std::uint32_t>*>(value);
    return WriteNoTextElementList(static_cast<std::uint32_t>(list.size()), node, "Include");
}

void SerializeElementIdVector(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    SerializeDIDList(archive, *static_cast<std::vector<std::uint32_t>*>(value));
}

// A stored name written with capitals is read as the lower-cased name the setters keep.
void SerializeElementLowerCaseString(void* object, void* value, Archive& archive, void* handler,
                                     const std::uint8_t* data)
{
    SerializeElementString(object, value, archive, handler, data);
    // Lowering happens after the string has arrived and just when reading, so a stored "Fire_Loop"
    // becomes "fire_loop" in memory, while a write stores the member's text unchanged.
    if (archive.IsReading()) LowerCaseText(*static_cast<RefString*>(value));
}

} // namespace

void SetBoolFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldByte, &SerializeElementBool, &SetFieldByte, &GetFieldByte, &ReadBoolLeafText,
            &WriteBoolLeafText);
}

// Text goes through the unsigned pair. Copying and archiving are the same as for
// SetSignedIntFieldAccessors, so switching between the two changes how text is handled but not the
// archive.
void SetIntFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldInt32, &SerializeElement32, &SetFieldInt32, &GetFieldInt32, &ReadUInt32LeafText,
            &WriteUInt32LeafText);
}

void SetSignedIntFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldInt32, &SerializeElement32, &SetFieldInt32, &GetFieldInt32, &ReadInt32LeafText,
            &WriteInt32LeafText);
}

void SetFloatFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldFloat, &SerializeElement32, &SetFieldFloat, &GetFieldFloat, &ReadFloatLeafText,
            &WriteFloatLeafText);
}

void SetTextFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldString, &SerializeElementString, &SetFieldString, &GetFieldString, &ReadText,
            &WriteText);
}

// Both ways in, archive and text, lower the case, so the writer can be the plain WriteText. A
// member filled by other code has to be lower-cased there.
void SetLowerCaseTextFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldString, &SerializeElementLowerCaseString, &SetFieldString, &GetFieldString,
            &ReadLowerCaseText, &WriteText);
}

// The member is a 32-bit id and is archived as that number; the name appears in text alone.
// ReadLeafValue adapts the name reader to a field's node, while WritePropertyName fits the writer
// signature as it is.
void SetPropertyNameFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldInt32, &SerializeElement32, &SetFieldInt32, &GetFieldInt32,
            &ReadLeafValue<&ReadPropertyName>, &WritePropertyName);
}

// The member still travels through the archive as a 32-bit value; it is just the text side that
// carries nothing.
void SetNoTextFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldInt32, &SerializeElement32, &SetFieldInt32, &GetFieldInt32, &ReadNoText,
            &WriteNoText);
}

void SetVector3FieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldValue16, &SerializeElementVector3, &SetFieldValue16, &GetFieldValue16,
            &ReadVector3, &WriteVector3);
}

void SetColorFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldValue16, &SerializeElementColor, &SetFieldValue16, &GetFieldValue16,
            &ReadColor, &WriteColor);
}

void SetWaveformFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldWaveform, &SerializeElementWaveform, &SetFieldWaveform, &GetFieldWaveform,
            &ReadWaveformNode, &WriteWaveformNode);
}

void SetBoolTripleFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldValue16, &SerializeElementBoolTriple, &SetFieldValue16, &GetFieldValue16,
            &ReadBoolTriple, &WriteBoolTriple);
}

// Archived as one whole 32-bit word, so the position of each bit is part of the stored data and
// must not be rearranged.
void SetBitSetFieldAccessors(ReflectedField& field, const char* name)
{
    Install(field, name, &TransferFieldInt32, &SerializeElement32, &SetFieldInt32, &GetFieldInt32, &ReadSubNode,
            &WriteBitSet);
}

// Takes no name and installs an empty one, unlike the installers that label their field. The
// member must be a Buffer of 32-bit ids; a std::vector member needs
// SetIncludeIdVectorFieldAccessors, because the routines of each cast to their own container.
void SetIncludeListFieldAccessors(ReflectedField& field)
{
    Install(field, "", &TransferFieldValue16, &SerializeElementIdList, &SetFieldValue16, &GetFieldValue16,
            &ReadIncludeListText, &WriteIncludeListText);
    field.SetFlags(0x4);
}

void SetIncludeIdVectorFieldAccessors(ReflectedField& field)
{
    Install(field, "", &TransferFieldValue16, &SerializeElementIdVector, &SetFieldValue16, &GetFieldValue16,
            &ReadIncludeVectorText, &WriteIncludeVectorText);
    field.SetFlags(0x4);
}

// The caller supplies the text pair for its enum. The archive holds the number, not the name, so
// renumbering an enum changes what existing archives mean. The member has to be 32 bits wide.
void SetEnumFieldAccessorsFor(ReflectedField& field, const char* name, ReflectNodeReader reader,
                              ReflectNodeWriter writer)
{
    Install(field, name, &TransferFieldInt32, &SerializeElement32, &SetFieldInt32, &GetFieldInt32, reader, writer);
}

// Writes x, y and z as three separate 32-bit values. Their order is the archive layout, so it must
// stay the same for reading and writing.
void SerializeElementVector3(void* object, void* value, Archive& archive, void*, const std::uint8_t*)
{
    Vec3& v = *static_cast<Vec3*>(value);
    SerializeElement32(object, &v.x, archive, nullptr, nullptr);
    SerializeElement32(object, &v.y, archive, nullptr, nullptr);
    SerializeElement32(object, &v.z, archive, nullptr, nullptr);
}

void SerializeElementColor(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    static_cast<Color*>(value)->Serialize(archive);
}

// Expects three consecutive bytes at value. Each passes through a bool, so a byte of 2 is written
// as true and read back as 1.
void SerializeElementBoolTriple(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto* flags = static_cast<std::uint8_t*>(value);
    for (int i = 0; i < 3; ++i) {
        bool flag = flags[i] != 0;
        archive.SerializeBool(flag);
        // A flag is stored just while the archive is free of errors. If the second one fails, the
        // first keeps its new value and the other two keep their old ones.
        if (archive.IsReading() && !archive.IsInError()) flags[i] = flag ? 1 : 0;
    }
}

void SerializeElementIdList(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    // The 4 is the size of one id in bytes and bounds the count before any allocation. A count of
    // 10 needs 40 bytes; with 39 left, 39 / 4 gives 9 and the read is refused.
    SerializeVarCountedList(archive, *static_cast<Buffer<std::uint32_t>*>(value), 4,
                            [](Archive& a, std::uint32_t& id) { a.SerializeUInt32(id); });
}

namespace {

// Positions are stored in the form SerializeCompact defines, so reader and writer of an archive
// must both go through it.
void SerializePositionValue(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    static_cast<Position*>(value)->SerializeCompact(archive);
}

bool ReadNoPositionText(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    return false;
}

bool WriteNoPositionText(void*, const void*, PFileNode*)
{
    return false;
}

} // namespace

// Positions are carried by the archive alone: both text functions return false without looking at
// the node, so a text read leaves the member unchanged and a text write adds nothing.
void SetPositionFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&TransferFieldValue16, &SerializePositionValue);
    field.SetNamedAccessors(RefString(name), &SetFieldValue16, &GetFieldValue16, &ReadNoPositionText,
                            &WriteNoPositionText);
}
