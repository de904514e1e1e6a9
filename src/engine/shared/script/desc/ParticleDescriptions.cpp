/*
 * Describes the particle system, emitter and keyframe records field by field, and moves them
 * through an archive by walking those descriptions. Each description is built on the first request
 * and pairs a member with its text form, its property and its stored form. The stored form has no
 * tags, so the order in which fields are added is the byte layout, and reordering them breaks
 * existing data. Records nest: the system's emitter list serialises each emitter, whose keyframe
 * list serialises each keyframe. Failures are kept in the archive's error state, and the first one
 * ends the walk.
 */
#include "engine/shared/script/desc/ParticleDescriptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/ScriptFieldText.h"
#include "engine/shared/script/desc/SpecialFieldAccessors.h"

namespace {

// The fewest bytes an element can take, against which a stored count is checked.
constexpr std::uint32_t kMinKeyframeBytes = 9 * 4;
constexpr std::uint32_t kMinEmitterBytes = 16 * 4;
constexpr std::uint32_t kPointBytes = 12;

// Keeps an error that is already recorded, so the first cause survives. The constant false lets
// callers write "return Fail(archive)".
bool Fail(Archive& archive)
{
    if (!archive.IsInError()) archive.SetError(E_FAIL);
    return false;
}

bool Word(Archive& archive, std::uint32_t& value)
{
    return archive.SerializeUInt32(value) != nullptr;
}

// A signed value travels as its 32-bit pattern: -1 is stored as 0xFFFFFFFF and reads back as -1.
// The member is assigned only after the word has gone through.
bool Int(Archive& archive, std::int32_t& value)
{
    auto word = static_cast<std::uint32_t>(value);
    if (!Word(archive, word)) return false;
    value = static_cast<std::int32_t>(word);
    return true;
}

// A count the run-time keeps as a float, stored as a whole number.
bool WholeFloat(Archive& archive, float& value)
{
    std::uint32_t word = 0;
    if (archive.IsWriting()) {
        // A word read back becomes a float that can round up past the largest word (0xFFFFFFFF
        // reads as 2^32), so writing it again saturates instead of converting out of range.
        constexpr float kPastLargestWord = 4294967296.0f;
        // Zero, negative values and NaN are all stored as 0; the negated comparison is already
        // true for NaN. Other values lose their fraction, so 2.7 is stored as 2.
        if (!(value > 0.0f) || std::isnan(value))
            word = 0u;
        else
            word = value >= kPastLargestWord ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
    }
    if (!Word(archive, word)) return false;
    // Runs when writing as well, so the member takes on what was stored: a 2.7 in memory is 2.0
    // after the write.
    value = static_cast<float>(word);
    return true;
}

bool Float(Archive& archive, float& value)
{
    return SerializeFloatField(archive, value);
}

// A float that must pass the setter: refused values fail the read.
template <class Setter> bool CheckedFloat(Archive& archive, float& member, Setter&& set)
{
    // The setter guards only the reading side; a member is written with the value it holds.
    if (archive.IsWriting()) return Float(archive, member);
    // The value is read into a local, so the member changes only through the setter, and a refused
    // value fails the archive.
    float value = member;
    if (!Float(archive, value)) return false;
    return set(value) || Fail(archive);
}

bool Bool(Archive& archive, bool& value)
{
    return archive.SerializeBool(value) != nullptr && !archive.IsInError();
}

bool FiniteVec(Archive& archive, Vec3& v)
{
    // Components land in v as they are read. When the finite check then fails, v already holds the
    // bad values, and a caller must go by the error and not by the vector.
    if (!Float(archive, v.x) || !Float(archive, v.y) || !Float(archive, v.z)) return false;
    if (archive.IsReading() && !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return Fail(archive);
    return true;
}

bool Wave(Archive& archive, Waveform& w)
{
    // The waveform's Serialize gives no result that is used here, so the archive's error state
    // decides. An error recorded earlier therefore also counts as a failure of this waveform.
    w.Serialize(archive);
    return !archive.IsInError();
}

bool WaveVec(Archive& archive, std::array<Waveform, 3>& v)
{
    // The components are stored in index order, and the chain stops at the first that fails,
    // leaving the later ones untouched.
    return Wave(archive, v[0]) && Wave(archive, v[1]) && Wave(archive, v[2]);
}

// Reading a flag byte other than 0 or 1 is an error; the flag is set for any non-zero byte.
bool Flags3(Archive& archive, std::array<std::uint8_t, 3>& flags)
{
    for (std::uint8_t& flag : flags) {
        // Writing normalises the flag: a member holding 5 is stored as 1, which keeps the written
        // byte within what the reader accepts.
        std::uint8_t byte = flag != 0 ? 1 : 0;
        if (!SerializeByteField(archive, byte)) return false;
        if (archive.IsReading()) {
            if (byte > 1) Fail(archive);
            flag = byte != 0 ? 1 : 0;
        }
    }
    return !archive.IsInError();
}

// The variable-length count of an element list, then each element; reading refuses a count
// that cannot fit and leaves a list whose element fails empty.
template <class T> bool ElementList(Archive& archive, std::vector<T>& list, std::uint32_t minBytes, std::uint32_t limit)
{
    auto count = static_cast<std::uint32_t>(list.size());
    // Despite its name the call works in both directions: when reading, it replaces count with the
    // stored one, which the checks below then rely on.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    if (archive.IsReading()) {
        // Checked before the list is sized, so a damaged count cannot cause a huge allocation. The
        // division avoids the wrap a product could have: 0x08000000 elements of 36 bytes come to
        // 0x20000000 in 32 bits, which could look as if it fitted.
        if (count > limit || count > archive.GetBytesLeft() / minBytes) return Fail(archive);
        list.assign(count, T{});
    }
    for (T& element : list) {
        element.Serialize(archive);
        if (archive.IsInError()) {
            // Only a read clears the list. A failed write leaves the caller's elements in place.
            if (archive.IsReading()) list.clear();
            return false;
        }
    }
    return true;
}

// Unlike the element lists, the points have a fixed 32-bit count in front. Two points take 4 + 2 *
// 12 = 28 bytes.
bool SerializePoints(Archive& archive, std::vector<Vec3>& points)
{
    auto count = static_cast<std::uint32_t>(points.size());
    if (!Word(archive, count)) return false;
    if (archive.IsReading()) {
        // Both limits are needed: the first caps how long a path may be, the second refuses a
        // count the remaining bytes cannot hold. With 30 bytes left, 30 / 12 gives 2, so a count
        // of 3 fails.
        if (count > PSDesc::kMaxPathPoints || count > archive.GetBytesLeft() / kPointBytes) return Fail(archive);
        points.assign(count, Vec3{});
    }
    for (Vec3& p : points)
        if (!FiniteVec(archive, p)) return false;
    return true;
}

// The lambda passes the member on to the same shared setter that PSDesc::SetTimeStep uses, so an
// archive cannot bring in a step that the text or property path would refuse.
bool CheckedTimeStep(Archive& archive, float& member)
{
    return CheckedFloat(archive, member, [&member](float v) { return special_accessors::SetTimeStep(member, v); });
}

// Counterpart for FastForward and PhysicsDuration, again with the setter that the class's own
// methods use.
bool CheckedNonNegative(Archive& archive, float& member)
{
    return CheckedFloat(archive, member, [&member](float v) { return special_accessors::SetNonNegative(member, v); });
}

bool PackedColor(Archive& archive, ::Color& color)
{
    // The packed word starts as 0 when reading because the archive is about to fill it. The colour
    // is replaced only after the word was read.
    std::uint32_t packed = archive.IsWriting() ? color.ToPacked() : 0u;
    if (!Word(archive, packed)) return false;
    if (archive.IsReading()) color = ::Color::FromPacked(packed);
    return true;
}

bool KeyframeList(Archive& archive, std::vector<PEKeyframeDesc>& list)
{
    // The 36 bytes per keyframe are its eight one-word fields and the point count; the waveforms
    // come on top, so the check is a lower bound. With 100 bytes left, 100 / 36 allows at most 2
    // keyframes. The largest word as limit means that only the remaining bytes restrict the count.
    return ElementList(archive, list, kMinKeyframeBytes, 0xFFFFFFFFu);
}

bool EmitterList(Archive& archive, std::vector<PEmitterDesc>& list)
{
    // Emitters have a fixed upper limit besides the byte check, so a long archive alone does not
    // permit more of them.
    return ElementList(archive, list, kMinEmitterBytes, PSDesc::kMaxEmitters);
}

bool String(Archive& archive, RefString& value)
{
    return archive.SerializeString(value) != nullptr && !archive.IsInError();
}

// ---- The described fields ---------------------------------------------------------------------
//
// Every stored field moves through the routine of its stored form above, at its member's
// address; a routine that leaves the archive in error ends the walk. The text routines are
// the shared installers' (or the few below), the property access goes through the member's
// address or the class's checked accessors.

template <class T, bool (*Move)(Archive&, T&)>
void MoveElement(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    // The routine's bool is dropped, since a serializer returns nothing. TransferAtAddress looks
    // at the archive's error state instead, so a Move routine has to leave its failure there to be
    // noticed.
    Move(archive, *static_cast<T*>(value));
}

bool TransferAtAddress(void* object, Archive& archive, const ReflectedField& field, ReflectElementSerializer serializer)
{
    if (serializer == nullptr || field.GetValueHandler() == nullptr) return false;
    // The handler turns the object and the field's handler data into the member's address. This
    // way one transfer function serves every field with a stored form, whatever its type.
    void* address = field.GetValueHandler()(object, field.GetValueData());
    if (address == nullptr) return false;
    serializer(object, address, archive, object, field.GetValueData());
    return !archive.IsInError();
}

template <class T, bool (*Move)(Archive&, T&)> void StoreAs(ReflectedField& field)
{
    // The template arguments make a separate plain function for each pair of type and routine, so
    // the field needs no extra state to find its stored form.
    field.SetAccessors(&TransferAtAddress, &MoveElement<T, Move>);
}

// The stored fields in order; the first failure ends the walk, E_FAIL unless the field's own
// routine recorded the error.
void SerializeStoredFields(void* object, const ReflectedClass* description, Archive& archive)
{
    for (std::uint32_t i = 0; i < description->GetFieldCount(); ++i) {
        const ReflectedField* field = description->GetField(i);
        // Component and reciprocal fields are given no stored form and are passed over here. Their
        // values already travel with the vector, flag triple or float they look into, and storing
        // them again would shift everything behind them.
        if (field == nullptr || (field->GetFlags() & ReflectedField::kFlagAccessors) == 0) continue;
        if (!field->Transfer(object, archive)) {
            if (!archive.IsInError()) archive.SetError(E_FAIL);
            return;
        }
    }
}

// A component of an array member (a vector's waveform, a constraint flag): the handler data
// holds its byte offset in the object.
void* ComponentAddress(void* object, const std::uint8_t* data)
{
    if (object == nullptr) return nullptr;
    // The offset is copied out with memcpy because the handler data is a plain byte array with no
    // promise of alignment for a 32-bit read.
    std::uint32_t offset = 0;
    std::memcpy(&offset, data, sizeof(offset));
    return static_cast<std::uint8_t*>(object) + offset;
}

template <class C, class Element, std::size_t N>
void BindComponent(ReflectedField& field, std::array<Element, N> C::*member, std::size_t index)
{
    // A member pointer to an array cannot give the offset of one element directly, so it is
    // measured on a real, default-constructed object. For index 2 the result is the array's offset
    // plus two element sizes.
    static const C probe{};
    const auto offset = static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(&(probe.*member)[index]) -
                                                   reinterpret_cast<const std::uint8_t*>(&probe));
    // The field carries the offset as its handler data, and ComponentAddress adds it to whichever
    // object is being accessed.
    field.SetDefault(&offset, sizeof(offset), &ComponentAddress);
}

