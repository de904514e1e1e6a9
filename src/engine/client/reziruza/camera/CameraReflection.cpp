/*
 * Builds class descriptions from field tables, stores objects by walking a table, and reads or
 * writes them as text by walking a description. Each table row carries an address function, which
 * DescribeCameraClass packs into the reflected field's handler data and FieldAddress later calls
 * to find the member. The text walkers hand each field to its accessors, which come back to the
 * walkers for a nested target and create or write a controller through its own methods. The stored
 * form has no names, so row order alone fixes its layout.
 */
#include "engine/client/reziruza/camera/CameraReflection.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraFieldArchive.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/shared/emp/map/EnumFieldText.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {

using AddressFunction = void* (*)(void*);

// The value-type handler: the handler data holds the table row's address function.
void* FieldAddress(void* object, const std::uint8_t* data)
{
    AddressFunction address = nullptr;
    // The handler data is a plain byte block, so the pointer is copied out instead of read through
    // a cast, which could break alignment or aliasing rules.
    std::memcpy(&address, data, sizeof address);
    return address != nullptr && object != nullptr ? address(object) : nullptr;
}

void* AddressOf(void* object, const ReflectedField& field)
{
    return field.GetValueHandler() != nullptr ? field.GetValueHandler()(object, field.GetValueData()) : nullptr;
}

// The node is read into a local first, so a failed read leaves the member as it was.
bool SetVector(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader)
{
    auto* v = static_cast<Vec3*>(AddressOf(object, field));
    Vec3 read;
    if (v == nullptr || !ReadVec3Node(node, read)) return false;
    *v = read;
    return true;
}

bool GetVector(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter)
{
    const auto* v = static_cast<const Vec3*>(AddressOf(object, field));
    return v != nullptr && node != nullptr && WriteVec3Node(node, *v);
}

bool SetInstance(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader)
{
    auto* id = static_cast<CameraInstanceID*>(AddressOf(object, field));
    RefString text;
    if (id == nullptr || node == nullptr || !node->GetLeafText(text)) return false;
    const char* chars = text.CStr();
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would otherwise look
    // like a failure here.
    errno = 0;
    // Base 0 lets the prefix choose the base: "0x10" gives 16, "010" gives 8 and "10" gives 10, so
    // a leading zero matters in hand-written text.
    const unsigned long long value = std::strtoull(chars, &end, 0);
    // Empty text, trailing characters and values beyond 64 bits are refused. A minus sign as the
    // first character needs its own test because strtoull accepts it and wraps, turning "-1" into
    // the largest id.
    if (end == chars || *end != '\0' || errno == ERANGE || chars[0] == '-') {
        node->ReportError(RefString("Expected an instance id."));
        return false;
    }
    *id = value;
    return true;
}

bool GetInstance(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter)
{
    const auto* id = static_cast<const CameraInstanceID*>(AddressOf(object, field));
    PFileNode* child = node != nullptr && id != nullptr ? node->CreateChild() : nullptr;
    if (child == nullptr) return false;
    char text[32];
    // The 0x prefix makes SetInstance take the digits as hexadecimal. Prefix, 16 digits and
    // terminator need 19 characters, within the buffer's 32.
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(*id));
    child->SetText(RefString(text));
    return true;
}

// A target is held inside its owner, so its own field nodes lie directly under this field's node
// and go through the same walker with the target's description.
bool SetTarget(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader)
{
    void* target = AddressOf(object, field);
    return target != nullptr && ReadCameraFieldsText(target, GetCameraTargetClass(), node);
}

bool GetTarget(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter)
{
    void* target = AddressOf(object, field);
    return target != nullptr && WriteCameraFieldsText(target, GetCameraTargetClass(), node);
}

// The controller field: one child naming the kind, holding the controller's own fields. A
// malformed node leaves the description without a controller.
bool SetController(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeReader)
{
    auto* slot = static_cast<CameraController**>(AddressOf(object, field));
    if (slot == nullptr || node == nullptr) return false;
    // The slot owns its controller. The old one is deleted and the slot cleared before the node's
    // content is looked at, so a failure below leaves null and not a dangling pointer.
    delete *slot;
    *slot = nullptr;
    if (node->GetChildCount() != 1) {
        node->ReportError(RefString("Expected only one child node."));
        return false;
    }
    PFileNode* child = node->GetChild(0);
    std::uint32_t kind = 0;
    CameraController* controller = nullptr;
    // The tests run left to right: kind is used only after the name was read into it, and a kind
    // the factory does not know ends in the same error.
    if (child == nullptr || !ReadEnumValueText(kCameraControllerKindEnum, child, kind) ||
        (controller = CreateCameraControllerOfKind(kind)) == nullptr) {
        node->ReportError(RefString("Unable to instantiate object for type."));
        return false;
    }
    if (!controller->ReadText(child)) {
        delete controller;
        return false;
    }
    *slot = controller;
    return true;
}

