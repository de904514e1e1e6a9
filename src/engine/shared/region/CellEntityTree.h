// CellEntityTree (data type 24): entity descriptions keyed by cell location in a binary tree.
//
// The tree's depth comes from the archive and is not bounded by the format, so reading,
// walking and freeing use an explicit stack: a degenerate tree of any depth cannot exhaust
// the thread's stack. The walk visits a node's payload, then its second subtree, then its
// first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/position/Position.h"

struct LocatedEntityDesc {
    CellLocation location;
    EntityDesc desc;
};

struct CellEntityNode;

struct CellEntityPayload {
    CellEntityNode* node = nullptr;
    std::uint32_t word = 0;
    LocatedEntityDesc entity;
    CellPoint point;
};

struct CellEntityNode {
    CellPoint location;
    std::unique_ptr<CellEntityPayload> payload;
    CellEntityNode* parent = nullptr;
    CellEntityNode* first = nullptr;  // owned; freed by the tree without recursion
    CellEntityNode* second = nullptr; // owned; freed by the tree without recursion
};

class CellEntityTree : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 24;

    CellEntityTree() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override { DeleteTree(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new CellEntityTree(); }
    static DBObject* Create() { return new CellEntityTree(); }

    // Copies of every payload's description, in walk order.
    void CollectEntities(std::vector<LocatedEntityDesc>& out) const;
    // Calls fn(payload) in walk order.
    template <class Fn> void Walk(Fn&& fn) const
    {
        std::vector<const CellEntityNode*> stack;
        if (root != nullptr) stack.push_back(root);
        while (!stack.empty()) {
            const CellEntityNode* node = stack.back();
            stack.pop_back();
            if (node->payload != nullptr) fn(*node->payload);
            // The second subtree is walked before the first.
            if (node->first != nullptr) stack.push_back(node->first);
            if (node->second != nullptr) stack.push_back(node->second);
        }
    }
    void DeleteTree();

    CellEntityNode* root = nullptr;

protected:
    ~CellEntityTree() override { DeleteTree(); }
};