using Installer = void (*)(ReflectedField&, const char*);

// One row of a description: storage kind, text name, property binding and whether validation may
// find the field empty. The type code has no effect while property is 0.
struct FieldSpec {
    std::uint32_t kind;
    const char* name;
    std::uint32_t property; // 0: no property
    std::uint32_t typeCode;
    bool optional;
};

// Begins a field bound to its member address with the installer's text form; the caller
// adds the stored form.
template <class C, class M>
ReflectedField* BeginMember(DescribedClassBuilder& builder, const FieldSpec& spec, M C::*member, Installer install)
{
    // The field is left open on return, so the caller must still add the stored form and call
    // EndField. Null means the builder is inactive or no field could be made, and the caller then
    // has nothing to end.
    ReflectedField* f = builder.BeginField(spec.kind);
    if (f == nullptr) return nullptr;
    BindMemberAddress(*f, member);
    if (install != nullptr) install(*f, spec.name);
    if (spec.property != 0) builder.BindProperty(spec.property, spec.typeCode);
    if (spec.optional) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    return f;
}

// M is both the member's type and the type Move takes, so pairing a member with a routine for
// another type does not compile.
template <class C, class M, bool (*Move)(Archive&, M&)>
void AddStored(DescribedClassBuilder& builder, const FieldSpec& spec, M C::*member, Installer install)
{
    ReflectedField* f = BeginMember(builder, spec, member, install);
    if (f == nullptr) return;
    StoreAs<M, Move>(*f);
    builder.EndField();
}

