// MeshCarryingDescription: a described object (data type 82) that carries an optional render
// mesh inline in its own archive record; the mesh follows its owner through loading,
// resolving and unloading. The client files it for data type 82, so an environment cell's
// structure and its render geometry are one object.
//
// The described-object base is the polygon geometry of data type 82: the cell structure's
// parts and its property collection. The render mesh follows them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/collision/PolygonGeometryObject.h"

class RenderMesh;

class MeshCarryingDescription : public PolygonGeometryObject {
public:
    static constexpr std::uint32_t kDataType = 82;

    MeshCarryingDescription() = default;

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

protected:
    ~MeshCarryingDescription() override;
};
