/*
 * Builds tooltip element trees from layouts that game objects name in their properties.
 * CreateTooltipElement picks the layout for a target, instantiates it, applies the options and
 * writes the object reference onto the root. BuildTooltip puts that root into a list box and
 * appends one more element for each related section that CollectRelatedSections derives from the
 * section kind. Object data is read through a TooltipContentSource, which GameTooltipContentSource
 * implements with live entities, database objects and script calls. Late content is tracked by a
 * count on each tooltip root, and a new list starts hidden if one of its items still has a
 * positive count.
 */
#include "game/client/ui/social/tooltip/TooltipContentBuilder.h"

#include "core/container/Buffer.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace ids = tooltip_ids;

namespace {

constexpr PropertyID kEntityBits = 846, kRelatedBits = 0x10000F82, kShowsRelated = 0x10000EDA;
constexpr PropertyID kOptionFlag = 0x1000157E, kOptionCount = 0x10000E05;
constexpr PropertyID kKind4Source = 0x1000056F, kKind4Data = 0x10000DEC, kKind4Count = 0x1000079D;
constexpr PropertyID kKind4CountOption = 0x10000E7B;
constexpr PropertyID kKind5Data = 0x1000199F, kKind7Data = 0x10003BC1;
constexpr std::uint32_t kHiddenFromRelatedBit = 1u << 29;
constexpr std::uint32_t kListClass = 7;

// Instance 0 makes each target a pure data target. Input order is kept, and so are duplicates.
void AddDataSections(std::vector<TooltipRelatedSection>& out, const std::vector<DID>& ids, std::uint32_t style)
{
    for (DID id : ids)
        if (id != InvalidDID) out.push_back({style, TooltipTarget{0, id}, false, 0});
}

// Applies the value to the element and every descendant that takes it.
void ApplyOptionValue(UIElement* element, const PropertyValue& value)
{
    if (element != nullptr) element->SetPropertyRecursive(value);
}

void ApplyOptions(UIElement* root, const PropertyCollection& options)
{
    Buffer<PropertyValue> values;
    options.GetValues(values);
    for (std::uint32_t i = 0; i < values.Count(); ++i)
        ApplyOptionValue(root, values[i]);
    // The elements of the option array are applied after the plain values, so where both carry the
    // same property the array element is set last. BuildTooltip relies on this array to hand a
    // count to a section.
    PropertyValue array;
    std::uint32_t size = 0;
    if (!options.Get(ids::kOptionArray, array) || !array.GetArraySize(size)) return;
    for (std::uint32_t i = 0; i < size; ++i) {
        PropertyValue element;
        if (array.GetArrayElement(i, element)) ApplyOptionValue(root, element);
    }
}

} // namespace

// Maps a style to the pair of properties that name its layout and its root element. For an unknown
// style out stays untouched, and both layout lookups of the game source then fail, so no tooltip
// is created.
bool GetTooltipStyleProperties(std::uint32_t style, TooltipStyleProperties& out)
{
    switch (style) {
    case 2: out = {0x10000C29, 0x10000242}; return true;
    case 3: out = {0x100014B8, 0x100009A5}; return true;
    case 4: out = {0x1000032E, 0x10000FFE}; return true;
    default: return false;
    }
}

TooltipSectionOptions TooltipSectionOptions::From(const PropertyCollection& options)
{
    TooltipSectionOptions out;
    // A failed read is reset to 0, the value that switches off the sections depending on it: flag
    // for kinds 3 and 9, count for kind 3.
    if (!options.GetInt(kOptionFlag, out.flag)) out.flag = 0;
    if (!options.GetInt(kOptionCount, out.count)) out.count = 0;
    return out;
}