// The unnamed property fields that follow a vector or the constraint flags, one per component.
template <class C, class Element, std::size_t N>
void AddComponents(DescribedClassBuilder& builder, std::array<Element, N> C::*member, std::uint32_t kind,
                   std::uint32_t typeCode, const std::uint32_t (&properties)[N], bool optional)
{
    // The order of properties follows the index. For Origin, 1321 reaches element 0, 1385 element
    // 1 and 1462 element 2. The fields get neither a name nor a stored form, so they change
    // neither the text nor the archive layout.
    for (std::size_t i = 0; i < N; ++i) {
        ReflectedField* f = builder.BeginField(kind);
        if (f == nullptr) return;
        BindComponent(*f, member, i);
        builder.BindProperty(properties[i], typeCode);
        if (optional) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
        builder.EndField();
    }
}

// A vector of three waveforms: no text form (both text routines fail), then its components.
template <class C>
void AddWaveVector(DescribedClassBuilder& builder, const char* name, std::array<Waveform, 3> C::*member,
                   const std::uint32_t (&properties)[3], bool optional)
{
    ReflectedField* f =
        BeginMember(builder, {ReflectStorageKind::kComposite, name, 0, 0, optional}, member, &SetNoTextFieldAccessors);
    if (f == nullptr) return;
    // The three waveforms are stored once, by this field as a whole. Ending it before adding the
    // components keeps the whole vector ahead of its parts in the description.
    StoreAs<std::array<Waveform, 3>, &WaveVec>(*f);
    builder.EndField();
    AddComponents(builder, member, ReflectStorageKind::kWaveform, 3, properties, optional);
}

