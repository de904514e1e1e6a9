// Layout descriptions: the stored trees from which the UI element manager builds elements.
//
// A LayoutDesc (data type 40) holds top-level ElementDescs; each ElementDesc is a StateDesc
// (geometry, draw order, properties, a script of StateActions) plus its id, class, anchoring,
// named states and child descriptions. A description may inherit from an element of another
// layout (Base) instead of naming a class (Type); ResolveElementDesc folds such a chain into
// one complete description, refusing cycles and caching resolved bases for the program's life.
//
// The stored form is read through the archive; every malformed byte (a bad flag byte, a
// count beyond the bytes left, an unknown action kind, a damaged table) records E_FAIL, the
// partly read entry is freed and the object must not be used. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/property/PropertyCollection.h"

class Archive;
class DataIDSet;
class StateAction;
class StateDesc;
class ElementDesc;

using UIElementID = std::uint32_t;
using StateID = std::uint32_t;

// Nodes of the two description tables; a node owns its value.
struct StateDescNode {
    StateDescNode();
    StateDescNode(const StateDescNode& other);
    StateDescNode& operator=(const StateDescNode&) = delete;
    ~StateDescNode();

    std::uint32_t key = 0;
    StateDescNode* next = nullptr;
    StateDesc* value = nullptr;
};

struct ElementDescNode {
    ElementDescNode();
    ElementDescNode(const ElementDescNode& other);
    ElementDescNode& operator=(const ElementDescNode&) = delete;
    ~ElementDescNode();

    std::uint32_t key = 0;
    ElementDescNode* next = nullptr;
    ElementDesc* value = nullptr;
};

using StateDescTable = HashTable<StateDescNode>;
using ElementDescTable = HashTable<ElementDescNode>;

// Parent rectangles of the anchoring arithmetic, inclusive.
struct DescRect {
    std::int32_t left = 0, top = 0, right = -1, bottom = -1;
};

// Layout arithmetic on values from data saturates at the 32-bit range instead of wrapping.
std::int32_t SaturateToInt32(double value);
std::int32_t SaturateToInt32(std::int64_t value);

// Anchoring of one edge when its parent changes from oldExtent to newExtent (widths or
// heights). near says whether the edge is the left or top one; own is the element's extent.
std::int32_t AnchorEdge(std::int32_t edge, std::uint32_t mode, bool nearEdge, std::int32_t own, std::int32_t oldExtent,
                        std::int32_t newExtent);

class StateDesc {
public:
    // Presence-mask bits of partial descriptions.
    static constexpr std::uint32_t kHasFlagA = 0x01, kHasPropagate = 0x02, kHasX = 0x04, kHasY = 0x08,
                                   kHasWidth = 0x10, kHasHeight = 0x20, kHasDrawOrder = 0x40, kHasClamp = 0x80;

    StateDesc() = default;
    StateDesc(const StateDesc& other);
    StateDesc& operator=(const StateDesc& other);
    virtual ~StateDesc();

    virtual void Serialize(Archive& archive);
    virtual void CollectDataIDs(DataIDSet& set) const;
    virtual void UpdateLayout(const DescRect& oldParent, const DescRect& newParent, std::uint32_t leftMode,
                              std::uint32_t topMode, std::uint32_t rightMode, std::uint32_t bottomMode);
    // Reports on collected messages (the text form's node reporter is not part of the client).
    virtual bool CheckFFN(std::vector<RefString>& reports) const;

    bool OverrideFrom(const StateDesc& other);
    // The inclusive rectangle of x, y, width, height.
    DescRect Rect() const
    {
        return DescRect{x, y, SaturateToInt32(std::int64_t{x} + width - 1), SaturateToInt32(std::int64_t{y} + height - 1)};
    }
    bool MergeActionsFrom(const StateDesc& other);
    void ClearActions();
    void CopyActionsFrom(const StateDesc& other);

    StateID stateId = 0;
    std::uint8_t flagA = 0;
    bool propagate = false;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t drawOrder = 0;
    bool positionOverride = false;
    bool partial = false;
    bool clamp = false;
    PropertyCollection properties;
    std::vector<StateAction*> actions; // owned
    std::uint32_t presenceMask = 0;
    RefString label;
};

class ElementDesc : public StateDesc {
public:
    static constexpr std::uint32_t kHasLabel = 0x02, kHasType = 0x04, kHasFallbackType = 0x08, kHasBase = 0x10,
                                   kHasDefaultState = 0x20, kHasLeftAnchor = 0x40, kHasTopAnchor = 0x80,
                                   kHasBottomAnchor = 0x100, kHasRightAnchor = 0x200;

    ElementDesc() = default;
    ElementDesc(const ElementDesc& other);
    ElementDesc& operator=(const ElementDesc& other);
    ~ElementDesc() override;

    void Serialize(Archive& archive) override;
    void CollectDataIDs(DataIDSet& set) const override;
    void UpdateLayout(const DescRect& oldParent, const DescRect& newParent, std::uint32_t leftMode,
                      std::uint32_t topMode, std::uint32_t rightMode, std::uint32_t bottomMode) override;
    bool CheckFFN(std::vector<RefString>& reports) const override;

    bool OverrideFrom(const ElementDesc& other);
    const StateDesc* FindState(StateID id) const;
    const ElementDesc* FindChild(UIElementID id) const;
    // Adds (or replaces) a state or child description; the tables own copies.
    void AddState(const StateDesc& state);
    void AddChild(const ElementDesc& child);

    std::uint32_t orderKey = 0;
    UIElementID elementId = 0;
    std::uint32_t type = 0;
    std::uint32_t fallbackType = 0;
    UIElementID baseElementId = 0;
    DID baseLayout = InvalidDID;
    StateID defaultState = 0;
    std::uint32_t leftAnchor = 0, topAnchor = 0, rightAnchor = 0, bottomAnchor = 0;
    StateDescTable states{23};
    ElementDescTable children{23};
    RefString elementLabel;
    std::uint32_t elementPresenceMask = 0;
};

class LayoutDesc final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 40;

    explicit LayoutDesc(DID did = InvalidDID) noexcept;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new LayoutDesc(); }
    static DBObject* Create() { return new LayoutDesc(); }

    const ElementDesc* FindElement(UIElementID id) const;
    void AddElement(const ElementDesc& element);

    std::int32_t width = 1024;
    std::int32_t height = 768;
    ElementDescTable elements{23};
    RefString strings[4];
    std::uint8_t flagBytes[2] = {0, 0};

private:
    ~LayoutDesc() override = default;
};

// Files the type cache of layouts (data type 40) once.
void RegisterLayoutDescTypeCache();

// Where ResolveElementDesc loads base layouts (the database by default; tests install a
// table of their own). The loader answers a layout with one reference for the caller.
using LayoutLoader = LayoutDesc* (*)(DID did);
LayoutLoader SetLayoutLoader(LayoutLoader loader);
LayoutDesc* LoadLayout(DID did);

using ResolveVisitedList = std::vector<std::pair<UIElementID, DID>>;
bool ResolveElementDesc(const ElementDesc& desc, ElementDesc& out, ResolveVisitedList& visited);
// Empties the resolution cache (program exit and tests).
void ClearResolvedDescCache();
std::uint32_t ResolvedDescCacheCount();