// The kind selects one rule, and an unknown kind or an empty target yields no sections.
// BuildTooltip appends the sections in the order returned here, so this order is also their order
// in the list.
std::vector<TooltipRelatedSection> CollectRelatedSections(std::uint32_t kind, const TooltipTarget& target,
                                                          const TooltipSectionOptions& options,
                                                          TooltipContentSource& source, std::uint32_t* bitsOut)
{
    std::vector<TooltipRelatedSection> out;
    if (target.IsEmpty()) return out;
    switch (kind) {
    // Kind 9 is kind 1 behind a switch: with flag 0 it adds nothing, otherwise it falls through to
    // the same lookup.
    case 9:
        if (options.flag == 0) break;
        [[fallthrough]];
    case 1:
        if (target.IsDataReference()) AddDataSections(out, source.RelatedDataIDs(target.data), 3);
        break;
    case 2: {
        if (!source.LocalPlayerShowsRelated()) break;
        // Only entity targets have to be live and not hidden; a data target goes straight to the
        // bit lookup.
        if (target.IsEntityReference() &&
            (!source.IsLiveEntity(target.instance) || source.IsEntityHiddenFromRelated(target.instance)))
            break;
        std::uint32_t bits = 0;
        if (target.IsEntityReference()) source.InqTargetBits(target, kRelatedBits, bits);
        else source.InqTargetBits(TooltipTarget{0, target.data}, kRelatedBits, bits);
        // Stored before the zero test, so the caller also receives a 0. The exits above leave the
        // caller's previous value in place.
        if (bitsOut != nullptr) *bitsOut = bits;
        if (bits == 0) break;
        for (std::uint64_t instance : source.RelatedInstances(bits))
            out.push_back({2, TooltipTarget{instance, InvalidDID}, false, 0});
        break;
    }
    // RelatedCount stands last in the condition because the game source answers it with a script
    // call, which the cheaper tests can avoid. The added section shows the same data object again,
    // in style 2.
    case 3:
        if (!target.IsDataReference() || options.flag == 0 || options.count == 0 || source.RelatedCount(target.data) <= 0)
            break;
        out.push_back({2, TooltipTarget{0, target.data}, false, 0});
        break;
    // Follows two links: the target names a, and a names b. The section shows b, but its count
    // comes from a. For example, if the target yields a = 500, and 500 yields b = 700 and a count
    // of 3, the section is style 3 for data 700 with count 3. Without a count on a it is 1, and
    // withCount is still set.
    case 4: {
        std::uint32_t a = 0, b = 0;
        if (!source.InqTargetUInt(target, kKind4Source, a) || a == InvalidDID) break;
        if (!source.InqDataUInt(a, kKind4Data, b) || b == InvalidDID) break;
        std::int32_t n = 1;
        if (!source.InqDataInt(a, kKind4Count, n)) n = 1;
        out.push_back({3, TooltipTarget{0, b}, true, n});
        break;
    }
    // Kinds 5 and 7 differ only in the property that holds the link. The link is read from the
    // target's data object, so a live entity works as well as a data target.
    case 5:
    case 7: {
        std::uint32_t linked = 0;
        const DID own = source.GetTargetDataID(target);
        if (own != InvalidDID && source.InqDataUInt(own, kind == 5 ? kKind5Data : kKind7Data, linked) &&
            linked != InvalidDID)
            out.push_back({3, TooltipTarget{0, linked}, false, 0});
        break;
    }
    case 8: {
        // The inner result may be InvalidDID; the game source's LinkedDataID passes that through,
        // so one test at the end covers both lookups.
        const DID linked = source.LinkedDataID(source.GetTargetDataID(target));
        if (linked != InvalidDID) out.push_back({3, TooltipTarget{0, linked}, false, 0});
        break;
    }
    default: break;
    }
    return out;
}

// The search starts at the element itself, so a tooltip root finds itself, and nested roots
// resolve to the nearest one. The depth limit ends the walk even if the parent chain were
// circular: 256 elements are tested, the last one 255 parents up.
UIElement* FindTooltipLoadRoot(UIElement* element)
{
    for (int depth = 0; element != nullptr && depth < 256; element = element->GetParent(), ++depth)
        if (element->IsPropertyTrue(ids::kTooltipRoot)) return element;
    return nullptr;
}

// A null root and a root without the property both count as 0, so a tooltip that never registered
// a load is treated as complete.
std::int32_t GetTooltipLoadCount(UIElement* root)
{
    std::int32_t count = 0;
    if (root == nullptr || !root->GetIntProperty(ids::kLoadCount, count)) return 0;
    return count;
}