// A float that the class's setter checks: the text and property stores go through it.
template <class C, bool (*Move)(Archive&, float&)>
void AddCheckedFloat(DescribedClassBuilder& builder, const FieldSpec& spec, float C::*member, bool (C::*set)(float))
{
    ReflectedField* f = BeginMember(builder, spec, member, &SetFloatFieldAccessors);
    if (f == nullptr) return;
    // The property path goes through the class's setter, while archive reads go through Move. Both
    // must apply the same rule; for the time step each ends in special_accessors::SetTimeStep.
    BindSetter<float>(*f, set, 1);
    StoreAs<float, Move>(*f);
    builder.EndField();
}

// A property-only float reached through the class's accessors (a reciprocal).
template <class C, class R>
void AddReciprocal(DescribedClassBuilder& builder, std::uint32_t property, float (C::*get)() const, R (C::*set)(float))
{
    // The field has no name, member address or stored form, only a getter and a setter. It can
    // therefore stand between stored fields without affecting the layout.
    ReflectedField* f = builder.BeginField(ReflectStorageKind::kFloat);
    if (f == nullptr) return;
    BindGetter<float>(*f, get);
    BindSetter<float>(*f, set, 1);
    builder.BindProperty(property, 9);
    builder.EndField();
}

// Text form of the counts kept as floats: an unsigned leaf, through the class's whole-number
// accessors.
void SetWholeFloatFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetNamedAccessors(RefString(name), &ReflectSetField<std::int32_t>, &ReflectGetField<std::int32_t>,
                            &ReadUInt32LeafText, &WriteUInt32LeafText);
}

// Element lists without an element text form: reading makes one default element per keyword
// child and reports each; writing a non-empty list fails.
template <class T, const char* Keyword>
bool ReadListText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    auto& list = *static_cast<std::vector<T>*>(value);
    // Replaces the whole list: text with two keyword children leaves two default elements,
    // whatever the list held before.
    list.assign(script_text_detail::CountNamed(node, Keyword), T{});
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child != nullptr && child->IsNamed(Keyword)) script_text_detail::ReportElementError(child);
    }
    return true;
}

template <class T, const char* Keyword> bool WriteListText(void*, const void* value, PFileNode* node)
{
    return WriteNoTextElementList(static_cast<std::uint32_t>(static_cast<const std::vector<T>*>(value)->size()), node,
                                  Keyword);
}

template <class T, const char* Keyword> void SetListTextAccessors(ReflectedField& field, const char* name)
{
    // The keyword is a template argument because the accessors are plain function pointers and
    // have nowhere else to carry it.
    field.SetNamedAccessors(RefString(name), &ReflectSetField<std::int32_t>, &ReflectGetField<std::int32_t>,
                            &ReadListText<T, Keyword>, &WriteListText<T, Keyword>);
}

// Path points: one "item" child per point in the vector text form; a child that is not a
// vector is reported and leaves its point at zero.
bool ReadPointsText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    auto& points = *static_cast<std::vector<Vec3>*>(value);
    // The vector is sized before the read because ReadVec3Items fills a plain array of the given
    // length and cannot grow it. Earlier points are discarded.
    points.assign(CountVec3Items(node), Vec3{});
    return ReadVec3Items(node, points.data(), static_cast<std::uint32_t>(points.size()));
}

bool WritePointsText(void*, const void* value, PFileNode* node)
{
    const auto& points = *static_cast<const std::vector<Vec3>*>(value);
    return WriteVec3Items(node, points.data(), points.size());
}

void SetPointsTextAccessors(ReflectedField& field, const char* name)
{
    field.SetNamedAccessors(RefString(name), &ReflectSetField<std::int32_t>, &ReflectGetField<std::int32_t>,
                            &ReadPointsText, &WritePointsText);
}

// Fields whose text readers and writers both fail and that have no name: the resolved
// material's id.
void SetUnnamedStored(ReflectedField&, const char*) {}

} // namespace