bool GetController(void* object, PFileNode* node, const ReflectedField& field, ReflectNodeWriter)
{
    auto* slot = static_cast<CameraController**>(AddressOf(object, field));
    if (slot == nullptr || node == nullptr) return false;
    // Having no controller counts as success and writes no child under the field's node.
    if (*slot == nullptr) return true;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    const std::uint32_t kind = (*slot)->GetControllerType();
    // The enumeration the reader takes the name from; a kind it does not name is written as
    // its number (read back only where the enumeration knows it).
    RefString name;
    if (EnumMapper::LookupName(kCameraControllerKindEnum, kind, name)) {
        child->SetText(name);
    } else {
        char number[16];
        std::snprintf(number, sizeof number, "%u", kind);
        child->SetText(RefString(number));
    }
    return (*slot)->WriteText(child);
}

// The console kind codes of the field types (the reflected type codes).
std::uint32_t MemberKind(CameraFieldKind kind)
{
    switch (kind) {
    case CameraFieldKind::DataId: return 2;
    case CameraFieldKind::Float: return 10;
    case CameraFieldKind::Bool: return 3;
    case CameraFieldKind::Vector: return 12;
    case CameraFieldKind::InstanceId:
    case CameraFieldKind::Target:
    case CameraFieldKind::Controller: return 0;
    }
    return 0;
}

// A field can lack named accessors, and the text walkers skip such a field, since they rely on its
// name and accessors.
bool IsNamedField(const ReflectedField* field)
{
    return field != nullptr && (field->GetFlags() & ReflectedField::kFlagNamedAccessors) != 0;
}

// The row order is the storage order, so moving, adding or removing a row changes what existing
// stored data means; the names are what text data is matched against. Each kind must fit its
// member's type, because the walkers cast the untyped address by kind.
constexpr CameraField kTargetFields[] = {
    {"Target", CameraFieldKind::InstanceId, false, &CameraMemberAddress<&CameraTargetInfo::target>},
    {"Holding", CameraFieldKind::DataId, false, &CameraMemberAddress<&CameraTargetInfo::holding>},
    {"Bone", CameraFieldKind::DataId, false, &CameraMemberAddress<&CameraTargetInfo::bone>},
    {"Offset", CameraFieldKind::Vector, false, &CameraMemberAddress<&CameraTargetInfo::offset>},
    {"Yaw", CameraFieldKind::Float, false, &CameraMemberAddress<&CameraTargetInfo::yaw>},
    {"Pitch", CameraFieldKind::Float, false, &CameraMemberAddress<&CameraTargetInfo::pitch>},
    {"HeightOffsetFactor", CameraFieldKind::Float, false, &CameraMemberAddress<&CameraTargetInfo::heightOffsetFactor>},
    {"UnderwaterHeightOffsetFactor", CameraFieldKind::Float, false,
     &CameraMemberAddress<&CameraTargetInfo::underwaterHeightOffsetFactor>},
};

} // namespace

CameraController* CreateCameraControllerOfKind(std::uint32_t kind)
{
    if (CameraControllerFactory* factory = GetCameraControllerFactory()) return factory->Create(kind);
    CameraControllerFactory engine;
    return engine.Create(kind);
}

