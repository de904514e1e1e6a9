// Turns a reference to a game object into a tooltip element tree. The object's own data names
// the layout (by tooltip style); the builder creates it, hands the reference and the requester's
// options to the elements as properties (the game UI classes inside fill themselves in) and, for
// a tooltip list, appends the related-object sections the object's section kind asks for. Every
// lookup that fails yields no tooltip or no section, silently. What the builder asks of the game
// (layouts, properties, script answers) goes through TooltipContentSource, so it is tested with a
// fake; GameTooltipContentSource is the program's.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"

class UIElement;
class UIElementManager;

struct TooltipTarget {
    std::uint64_t instance = 0; // the invalid InstanceID is 0
    DID data = InvalidDID;

    bool HasInstance() const { return instance != 0; }
    bool HasData() const { return data != InvalidDID; }
    bool IsEmpty() const { return !HasInstance() && !HasData(); }
    bool IsEntityReference() const { return HasInstance() && !HasData(); }
    bool IsDataReference() const { return !HasInstance() && HasData(); }
    bool IsFullReference() const { return HasInstance() && HasData(); }
};

// The two properties of a style: the layout DataID and the root element id (an enumeration).
struct TooltipStyleProperties {
    PropertyID layout = 0;
    PropertyID element = 0;
};
// False for style 1 (no layout) and unknown styles.
bool GetTooltipStyleProperties(std::uint32_t style, TooltipStyleProperties& out);

namespace tooltip_ids {
inline constexpr PropertyID kTooltipRoot = 0x100009A4, kLoadCount = 0x100005FC, kListRoot = 0x10000B57,
                            kSectionListMark = 0x10001610, kInstance = 0x10000C2A, kData = 0x10000421,
                            kLayoutOnly = 0x10000330, kHoverData = 0x10005950, kContainerInstance = 0x10002897,
                            kContainerData = 0x10002896, kExplicitLayout = 0x10000512, kExplicitElement = 0x1000032F,
                            kSectionKind = 0x10001CD0, kPinnable = 0x100012C6, kWaiting = 0x100007C9,
                            kWorldObject = 0x10003132, kStepX = 0x10000241, kStepY = 0x1000032D,
                            kSeparator = 0x10001983, kStretch = 0x10001CA8, kDropWhenHidden = 0x10004A19,
                            kOptionArray = 0x100012C5, kObjectSectionKind = 0x100015BC;
inline constexpr std::uint32_t kTooltipLayoutKey = 0x10000063;
inline constexpr std::uint32_t kContainerElement = 0x10000FA4, kListElement = 0x100006C7, kPinnedWindow = 0x100006E6,
                               kPinnedSections = 0x100006E7, kTooltipSections = 0x100006EB,
                               kPinnedClose = 0x100006E9, kAnchorElement = 0x10000384;
} // namespace tooltip_ids

class TooltipContentSource {
public:
    virtual ~TooltipContentSource() = default;
    // The style's layout and root element id from a live entity's or a data object's properties.
    virtual bool GetLayoutFromEntity(std::uint64_t instance, std::uint32_t style, DID& layout, std::uint32_t& element) = 0;
    virtual bool GetLayoutFromData(DID data, std::uint32_t style, DID& layout, std::uint32_t& element) = 0;
    virtual bool IsLiveEntity(std::uint64_t instance) = 0;
    // Bit 29 of the entity's bitfield 846; false without the entity.
    virtual bool IsEntityHiddenFromRelated(std::uint64_t instance) = 0;
    // The target's data id: its own, else that of the live entity's description.
    virtual DID GetTargetDataID(const TooltipTarget& target) = 0;
    // An enumeration or unsigned property of the target (data object or live entity).
    virtual bool InqTargetEnum(const TooltipTarget& target, PropertyID id, std::uint32_t& out) = 0;
    virtual bool InqTargetUInt(const TooltipTarget& target, PropertyID id, std::uint32_t& out) = 0;
    virtual bool InqTargetBits(const TooltipTarget& target, PropertyID id, std::uint32_t& out) = 0;
    // Properties of the property object of a data id.
    virtual bool InqDataUInt(DID data, PropertyID id, std::uint32_t& out) = 0;
    virtual bool InqDataInt(DID data, PropertyID id, std::int32_t& out) = 0;
    // The local player exists and its bool 0x10000EDA (with class fallback) is true.
    virtual bool LocalPlayerShowsRelated() = 0;
    // Script answers.
    virtual std::vector<DID> RelatedDataIDs(DID data) = 0;            // kinds 1 and 9
    virtual std::int32_t RelatedCount(DID data) = 0;                  // kind 3
    virtual DID LinkedDataID(DID data) = 0;                           // kind 8
    virtual std::vector<std::uint64_t> RelatedInstances(std::uint32_t bits) = 0; // kind 2
};

