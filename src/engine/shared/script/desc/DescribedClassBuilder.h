// DescribedClassBuilder: builds one ReflectedClass from its class name, its base and its
// fields, in registration order. The builder is an object handed explicitly to the code that
// adds fields, so building two descriptions at once (one class's description asked for while
// another is being built) cannot mix their fields up.
//
//     static ReflectedClass description;
//     if (!description.IsFinalized()) {
//         DescribedClassBuilder builder(description, "ColorScriptNode");
//         builder.AddBase(&ScriptNodeDescription, ReflectBaseOffset<ColorScriptNode, ScriptNode>());
//         ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool);
//         BindMemberAddress(*f, &ColorScriptNode::m_fade);
//         SetBoolFieldAccessors(*f, "Fade");
//         builder.BindProperty(1234, PropertyType::Bool);
//         builder.EndField();
//         builder.Finish();
//     }
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"

class DescribedClassBuilder {
public:
    // Field options of the described classes.
    static constexpr std::uint32_t kOptionArchived = ReflectedField::kFlagAccessors;           // 0x1
    static constexpr std::uint32_t kOptionNamed = ReflectedField::kFlagNamedAccessors;         // 0x2
    static constexpr std::uint32_t kOptionNoText = 0x4;                                        // kept, read by nobody
    static constexpr std::uint32_t kOptionOptional = 0x8;                                      // validation may find it empty
    static constexpr std::uint32_t kOptionProperty = ReflectedField::kFlagIndexed;             // 0x10
    static constexpr std::uint32_t kOptionSkipFlagged = ReflectedField::kFlagSkipInFlaggedArchives; // 0x20
    // The word of an ordinary named property field.
    static constexpr std::uint32_t kOrdinaryOptions = 0x1B;

    // Names the description; a finalised description is left alone (IsActive is false).
    DescribedClassBuilder(ReflectedClass& description, const char* className);
    DescribedClassBuilder(const DescribedClassBuilder&) = delete;
    DescribedClassBuilder& operator=(const DescribedClassBuilder&) = delete;
    // Finishes when Finish was not called.
    ~DescribedClassBuilder();

    bool IsActive() const { return m_active; }
    ReflectedClass& GetDescription() { return m_description; }

    void AddBase(ReflectedClassFunction base, std::size_t offset);
    // A new field of the storage kind, or null (the builder is inactive or no field could be
    // made); the field is appended by EndField.
    ReflectedField* BeginField(std::uint32_t storageKind);
    ReflectedField* CurrentField() const { return m_field; }
    // Binds the current field to a property: option 0x10, the name id and the type code.
    void BindProperty(std::uint32_t propertyId, std::uint32_t typeCode);
    void AddOptions(std::uint32_t options);
    // Appends the current field; false when there is none or the class cannot take it.
    bool EndField();
    // Finalises the description (idempotent).
    void Finish();

private:
    ReflectedClass& m_description;
    ReflectedField* m_field = nullptr;
    bool m_active = false;
};
