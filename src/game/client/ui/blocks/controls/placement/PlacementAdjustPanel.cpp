/*
 * Drives the controls with which the player turns and shifts an object placed relative to an
 * anchor, and swaps or clears the item behind it. Begin opens a placement and subscribes to its
 * notices, Refresh brings texts, slot and sliders in line with the item value, and BindEntity ties
 * the panel to the placed object once that object exists. Slider messages move the object in the
 * client's world at once; Commit sends the final turn and offset to the scripts, closes the
 * placement and resets the state. Game access for the placement goes through a replaceable
 * services object whose default calls scripts and live entities. The placement helpers convert
 * between slider positions and offsets, and the stored half size and rotation range must suit them
 * before a slider is set.
 */
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementWatchHelpers.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace {

PlacementAdjustServices g_defaultPlacementServices;
// Not owned. Null selects the default object above, so whoever installs a replacement keeps it
// alive until another pointer, or null, is set.
PlacementAdjustServices* g_placementServices = nullptr;

PlacementAdjustServices& Services()
{
    return GetPlacementAdjustServices();
}

// The notice system names an entity by the address of its WorldEntity.
Entity* AsSource(WorldEntity* entity)
{
    // RecvNotice_0000001F makes the opposite cast to get the entity back, so the two must change
    // together.
    return reinterpret_cast<Entity*>(entity);
}

void Show(UIElement* element, bool on)
{
    if (element != nullptr) element->SetVisible(on);
}

// Sets the state and leaves visibility alone: a reset button that can't be used stays on screen
// where the layout shows it.
void SetUsable(UIElement* element, bool on)
{
    if (element != nullptr) element->SetState(on ? PlacementAdjustPanel::kUsable : PlacementAdjustPanel::kUnusable);
}

// A missing slider or an unset position reads as 0, which is the low end of the slider and not its
// middle. For an offset slider that means minus the half size, so a caller that needs a true value
// must check that the slider exists.
float SliderPosition(const UIElement* slider)
{
    std::int32_t position = 0;
    if (slider == nullptr || !slider->GetIntProperty(PlacementAdjustPanel::kSliderPosition, position)) return 0.0f;
    return static_cast<float>(position);
}

// Expects a slider that isn't null; the callers test for it first. Position and fraction have to
// describe the same spot, since both are stored but SliderPosition reads back the integer alone.
void SetSlider(UIElement* slider, std::int32_t range, std::int32_t position, float fraction)
{
    slider->SetIntProperty(PlacementAdjustPanel::kSliderSteps, range);
    slider->SetIntProperty(PlacementAdjustPanel::kSliderPosition, position);
    slider->SetFloatProperty(PlacementAdjustPanel::kSliderFraction, fraction);
}

} // namespace

// --- default services --------------------------------------------------------------------------

void PlacementAdjustServices::OpenPlacement(InstanceID placementId, std::uint32_t slotKind)
{
    InvokeScript_07A6_0071(placementId, static_cast<std::int32_t>(slotKind));
}

bool PlacementAdjustServices::ClosePlacement(InstanceID placementId, std::uint32_t slotKind)
{
    return InvokeScript_07A6_0070(placementId, static_cast<std::int32_t>(slotKind));
}

// Filling an empty slot and replacing its item are two different scripts, so the caller must judge
// the slot's emptiness before the request changes anything.
bool PlacementAdjustServices::RequestItem(bool slotEmpty, std::uint32_t slotKind, InstanceID item)
{
    const auto kind = static_cast<std::int32_t>(slotKind);
    return slotEmpty ? InvokeScript_07A6_0029(kind, item) : InvokeScript_07A6_0058(kind, item);
}

bool PlacementAdjustServices::ClearItem(std::uint32_t slotKind)
{
    return InvokeScript_07A6_002D(static_cast<std::int32_t>(slotKind), 0);
}

InstanceID PlacementAdjustServices::GetPlacedObject(const PropertyValue& item, std::uint32_t slotKind)
{
    return InvokeScript_07A6_0086(item, static_cast<std::int32_t>(slotKind));
}

bool PlacementAdjustServices::AllowsOffsets(InstanceID placementId, std::uint32_t slotKind)
{
    return InvokeScript_07A6_00A9(placementId, static_cast<std::int32_t>(slotKind));
}

std::uint32_t PlacementAdjustServices::GetRotationMode(std::uint64_t placementBits)
{
    return InvokeScript_07A6_007F(placementBits);
}

// A failed lookup gives InvalidDID whatever it may have written to out, so callers have one value
// to test for.
DID PlacementAdjustServices::MappedImage(std::uint32_t selector, std::uint32_t key)
{
    DID out = InvalidDID;
    return TryLookupMappedDID(selector, key, out) ? out : InvalidDID;
}

float PlacementAdjustServices::GetRotationRange(std::uint32_t mode)
{
    return InvokeScript_07A6_0081(static_cast<std::int32_t>(mode));
}

// A status other than Finished counts as refused, here and in SendOffset.
bool PlacementAdjustServices::SendRotation(std::uint32_t slotKind, InstanceID entity, float angle)
{
    return InvokeScript_07A6_0075(static_cast<std::int32_t>(slotKind), entity, angle) == RunStatus::Finished;
}

bool PlacementAdjustServices::SendOffset(std::uint32_t slotKind, InstanceID entity, const Vec3& offset)
{
    return InvokeScript_07A6_00A3(static_cast<std::int32_t>(slotKind), entity, offset) == RunStatus::Finished;
}

void PlacementAdjustServices::Confirm(std::uint32_t slotKind)
{
    InvokeScript_07A6_0082(static_cast<std::int32_t>(slotKind));
}

