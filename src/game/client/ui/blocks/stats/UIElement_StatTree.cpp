/*
 * Turns a definition record into rows of a tree view. Populate picks the record key, loads its
 * node list and walks it recursively: AddNodes loops over an array, while AddNode builds one row,
 * attaches it and descends into that node's own list. The Create methods make a row from a layout
 * and copy values from the node into it. The class keeps no state of its own between calls, so a
 * second Populate adds the rows once more.
 */
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"

#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace {

// A member of a nested collection node; false for a node of another shape.
bool NodeMember(const PropertyValue& node, PropertyID id, PropertyValue& out)
{
    const PropertyPayload* bag = node.GetType() == PropertyType::Struct ? node.GetPayload() : nullptr;
    return bag != nullptr && bag->GetMember(id, out);
}

// Both types are read through GetEnum, so callers test here before asking for the number.
bool IsEnumValue(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

} // namespace

void UIElement_StatTree::SetSize(std::int32_t width, std::int32_t height)
{
    UIElement_TreeView::SetSize(width, height);
    FitListItemsToWidth(this);
}

std::uint32_t UIElement_StatTree::GetDefinitionKey() const
{
    if (const PropertyValue* own = FindPropertyValue(kDefinitionKey)) {
        std::uint32_t key = 0;
        // An own key that is present but unreadable gives 0 and does not fall back to the player's
        // default; GetDefinitionRoot takes 0 as no definition, so no rows are added.
        return IsEnumValue(*own) && own->GetEnum(key) ? key : 0;
    }
    const WorldEntity* player = GetLocalPlayerEntity();
    const InstanceID id = player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
    // The first matching flag wins: an id with flags 0 and 3 gives kKeyFlag0. Without a local
    // player the invalid id goes through the same tests.
    if (InstanceIDHasFlag0(id)) return kKeyFlag0;
    if (InstanceIDHasFlag2(id)) return kKeyFlag2;
    if (InstanceIDHasFlag3(id)) return kKeyFlag3;
    return kKeyDefault;
}

bool UIElement_StatTree::GetDefinitionRoot(PropertyValue& out) const
{
    const std::uint32_t key = GetDefinitionKey();
    if (key == 0) return false;
    DBObject* object = GetMappedDBObject(key, kDefinitionMap, DBObjectRef::kPropertyCollectionType);
    if (object == nullptr) return false;
    auto* record = dynamic_cast<DBProperties*>(object);
    const bool found = record != nullptr && record->Get(kNodes, out);
    // Reached whether or not the cast and the lookup worked, so the reference is dropped once on
    // either outcome; record must not be used after it.
    object->Release();
    return found;
}

void UIElement_StatTree::Populate()
{
    PropertyValue root;
    if (GetDefinitionRoot(root)) AddNodes(root, nullptr);
    FitListItemsToWidth(this);
}

void UIElement_StatTree::AddNodes(const PropertyValue& list, UIElement* parent, int depth)
{
    // The top list has depth 0, so lists at depths 0 to 31 add rows and one at depth 32 is ignored
    // with all below it.
    if (list.GetType() != PropertyType::Array || depth >= kMaxDepth) return;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue node;
        if (list.GetArrayElement(i, node)) AddNode(node, parent, depth);
    }
}

// The node's property id chooses the kind of row. A node of another kind, or one whose row cannot
// be made, is dropped with its whole subtree, because the return comes before the descent.
void UIElement_StatTree::AddNode(const PropertyValue& node, UIElement* parent, int depth)
{
    UIElement* item = nullptr;
    switch (node.GetPropertyID()) {
    case kGroupNode: item = CreateGroupItem(node); break;
    case kStatNode: item = CreateStatItem(node); break;
    case kLabelNode: item = CreateLabelItem(node); break;
    default: return;
    }
    if (item == nullptr) return;
    // The row must be in the tree before its children are built, as they are inserted relative to
    // it.
    const bool inserted = parent != nullptr ? InsertItemBefore(item, parent) : AppendItem(item);
    if (!inserted) {
        item->DestroyLater();
        return;
    }
    PropertyValue children;
    // Stat and label rows may carry children too, not just groups.
    if (NodeMember(node, kNodes, children)) AddNodes(children, item, depth + 1);
}

UIElement* UIElement_StatTree::CreateGroupItem(const PropertyValue& node)
{
    PropertyValue id;
    std::uint32_t elementId = 0;
    // A group names its own layout element, unlike the other rows, which use fixed ones.
    if (!NodeMember(node, kGroupElement, id) || !IsEnumValue(id) || !id.GetEnum(elementId)) return nullptr;
    UIElementManager* manager = GetUIElementManager();
    UIElement* element = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, elementId)
                                            : nullptr;
    if (element != nullptr) ApplyNodeProperties(node, *element);
    return element;
}

void UIElement_StatTree::ApplyNodeProperties(const PropertyValue& node, UIElement& element)
{
    Buffer<std::uint32_t> ids;
    if (node.GetType() != PropertyType::Struct || !node.GetMemberIDs(ids)) return;
    for (std::uint32_t i = 0; i < ids.Count(); ++i) {
        // These two describe the structure: AddNode walks the child list and CreateGroupItem has
        // already used the element id. The other members are set on the row as properties.
        if (ids[i] == kNodes || ids[i] == kGroupElement) continue;
        PropertyValue member;
        if (NodeMember(node, ids[i], member)) element.SetProperty(member);
    }
}

UIElement* UIElement_StatTree::CreateStatItem(const PropertyValue& node)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* element = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kStatRow)
                                            : nullptr;
    if (element == nullptr) return nullptr;
    UIElement* label = FindChildElement(element, kLabelChild);
    UIElement* value = FindChildElement(element, kValueChild);
    PropertyValue member;
    if (value != nullptr && NodeMember(node, kValueProperty, member)) value->SetProperty(member);
    if (label == nullptr) return element;
    // The shared property needs both cells; only a row that has it gets the mouse enabled on them
    // here.
    if (value != nullptr && NodeMember(node, kSharedProperty, member)) {
        label->SetProperty(member);
        value->SetProperty(member);
        label->SetMouseEnabled(true);
        value->SetMouseEnabled(true);
    }
    if (NodeMember(node, kLabelProperty, member)) label->SetProperty(member);
    return element;
}

UIElement* UIElement_StatTree::CreateLabelItem(const PropertyValue& node)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* element = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kLabelRow)
                                            : nullptr;
    if (element == nullptr) return nullptr;
    PropertyValue member;
    // A missing label child or text does not fail the row; it is added as the layout made it.
    if (UIElement* label = FindChildElement(element, kLabelChild); label != nullptr && NodeMember(node, kLabelProperty, member))
        label->SetProperty(member);
    return element;
}
