// EntityDescVisual: the visual parts of an entity description without building an entity — a
// copy of each mesh its model lists, with the description's appearance changes applied.
//
// Made for the length of one computation: the constructor keeps the description's model id and
// its appearance entries and holds no reference to the description. CollectMeshes loads what it
// needs, hands back one counted reference per part and releases everything else it loaded. A
// listed or replacement mesh that does not load is left out; a description chain that loops or
// runs too deep has no model.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"

class EntityDesc;
class RenderMesh;

// One counted reference per part, released when the list goes.
class VisualPartList {
public:
    VisualPartList() = default;
    ~VisualPartList() { Clear(); }
    VisualPartList(const VisualPartList&) = delete;
    VisualPartList& operator=(const VisualPartList&) = delete;

    void Clear();
    // Takes over the caller's reference.
    void Adopt(RenderMesh* mesh) { m_parts.push_back(mesh); }
    const std::vector<RenderMesh*>& Parts() const noexcept { return m_parts; }
    std::vector<RenderMesh*>& Parts() noexcept { return m_parts; }

private:
    std::vector<RenderMesh*> m_parts;
};

class EntityDescVisual {
public:
    struct Entry {
        DID appearance = InvalidDID;
        std::uint32_t enumValue = 0;
        float weight = 0.0f;
    };

    explicit EntityDescVisual(const EntityDesc& desc);
    virtual ~EntityDescVisual() = default;

    // Empties `parts`, then fills it; empty when the model or its setup (which its mesh list
    // belongs to) is missing.
    void CollectMeshes(VisualPartList& parts) const;

    DID ModelID() const noexcept { return m_model; }
    const std::vector<Entry>& Entries() const noexcept { return m_entries; }

    // The model a description names: its base when it is of type 7 and names a model (data
    // type 43); the model of its parent description when it names one of those (data type 57).
    static DID FindModelID(const EntityDesc& desc);

private:
    DID m_model = InvalidDID;
    std::vector<Entry> m_entries;
};