bool PlacementAdjustServices::Exists(InstanceID entity)
{
    return GetLiveEntityByInstanceID(entity) != nullptr;
}

// Fails when the entity isn't live, the property is absent or the value isn't a float. In the
// first two cases out keeps what the caller put there, which is why callers preset it or return
// their own default. GetVector and GetBits follow the same pattern.
bool PlacementAdjustServices::GetFloat(InstanceID entity, PropertyID id, float& out)
{
    PropertyValue value;
    WorldEntity* e = GetLiveEntityByInstanceID(entity);
    return e != nullptr && EntityProperties::Inq(e, id, value) && value.GetFloat(out);
}

bool PlacementAdjustServices::GetVector(InstanceID entity, PropertyID id, Vec3& out)
{
    PropertyValue value;
    WorldEntity* e = GetLiveEntityByInstanceID(entity);
    return e != nullptr && EntityProperties::Inq(e, id, value) && value.GetVector3(out);
}

bool PlacementAdjustServices::GetBits(InstanceID entity, PropertyID id, std::uint64_t& out)
{
    PropertyValue value;
    WorldEntity* e = GetLiveEntityByInstanceID(entity);
    return e != nullptr && EntityProperties::Inq(e, id, value) && value.GetBitfield64(out);
}

void PlacementAdjustServices::SetMarked(InstanceID, bool)
{
    // The world draws no mark on an object being placed yet.
}

// Places the object at an offset measured along the anchor's axes, while the object keeps its own
// heading. Does nothing unless both entities are live.
void PlacementAdjustServices::MoveInFrame(InstanceID entity, InstanceID anchor, const Vec3& offset)
{
    WorldEntity* placed = GetLiveEntityByInstanceID(entity);
    WorldEntity* base = GetLiveEntityByInstanceID(anchor);
    if (placed == nullptr || base == nullptr) return;
    // The target starts as a copy of the anchor's position, because its frame is what turns the
    // local offset into a world point.
    Position target = GetEntityPosition(base);
    // Read from the placed object before the move; the copied frame would otherwise give it the
    // anchor's heading.
    const Heading heading = GetEntityPosition(placed).frame.GetHeading();
    // This must come before SetHeading: the conversion needs the anchor's own origin and
    // orientation. With an offset of zero the object lands on the anchor's origin.
    target.frame.origin = target.frame.LocalToGlobalPoint(offset);
    target.frame.SetHeading(heading);
    ResolvedPosition resolved(target);
    // The player chose this exact spot, so the adjusting and the search for a free place are
    // switched off and the check is skipped. With them on, the object could end up somewhere other
    // than the sliders say.
    resolved.flags = (resolved.flags & ~(kPlaceAllowAdjust | kPlaceSearchFreeSpot)) | kPlaceSkipCheck;
    SetEntityPosition(placed, resolved, 0);
}

// Modes other than 1 and 3 do nothing. Mode 1 adds the turn to the heading the object has at the
// moment, mode 3 takes it as the heading itself. With a base property of 10 and an angle of 15,
// mode 3 gives a heading of 25, whatever it was before.
void PlacementAdjustServices::Turn(InstanceID entity, std::uint32_t mode, float angle)
{
    WorldEntity* placed = GetLiveEntityByInstanceID(entity);
    if (placed == nullptr || (mode != 1 && mode != 3)) return;
    float base = 0.0f;
    // The result is ignored on purpose of the preset: an object without this property turns from a
    // base of 0.
    GetFloat(entity, 0x10001C10, base);
    Position target = GetEntityPosition(placed);
    const float turned = base + angle;
    if (mode == 1)
        target.frame.SetHeading(Heading(target.frame.GetHeading().GetDegrees() + turned));
    else
        target.frame.SetHeading(Heading(turned));
    ResolvedPosition resolved(target);
    SetEntityPosition(placed, resolved, 0);
}

// Takes effect with the next call, since the panel fetches the services anew each time through
// GetPlacementAdjustServices and stores no reference. Passing null brings back the default object.
void SetPlacementAdjustServices(PlacementAdjustServices* services)
{
    g_placementServices = services;
}

PlacementAdjustServices& GetPlacementAdjustServices()
{
    return g_placementServices != nullptr ? *g_placementServices : g_defaultPlacementServices;
}

// --- slider arithmetic -------------------------------------------------------------------------

float placement::StepCount(float halfSize)
{
    // The slider spans the full width, from minus to plus the half size, in steps of kStep. If
    // kStep were 0.1, a half size of 2 would give about 40 steps. Zero, negative and NaN sizes
    // give 0, which the functions below take as no slider at all.
    return halfSize > 0.0f ? 2.0f * halfSize / kStep : 0.0f;
}

std::int32_t placement::SliderRange(float halfSize)
{
    // 2147483520 is the largest float below 2^31 and equals 0x7FFFFF80, so a count under it fits
    // the integer. The test is written as a negation so that an infinite or NaN count is caught
    // too; casting such a value to an integer is undefined.
    const float n = StepCount(halfSize);
    // A range beyond the slider's integer holds the largest it can.
    if (!(n < 2147483520.0f)) return 0x7FFFFF80;
    return static_cast<std::int32_t>(n);
}

// Maps an offset of -halfSize to 0, zero to the middle and +halfSize to n. With a half size of 2
// and n = 40, an offset of 1 gives 40 - (4 - 3) * 10 = 30. Nothing is clamped: an offset beyond
// the half size gives a position outside 0 to n.
float placement::PositionFor(float offset, float halfSize)
{
    const float n = StepCount(halfSize);
    if (n <= 0.0f) return 0.0f;
    return n - (2.0f * halfSize - (offset + halfSize)) * (n / (2.0f * halfSize));
}