// Looks one level down only. That is enough for the list from BuildTooltip, because the count sits
// on each item's root and not on the elements inside it. For a list box the items are examined
// instead of the child elements.
bool AnyTooltipChildLoading(UIElement* element)
{
    if (element == nullptr) return false;
    if (UIElement* list = element->IsA(kListClass)) {
        const auto* box = static_cast<UIElement_ListBox*>(list);
        for (std::int32_t i = 0; i < box->GetItemCount(); ++i) {
            UIElement* item = box->GetItem(i);
            if (item != nullptr && item->IsPropertyTrue(ids::kTooltipRoot) && GetTooltipLoadCount(item) > 0) return true;
        }
        return false;
    }
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->IsPropertyTrue(ids::kTooltipRoot) && GetTooltipLoadCount(child) > 0) return true;
    return false;
}

// Layout sources are tried in a fixed order: an explicit layout in the options, then the data
// object, then the live entity. Returns null when the chosen source fails; there is no fallback to
// the next one.
UIElement* TooltipContentBuilder::CreateTooltipElement(const TooltipTarget& target, std::uint32_t style,
                                                       const PropertyCollection* options)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    DID layout = InvalidDID;
    std::uint32_t element = 0;
    bool explicitLayout = false;
    std::uint32_t explicitId = 0, explicitElement = 0;
    if (options != nullptr && options->GetUInt(ids::kExplicitLayout, explicitId) &&
        options->GetEnum(ids::kExplicitElement, explicitElement)) {
        // The explicit pair counts only if both properties are present; with just one of them the
        // object decides. A complete pair with an empty half is refused.
        if (explicitElement == 0 || explicitId == InvalidDID) return nullptr;
        layout = explicitId;
        element = explicitElement;
        explicitLayout = true;
    } else if (target.HasData()) {
        if (!m_source.GetLayoutFromData(target.data, style, layout, element)) return nullptr;
    } else if (target.HasInstance()) {
        if (!m_source.GetLayoutFromEntity(target.instance, style, layout, element)) return nullptr;
    } else {
        return nullptr;
    }
    UIElement* root = manager->CreateRootFromLayout(layout, element);
    if (root == nullptr) return nullptr;
    // Marked before the options and the reference are set, because FindTooltipLoadRoot recognises
    // a root by this property alone. A load that starts during those steps could not be counted
    // against the tooltip without it.
    root->SetBoolProperty(ids::kTooltipRoot, true);
    if (options != nullptr) ApplyOptions(root, *options);
    if (target.IsDataReference()) {
        root->SetDataIDProperty(ids::kData, DataID::Raw(target.data, 0));
    } else if (target.IsEntityReference()) {
        root->SetInstanceIDProperty(ids::kInstance, target.instance);
    } else if (target.IsFullReference()) {
        // A target with both ids also fills the container pair, which the two simpler kinds of
        // reference leave unset.
        root->SetInstanceIDProperty(ids::kInstance, target.instance);
        root->SetDataIDProperty(ids::kData, DataID::Raw(target.data, 0));
        root->SetDataIDProperty(ids::kContainerData, DataID::Raw(target.data, 0));
        root->SetInstanceIDProperty(ids::kContainerInstance, target.instance);
    } else if (explicitLayout) {
        root->SetBoolProperty(ids::kLayoutOnly, true);
    }
    // With nothing pending, no later load completion would trigger the finishing step, so it runs
    // here. With a positive count it is skipped.
    if (GetTooltipLoadCount(root) < 1 && m_finisher != nullptr) m_finisher(root);
    return root;
}