// No keyframe field is bound to a property (all have 0), so a keyframe is reached through its
// archive or text form only.
const ReflectedClass* PEKeyframeDesc::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using K = PEKeyframeDesc;
        namespace S = ReflectStorageKind;
        DescribedClassBuilder builder(description, "PEKeyframeDesc");
        AddStored<K, float, &Float>(builder, {S::kFloat, "Time", 0, 0, false}, &K::Time, &SetFloatFieldAccessors);
        AddStored<K, std::uint32_t, &Word>(builder, {S::kEnum, "Flags", 0, 0, false}, &K::Flags, &SetIntFieldAccessors);
        AddStored<K, float, &Float>(builder, {S::kFloat, "ScaleX", 0, 0, true}, &K::ScaleX, &SetFloatFieldAccessors);
        AddStored<K, float, &Float>(builder, {S::kFloat, "ScaleY", 0, 0, true}, &K::ScaleY, &SetFloatFieldAccessors);
        AddStored<K, ::Color, &PackedColor>(builder, {S::kColor, "Color", 0, 0, true}, &K::Color,
                                            &SetColorFieldAccessors);
        AddStored<K, float, &Float>(builder, {S::kFloat, "Mass", 0, 0, true}, &K::Mass, &SetFloatFieldAccessors);
        AddStored<K, std::uint32_t, &Word>(builder, {S::kEnum, "ControllerType", 0, 0, true}, &K::ControllerType,
                                           &SetEnumFieldAccessors<83>);
        AddStored<K, std::uint32_t, &Word>(builder, {S::kEnum, "PhysicsFlags", 0, 0, true}, &K::PhysicsFlags,
                                           &SetIntFieldAccessors);
        // The points make a keyframe's size vary: with none, the field is just its count word;
        // each point adds 12 bytes ahead of the position waveforms.
        AddStored<K, std::vector<Vec3>, &SerializePoints>(builder, {S::kComposite, "Points", 0, 0, true}, &K::Points,
                                                          &SetPointsTextAccessors);
        AddStored<K, std::array<Waveform, 3>, &WaveVec>(builder, {S::kComposite, "Position", 0, 0, true}, &K::Position,
                                                        &SetNoTextFieldAccessors);
        builder.Finish();
    }
    return &description;
}

void PEKeyframeDesc::Serialize(Archive& archive)
{
    SerializeStoredFields(this, GetClassDescription(), archive);
}

float PEmitterDesc::GetBirthRateReciprocal() const
{
    // Property 44 sees the reciprocal, while text and archive see BirthRate itself. GetDuration
    // multiplies BirthRate by a number of blasts, so the member is a time per blast and not a
    // rate.
    return special_accessors::GetBirthRateReciprocal(BirthRate);
}

void PEmitterDesc::SetBirthRateReciprocal(float value)
{
    special_accessors::SetBirthRateReciprocal(BirthRate, value);
}

std::uint32_t PEmitterDesc::GetEmissionLimitCount() const
{
    // The range is tested before the cast because converting a float outside the target type's
    // range is undefined. 12.9 gives 12; NaN, negative values and anything from 2^32 up give 0,
    // whereas the archive form saturates large values.
    return EmissionLimit > 0.0f && EmissionLimit < 4294967296.0f ? static_cast<std::uint32_t>(EmissionLimit) : 0u;
}

void PEmitterDesc::SetEmissionLimitCount(std::uint32_t value)
{
    // A float holds whole numbers exactly only up to 2^24, so a count of 16777217 is kept as
    // 16777216.
    EmissionLimit = static_cast<float>(value);
}

std::uint32_t PEmitterDesc::GetBlastCountWhole() const
{
    // Same guard as for the emission limit: the fraction is cut, and values that do not fit in 32
    // bits read as 0.
    return BlastCount > 0.0f && BlastCount < 4294967296.0f ? static_cast<std::uint32_t>(BlastCount) : 0u;
}

void PEmitterDesc::SetBlastCountWhole(std::uint32_t value)
{
    BlastCount = static_cast<float>(value);
}