float placement::OffsetFor(float position, float halfSize)
{
    const float n = StepCount(halfSize);
    if (n <= 0.0f) return 0.0f;
    return (position - n / 2.0f) * (2.0f * halfSize / n);
}

// --- panel ---------------------------------------------------------------------------------------

PlacementAdjustPanel::PlacementAdjustPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // The panel as a whole is the drop target. The predicate set next is asked about a dragged
    // element, and HandleMessage asks it again when the drop completes.
    SetBoolProperty(uiprop::kDropTarget, true);
    SetDropPredicate(&PlacementAdjustPanel::AcceptsDrop);
    // The gameplay root may be built after the login finished: no later notice would come then.
    WatchLocalPlayer();
}

PlacementAdjustPanel::~PlacementAdjustPanel()
{
    if (m_dialogRequest != 0) ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    ECM_Game51::Unsubscribe(ECM_Game51::kId_10000284, this);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    if (m_watchingAppearances) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    // Entities are looked up by id, not kept as pointers, so one that has already left the world
    // is skipped instead of being reached through a stale address.
    if (WorldEntity* placed = GetLiveEntityByInstanceID(m_placedEntity))
        ECM_Physics::UnsubscribeFromSource(AsSource(placed), ECM_Physics::kId_0000001F, this);
    if (WorldEntity* player = GetLiveEntityByInstanceID(m_watchedPlayer))
        ECM_Physics::UnsubscribeFromSource(AsSource(player), ECM_Physics::kId_0000001F, this);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

// The predicate's type passes an untyped pointer, so this cast is right only as long as the caller
// hands over a UIElement address.
bool PlacementAdjustPanel::AcceptsDrop(const void* object, const UIElement&)
{
    return AcceptsEntityDrag(static_cast<const UIElement*>(object));
}

void PlacementAdjustPanel::WatchLocalPlayer()
{
    // Once the player exists the entity listener hears the player's removal as it hears the
    // placed object's: the panel lets go of a player who is gone, and a later login watches the
    // new one.
    WorldEntity* player = GetLocalPlayerEntity();
    // The same player is not subscribed twice, which makes it harmless to call this from more than
    // one place, such as the constructor and a later login.
    if (player == nullptr || player->instanceID == m_watchedPlayer) return;
    // The old player must be released before the id is overwritten, since the id is the only way
    // back to that entity.
    if (WorldEntity* old = GetLiveEntityByInstanceID(m_watchedPlayer))
        ECM_Physics::UnsubscribeFromSource(AsSource(old), ECM_Physics::kId_0000001F, this);
    m_watchedPlayer = player->instanceID;
    ECM_Physics::SubscribeToSource(AsSource(player), ECM_Physics::kId_0000001F, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlacementAdjustPanel 0x%08X: watches the player 0x%016llX\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(m_watchedPlayer));
}

// Finds the child elements again and replaces the stored pointers. A child the layout lacks is
// stored as null, and the other methods are written to cope with that.
void PlacementAdjustPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* slot = FindChildElement(this, kItemSlot);
    // Later code casts m_itemSlot to ItemSlotElement without a check of its own and relies on this
    // test of the class.
    m_itemSlot = slot != nullptr ? slot->IsA(ItemSlotElement::kClassId) : nullptr;
    m_nameText = FindChildElement(this, kNameText);
    m_infoText = FindChildElement(this, kInfoText);
    m_actionButton = FindChildElement(this, kActionButton);
    for (std::size_t k = 0; k < 3; ++k) {
        UIElement* slider = FindChildElement(this, kOffsetSliders[k]);
        m_offsetSliders[k] = slider != nullptr ? slider->IsA(5) : nullptr;
        m_axisResets[k] = FindChildElement(this, kAxisResets[k]);
    }
    UIElement* rotation = FindChildElement(this, kRotationSlider);
    m_rotationSlider = rotation != nullptr ? rotation->IsA(5) : nullptr;
    m_rotationReset = FindChildElement(this, kRotationReset);
    // The mode may be known already if the children are rebuilt during a placement, so the slider
    // takes its state from it. The action button stays hidden until RefreshActionButton has looked
    // at the slot's owner.
    SetUsable(m_rotationSlider, m_rotationMode != 0);
    Show(m_actionButton, false);
}