// One related section to append: a tooltip root of the style for a data id or an instance.
struct TooltipRelatedSection {
    std::uint32_t style = 3;
    TooltipTarget target;
    bool withCount = false; // kind 4: the options' array carries int 0x10000E7B = count
    std::int32_t count = 0;
};

// The two option numbers the kinds read (ints 0x1000157E and 0x10000E05 of the options; 0 absent).
struct TooltipSectionOptions {
    std::int32_t flag = 0;
    std::int32_t count = 0;
    static TooltipSectionOptions From(const PropertyCollection& options);
};

// Which sections the kind appends for the target; `bitsOut` receives kind 2's bitfield (the
// manager keeps it). An empty target or unknown kinds give none.
std::vector<TooltipRelatedSection> CollectRelatedSections(std::uint32_t kind, const TooltipTarget& target,
                                                          const TooltipSectionOptions& options,
                                                          TooltipContentSource& source, std::uint32_t* bitsOut);

class TooltipContentBuilder {
public:
    explicit TooltipContentBuilder(TooltipContentSource& source) : m_source(source) {}

    // The tooltip root for the target, or null. `options` may be null.
    UIElement* CreateTooltipElement(const TooltipTarget& target, std::uint32_t style, const PropertyCollection* options);
    // The tooltip list (the root as its first item, then the related sections), or null.
    UIElement* BuildTooltip(const TooltipTarget& target, std::uint32_t style, const PropertyCollection* options);
    UIElement* BuildTooltipForDataID(DID data, std::uint32_t style, const PropertyCollection* options);
    UIElement* BuildTooltipForInstance(std::uint64_t instance, std::uint32_t style, const PropertyCollection* options);

    std::uint32_t GetPendingList() const { return m_pendingList; }
    // Called on a tooltip root whose content is complete (the manager's section layout).
    void SetLayoutFinisher(void (*finisher)(UIElement*)) { m_finisher = finisher; }

private:
    TooltipContentSource& m_source;
    std::uint32_t m_pendingList = 0;
    void (*m_finisher)(UIElement*) = nullptr;
};

// The element's or an ancestor's tooltip root counter (0x100005FC); 0 without a root.
UIElement* FindTooltipLoadRoot(UIElement* element);
std::int32_t GetTooltipLoadCount(UIElement* root);
// Whether a direct child that is a tooltip root still waits for content.
bool AnyTooltipChildLoading(UIElement* element);

// The program's source: live entities, the database and the generated script calls.
class GameTooltipContentSource final : public TooltipContentSource {
public:
    bool GetLayoutFromEntity(std::uint64_t instance, std::uint32_t style, DID& layout, std::uint32_t& element) override;
    bool GetLayoutFromData(DID data, std::uint32_t style, DID& layout, std::uint32_t& element) override;
    bool IsLiveEntity(std::uint64_t instance) override;
    bool IsEntityHiddenFromRelated(std::uint64_t instance) override;
    DID GetTargetDataID(const TooltipTarget& target) override;
    bool InqTargetEnum(const TooltipTarget& target, PropertyID id, std::uint32_t& out) override;
    bool InqTargetUInt(const TooltipTarget& target, PropertyID id, std::uint32_t& out) override;
    bool InqTargetBits(const TooltipTarget& target, PropertyID id, std::uint32_t& out) override;
    bool InqDataUInt(DID data, PropertyID id, std::uint32_t& out) override;
    bool InqDataInt(DID data, PropertyID id, std::int32_t& out) override;
    bool LocalPlayerShowsRelated() override;
    std::vector<DID> RelatedDataIDs(DID data) override;
    std::int32_t RelatedCount(DID data) override;
    DID LinkedDataID(DID data) override;
    std::vector<std::uint64_t> RelatedInstances(std::uint32_t bits) override;
};