const ReflectedClass* PEmitterDesc::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using E = PEmitterDesc;
        namespace S = ReflectStorageKind;
        DescribedClassBuilder builder(description, "PEmitterDesc");
        // The three properties belong to elements 0, 1 and 2 in that order. Swapping two of them
        // would swap axes for property users without changing the archive.
        AddWaveVector(builder, "Origin", &E::Origin, {1321, 1385, 1462}, false);
        AddWaveVector(builder, "OriginOffset", &E::OriginOffset, {2797, 2798, 2799}, true);
        AddWaveVector(builder, "PivotOrigin", &E::PivotOrigin, {2794, 2795, 2796}, true);
        AddStored<E, std::int32_t, &Int>(builder, {S::kEnum, "Shape", 448, 8, false}, &E::Shape,
                                         &SetEnumFieldAccessors<110>);
        AddStored<E, std::int32_t, &Int>(builder, {S::kEnum, "ParticleShape", 1238, 8, true}, &E::ParticleShape,
                                         &SetEnumFieldAccessors<69>);
        AddStored<E, float, &Float>(builder, {S::kFloat, "BirthRate", 0, 0, false}, &E::BirthRate,
                                    &SetFloatFieldAccessors);
        // Placed next to BirthRate, whose inverse it shows; only the field before it is stored.
        AddReciprocal(builder, 44, &E::GetBirthRateReciprocal, &E::SetBirthRateReciprocal);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "Velocity", 1384, 3, false}, &E::Velocity,
                                      &SetWaveformFieldAccessors);
        AddWaveVector(builder, "Direction", &E::Direction, {1237, 1320, 1383}, false);
        // The counts the run-time keeps as floats: text and property see whole numbers.
        const auto addCount = [&builder](const char* name, std::uint32_t property, float E::*member,
                                         std::uint32_t (E::*get)() const, void (E::*set)(std::uint32_t)) {
            // The member address bound here serves the archive. The getter and setter bound below
            // give the property side whole numbers, so the two views of the float stay apart.
            ReflectedField* f =
                BeginMember(builder, {S::kUInt, name, property, 15, true}, member, &SetWholeFloatFieldAccessors);
            if (f == nullptr) return;
            BindGetter<std::int32_t>(*f, get);
            BindSetter<std::int32_t>(*f, set);
            // The float is stored as an unsigned word, so writing also cuts the fraction from the
            // member.
            StoreAs<float, &WholeFloat>(*f);
            builder.EndField();
        };
        addCount("EmissionLimit", 601, &E::EmissionLimit, &E::GetEmissionLimitCount, &E::SetEmissionLimitCount);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "Lifespan", 1319, 3, false}, &E::Lifespan,
                                      &SetWaveformFieldAccessors);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "Scale", 766, 3, true}, &E::Scale,
                                      &SetWaveformFieldAccessors);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "MinSpread", 1152, 3, true}, &E::MinSpread,
                                      &SetWaveformFieldAccessors);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "MaxSpread", 680, 3, true}, &E::MaxSpread,
                                      &SetWaveformFieldAccessors);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "ParticleScale", 1318, 3, true}, &E::ParticleScale,
                                      &SetWaveformFieldAccessors);
        AddWaveVector(builder, "Rotation", &E::Rotation, {1382, 1461, 1547}, true);
        AddStored<E, std::uint32_t, &Word>(builder, {S::kUInt, "MaxParticles", 1077, 15, true}, &E::MaxParticles,
                                           &SetIntFieldAccessors);
        AddStored<E, bool, &Bool>(builder, {S::kBool, "Exploding", 379, 21, true}, &E::Exploding,
                                  &SetBoolFieldAccessors);
        AddStored<E, bool, &Bool>(builder, {S::kBool, "LockWorldSpaceRotation", 2800, 21, true},
                                  &E::LockWorldSpaceRotation, &SetBoolFieldAccessors);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "Streak", 906, 3, true}, &E::Streak,
                                      &SetWaveformFieldAccessors);
        AddWaveVector(builder, "WorldRotation", &E::WorldRotation, {905, 983, 1076}, true);
        AddWaveVector(builder, "RotationVelocity", &E::RotationVelocity, {207, 297, 378}, true);
        addCount("BlastCount", 904, &E::BlastCount, &E::GetBlastCountWhole, &E::SetBlastCountWhole);
        AddStored<E, float, &Float>(builder, {S::kFloat, "StartTime", 1698, 9, true}, &E::StartTime,
                                    &SetFloatFieldAccessors);
        AddStored<E, float, &Float>(builder, {S::kFloat, "TimeLimit", 123, 9, true}, &E::TimeLimit,
                                    &SetFloatFieldAccessors);
        AddStored<E, float, &Float>(builder, {S::kFloat, "EmissionDistance", 122, 9, true}, &E::EmissionDistance,
                                    &SetFloatFieldAccessors);
        AddStored<E, Waveform, &Wave>(builder, {S::kWaveform, "ParticleSnap", 1236, 3, true}, &E::ParticleSnap,
                                      &SetWaveformFieldAccessors);
        AddStored<E, bool, &Bool>(builder, {S::kBool, "Inclusive", 600, 21, true}, &E::Inclusive,
                                  &SetBoolFieldAccessors);
        // Has a name and a stored byte but no property, so it cannot be set through the property
        // system.
        AddStored<E, bool, &Bool>(builder, {S::kBool, "Active", 0, 0, true}, &E::Active, &SetBoolFieldAccessors);
        AddStored<E, float, &Float>(builder, {S::kFloat, "FadeIn", 296, 9, true}, &E::FadeIn, &SetFloatFieldAccessors);
        AddStored<E, float, &Float>(builder, {S::kFloat, "FadeOut", 982, 9, true}, &E::FadeOut,
                                    &SetFloatFieldAccessors);
        // Stored as three single bytes, each 0 or 1, and not as three archive bools.
        AddStored<E, std::array<std::uint8_t, 3>, &Flags3>(builder, {S::kComposite, "Constraints", 0, 0, true},
                                                           &E::Constraints, &SetBoolTripleFieldAccessors);
        // Gives each of the three flag bytes a property of its own; the field before has already
        // covered their storage.
        AddComponents(builder, &E::Constraints, S::kBool, 21, {447, 523, 599}, false);
        AddStored<E, std::int32_t, &Int>(builder, {S::kUInt, "NumUFrames", 377, 15, true}, &E::NumUFrames,
                                         &SetIntFieldAccessors);
        AddStored<E, std::int32_t, &Int>(builder, {S::kUInt, "NumVFrames", 121, 15, true}, &E::NumVFrames,
                                         &SetIntFieldAccessors);
        AddStored<E, std::int32_t, &Int>(builder, {S::kUInt, "FramesPerSec", 903, 15, true}, &E::FramesPerSec,
                                         &SetIntFieldAccessors);
        AddStored<E, bool, &Bool>(builder, {S::kBool, "RandomizeStartFrame", 598, 21, true}, &E::RandomizeStartFrame,
                                  &SetBoolFieldAccessors);
        // Nests the keyframe records: the stored form is a variable-length count followed by each
        // keyframe's own walk. The text form carries only how many there are.
        AddStored<E, std::vector<PEKeyframeDesc>, &KeyframeList>(
            builder, {S::kComposite, "Keyframes", 0, 0, false}, &E::Keyframes,
            &SetListTextAccessors<PEKeyframeDesc, kKeyframeListKeyword>);
        AddStored<E, std::uint32_t, &Word>(builder, {S::kEnum, "EntityHoldingLocation", 43, 8, true},
                                           &E::EntityHoldingLocation, &SetEnumFieldAccessors<117>);
        AddStored<E, std::uint32_t, &Word>(builder, {S::kEnum, "BoneType", 522, 8, true}, &E::BoneType,
                                           &SetEnumFieldAccessors<44>);
        AddStored<E, bool, &Bool>(builder, {S::kBool, "StickToBones", 1778, 21, true}, &E::StickToBones,
                                  &SetBoolFieldAccessors);
        AddStored<E, bool, &Bool>(builder, {S::kBool, "VelocityFacing", 2756, 21, true}, &E::VelocityFacing,
                                  &SetBoolFieldAccessors);
        // The name is the last stored field, so it follows the variable-length keyframes and has
        // no fixed position in an emitter.
        AddStored<E, RefString, &String>(builder, {S::kString, "Name", 206, 1, true}, &E::Name, &SetTextFieldAccessors);
        builder.Finish();
    }
    return &description;
}