// Sorts the messages into drops, clearing the slot, slider moves and button presses. Whatever
// branch is taken, the base class gets the message afterwards and supplies the return value.
int PlacementAdjustPanel::HandleMessage(UIMessage& message)
{
    const UIElement* target = message.target;
    // A drop carries the input router's drop record; it counts where it completes, on the panel.
    if (const UIElement* dragged = target == this ? UIDropRecord::DroppedOn(message) : nullptr) {
        std::uint64_t item = 0;
        // The item's id travels as a property of the dragged element. A drop that is refused or
        // carries no id requests nothing.
        if (AcceptsDrop(dragged, *this) && dragged->GetInstanceIDProperty(kDroppedEntity, item)) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlacementAdjustPanel 0x%08X: asks for the dropped item 0x%016llX\n",
                             static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(item));
            RequestItem(item);
        }
    } else if (message.type == kCleared && (message.param1 == 51 || message.param1 == 76) && OnItemSlot(message)) {
        ClearItem();
    } else if (message.type == kSliderMoved && target != nullptr) {
        if (target == m_rotationSlider) {
            ApplyRotation();
        } else {
            // Which of the three moved makes no difference: ApplyOffset reads all of them and
            // moves the object by the whole vector.
            for (UIElement* slider : m_offsetSliders)
                if (slider != nullptr && target == slider) ApplyOffset();
        }
    } else if (message.type == kActivated) {
        if (message.targetId == kActionButton) {
            OpenConfirmation();
        } else if (message.targetId == kRotationReset) {
            ResetRotation();
        } else {
            for (std::size_t k = 0; k < 3; ++k)
                if (message.targetId == kAxisResets[k]) ResetAxis(k);
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

bool PlacementAdjustPanel::OnItemSlot(const UIMessage& message) const
{
    // The press lands on whatever part of the slot is under the pointer (its icon, as a rule).
    if (message.targetId == kItemSlot) return true;
    return m_itemSlot != nullptr && message.target != nullptr &&
           (message.target == m_itemSlot || message.target->IsDescendantOf(m_itemSlot));
}

// Copies the record first, because the script call and Refresh below work from the members. The
// placement lasts until Commit.
void PlacementAdjustPanel::Begin(const PlacementBeginRecord& record)
{
    m_dialogOwner = record.dialogOwner;
    m_placementId = record.placementId;
    m_anchorId = record.anchorId;
    m_slotKind = record.slotKind;
    m_nameId = record.nameId;
    m_infoId = record.infoId;
    m_itemValue = record.item;
    // Kind 0 means no slot kind: no open script runs here, and Commit in turn runs no close
    // script.
    if (m_slotKind != 0) Services().OpenPlacement(m_placementId, m_slotKind);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000268, this);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000275, this);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000284, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    // Refresh comes before the binding, so the slot and its icon are filled by the time the
    // sliders take their values from the placed object. Without a placed object the sliders are
    // hidden.
    Refresh();
    if (record.placedId != kInvalidEntityInstanceID)
        BindEntity(record.placedId);
    else
        HideSliders();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel: placement 0x%016llX began on 0x%016llX (slot kind %u, %s)\n",
                     static_cast<unsigned long long>(m_placementId), static_cast<unsigned long long>(m_anchorId),
                     static_cast<unsigned>(m_slotKind),
                     record.placedId != kInvalidEntityInstanceID ? "placed" : "nothing placed");
}

void PlacementAdjustPanel::Unsubscribe()
{
    // The request-done notice and the dialog replies stay: a request or a confirmation may still
    // be answered after the adjustment ended.
    ECM_Game51::Unsubscribe(ECM_Game51::kId_10000268, this);
    ECM_Game51::Unsubscribe(ECM_Game51::kId_10000275, this);
    // The flag mirrors the subscription, so a wait for an object is ended once and BindEntity can
    // start a new one later.
    if (m_watchingAppearances) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_watchingAppearances = false;
}

void PlacementAdjustPanel::HideSliders()
{
    for (std::size_t k = 0; k < 3; ++k) {
        Show(m_offsetSliders[k], false);
        SetUsable(m_axisResets[k], false);
    }
    Show(m_rotationSlider, false);
    SetUsable(m_rotationReset, false);
}

// A slot counts as empty when it holds neither an entity nor a data id; a slot showing just one of
// the two is filled. Without a slot element the answer is empty too.
bool PlacementAdjustPanel::SlotEmpty() const
{
    const auto* slot = static_cast<const ItemSlotElement*>(m_itemSlot);
    return slot == nullptr || (slot->GetItemId() == kInvalidEntityInstanceID && slot->GetDataId() == 0);
}

// Lets one request run at a time. Further items are ignored, not queued, until OnRequestDone
// reports this panel's slot kind.
void PlacementAdjustPanel::RequestItem(InstanceID item)
{
    const auto id = static_cast<unsigned>(GetElementID());
    const auto itemText = static_cast<unsigned long long>(item);
    if (m_busy) {
        LogPrintfChannel(
            kLogLevelInfo, kLogChannelDefault,
            "PlacementAdjustPanel 0x%08X: item 0x%016llX ignored, slot kind %u still waits for its request\n", id,
            itemText, static_cast<unsigned>(m_slotKind));
        return;
    }
    // Raised before the script call, so that a completion reported during that call finds the flag
    // set and can lower it.
    m_busy = true;
    const bool empty = SlotEmpty();
    const bool taken = Services().RequestItem(empty, m_slotKind, item);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel 0x%08X: item 0x%016llX requested %s (slot kind %u), the scripts %s\n", id,
                     itemText, empty ? "into the empty slot" : "in place of the slot's item",
                     static_cast<unsigned>(m_slotKind), taken ? "took it" : "refused it");
}

void PlacementAdjustPanel::ClearItem()
{
    const bool taken = Services().ClearItem(m_slotKind);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel 0x%08X: asks to empty the slot (slot kind %u), the scripts %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_slotKind),
                     taken ? "took it" : "refused it");
    m_placedEntity = kInvalidEntityInstanceID;
}

// The property id tells an item from no item: a default PropertyValue doesn't carry kItemProperty
// and so reads as an emptied slot. The value is stored first because Refresh works from the
// member.
void PlacementAdjustPanel::OnItemChanged(const PropertyValue& item)
{
    m_itemValue = item;
    const bool placed = m_itemValue.GetPropertyID() == kItemProperty;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlacementAdjustPanel 0x%08X: the scripts %s (slot kind %u)\n",
                     static_cast<unsigned>(GetElementID()), placed ? "put an item in the slot" : "emptied the slot",
                     static_cast<unsigned>(m_slotKind));
    Refresh();
}

