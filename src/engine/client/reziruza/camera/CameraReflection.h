// The reflected form of the camera descriptions: one field table per class (the four
// controllers, the camera target and DBCameraState), from which both the class description
// (names, order, console kinds, text readers and writers) and the stored form are made, so
// the two cannot drift apart.
//
// Text form: a field node's text is the field's name and its leaf the value; a camera target
// holds its own field nodes; the controller field holds exactly one child whose text names
// the controller's kind (enumeration 55) and under which the controller's own field nodes
// lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/client/entity/CameraControllerFactory.h"

class Archive;
class PFileNode;
class ReflectedClass;

enum class CameraFieldKind : std::uint8_t { DataId, Float, Bool, Vector, InstanceId, Target, Controller };

struct CameraField {
    const char* name;
    CameraFieldKind kind;
    // The reflection option bit 8 of the field.
    bool option8;
    // The field's member in an object of the table's class.
    void* (*address)(void* object);
};

namespace camerareflection_detail {
template <class> struct MemberClass;
template <class C, class T> struct MemberClass<T C::*> {
    using type = C;
};
} // namespace camerareflection_detail

// The address function of a member, for the tables.
template <auto Member> void* CameraMemberAddress(void* object)
{
    using C = typename camerareflection_detail::MemberClass<decltype(Member)>::type;
    return &(static_cast<C*>(object)->*Member);
}

// The reflection option bit a field marked option8 carries.
inline constexpr std::uint32_t kCameraFieldOption8 = 0x100;
// The enumeration of the controller kind names in text data.
inline constexpr std::uint32_t kCameraControllerKindEnum = 55;

// A class description made from a table (with the base's description when one is given).
using CameraBaseClassFunction = ReflectedClass* (*)();
void DescribeCameraClass(ReflectedClass& description, const char* name, std::span<const CameraField> fields,
                         CameraBaseClassFunction base = nullptr);
// The class description of a table, built on first use and kept until exit (one per table).
const ReflectedClass* CameraClassOf(std::span<const CameraField> fields, const char* name);
// The stored form of the table's fields, in order (the controller field is its owner's to
// store). The first failure records E_FAIL and ends the walk.
void SerializeCameraFields(Archive& archive, void* object, std::span<const CameraField> fields);
// Reads the field nodes under node into the object (children naming no field are passed
// over); false when a named field failed to read.
bool ReadCameraFieldsText(void* object, const ReflectedClass* description, PFileNode* node);
bool WriteCameraFieldsText(void* object, const ReflectedClass* description, PFileNode* node);

// A new controller of a kind from the installed factory (the engine's without one); null
// for a kind it does not know.
CameraController* CreateCameraControllerOfKind(std::uint32_t kind);

// The camera target's table and class ("CameraTargetInfo").
std::span<const CameraField> GetCameraTargetFields();
const ReflectedClass* GetCameraTargetClass();

// The stored and text forms of a controller whose fields are its class's table: Self gives
// Fields() and Class().
template <class Self> class CameraFieldForms : public CameraController {
public:
    void Serialize(Archive& archive) override
    {
        SerializeCameraFields(archive, static_cast<Self*>(this), Self::Fields());
    }
    bool ReadText(PFileNode* node) override
    {
        return ReadCameraFieldsText(static_cast<Self*>(this), Self::Class(), node);
    }
    bool WriteText(PFileNode* node) override
    {
        return WriteCameraFieldsText(static_cast<Self*>(this), Self::Class(), node);
    }
};
