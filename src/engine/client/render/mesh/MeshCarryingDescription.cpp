#include "engine/client/render/mesh/MeshCarryingDescription.h"

#include <new>

#include "core/serialize/Archive.h"
#include "engine/client/render/mesh/RenderMesh.h"

DescribedObjectPartFactory& GetDescribedObjectPartFactory()
{
    static DescribedObjectPartFactory factory = nullptr;
    return factory;
}

MeshCarryingDescription::MeshCarryingDescription()
{
    DescribedObjectPartFactory make = GetDescribedObjectPartFactory();
    m_base = make != nullptr ? make() : nullptr;
    if (m_base == nullptr) m_base = new DescribedObjectPart();
}

MeshCarryingDescription::~MeshCarryingDescription()
{
    if (mesh != nullptr) mesh->Release();
    delete m_base;
}

void MeshCarryingDescription::Serialize(Archive& archive)
{
    m_base->Serialize(*this, archive);
    if (archive.IsInError()) return;
    bool present = mesh != nullptr;
    if (archive.SerializeBool(present) == nullptr) return;
    if (!present) {
        if (archive.IsReading() && mesh != nullptr) {
            mesh->Release();
            mesh = nullptr;
        }
        return;
    }
    if (archive.IsReading() && mesh == nullptr) {
        mesh = new (std::nothrow) RenderMesh();
        if (mesh == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    mesh->Serialize(archive);
}

void MeshCarryingDescription::CollectDependencies(DataIDSet& set)
{
    m_base->CollectDependencies(set);
    if (mesh != nullptr) mesh->CollectDependencies(set);
}

bool MeshCarryingDescription::Activate()
{
    const bool loaded = OnLoad();
    return Resolve() && loaded;
}

bool MeshCarryingDescription::OnLoad()
{
    return mesh == nullptr || mesh->OnLoad();
}

bool MeshCarryingDescription::Resolve()
{
    return mesh == nullptr || mesh->Resolve();
}

bool MeshCarryingDescription::Unload()
{
    return mesh == nullptr || mesh->Unload();
}

void MeshCarryingDescription::Reset()
{
    if (mesh != nullptr) mesh->Release();
    mesh = nullptr;
}