void PlacementAdjustPanel::RecvNotice_10000268(NoticeRecord* record)
{
    // The scripts' native hands over its map of placement kinds to item values; each panel takes
    // the entry of its own kind, and a map without one empties the slot.
    if (record == nullptr) return;
    // The notice is typed as a NoticeRecord but carries the map's address. The cast holds only
    // while the sender passes an ItemsByKind, so both ends must agree on that type.
    const auto& items = *reinterpret_cast<const ItemsByKind*>(record);
    const PropertyValue* item = items.FindValue(m_slotKind);
    OnItemChanged(item != nullptr ? *item : PropertyValue());
}

void PlacementAdjustPanel::OnItemDropped(InstanceID item)
{
    if (item == kInvalidEntityInstanceID) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel 0x%08X: item 0x%016llX was used for the slot\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(item));
    RequestItem(item);
}

// The notice can concern another panel's slot kind, so a kind that isn't this panel's leaves
// m_busy as it is.
void PlacementAdjustPanel::OnRequestDone(std::uint32_t kind)
{
    if (kind != m_slotKind) return;
    if (m_busy)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "PlacementAdjustPanel 0x%08X: the request of slot kind %u is done\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(kind));
    m_busy = false;
}

// If neither id has a text the result is empty, and if just one has, that text comes back as it
// is, without the joining token. With text A for the name id and B for the info id, the result is
// the join token with A as the part so far and B as the next.
StringInfo PlacementAdjustPanel::InfoText(std::uint32_t nameId, std::uint32_t infoId)
{
    // The info table holds one text a value: the texts of the two ids, the second appended to the
    // first by the joining token.
    StringInfo joined;
    bool any = false;
    for (const std::uint32_t id : {nameId, infoId}) {
        StringInfo next;
        if (!EnumMapper::LookupStringInfo(kInfoTable, id, next)) continue;
        if (!any) {
            joined = next;
            any = true;
            continue;
        }
        // Built in a separate object because the old joined text becomes one of its variables.
        StringInfo combined;
        combined.SetTokenAndTable(kJoinToken, kTextTable);
        combined.SetVariableStringInfo(kJoinedSoFar, joined);
        combined.SetVariableStringInfo(kJoinedNext, next);
        joined = combined;
    }
    return joined;
}

void PlacementAdjustPanel::RefreshTexts()
{
    // Both are text elements: their content is the text, not their tooltip.
    if (m_nameText != nullptr) {
        StringInfo name;
        // An unknown kind sets an empty text, so the name of an earlier placement doesn't stay on
        // screen.
        if (!EnumMapper::LookupStringInfo(kNameTable, m_slotKind, name)) name = StringInfo();
        SetElementText(m_nameText, name);
    }
    if (m_infoText != nullptr) SetElementText(m_infoText, InfoText(m_nameId, m_infoId));
}

// Brings the panel in line with m_itemValue and can be called again at any time during a
// placement. With an item it fills the slot and binds or rereads the placed object; without one it
// clears the slot, forgets the object and hides the sliders.
void PlacementAdjustPanel::Refresh()
{
    RefreshTexts();
    auto* slot = static_cast<ItemSlotElement*>(m_itemSlot);
    // The slot's icon is what a drag carries: a container's placement drop takes an icon in the
    // placement state and reads the kind there, so the slot's background switch (which lets its
    // icon be dragged) is on whatever the layout says. (A placement slot may want more of the
    // slot's own switches, but no description of the slot names which, so it keeps its layout's.)
    if (slot != nullptr) {
        slot->SetIconStateValue(kPlacementIconState);
        slot->SetBackgroundFlag(true);
    }
    // A slot may have no icon element, hence the second test. The kind is written to the icon
    // because the icon, not the slot, is what a drop target gets to read.
    if (slot != nullptr && slot->GetIcon() != nullptr) slot->GetIcon()->SetEnumProperty(kPlacementValue, m_slotKind);
    if (m_itemValue.GetPropertyID() == kItemProperty) {
        if (slot != nullptr) slot->SetFromValue(m_itemValue);
        LogIconState();
        const InstanceID placed = Services().GetPlacedObject(m_itemValue, m_slotKind);
        if (placed != kInvalidEntityInstanceID) {
            // An object already bound only has its sliders reread, which avoids a second removal
            // subscription for it. A first object goes through BindEntity, which may have to wait
            // for it.
            if (m_placedEntity != kInvalidEntityInstanceID) {
                RefreshRotation();
                RefreshOffsets();
            } else {
                BindEntity(placed);
            }
        }
    } else {
        if (slot != nullptr) slot->ClearSlot();
        m_placedEntity = kInvalidEntityInstanceID;
        HideSliders();
    }
    RefreshActionButton();
}

void PlacementAdjustPanel::LogIconState() const
{
    // Read back from the icon: the drag kind and slot kind a drag out of the slot carries.
    const auto* slot = static_cast<const ItemSlotElement*>(m_itemSlot);
    const UIElement* icon = slot != nullptr ? slot->GetIcon() : nullptr;
    if (icon == nullptr) return;
    std::uint32_t state = 0, kind = 0;
    icon->GetEnumProperty(kDroppedKind, state);
    icon->GetEnumProperty(kPlacementValue, kind);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel 0x%08X: the slot's icon holds its item in state %u, slot kind %u\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(state), static_cast<unsigned>(kind));
}

void PlacementAdjustPanel::RefreshActionButton()
{
    // The slot's owner is the id it is bound to: a slot nobody owns offers nothing, and the
    // action is for a placement of another's, not the player's own.
    if (m_actionButton == nullptr) return;
    const auto* slot = static_cast<const ItemSlotElement*>(m_itemSlot);
    // Without a local player there is nobody to compare with, so a slot with any owner shows the
    // button.
    const InstanceID owner = slot != nullptr ? slot->GetBoundToId() : kInvalidEntityInstanceID;
    const WorldEntity* player = GetLocalPlayerEntity();
    Show(m_actionButton, owner != kInvalidEntityInstanceID && (player == nullptr || owner != player->instanceID));
}

