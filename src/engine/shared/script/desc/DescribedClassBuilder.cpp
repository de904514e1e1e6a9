/*
 * Collects fields one at a time into a class description and finalises it once. BeginField opens a
 * field, the binding calls change that open field, and EndField hands it to the description. With
 * an already finalised description the builder is inactive, BeginField gives null and the other
 * calls change nothing.
 */
#include "engine/shared/script/desc/DescribedClassBuilder.h"

#include <new>

DescribedClassBuilder::DescribedClassBuilder(ReflectedClass& description, const char* className)
    : m_description(description), m_active(!description.IsFinalized())
{
    if (m_active) m_description.SetName(RefString(className));
}

DescribedClassBuilder::~DescribedClassBuilder()
{
    if (m_field != nullptr) EndField();
    Finish();
}

void DescribedClassBuilder::AddBase(ReflectedClassFunction base, std::size_t offset)
{
    if (m_active) m_description.AddBase(base, offset);
}

ReflectedField* DescribedClassBuilder::BeginField(std::uint32_t storageKind)
{
    if (!m_active) return nullptr;
    // A field left open is appended first, so forgetting EndField loses nothing.
    if (m_field != nullptr) EndField();
    m_field = new (std::nothrow) ReflectedField(&m_description);
    if (m_field != nullptr) m_field->SetMemberKind(storageKind);
    return m_field;
}

void DescribedClassBuilder::BindProperty(std::uint32_t propertyId, std::uint32_t typeCode)
{
    if (m_field == nullptr) return;
    m_field->SetFlags(kOptionProperty);
    m_field->SetId(propertyId);
    m_field->SetAuxValue(typeCode);
}

void DescribedClassBuilder::AddOptions(std::uint32_t options)
{
    if (m_field != nullptr) m_field->SetFlags(options);
}

bool DescribedClassBuilder::EndField()
{
    ReflectedField* field = m_field;
    m_field = nullptr;
    return field != nullptr && m_description.AddField(field);
}

void DescribedClassBuilder::Finish()
{
    if (!m_active) return;
    // The last open field must go in before Finalize closes the description.
    if (m_field != nullptr) EndField();
    m_active = false;
    m_description.Finalize();
}
