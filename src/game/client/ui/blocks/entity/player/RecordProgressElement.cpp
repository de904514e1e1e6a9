/*
 * Feeds two meters from a data record and from the player properties that the record names.
 * Property callbacks only store numbers; the frame update turns them into fractions and writes a
 * meter when its fill has moved far enough. The record must be bound before subscribing, because
 * the ids to listen to are read from it. Without a player, subscribing waits for the login notice.
 */
#include "game/client/ui/blocks/entity/player/RecordProgressElement.h"

#include <algorithm>
#include <cmath>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/FillFraction.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

constexpr std::uint32_t kShownDataKey = 0x10000092, kShownDataMap = 10;
constexpr std::uint32_t kFirstFlagBit = 0x2000000;

} // namespace

RecordProgressElement::RecordProgressElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    std::uint32_t key = 0;
    m_recordKey = GetEnumProperty(kRecordKey, key) ? key : 0;
    std::int32_t unused = 0;
    InvokeScript_011B_0001(static_cast<std::int32_t>(m_recordKey), unused, m_displayName);
    DID shown = InvalidDID;
    LookupMappedDID(shown, kShownDataKey, kShownDataMap);
    SetDataIDProperty(kShownDataId, DataID(shown, 0));
    SetFlags1(kFirstFlagBit, true);
}

RecordProgressElement::~RecordProgressElement()
{
    DetachAll();
    // Listeners are held per player and property id, so they are taken off one by one while the
    // player can still be found.
    if (WorldEntity* player = GetLocalPlayerEntity()) RemovePlayerListeners(player);
    if (m_updating) RemoveUpdateRequest(kFrameKind);
}

// Reads from the record which player property plays the given role. A result of 0 means the record
// names none, and callers skip it.
PropertyID RecordProgressElement::RecordPropertyId(PropertyID id) const
{
    std::uint32_t property = 0;
    return m_record.InqEnum(id, property) ? property : 0;
}

// Returns -1 when the record has no maximum, which keeps a missing entry distinct from a stored 0.
std::int32_t RecordProgressElement::RecordMaximum() const
{
    std::int32_t maximum = -1;
    if (!m_record.InqInt(kMaximum, maximum)) maximum = -1;
    return maximum;
}

void RecordProgressElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t key = 0;
    m_recordKey = GetEnumProperty(kRecordKey, key) ? key : 0;
    // Binding comes before SubscribeToPlayer; with the record still unbound, RecordPropertyId
    // could not give the ids this record names.
    m_record.SetDataID(InvokeScript_0691_0001(static_cast<std::int32_t>(m_recordKey)));
    if (WorldEntity* player = GetLocalPlayerEntity())
        SubscribeToPlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Either meter may be absent from the layout; UpdateMeters tests each pointer before using it.
    m_meterA = FindChildElementOfType17(this, kMeterA);
    m_meterB = FindChildElementOfType17(this, kMeterB);
}

void RecordProgressElement::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Returning before the Unsubscribe keeps the element waiting, so a later login notice can
    // still start it.
    if (player == nullptr) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    SubscribeToPlayer(player);
}

void RecordProgressElement::SubscribeToPlayer(WorldEntity* player)
{
    if (player == nullptr) return;
    SubscribeToPlayerPresence(*this, player);
    const PropertyID bonus = RecordPropertyId(kBonusProperty);
    if (bonus != 0) {
        PropertyValue value;
        // The current bonus is evaluated at once, so the second value does not have to wait for
        // the property to change.
        if (EntityProperties::Inq(player, bonus, value)) OnPlayerValue(player, value);
        EntityProperties::AddListener(player, bonus, this, true);
    }
    if (const PropertyID progress = RecordPropertyId(kValueProperty); progress != 0)
        EntityProperties::AddListener(player, progress, this, true);
    EntityProperties::AddListener(player, kSecondKey, this, true);
    // The flag keeps a repeated subscription from adding a second frame request, and it tells the
    // destructor whether there is one to remove.
    if (!m_updating) {
        AddUpdateRequest(kFrameKind);
        m_updating = true;
    }
}

void RecordProgressElement::RemovePlayerListeners(WorldEntity* player)
{
    for (PropertyID id : {RecordPropertyId(kBonusProperty), RecordPropertyId(kValueProperty), kSecondKey})
        if (id != 0) EntityProperties::RemoveListener(player, id, this);
}

void RecordProgressElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    DetachAll();
    RemovePlayerListeners(reinterpret_cast<WorldEntity*>(source));
}

// Shared by the added and changed callbacks and by the first read of the bonus. The tests are
// independent rather than exclusive, so a record that names one property for two roles updates
// both values.
void RecordProgressElement::OnPlayerValue(WorldEntity* player, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kSecondKey) {
        std::uint32_t key = 0;
        if (value.GetEnum(key)) m_secondKey = key;
    }
    // The test against 0 matters because RecordPropertyId returns 0 for an unnamed role, which
    // would otherwise match a value without an id.
    if (id != 0 && id == RecordPropertyId(kValueProperty)) {
        std::int32_t progress = 0;
        if (value.GetType() != PropertyType::Int || !value.GetInt(progress)) progress = 0;
        m_progressValue = progress;
    }
    if (id != 0 && id == RecordPropertyId(kBonusProperty) && player != nullptr) {
        const std::int32_t maximum = RecordMaximum();
        std::int32_t bonus = 0;
        if (value.GetType() != PropertyType::Int || !value.GetInt(bonus)) bonus = 0;
        std::int32_t lower = 0;
        if (!m_record.InqInt(kLowerBound, lower)) lower = 0;
        // Adding in 64 bits keeps a large maximum plus a large bonus from overflowing.
        const std::int64_t sum = std::int64_t{maximum} + bonus;
        // The bonus can lower the result but never lift it above the maximum, and the lower bound
        // is applied last, so it wins. With maximum 100 and lower bound 10, a bonus of -30 gives
        // 70, +20 gives 100 and -95 gives 10. With no maximum (-1) and no lower bound, the result
        // is 0.
        m_secondProgressValue =
            static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(maximum, sum), lower));
    }
}

void RecordProgressElement::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    OnPlayerValue(static_cast<WorldEntity*>(owner), value);
}

void RecordProgressElement::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnPlayerValue(static_cast<WorldEntity*>(owner), newValue);
}

void RecordProgressElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Type14::OnUpdateRequest(kind, argument);
    if (kind == kFrameKind) UpdateMeters();
}

void RecordProgressElement::UpdateMeters()
{
    const std::int32_t maximum = RecordMaximum();
    // A missing (-1) or zero maximum gives an empty meter rather than a non-finite fill.
    auto moved = [](UIElement* meter, float fraction) {
        // The comparison uses the fill last written to the meter, not the last value seen, so
        // small steps add up instead of being lost. Steps of 0.0001 are skipped at first, but by
        // the third the gap is 0.0003 and the meter is written.
        float shown = 0.0f;
        if (!meter->GetFloatProperty(kFill, shown)) shown = 0.0f;
        return std::fabs(shown - fraction) > kMoveThreshold;
    };
    if (m_meterA != nullptr) {
        const auto fraction = static_cast<float>(FillFraction(m_progressValue, maximum));
        if (moved(m_meterA, fraction)) {
            m_meterA->SetFloatProperty(kFill, fraction);
            // Only meter A drives the tooltip; a layout without it gets none from here.
            UpdateTooltip(m_progressValue, maximum);
        }
    }
    if (m_meterB != nullptr) {
        const auto fraction = static_cast<float>(FillFraction(m_secondProgressValue, maximum));
        if (moved(m_meterB, fraction)) m_meterB->SetFloatProperty(kFill, fraction);
    }
}

void RecordProgressElement::UpdateTooltip(std::int32_t value, std::int32_t maximum)
{
    ++m_tooltipBuilds;
    StringInfo text;
    text.SetTokenAndTable(kTooltipToken, kTooltipTable);
    text.SetIntVariable(kValueVariable, value);
    text.SetIntVariable(kMaximumVariable, maximum);
    PropertyValue list(kTooltipList);
    PropertyValue textValue(kTooltipText);
    textValue.SetStringInfo(text);
    PropertyValue nameValue(kTooltipName);
    nameValue.SetStringInfo(m_displayName);
    // The list property may be declared as a struct or as a plain list. A struct takes the two
    // values as fields through its collection, while a list has them appended in this order, text
    // before name.
    if (list.GetType() == PropertyType::Struct) {
        if (PropertyCollection* fields = list.GetWritableSubCollection()) {
            fields->Set(textValue);
            fields->Set(nameValue);
        }
    } else {
        list.Append(textValue);
        list.Append(nameValue);
    }
    SetProperty(list);
}