// Works in one or two steps. If the object exists it is bound at once; if not, its id is
// remembered, the panel listens for appearing entities, and OnEntityAppeared calls this again when
// the id turns up.
void PlacementAdjustPanel::BindEntity(InstanceID entity)
{
    if (!Services().Exists(entity)) {
        // Logs the wait once for an id, though a Refresh may ask for the same missing object
        // repeatedly.
        if (m_pendingEntityId != entity)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "PlacementAdjustPanel 0x%08X: waits for the placed object 0x%016llX\n",
                             static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(entity));
        m_pendingEntityId = entity;
        if (!m_watchingAppearances) ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
        m_watchingAppearances = true;
        return;
    }
    m_placedEntity = entity;
    Services().SetMarked(entity, true);
    // Exists is answered by the services, which can be replaced, so a true answer doesn't prove
    // that the live lookup finds an entity. Hence the separate test before subscribing.
    if (WorldEntity* placed = GetLiveEntityByInstanceID(entity))
        ECM_Physics::SubscribeToSource(AsSource(placed), ECM_Physics::kId_0000001F, this);
    RefreshRotation();
    RefreshOffsets();
    const auto shown = [](const UIElement* e) { return e != nullptr && e->IsVisible() ? 1 : 0; };
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel 0x%08X: bound the placed object 0x%016llX (rotation mode %u, %d of 3 "
                     "offset sliders shown)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(entity),
                     static_cast<unsigned>(m_rotationMode),
                     shown(m_offsetSliders[0]) + shown(m_offsetSliders[1]) + shown(m_offsetSliders[2]));
}

void PlacementAdjustPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity != nullptr) OnEntityRemoved(entity->instanceID);
}

void PlacementAdjustPanel::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The id arrives in two halves. The high one is widened before the shift, since shifting a
    // 32-bit value by 32 is undefined: high 1 and low 2 give 0x0000000100000002.
    OnEntityAppeared((std::uint64_t{high} << 32) | low);
}

// Serves the placed object and the watched player alike, since both are heard through the same
// notice. Once m_placedEntity is invalid, ApplyOffset and ApplyRotation return early, so moving a
// slider no longer touches the world.
void PlacementAdjustPanel::OnEntityRemoved(InstanceID entity)
{
    if (WorldEntity* placed = GetLiveEntityByInstanceID(entity))
        ECM_Physics::UnsubscribeFromSource(AsSource(placed), ECM_Physics::kId_0000001F, this);
    if (entity == m_placedEntity) m_placedEntity = kInvalidEntityInstanceID;
    if (entity == m_watchedPlayer) m_watchedPlayer = kInvalidEntityInstanceID;
}

void PlacementAdjustPanel::OnEntityAppeared(InstanceID entity)
{
    // The notice reports other entities too, so all but the awaited one are passed over. The test
    // for the invalid id keeps a panel that waits for nothing from matching it.
    if (entity == kInvalidEntityInstanceID || entity != m_pendingEntityId) return;
    // The wait is ended before BindEntity runs, because BindEntity may begin it again if the
    // object still can't be found. In the opposite order that new wait would be wiped out.
    m_pendingEntityId = kInvalidEntityInstanceID;
    if (m_watchingAppearances) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_watchingAppearances = false;
    BindEntity(entity);
}

// The size belongs to the anchor, not to the placed object. The caller may use s only after a true
// result; zero, negative, infinite and NaN sizes are refused because the slider arithmetic divides
// by values derived from it.
bool PlacementAdjustPanel::HalfSize(float& s) const
{
    return Services().GetFloat(m_anchorId, kHalfSize, s) && s > 0.0f && std::isfinite(s);
}

// Sets the three sliders from the offset stored on the object, not from where they stand now.
// Without a usable half size it leaves them untouched.
void PlacementAdjustPanel::RefreshOffsets()
{
    float s = 0.0f;
    if (!HalfSize(s)) return;
    const bool allowed = Services().AllowsOffsets(m_placementId, m_slotKind);
    const Vec3 v = GetStoredOffset();
    const float axes[3] = {v.x, v.y, v.z};
    const float n = placement::StepCount(s);
    for (std::size_t k = 0; k < 3; ++k) {
        Show(m_offsetSliders[k], allowed);
        SetUsable(m_axisResets[k], allowed);
        // The reset button is handled before this test, so it follows the permission even when its
        // slider is missing.
        if (m_offsetSliders[k] == nullptr) continue;
        const float p = placement::PositionFor(axes[k], s);
        // The position loses its fraction while the fraction argument keeps the exact place. With
        // n = 40 and p = 30.5, the slider gets position 30 and fraction 0.7625.
        SetSlider(m_offsetSliders[k], placement::SliderRange(s), static_cast<std::int32_t>(p), p / n);
    }
}

Vec3 PlacementAdjustPanel::GetOffsetVector() const
{
    float s = 0.0f;
    if (!HalfSize(s)) return {};
    return {placement::OffsetFor(SliderPosition(m_offsetSliders[0]), s),
            placement::OffsetFor(SliderPosition(m_offsetSliders[1]), s),
            placement::OffsetFor(SliderPosition(m_offsetSliders[2]), s)};
}

