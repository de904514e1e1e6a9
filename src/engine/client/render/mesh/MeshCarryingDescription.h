// MeshCarryingDescription: a described object (data type 82) that carries an optional render
// mesh inline in its own archive record; the mesh follows its owner through loading,
// resolving and unloading.
//
// The described-object base's own part (its lists and property collection) belongs to the
// object-description unit. Until that unit supplies it, the description reaches it through
// DescribedObjectPart: the default part reads and writes the database-object header only and
// adds no dependencies. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DBObject.h"

class RenderMesh;

class DescribedObjectPart {
public:
    virtual ~DescribedObjectPart() = default;
    virtual void Serialize(DBObject& owner, Archive& archive) { owner.SerializeHeader(archive); }
    virtual void CollectDependencies(DataIDSet& set) { (void)set; }
};
// Makes the base part of each new description (null: the default part).
using DescribedObjectPartFactory = DescribedObjectPart* (*)();
DescribedObjectPartFactory& GetDescribedObjectPartFactory();

class MeshCarryingDescription : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 82;

    MeshCarryingDescription();
    ~MeshCarryingDescription() override;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // OnLoad, then Resolve.
    bool Activate() override;
    bool Deactivate() override { return Unload(); }
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new MeshCarryingDescription(); }

    bool OnLoad();
    bool Resolve();
    bool Unload();

    RenderMesh* mesh = nullptr;

private:
    DescribedObjectPart* m_base;
};
