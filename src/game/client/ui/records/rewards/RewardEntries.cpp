/*
 * Builds the reward entry elements of a record and hands each finished one to a callback. AddAll
 * runs six builders in turn; each gives RunRewardBuilder a pair of list properties, the form of
 * the entries and a fill function. RunRewardBuilder reads the list, creates an element per
 * readable entry, has it filled, and then delivers or destroys it. Data, elements and script
 * answers come through RewardEntryServices, which one process-wide pointer can replace for all
 * callers.
 */
#include "game/client/ui/records/rewards/RewardEntries.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/records/rewards/RewardEntryElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

// Not owned; null selects the program's services. A replacement must outlive its time here, since
// every builder reaches it through Services().
RewardEntryServices* g_rewardEntryServices = nullptr;

// One listed thing: a DataID entry, or a bag with the thing and its quantity.
struct RewardListEntry {
    DID thing = InvalidDID;
    // DataID entries carry no quantity and keep this 1.
    std::int32_t quantity = 1;
};

bool ReadDataIdEntry(const PropertyValue& entry, RewardListEntry& out)
{
    // The type is tested first, so an entry of another type is refused and RunRewardBuilder moves
    // on to the next.
    return entry.GetType() == PropertyType::UInt32 && entry.GetUInt(out.thing);
}

// The form of a list's entries: DataIDs, bags naming a thing, or bags the builder reads itself.
enum class RewardEntryForm { DataId, ThingBag, Bag };

bool ReadBagEntry(const PropertyValue& entry, RewardListEntry& out, bool needsThing)
{
    const PropertyCollection* members = entry.GetSubCollection();
    if (entry.GetType() != PropertyType::Struct || members == nullptr) return false;
    // Without a needed thing, being a bag is enough: out keeps its defaults, and the fill function
    // reads the members from the raw item itself.
    if (!needsThing) return true;
    PropertyValue thing;
    if (!members->Get(RewardEntries::kEntryThing, thing) || !thing.GetUInt(out.thing)) return false;
    // Set before the lookup, whose result is not checked, so that a bag without a quantity stands
    // for one thing.
    out.quantity = 1;
    members->GetInt(RewardEntries::kEntryQuantity, out.quantity);
    return true;
}

template <class T> T* SlotAs(UIElement* element, UIElementID id, std::uint32_t classId)
{
    UIElement* child = element != nullptr ? element->FindDescendant(id) : nullptr;
    // The cast works on what IsA returns, so a child found under the right id but refusing the
    // class number gives null, as does a missing child or a null element.
    return child != nullptr ? dynamic_cast<T*>(child->IsA(classId)) : nullptr;
}

// The entry element and the list it is built from, for one builder over one list property.
template <class Fill>
bool RunRewardBuilder(const RewardEntries::Build& b, const PropertyID (&lists)[2], RewardEntryForm form, PropertyID kindProperty,
                      Fill fill)
{
    // Returns false if an element can't be created or a fill stops the list, and true otherwise,
    // even for an empty list. Entries delivered before a stop stay delivered. In a list of three,
    // a fill answer of 0 for the second delivers the first and third; an answer of -1 delivers the
    // first alone.
    RewardEntryServices& services = RewardEntries::Services();
    PropertyValue list;
    // Each pair holds the list for a set flag first and the one for a clear flag second.
    const std::uint32_t count = services.ReadList(b.record, lists[b.flag ? 0 : 1], list);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        RewardListEntry entry;
        // An entry that can't be read is passed over before any element is made for it.
        if (!list.GetArrayElement(i, item)) continue;
        const bool read = form == RewardEntryForm::DataId ? ReadDataIdEntry(item, entry)
                                                          : ReadBagEntry(item, entry, form == RewardEntryForm::ThingBag);
        if (!read) continue;
        UIElement* element = services.CreateEntry(b.layoutTable, b.layoutEntry);
        if (element == nullptr) return false;
        const int filled = fill(*element, entry, item);
        if (filled < 0) {
            // The callback has not seen this element yet, so it must be disposed of here or it
            // would be left over. After the callback has run, this function no longer touches the
            // element.
            element->DestroyLater();
            return false;
        }
        if (filled == 0) {
            element->DestroyLater();
            continue;
        }
        // Tags the element with its thing, and only when the flag is set. The grants builder
        // passes 0 as the property because its entries leave thing at InvalidDID.
        if (b.flag && kindProperty != 0) element->SetDataIDProperty(kindProperty, DataID::Raw(entry.thing, 0));
        b.callback(element, b.user);
    }
    return true;
}