// Runs while a slider is being moved and changes the client's world alone. The scripts hear of the
// offset in Commit.
void PlacementAdjustPanel::ApplyOffset()
{
    float s = 0.0f;
    if (m_placedEntity == kInvalidEntityInstanceID || !HalfSize(s)) return;
    const Vec3 offset = GetOffsetVector();
    Services().MoveInFrame(m_placedEntity, m_anchorId, offset);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel 0x%08X: moves 0x%016llX to (%.2f, %.2f, %.2f) in the frame of 0x%016llX\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(m_placedEntity),
                     static_cast<double>(offset.x), static_cast<double>(offset.y), static_cast<double>(offset.z),
                     static_cast<unsigned long long>(m_anchorId));
}

void PlacementAdjustPanel::ResetAxis(std::size_t axis)
{
    float s = 0.0f;
    if (axis >= 3 || m_offsetSliders[axis] == nullptr || !HalfSize(s)) return;
    const float n = placement::StepCount(s);
    // The middle of the slider stands for an offset of zero: with n = 40 it is position 20. The
    // other two axes keep their values, as ApplyOffset below reads them from their sliders.
    SetSlider(m_offsetSliders[axis], placement::SliderRange(s), static_cast<std::int32_t>(n / 2.0f), 0.5f);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlacementAdjustPanel 0x%08X: resets offset axis %u of 0x%016llX\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(axis),
                     static_cast<unsigned long long>(m_placedEntity));
    ApplyOffset();
}

// Mode 0 means that the object can't be turned, and it is the answer when nothing is bound. An
// object without the bits is still put to the script, with all bits clear.
std::uint32_t PlacementAdjustPanel::GetRotationMode() const
{
    if (m_placedEntity == kInvalidEntityInstanceID) return 0;
    std::uint64_t bits = 0;
    if (!Services().GetBits(m_placedEntity, kPlacementBits, bits)) bits = 0;
    return Services().GetRotationMode(bits);
}

float PlacementAdjustPanel::GetStoredAngle() const
{
    float angle = 0.0f;
    if (m_placedEntity == kInvalidEntityInstanceID || !Services().GetFloat(m_placedEntity, kStoredAngle, angle))
        return 0.0f;
    return angle;
}

Vec3 PlacementAdjustPanel::GetStoredOffset() const
{
    Vec3 offset;
    if (m_placedEntity == kInvalidEntityInstanceID || !Services().GetVector(m_placedEntity, kStoredOffset, offset))
        return {};
    return offset;
}

// Sets the slider from the stored angle. The slider can't hold negative positions here, so the
// angles -r to +r are shifted to 0 to 2r, and GetRotationAngle takes r off again. With r = 180 and
// a stored angle of -45 the range is 360, the position 135 and the fraction 0.375.
void PlacementAdjustPanel::RefreshRotation()
{
    if (m_rotationSlider == nullptr || m_rotationReset == nullptr) return;
    m_rotationMode = GetRotationMode();
    Show(m_rotationSlider, m_rotationMode != 0);
    SetUsable(m_rotationReset, m_rotationMode != 0);
    if (m_rotationMode == 0) return;
    const float r = Services().GetRotationRange(m_rotationMode);
    m_rotationRange = r;
    // A range of zero would divide by zero below, and one that isn't finite has no integer form.
    if (r == 0.0f || !std::isfinite(r)) return;
    const float h = GetStoredAngle();
    SetSlider(m_rotationSlider, static_cast<std::int32_t>(2.0f * r), static_cast<std::int32_t>(h + r),
              (h + r) / (2.0f * r));
    SetRotationResetImages();
}

void PlacementAdjustPanel::SetRotationResetImages()
{
    // Each mode has its own pictures: M for the usable state, M + 3 for state 8, G for state 3.
    constexpr std::uint32_t kImageKey = 15, kImageMode = 4;
    std::uint32_t main = 0, other = 0;
    if (m_rotationMode == 1) {
        main = 0x1000004C;
        other = 0x1000004E;
    } else if (m_rotationMode == 3) {
        main = 0x1000004A;
        other = 0x1000004B;
    }
    // The pictures depend on the mode alone, so they are set again only when it changes. A mode
    // without pictures keeps the ones in place.
    if (main == 0 || m_rotationMode == m_imagedRotationMode) return;
    m_imagedRotationMode = m_rotationMode;
    // For mode 1 the selectors are 0x1000004C for the usable state, 0x1000004F for state 8 and
    // 0x1000004E for state 3. An image that can't be found leaves that state as it was.
    for (const auto& [selector, state] : {std::pair{main, StateID{kUsable}}, std::pair{main + 3, StateID{8}},
                                          std::pair{other, StateID{3}}})
        if (const DID image = Services().MappedImage(selector, kImageKey); image != InvalidDID)
            m_rotationReset->SetStateImage(image, kImageMode, state);
}

// Undoes the shift made in RefreshRotation, so it needs the m_rotationRange stored there: position
// 135 with a range of 180 gives -45.
float PlacementAdjustPanel::GetRotationAngle() const
{
    return SliderPosition(m_rotationSlider) - m_rotationRange;
}

void PlacementAdjustPanel::ApplyRotation()
{
    if (m_placedEntity == kInvalidEntityInstanceID) return;
    const float angle = GetRotationAngle();
    Services().Turn(m_placedEntity, m_rotationMode, angle);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlacementAdjustPanel 0x%08X: turns 0x%016llX by %.0f (mode %u)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(m_placedEntity),
                     static_cast<double>(angle), static_cast<unsigned>(m_rotationMode));
}