void DescribeCameraClass(ReflectedClass& description, const char* name, std::span<const CameraField> fields,
                         CameraBaseClassFunction base)
{
    description.SetName(RefString(name));
    if (base != nullptr) description.AddBase(base, 0);
    for (const CameraField& row : fields) {
        ReflectedField* field = description.NewField();
        if (field == nullptr) return;
        const RefString fieldName(row.name);
        switch (row.kind) {
        case CameraFieldKind::DataId:
            field->SetNamedAccessors(fieldName, &SetFieldInt32, &GetFieldInt32, &ReadInt32Node, &WriteInt32NodeField);
            break;
        case CameraFieldKind::Float:
            field->SetNamedAccessors(fieldName, &SetFieldFloat, &GetFieldFloat, &ReadFloatNode, &WriteFloatNodeField);
            break;
        case CameraFieldKind::Bool:
            field->SetNamedAccessors(fieldName, &SetFieldByte, &GetFieldByte, &ReadBoolNode, &WriteBoolNodeField);
            break;
        case CameraFieldKind::Vector:
            field->SetNamedAccessors(fieldName, &SetVector, &GetVector, nullptr, nullptr);
            break;
        case CameraFieldKind::InstanceId:
            field->SetNamedAccessors(fieldName, &SetInstance, &GetInstance, nullptr, nullptr);
            break;
        case CameraFieldKind::Target:
            field->SetNamedAccessors(fieldName, &SetTarget, &GetTarget, nullptr, nullptr);
            break;
        case CameraFieldKind::Controller:
            field->SetNamedAccessors(fieldName, &SetController, &GetController, nullptr, nullptr);
            break;
        }
        const AddressFunction address = row.address;
        // The bytes handed over are the address function's own pointer, not a default value;
        // FieldAddress turns them back into a call.
        field->SetDefault(&address, sizeof address, &FieldAddress);
        field->SetMemberKind(MemberKind(row.kind));
        if (row.option8) field->SetFlags(kCameraFieldOption8);
    }
    description.Finalize();
}

// Tables are told apart by the address of their first row, so a table must have static lifetime,
// and the name counts only on the first call. The map owns each description through a unique_ptr,
// so the returned pointer stays valid when other tables are added.
const ReflectedClass* CameraClassOf(std::span<const CameraField> fields, const char* name)
{
    // Text data may be read off the main thread.
    static std::mutex lock;
    static std::map<const CameraField*, std::unique_ptr<ReflectedClass>> classes;
    // The lock also covers building, so no thread gets a half-filled description. The mutex is not
    // recursive: DescribeCameraClass must not come back here.
    const std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<ReflectedClass>& slot = classes[fields.data()];
    if (slot == nullptr) {
        slot = std::make_unique<ReflectedClass>();
        DescribeCameraClass(*slot, name, fields);
    }
    return slot.get();
}

void SerializeCameraFields(Archive& archive, void* object, std::span<const CameraField> fields)
{
    CameraFieldArchive f(archive);
    for (const CameraField& row : fields) {
        if (!f.Ok()) return;
        void* member = row.address(object);
        switch (row.kind) {
        case CameraFieldKind::DataId: f.Word(*static_cast<std::uint32_t*>(member)); break;
        case CameraFieldKind::Float: f.Float(*static_cast<float*>(member)); break;
        case CameraFieldKind::Bool: f.Bool(*static_cast<bool*>(member)); break;
        case CameraFieldKind::Vector: f.Vector(*static_cast<Vec3*>(member)); break;
        case CameraFieldKind::InstanceId: f.Instance(*static_cast<CameraInstanceID*>(member)); break;
        // The nested walk wraps the same archive, so an error inside it is seen by the check
        // before the next row here.
        case CameraFieldKind::Target: SerializeCameraFields(archive, member, GetCameraTargetFields()); break;
        case CameraFieldKind::Controller: break;
        }
    }
}

// Nodes are applied in the order they lie, so a field named twice is read twice, and one not named
// keeps what it had. A failed field does not stop the rest; it only turns the result false.
bool ReadCameraFieldsText(void* object, const ReflectedClass* description, PFileNode* node)
{
    if (object == nullptr || description == nullptr || node == nullptr) return false;
    bool all = true;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        RefString name;
        if (child == nullptr || !child->GetText(name)) continue;
        for (std::uint32_t k = 0; k < description->GetFieldCount(); ++k) {
            const ReflectedField* field = description->GetField(k);
            if (!IsNamedField(field) || !(field->GetName() == name)) continue;
            if (!field->ReadFromNode(object, child)) all = false;
            break;
        }
    }
    return all;
}

bool WriteCameraFieldsText(void* object, const ReflectedClass* description, PFileNode* node)
{
    if (object == nullptr || description == nullptr || node == nullptr) return false;
    bool all = true;
    for (std::uint32_t k = 0; k < description->GetFieldCount(); ++k) {
        const ReflectedField* field = description->GetField(k);
        if (!IsNamedField(field)) continue;
        PFileNode* child = node->CreateChild();
        if (child == nullptr) return false;
        child->SetText(field->GetName());
        if (!field->WriteToNode(object, child)) all = false;
    }
    return all;
}

std::span<const CameraField> GetCameraTargetFields()
{
    return kTargetFields;
}

const ReflectedClass* GetCameraTargetClass()
{
    return CameraClassOf(kTargetFields, "CameraTargetInfo");
}