// Returns the list box, not the tooltip root inside it. Without options the list holds the main
// element alone, since related sections are collected only when options are given.
UIElement* TooltipContentBuilder::BuildTooltip(const TooltipTarget& target, std::uint32_t style,
                                               const PropertyCollection* options)
{
    UIElement* root = CreateTooltipElement(target, style, options);
    if (root == nullptr) return nullptr;
    root->SetBoolProperty(ids::kListRoot, true);
    UIElementManager* manager = GetUIElementManager();
    UIElement* created =
        manager != nullptr ? manager->CreateRootFromMappedLayout(ids::kTooltipLayoutKey, ids::kListElement) : nullptr;
    UIElement* listElement = created != nullptr ? created->IsA(kListClass) : nullptr;
    // Covers both a failed creation and a layout whose element is not a list box. Neither element
    // has reached the caller yet, so both are handed to the manager for destruction here.
    if (listElement == nullptr) {
        if (manager != nullptr) {
            manager->DestroyLater(root);
            if (created != nullptr) manager->DestroyLater(created);
        }
        return nullptr;
    }
    auto* list = static_cast<UIElement_ListBox*>(listElement);
    list->SetBoolProperty(ids::kSectionListMark, true);
    list->SetParent(nullptr);
    // The main tooltip goes in first, so the related sections follow it.
    list->AppendItem(root);
    if (!target.IsEmpty() && options != nullptr) {
        std::uint32_t kind = 0;
        // A kind in the options wins over the one stored on the object. If neither supplies one,
        // kind stays 0, which selects no sections.
        if (!options->GetEnum(ids::kSectionKind, kind)) m_source.InqTargetEnum(target, ids::kObjectSectionKind, kind);
        for (const TooltipRelatedSection& section :
             CollectRelatedSections(kind, target, TooltipSectionOptions::From(*options), m_source, kind == 2 ? &m_pendingList : nullptr)) {
            PropertyCollection sectionOptions = *options;
            // A section without a count gets no options at all, so its layout is chosen by its own
            // object. One with a count gets a copy of the caller's options whose option array
            // carries the number: with count 3, ApplyOptions applies kKind4CountOption = 3 to the
            // section's whole tree.
            const PropertyCollection* used = nullptr;
            if (section.withCount) {
                PropertyValue array(ids::kOptionArray);
                PropertyValue count(kKind4CountOption);
                if (count.SetInt(section.count) && array.Append(count)) sectionOptions.Set(array);
                used = &sectionOptions;
            }
            UIElement* item = CreateTooltipElement(section.target, section.style, used);
            // A section that has no layout for its style is left out; the rest of the tooltip is
            // still built.
            if (item != nullptr) list->AppendItem(item);
        }
    }
    list->Layout(-1, -1);
    // Checked after all items are in, because each of them may have started loads of its own.
    list->SetVisible(!AnyTooltipChildLoading(list));
    return list;
}

// Gives the bare element, with no list box around it and no related sections.
UIElement* TooltipContentBuilder::BuildTooltipForDataID(DID data, std::uint32_t style, const PropertyCollection* options)
{
    return CreateTooltipElement(TooltipTarget{0, data}, style, options);
}

UIElement* TooltipContentBuilder::BuildTooltipForInstance(std::uint64_t instance, std::uint32_t style,
                                                          const PropertyCollection* options)
{
    return CreateTooltipElement(TooltipTarget{instance, InvalidDID}, style, options);
}

// --- The program's source --------------------------------------------------------------------

namespace {

// Looked up anew on each call and not kept, so an entity that has disappeared simply makes the
// query fail.
WorldEntity* LiveEntity(std::uint64_t instance)
{
    return instance != 0 ? GetLiveEntityByInstanceID(instance) : nullptr;
}

bool EntityValue(std::uint64_t instance, PropertyID id, PropertyValue& value)
{
    WorldEntity* entity = LiveEntity(instance);
    return entity != nullptr && EntityProperties::Inq(entity, id, value);
}

} // namespace

bool GameTooltipContentSource::GetLayoutFromEntity(std::uint64_t instance, std::uint32_t style, DID& layout,
                                                   std::uint32_t& element)
{
    TooltipStyleProperties props;
    WorldEntity* entity = LiveEntity(instance);
    if (entity == nullptr || !GetTooltipStyleProperties(style, props)) return false;
    PropertyValue a, b;
    std::uint32_t did = 0, id = 0;
    if (!EntityProperties::Inq(entity, props.layout, a) || !a.GetUInt(did)) return false;
    if (!EntityProperties::Inq(entity, props.element, b) || !b.GetEnum(id)) return false;
    // Assigned only after both reads succeed, so a failure leaves the caller's values unchanged.
    layout = did;
    element = id;
    return true;
}