void PlacementAdjustPanel::ResetRotation()
{
    if (m_rotationSlider == nullptr) return;
    m_rotationSlider->SetFloatProperty(kSliderFraction, 0.5f);
    // The middle position equals the range, since the slider runs to twice that: with a range of
    // 180, position 180 reads back as angle 0.
    m_rotationSlider->SetIntProperty(kSliderPosition, static_cast<std::int32_t>(m_rotationRange));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlacementAdjustPanel 0x%08X: resets the turn of 0x%016llX\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(m_placedEntity));
    ApplyRotation();
}

// Ends the placement. The order matters: turn and offset are sent first, then the mark is taken
// off and the placement closed, and only then are the ids and the slot kind cleared, as each of
// those calls needs them.
void PlacementAdjustPanel::Commit()
{
    // Kept for the closing log line, which is written after the members are reset.
    const std::uint32_t endedKind = m_slotKind;
    const InstanceID endedPlacement = m_placementId;
    bool closed = false;
    if (m_slotKind != 0) {
        if (m_placedEntity != kInvalidEntityInstanceID) {
            const float angle = GetRotationAngle();
            // An unchanged turn isn't sent. The mode test matters because without a rotation mode
            // the slider's position has no meaning for this object.
            if (m_rotationSlider != nullptr && m_rotationMode != 0 && angle != GetStoredAngle()) {
                const bool sent = Services().SendRotation(m_slotKind, m_placedEntity, angle);
                LogPrintfChannel(
                    kLogLevelInfo, kLogChannelDefault,
                    "PlacementAdjustPanel 0x%08X: keeps the turn of 0x%016llX by %.0f, slot kind %u (%s)\n",
                    static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(m_placedEntity),
                    static_cast<double>(angle), static_cast<unsigned>(m_slotKind),
                    sent ? "the scripts took it" : "the scripts refused it");
            }
            // All three sliders are required because a missing one reads as position 0, which
            // would be sent as an offset of minus the half size on that axis.
            const bool sliders =
                m_offsetSliders[0] != nullptr && m_offsetSliders[1] != nullptr && m_offsetSliders[2] != nullptr;
            if (sliders) {
                const Vec3 now = GetOffsetVector();
                const Vec3 stored = GetStoredOffset();
                // Compared with a tolerance, since slider positions are whole steps and an offset
                // read back from them rarely equals the stored one exactly. One axis beyond it is
                // enough to send the whole vector.
                if (std::fabs(now.x - stored.x) > kOffsetTolerance || std::fabs(now.y - stored.y) > kOffsetTolerance ||
                    std::fabs(now.z - stored.z) > kOffsetTolerance) {
                    const bool sent = Services().SendOffset(m_slotKind, m_placedEntity, now);
                    LogPrintfChannel(
                        kLogLevelInfo, kLogChannelDefault,
                        "PlacementAdjustPanel 0x%08X: keeps the offset of 0x%016llX at (%.2f, %.2f, %.2f), slot "
                        "kind %u (%s)\n",
                        static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(m_placedEntity),
                        static_cast<double>(now.x), static_cast<double>(now.y), static_cast<double>(now.z),
                        static_cast<unsigned>(m_slotKind), sent ? "the scripts took it" : "the scripts refused it");
                }
            }
            Services().SetMarked(m_placedEntity, false);
        }
        closed = Services().ClosePlacement(m_placementId, m_slotKind);
    }
    m_placementId = kInvalidEntityInstanceID;
    m_anchorId = kInvalidEntityInstanceID;
    if (m_itemSlot != nullptr) static_cast<ItemSlotElement*>(m_itemSlot)->ClearSlot();
    if (m_nameText != nullptr) SetElementText(m_nameText, StringInfo());
    if (m_infoText != nullptr) SetElementText(m_infoText, StringInfo());
    m_slotKind = 0;
    m_placedEntity = kInvalidEntityInstanceID;
    // Without an owner OpenConfirmation does nothing, so no new question can be opened until the
    // next Begin.
    m_dialogOwner = nullptr;
    Unsubscribe();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlacementAdjustPanel 0x%08X: placement 0x%016llX ended, slot kind %u (%s)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(endedPlacement),
                     static_cast<unsigned>(endedKind),
                     endedKind == 0 ? "nothing to close" : closed ? "the close script took it" : "the close script refused it");
}

void PlacementAdjustPanel::OpenConfirmation()
{
    if (m_dialogOwner == nullptr) return;
    PropertyCollection dialog;
    dialog.SetEnum(dialogprop::kKind, kQuestionKind);
    StringInfo text;
    text.SetTokenAndTable(kConfirmToken, kTextTable);
    dialog.SetStringInfo(dialogprop::kQuestionText, text);
    dialog.SetBool(dialogprop::kModal, true);
    // The returned id ties the later answer to this question, with 0 standing for no open
    // question. Opening a second one replaces the id, and the answer to the first is then ignored.
    m_dialogRequest = ShowUIDialog(m_dialogOwner, dialog);
}

// Hears the closing of other dialogs too, so the id is compared first. The answer is fetched by
// that id, not taken from the notice's properties.
void PlacementAdjustPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    if (m_dialogRequest == 0 || request != m_dialogRequest) return;
    PropertyCollection reply;
    bool yes = false;
    // If no answer can be read, yes stays false, so a dialog closed without one counts as a
    // refusal.
    if (GetClosedUIDialogAnswer(request, reply)) reply.GetBool(dialogprop::kQuestionAnswer, yes);
    OnConfirmationReply(request, yes);
}

void PlacementAdjustPanel::OnConfirmationReply(std::uint32_t request, bool yes)
{
    if (m_dialogRequest == 0 || request != m_dialogRequest) return;
    if (yes) Services().Confirm(m_slotKind);
    // Cleared after a yes and a no alike, so a repeated reply with the same id confirms nothing
    // twice.
    m_dialogRequest = 0;
}