void PEmitterDesc::Serialize(Archive& archive)
{
    SerializeStoredFields(this, GetClassDescription(), archive);
}

// The bool is the shared setter's verdict. Callers need it, as a refused value is otherwise not
// noticed.
bool PSDesc::SetTimeStep(float value)
{
    return special_accessors::SetTimeStep(TimeStep, value);
}

bool PSDesc::SetFastForward(float value)
{
    return special_accessors::SetNonNegative(FastForward, value);
}

bool PSDesc::SetPhysicsDuration(float value)
{
    return special_accessors::SetNonNegative(PhysicsDuration, value);
}

// Property 681 works on this rate, while the archive and text hold TimeStep. Both views share one
// member, so setting either changes the other.
float PSDesc::GetStepRate() const
{
    return special_accessors::GetTimeStepRate(TimeStep);
}

bool PSDesc::SetStepRate(float value)
{
    return special_accessors::SetTimeStepRate(TimeStep, value);
}

const ReflectedClass* PSDesc::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using P = PSDesc;
        namespace S = ReflectStorageKind;
        DescribedClassBuilder builder(description, "PSDesc");
        builder.GetDescription().SetText(RefString("PSDesc"));
        // The class setter serves the property side and CheckedTimeStep the archive side, with the
        // same rule behind both.
        AddCheckedFloat<P, &CheckedTimeStep>(builder, {S::kFloat, "TimeStep", 0, 0, false}, &P::TimeStep,
                                             &P::SetTimeStep);
        AddReciprocal(builder, 681, &P::GetStepRate, &P::SetStepRate);
        AddCheckedFloat<P, &CheckedNonNegative>(builder, {S::kFloat, "FastForward", 1623, 9, true}, &P::FastForward,
                                                &P::SetFastForward);
        AddCheckedFloat<P, &CheckedNonNegative>(builder, {S::kFloat, "PhysicsDuration", 381, 9, true},
                                                &P::PhysicsDuration, &P::SetPhysicsDuration);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "WorldSpace", 1548, 21, true}, &P::WorldSpace,
                                  &SetBoolFieldAccessors);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "ForceDraw", 907, 21, true}, &P::ForceDraw,
                                  &SetBoolFieldAccessors);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "UsesVideoPost", 380, 21, true}, &P::UsesVideoPost,
                                  &SetBoolFieldAccessors);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "DrawReflection", 125, 21, true}, &P::DrawReflection,
                                  &SetBoolFieldAccessors);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "UseLighting", 298, 21, true}, &P::UseLighting,
                                  &SetBoolFieldAccessors);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "InheritOpacity", 124, 21, true}, &P::InheritOpacity,
                                  &SetBoolFieldAccessors);
        AddStored<P, float, &Float>(builder, {S::kFloat, "StartFade", 767, 9, true}, &P::StartFade,
                                    &SetFloatFieldAccessors);
        AddStored<P, float, &Float>(builder, {S::kFloat, "StopFade", 602, 9, true}, &P::StopFade,
                                    &SetFloatFieldAccessors);
        AddStored<P, std::int32_t, &Int>(builder, {S::kEnum, "ScaleType", 853, 8, true}, &P::ScaleType,
                                         &SetEnumFieldAccessors<30>);
        // Each emitter is at least 64 bytes by the list's check, and the count may not pass
        // kMaxEmitters. A read that fails inside one emitter empties the whole list.
        AddStored<P, std::vector<PEmitterDesc>, &EmitterList>(builder, {S::kComposite, "Emitters", 0, 0, false},
                                                              &P::Emitters,
                                                              &SetListTextAccessors<PEmitterDesc, kEmitterListKeyword>);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "HasValidBoundingBox", 0, 0, true}, &P::HasValidBoundingBox,
                                  &SetBoolFieldAccessors);
        // Reading refuses infinite or NaN corners, but nothing here compares the minimum with the
        // maximum.
        AddStored<P, Vec3, &FiniteVec>(builder, {S::kVector3, "BoundingBoxMin", 0, 0, true}, &P::BoundingBoxMin,
                                       &SetVector3FieldAccessors);
        AddStored<P, Vec3, &FiniteVec>(builder, {S::kVector3, "BoundingBoxMax", 0, 0, true}, &P::BoundingBoxMax,
                                       &SetVector3FieldAccessors);
        AddStored<P, std::int32_t, &Int>(builder, {S::kEnum, "SortingPriority", 209, 15, true}, &P::SortingPriority,
                                         &SetSignedIntFieldAccessors);
        AddStored<P, bool, &Bool>(builder, {S::kBool, "CanBeShared", 1961, 21, true}, &P::CanBeShared,
                                  &SetBoolFieldAccessors);
        // The text routines bound here both fail, so the id is set through the archive or property
        // 208 and not from text.
        AddStored<P, std::uint32_t, &Word>(builder, {S::kDataId, "Material", 208, 20, false}, &P::Material,
                                           &SetNoTextFieldAccessors);
        // Stored as the last word of the record, with no name, text form or property. The member
        // only carries the id for the length of a Serialize call.
        AddStored<P, std::uint32_t, &Word>(builder, {S::kComposite, nullptr, 0, 0, false}, &P::ResolvedMaterial,
                                           &SetUnnamedStored);
        builder.Finish();
    }
    return &description;
}