bool GameTooltipContentSource::GetLayoutFromData(DID data, std::uint32_t style, DID& layout, std::uint32_t& element)
{
    TooltipStyleProperties props;
    if (data == InvalidDID || !GetTooltipStyleProperties(style, props)) return false;
    DBPropertiesRef object(data);
    std::uint32_t did = 0, id = 0;
    if (!object || !object.InqUInt(props.layout, did) || !object.InqEnum(props.element, id)) return false;
    layout = did;
    element = id;
    return true;
}

bool GameTooltipContentSource::IsLiveEntity(std::uint64_t instance) { return LiveEntity(instance) != nullptr; }

// A missing entity also answers false, which reads as not hidden; CollectRelatedSections therefore
// tests IsLiveEntity first. The mask is bit 29, 0x20000000.
bool GameTooltipContentSource::IsEntityHiddenFromRelated(std::uint64_t instance)
{
    PropertyValue value;
    std::uint32_t bits = 0;
    return EntityValue(instance, kEntityBits, value) && value.GetBitfield32(bits) && (bits & kHiddenFromRelatedBit) != 0;
}

// A data id in the target wins, and then no live entity is needed.
DID GameTooltipContentSource::GetTargetDataID(const TooltipTarget& target)
{
    if (target.HasData()) return target.data;
    WorldEntity* entity = LiveEntity(target.instance);
    return entity != nullptr ? entity->GetDataID() : InvalidDID;
}

// As in the other target queries, a data id takes precedence over the instance. If the data object
// lacks the property the query fails, without trying the entity.
bool GameTooltipContentSource::InqTargetEnum(const TooltipTarget& target, PropertyID id, std::uint32_t& out)
{
    if (target.HasData()) {
        DBPropertiesRef object(target.data);
        return object && object.InqEnum(id, out);
    }
    PropertyValue value;
    return EntityValue(target.instance, id, value) && value.GetEnum(out);
}

bool GameTooltipContentSource::InqTargetUInt(const TooltipTarget& target, PropertyID id, std::uint32_t& out)
{
    if (target.HasData()) return InqDataUInt(target.data, id, out);
    PropertyValue value;
    return EntityValue(target.instance, id, value) && value.GetUInt(out);
}

bool GameTooltipContentSource::InqTargetBits(const TooltipTarget& target, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (target.HasData()) {
        DBPropertiesRef object(target.data);
        return object && object.Inq(id, value) && value.GetBitfield32(out);
    }
    return EntityValue(target.instance, id, value) && value.GetBitfield32(out);
}

bool GameTooltipContentSource::InqDataUInt(DID data, PropertyID id, std::uint32_t& out)
{
    DBPropertiesRef object(data);
    return data != InvalidDID && object && object.InqUInt(id, out);
}

bool GameTooltipContentSource::InqDataInt(DID data, PropertyID id, std::int32_t& out)
{
    DBPropertiesRef object(data);
    PropertyValue value;
    return data != InvalidDID && object && object.Inq(id, value) && value.GetInt(out);
}

// False without a local player or without the property, so kind 2 adds nothing in either case.
bool GameTooltipContentSource::LocalPlayerShowsRelated()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && ReadEntityBool(player, kShowsRelated, false);
}

std::vector<DID> GameTooltipContentSource::RelatedDataIDs(DID data)
{
    std::vector<DID> out;
    for (std::uint32_t id : InvokeScript_0125_0021(static_cast<std::int32_t>(data)))
        out.push_back(id);
    return out;
}

std::int32_t GameTooltipContentSource::RelatedCount(DID data)
{
    // Read as signed: the caller tests for more than zero, so a negative result counts as none.
    return static_cast<std::int32_t>(InvokeScript_0125_000B(static_cast<std::int32_t>(data)));
}

DID GameTooltipContentSource::LinkedDataID(DID data)
{
    return data != InvalidDID ? InvokeScript_09A5_000F(static_cast<std::int32_t>(data)) : InvalidDID;
}

std::vector<std::uint64_t> GameTooltipContentSource::RelatedInstances(std::uint32_t)
{
    // The local player's per-object script call that lists the related instances has no
    // generated stub yet; until it lands the kind adds no sections.
    return {};
}
