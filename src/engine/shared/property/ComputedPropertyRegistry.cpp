/*
 * Maps property ids to reference-counted holders in a hash table that the first registration
 * creates. An inquiry finds the holder by id, asks it for the handler of the given entity and lets
 * that handler compute the value. A reset drops the table, and a later registration starts a new
 * one.
 */
#include "engine/shared/property/ComputedPropertyRegistry.h"

#include "core/container/HashMap.h"

namespace {

struct HolderNode {
    HolderNode() = default;
    HolderNode(const HolderNode&) = delete;
    HolderNode& operator=(const HolderNode&) = delete;
    ~HolderNode()
    {
        if (value != nullptr) value->Release();
    }
    PropertyID key = 0;
    HolderNode* next = nullptr;
    ComputedPropertyHolder* value = nullptr;
};

HashTable<HolderNode>* g_computedProperties = nullptr;

} // namespace

void RegisterComputedProperty(ComputedPropertyHolder* holder, bool keepCallerReference)
{
    if (holder == nullptr) return;
    if (g_computedProperties == nullptr) g_computedProperties = new (std::nothrow) HashTable<HolderNode>(11);
    if (keepCallerReference) holder->AddRef();
    const PropertyID id = holder->GetPropertyID();
    if (g_computedProperties != nullptr && !g_computedProperties->Contains(id)) {
        auto* node = new (std::nothrow) HolderNode();
        if (node != nullptr) {
            node->key = id;
            node->value = holder;
            holder->AddRef();
            g_computedProperties->InsertNode(node);
        }
    }
    // Balances the counts taken above. With keepCallerReference false a new holder goes 1, 2, 1
    // and the table owns what is left; with true it goes 1, 2, 3, 2. A duplicate id with false
    // drops from 1 to 0 and the holder is destroyed.
    holder->Release();
}

ComputedPropertyHandler* FindComputedProperty(PropertyID id, void* entity)
{
    if (g_computedProperties == nullptr) return nullptr;
    const HolderNode* node = g_computedProperties->FindNode(id);
    return node != nullptr ? node->value->GetHandler(entity) : nullptr;
}

bool InqComputedProperty(PropertyID id, void* owner, PropertyValue& out)
{
    ComputedPropertyHandler* handler = FindComputedProperty(id, owner);
    return handler != nullptr && handler->Compute(owner, out);
}

void ResetComputedPropertyRegistry()
{
    delete g_computedProperties;
    g_computedProperties = nullptr;
}