void PSDesc::Serialize(Archive& archive, std::uint32_t& resolvedMaterial)
{
    // The field walk reaches members only, so the caller's id is copied in before it and out after
    // it. Writing returns it unchanged. If a read fails at an earlier field, the caller keeps the
    // id it passed in, because that field comes last.
    ResolvedMaterial = resolvedMaterial;
    SerializeStoredFields(this, GetClassDescription(), archive);
    resolvedMaterial = ResolvedMaterial;
}

float PSDesc::GetDuration() const
{
    // A result of -1 from here or from the emitter check below means that no end time can be
    // given; a positive physics duration settles that before any emitter is looked at.
    if (PhysicsDuration > 0.0f) return -1.0f;
    float longest = 0.0f;
    // The first emitter sets the result instead of being compared with 0, because an end time can
    // be negative after FastForward is subtracted: an end of -2 would otherwise be reported as 0.
    // Without emitters the result stays 0.
    bool first = true;
    for (const PEmitterDesc& emitter : Emitters) {
        // One emitter with neither an emission limit nor a time limit goes on without end, which
        // makes the whole system endless.
        if (emitter.EmissionLimit == 0.0f && emitter.TimeLimit == 0.0f) return -1.0f;
        float lifespan = emitter.Lifespan.base;
        // Takes the longest life the waveform can add: base 2 with amplitude -0.5 counts as 2.5.
        // For type 1 the amplitude is left out and the base stands alone.
        if (emitter.Lifespan.type != 1) lifespan += std::fabs(emitter.Lifespan.amplitude);
        // Blasts of nothing emit nothing beyond the time limit.
        const auto blast = static_cast<std::uint32_t>(emitter.BlastCount);
        // The division is on whole numbers, so a limit of 100 in blasts of 30 gives 3, not 3.33. A
        // BlastCount below 1, such as 0.5, is cut to 0 and has to be caught here before it becomes
        // the divisor.
        const float blasts =
            blast != 0 ? static_cast<float>(static_cast<std::uint32_t>(emitter.EmissionLimit) / blast) : 0.0f;
        // The longer of the two emission times counts. With 3 blasts, a BirthRate of 0.5 and a
        // time limit of 1, emission lasts max(1, 1.5) = 1.5.
        const float emission = std::max(emitter.TimeLimit, blasts * emitter.BirthRate);
        // The last particle may be born when emission stops, so its life is added to the emission
        // time. Start 1, lifespan 2.5, fast forward 0.5 and emission 1.5 give 1 + 2.5 - 0.5 + 1.5
        // = 4.5.
        const float ends = emitter.StartTime + lifespan - FastForward + emission;
        longest = first ? ends : std::max(longest, ends);
        first = false;
    }
    return longest;
}
