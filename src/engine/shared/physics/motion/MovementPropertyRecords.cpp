/*
 * Builds one shared reflected description for each of two parameter records, pairing property ids
 * with the records' own getters and setters. Each constructor hands its class's description to
 * Bind, so the first record made, or an earlier GetClassDesc call, triggers the building. A
 * description gets its name first, then its fields, and is finalized last.
 */
#include "engine/shared/physics/motion/MovementPropertyRecords.h"

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/property/PropertyType.h"

// The position in this table is the slot in m_floats, so ids and defaults must stay in step: index
// 7 holds id 1438, whose slot starts at 40.0, and index 8 holds id 667, whose slot starts at 0.8.
const std::uint32_t GenericPlayerPhysicsMovementProperties::kFloatPropertyIds[kFloatCount] = {
    268, 1439, 359, 574, 739, 573, 1752, 1438, 667, 511, 959};

// Reflection kinds of the fields.
namespace {
constexpr std::uint32_t kReflectKindBool = 3;
constexpr std::uint32_t kReflectKindFloat = 10;
constexpr std::uint32_t kReflectKindVector = 12;
constexpr std::uint32_t kReflectKindBitfield = 20;

// Answers null when the class yields no field, so callers test the result before binding
// accessors. The kind and the property type are two codes for the same value and must be passed as
// a matching pair.
ReflectedField* NewBoundField(ReflectedClass& d, std::uint32_t kind, std::uint32_t propertyId, PropertyType type)
{
    ReflectedField* field = d.NewField();
    if (field == nullptr) return nullptr;
    field->SetMemberKind(kind);
    field->SetId(propertyId);
    field->SetAuxValue(static_cast<std::uint32_t>(type));
    field->SetFlags(PropertyValidator::kFlagBound);
    return field;
}

// The bitfield has no text form: reading and writing it as text answer false.
bool ReadEtherealToText(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    return false;
}
bool WriteEtherealToText(void*, const void*, PFileNode*)
{
    return false;
}
} // namespace

// Needs to be a friend of the player record, because GetFloatAt and SetFloatAt are private.
struct MovementRecordDescriber {
    using G = GenericPlayerPhysicsMovementProperties;

    static void Vector(ReflectedClass& d, std::uint32_t id, const Vec3& (G::*get)() const, void (G::*set)(const Vec3&))
    {
        if (ReflectedField* f = NewBoundField(d, kReflectKindVector, id, PropertyType::Vector3)) {
            BindValue16Getter(*f, get);
            BindSetter<ReflectValue16>(*f, set);
        }
    }
    static void Float(ReflectedClass& d, std::uint32_t id, float (G::*get)() const, void (G::*set)(float))
    {
        if (ReflectedField* f = NewBoundField(d, kReflectKindFloat, id, PropertyType::Float)) {
            BindGetter<float>(*f, get);
            BindSetter<float>(*f, set);
        }
    }
    static void Flag(ReflectedClass& d, std::uint32_t id, bool (G::*get)() const, void (G::*set)(bool))
    {
        if (ReflectedField* f = NewBoundField(d, kReflectKindBool, id, PropertyType::Bool)) {
            BindGetter<std::uint8_t>(*f, get);
            BindSetter<std::uint8_t>(*f, set);
        }
    }
    // Bound accessors take no index, so each slot gets its own instantiated pair: I = 7 joins id
    // 1438 to m_floats[7]. The comma fold runs left to right, which creates the fields in table
    // order.
    template <std::uint32_t... I> static void Floats(ReflectedClass& d, std::integer_sequence<std::uint32_t, I...>)
    {
        (Float(d, G::kFloatPropertyIds[I], &G::template GetFloatAt<I>, &G::template SetFloatAt<I>), ...);
    }
    static void Describe(ReflectedClass& d)
    {
        d.SetName(RefString("GenericPlayerPhysicsMovementProperties"));
        Vector(d, 575, &G::GetVector575, &G::SetVector575);
        Float(d, 890, &G::GetFloat890, &G::SetFloat890);
        Vector(d, 740, &G::GetVector740, &G::SetVector740);
        Floats(d, std::make_integer_sequence<std::uint32_t, G::kFloatCount>());
        Flag(d, 823, &G::GetFlag823, &G::SetFlag823);
        Flag(d, 741, &G::GetFlag741, &G::SetFlag741);
        d.Finalize();
    }
};

GenericPlayerPhysicsMovementProperties::GenericPlayerPhysicsMovementProperties() { Bind(this, GetClassDesc()); }

const ReflectedClass* GenericPlayerPhysicsMovementProperties::GetClassDesc()
{
    // The static's initializer runs once, even when several threads arrive together. The storage
    // is static too, so the returned pointer stays valid after the lambda ends.
    static ReflectedClass* description = []() {
        static ReflectedClass storage;
        MovementRecordDescriber::Describe(storage);
        return &storage;
    }();
    return description;
}

LedgePlayerPhysicsMovementProperties::LedgePlayerPhysicsMovementProperties() { Bind(this, GetClassDesc()); }

const ReflectedClass* LedgePlayerPhysicsMovementProperties::GetClassDesc()
{
    static ReflectedClass* description = []() {
        static ReflectedClass storage;
        using L = LedgePlayerPhysicsMovementProperties;
        storage.SetName(RefString("LedgePlayerPhysicsMovementProperties"));
        if (ReflectedField* f = NewBoundField(storage, kReflectKindBitfield, kEtherealToProperty, PropertyType::Bitfield32)) {
            BindGetter<std::int32_t>(*f, &L::GetEtherealTo);
            BindSetter<std::int32_t>(*f, &L::SetEtherealTo);
            f->SetNamedAccessors(RefString("EtherealTo"), &SetFieldInt32, &GetFieldInt32, &ReadEtherealToText,
                                 &WriteEtherealToText);
        }
        storage.Finalize();
        return &storage;
    }();
    return description;
}

void LedgePlayerPhysicsMovementProperties::Serialize(Archive& archive)
{
    // The word goes out bare, without its property id.
    archive.SerializeUInt32(m_etherealTo);
}