// The caption set to a text that also becomes the element's tooltip; the element grows to it.
void CaptionWithTooltip(UIElement& element, UIElement& caption, const StringInfo& text)
{
    SetElementText(&caption, text);
    SetElementTooltipText(&element, text);
    // The layout is brought up to date before the height is read, so that the new text counts. An
    // element 20 high with a caption of 34 grows to 34; with a caption of 12 it stays at 20, as it
    // is never shrunk.
    caption.UpdateLayout();
    element.SetSize(element.GetWidth(), std::max(element.GetHeight(), caption.GetHeight()));
}

// RunRewardBuilder tests these by sign: negative ends the list, zero drops the entry, and positive
// delivers it.
constexpr int kSkip = 0, kDone = 1, kStop = -1;

} // namespace

std::uint32_t RewardEntries::ReadList(DID record, PropertyID id, PropertyValue& out)
{
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return 0;
    const auto* data = dynamic_cast<const DBProperties*>(holder.Get());
    std::uint32_t size = 0;
    // No record, no data, no such property and a property that is no array all give 0, the same as
    // an empty list. Use out only when the size is above 0.
    if (data == nullptr || !data->Get(id, out) || !out.GetArraySize(size)) return 0;
    return size;
}

RewardEntryServices* RewardEntries::SetServices(RewardEntryServices* services)
{
    // The previous pointer is returned so a caller can put it back after a temporary replacement.
    RewardEntryServices* previous = g_rewardEntryServices;
    g_rewardEntryServices = services;
    return previous;
}

RewardEntryServices& RewardEntries::Services()
{
    // Created on first use. The pointer is tested at each call, so a replacement takes effect from
    // the next call on.
    static ScriptRewardEntryServices program;
    return g_rewardEntryServices != nullptr ? *g_rewardEntryServices : program;
}

bool RewardEntries::AddAll(DID record, std::uint32_t layoutTable, std::uint32_t layoutEntry, bool flag,
                           Callback callback, void* user)
{
    if (record == InvalidDID || callback == nullptr) return false;
    const Build b{record, layoutTable, layoutEntry, flag, callback, user};
    // The order of these calls is the order in which the callback receives the kinds. Their
    // results are ignored on purpose of the flow here: a builder that stops early does not hold
    // back the next, and true means only that the arguments were usable.
    AddItems(b);
    AddRecordRows(b);
    AddDetails(b);
    AddIcons(b);
    AddNamedIcons(b);
    AddGrants(b);
    return true;
}

bool RewardEntries::AddItems(const Build& b)
{
    return RunRewardBuilder(b, kItems, RewardEntryForm::ThingBag, RewardEntryElement::kKinds[0].entryProperty,
                            [](UIElement& element, const RewardListEntry& entry, const PropertyValue&) {
                                auto* slot = SlotAs<ItemSlotElement>(&element, RewardEntryElement::kItemSlot,
                                                                     ItemSlotElement::kClassId);
                                // All entries of one run come from the same layout, so an element
                                // without the slot ends the list instead of being skipped.
                                if (slot == nullptr) return kStop;
                                slot->SetDataId(entry.thing);
                                slot->SetQuantity(entry.quantity);
                                slot->SetVisible(true);
                                return kDone;
                            });
}

