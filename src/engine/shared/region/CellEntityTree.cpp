/*
 * Reads, writes, frees and gathers from a binary tree whose nodes may each hold one entity
 * description. Serialize handles one node body at a time, and the flag byte in that body tells it
 * which children to create and queue next. The tree owns its nodes through raw child pointers, so
 * DeleteTree has to reach each of them, while a payload goes with its node. Both collecting
 * methods are built on Walk, whose order differs from the stored order.
 */
#include "engine/shared/region/CellEntityTree.h"

#include <new>

#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

namespace cell_entity_tree_detail {

constexpr std::uint8_t kHasPayload = 0x01, kHasFirst = 0x02, kHasSecond = 0x04;

// Everything of a node before its children: location, flags, payload. Reading makes the
// payload; the children are the caller's.
std::uint8_t SerializeNodeBody(Archive& archive, CellEntityNode& node)
{
    node.location.SerializeCompact(archive);
    // A node with a payload and only a second child writes 0x01 | 0x04 = 5. When reading, the node
    // is newly made, so this starts at 0 and the archive supplies the value.
    std::uint8_t flags = (node.payload != nullptr ? kHasPayload : 0) | (node.first != nullptr ? kHasFirst : 0) |
                         (node.second != nullptr ? kHasSecond : 0);
    if (!SerializeByteField(archive, flags) || archive.IsInError()) return 0;
    if ((flags & kHasPayload) != 0) {
        if (archive.IsReading()) {
            node.payload.reset(new (std::nothrow) CellEntityPayload());
            if (node.payload == nullptr) return 0;
            node.payload->node = &node;
        }
        CellEntityPayload& payload = *node.payload;
        archive.SerializeUInt32(payload.word);
        payload.entity.location.SerializeCompact(archive);
        if (archive.IsInError()) return 0;
        payload.entity.desc.Serialize(archive);
        if (archive.IsInError()) return 0;
        payload.point.SerializeCompact(archive);
    }
    return archive.IsInError() ? 0 : flags;
}

} // namespace cell_entity_tree_detail

using namespace cell_entity_tree_detail;

void CellEntityTree::DeleteTree()
{
    std::vector<CellEntityNode*> stack;
    if (root != nullptr) stack.push_back(root);
    // Cleared before the nodes go, so a second call finds an empty tree and does nothing.
    root = nullptr;
    while (!stack.empty()) {
        CellEntityNode* node = stack.back();
        stack.pop_back();
        // The children must be queued before the delete, since the node holds the only owning
        // pointers to them.
        if (node->first != nullptr) stack.push_back(node->first);
        if (node->second != nullptr) stack.push_back(node->second);
        delete node;
    }
}

void CellEntityTree::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    bool hasRoot = root != nullptr;
    if (!SerializePresence(archive, hasRoot)) return;
    if (archive.IsReading()) {
        DeleteTree();
        // An archived empty tree replaces the old contents with nothing.
        if (!hasRoot) return;
        root = new (std::nothrow) CellEntityNode();
        if (root == nullptr) return;
    }
    if (root == nullptr) return;
    // Nodes in stored order (a node, then its first subtree, then its second) with an
    // explicit stack.
    std::vector<CellEntityNode*> stack{root};
    while (!stack.empty() && !archive.IsInError()) {
        CellEntityNode* node = stack.back();
        stack.pop_back();
        const std::uint8_t flags = SerializeNodeBody(archive, *node);
        if (archive.IsInError()) break;
        if (archive.IsReading()) {
            if ((flags & kHasSecond) != 0) {
                node->second = new (std::nothrow) CellEntityNode();
                if (node->second != nullptr) node->second->parent = node;
            }
            if ((flags & kHasFirst) != 0) {
                node->first = new (std::nothrow) CellEntityNode();
                if (node->first != nullptr) node->first->parent = node;
            }
        }
        // The stack is last in, first out: second is pushed before first so that first is handled
        // next, which gives the stored order.
        if (node->second != nullptr) stack.push_back(node->second);
        if (node->first != nullptr) stack.push_back(node->first);
    }
}

void CellEntityTree::CollectDependencies(DataIDSet& set)
{
    std::vector<EntityDesc*> descs;
    Walk(
        [&descs](const CellEntityPayload& payload) { descs.push_back(const_cast<EntityDesc*>(&payload.entity.desc)); });
    // Reversing the walk puts children before their parent: a root with two children is walked
    // root, second, first and gathered first, second, root.
    for (auto it = descs.rbegin(); it != descs.rend(); ++it)
        (*it)->CollectDependencies(set);
}

void CellEntityTree::CollectEntities(std::vector<LocatedEntityDesc>& out) const
{
    Walk([&out](const CellEntityPayload& payload) { out.push_back(payload.entity); });
}