bool RewardEntries::AddRecordRows(const Build& b)
{
    return RunRewardBuilder(b, kRecordRows, RewardEntryForm::ThingBag, RewardEntryElement::kKinds[1].entryProperty,
                            [](UIElement& element, const RewardListEntry& entry, const PropertyValue&) {
                                auto* row = SlotAs<PlayerRecordRow>(&element, RewardEntryElement::kRecordRow,
                                                                    PlayerRecordRow::kClassId);
                                UIElement* caption = element.FindDescendant(RewardEntryElement::kCaption);
                                // Both children are required before either is touched; a missing
                                // one ends the list.
                                if (row == nullptr || caption == nullptr) return kStop;
                                row->SetRecord(entry.thing, entry.quantity, true);
                                row->SetVisible(true);
                                StringInfo text;
                                // A thing without caption text still gets its row; the caption is
                                // then shown with whatever text the layout gave it.
                                if (Services().DataText(entry.thing, kCaptionText, text)) SetElementText(caption, text);
                                caption->SetVisible(true);
                                return kDone;
                            });
}

bool RewardEntries::AddDetails(const Build& b)
{
    return RunRewardBuilder(b, kDetails, RewardEntryForm::DataId, RewardEntryElement::kKinds[2].entryProperty,
                            [](UIElement& element, const RewardListEntry& entry, const PropertyValue&) {
                                auto* slot = SlotAs<InfoBlockSlotElement>(&element, RewardEntryElement::kDetailSlot,
                                                                          InfoBlockSlotElement::kClassId);
                                if (slot == nullptr) return kStop;
                                // This form of entry has no amount, so 0 is passed, where
                                // AddGrants passes the amount it read.
                                slot->SetRecordById(entry.thing, 0);
                                slot->SetVisible(true);
                                return kDone;
                            });
}

bool RewardEntries::AddIcons(const Build& b)
{
    return RunRewardBuilder(b, kIcons, RewardEntryForm::DataId, RewardEntryElement::kKinds[3].entryProperty,
                            [](UIElement& element, const RewardListEntry& entry, const PropertyValue&) {
                                UIElement* icon = element.FindDescendant(RewardEntryElement::kIcon);
                                UIElement* caption = element.FindDescendant(RewardEntryElement::kCaption);
                                if (icon == nullptr || caption == nullptr) return kStop;
                                icon->SetVisible(true);
                                caption->SetVisible(true);
                                std::uint32_t image = 0;
                                // The image and the text are independent of each other: if one is
                                // missing, the entry is still delivered with the other.
                                if (Services().DataUInt(entry.thing, kIconImage, image)) icon->SetImageWithMode(image, kImageDrawMode);
                                StringInfo text;
                                if (Services().IconText(entry.thing, text)) CaptionWithTooltip(element, *caption, text);
                                return kDone;
                            });
}

bool RewardEntries::AddNamedIcons(const Build& b)
{
    return RunRewardBuilder(b, kNamedIcons, RewardEntryForm::DataId, RewardEntryElement::kKinds[4].entryProperty,
                            [](UIElement& element, const RewardListEntry& entry, const PropertyValue&) {
                                UIElement* icon = element.FindDescendant(RewardEntryElement::kIcon);
                                UIElement* caption = element.FindDescendant(RewardEntryElement::kCaption);
                                if (icon == nullptr || caption == nullptr) return kStop;
                                caption->SetVisible(true);
                                icon->SetVisible(true);
                                StringInfo name;
                                std::uint32_t image = 0;
                                // Unlike in AddIcons, a failed answer here ends the whole list,
                                // and the entries after it are not built.
                                if (!Services().NamedIcon(entry.thing, name, image)) return kStop;
                                StringInfo shown;
                                shown.SetTokenAndTable(kNamedCaptionToken, kNamedCaptionTable);
                                // The caption is a table text with the thing's name put in as a
                                // variable, not the bare name.
                                shown.SetVariableStringInfo(kNamedCaptionVariable, name);
                                icon->SetImageWithMode(image, kImageDrawMode);
                                CaptionWithTooltip(element, *caption, shown);
                                // Has to follow CaptionWithTooltip, which sets the tooltip to the
                                // full caption; this replaces it with the name alone.
                                SetElementTooltipText(&element, name);
                                return kDone;
                            });
}

bool RewardEntries::AddGrants(const Build& b)
{
    // Grants are worked out for the local player, so without one there is nothing to build, and
    // that counts as success.
    if (!Services().HasLocalPlayer()) return true;
    const bool keepNegative = b.flag;
    return RunRewardBuilder(b, kGrants, RewardEntryForm::Bag, 0,
                            [keepNegative](UIElement& element, const RewardListEntry&, const PropertyValue& item) {
                                const PropertyCollection* members = item.GetSubCollection();
                                std::uint32_t kind = 0;
                                PropertyValue kindValue;
                                // A malformed bag or a kind with no record drops just this entry,
                                // so the remaining grants are still built.
                                if (members == nullptr || !members->Get(kGrantKind, kindValue) || !kindValue.GetEnum(kind))
                                    return kSkip;
                                const DID granted = Services().GrantRecord(kind);
                                if (granted == InvalidDID) return kSkip;
                                std::int32_t amount = 0;
                                const bool hasAmount = members->GetInt(kGrantAmount, amount);
                                // With the flag clear, an entry needs an amount of at least 0: -5
                                // or no amount is dropped, while 0 is kept. With the flag set, all
                                // of these go on to the slot.
                                if (!keepNegative && (!hasAmount || amount < 0)) return kSkip;
                                auto* slot = SlotAs<InfoBlockSlotElement>(&element, RewardEntryElement::kDetailSlot,
                                                                          InfoBlockSlotElement::kClassId);
                                if (slot == nullptr) return kStop;
                                slot->SetRecordById(granted, amount);
                                slot->SetVisible(true);
                                return kDone;
                            });
}

// --------------------------------------------------------------------------- the program's services

std::uint32_t ScriptRewardEntryServices::ReadList(DID record, PropertyID id, PropertyValue& out)
{
    return RewardEntries::ReadList(record, id, out);
}

UIElement* ScriptRewardEntryServices::CreateEntry(std::uint32_t layoutTable, std::uint32_t layoutEntry)
{
    UIElementManager* manager = GetUIElementManager();
    // Without a manager the result is null, which makes RunRewardBuilder end its list.
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutTable, layoutEntry) : nullptr;
}

bool ScriptRewardEntryServices::HasLocalPlayer() { return GetLocalPlayerEntity() != nullptr; }

DID ScriptRewardEntryServices::GrantRecord(std::uint32_t grantKind)
{
    // A script that finishes without giving a record leaves InvalidDID, which AddGrants skips just
    // like an unfinished one.
    std::int32_t granted = static_cast<std::int32_t>(InvalidDID);
    if (InvokeEntityScript_0125_000A(GetLocalPlayerEntity(), static_cast<std::int32_t>(grantKind), granted) !=
        RunStatus::Finished)
        return InvalidDID;
    return static_cast<DID>(granted);
}

bool ScriptRewardEntryServices::IconText(DID thing, StringInfo& out)
{
    return InvokeEntityScript_017E_0001(GetLocalPlayerEntity(), static_cast<std::int32_t>(thing), out);
}

bool ScriptRewardEntryServices::NamedIcon(DID thing, StringInfo& name, std::uint32_t& image)
{
    // The script answers with a signed number, copied to image only on success. On failure image
    // keeps its old value, but name was passed straight to the script and should not be relied on.
    std::int32_t picture = 0;
    if (!InvokeScript_012A_0002(static_cast<std::int32_t>(thing), name, picture)) return false;
    image = static_cast<std::uint32_t>(picture);
    return true;
}

bool ScriptRewardEntryServices::DataUInt(DID thing, PropertyID id, std::uint32_t& out)
{
    return InqDBPropertyUInt(thing, id, out);
}

bool ScriptRewardEntryServices::DataText(DID thing, PropertyID id, StringInfo& out)
{
    return InqDBPropertyStringInfo(thing, id, out);
}
