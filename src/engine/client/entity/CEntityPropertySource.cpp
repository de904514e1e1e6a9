/*
 * Lays the client's unconfirmed property changes over the stored ones, so that reads show a change
 * at once. Set and Remove choose by the definition's trait3 whether to refuse a change, store it
 * directly or record it as a prediction, which they announce through the installed sender with a
 * count. Received values go straight into the base store, under any active prediction.
 * ConfirmPrediction then drops the prediction with the matching count and reports any difference
 * between what readers saw and what is stored.
 */
#include "engine/client/entity/CEntityPropertySource.h"

#include <vector>

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace {

// Both hooks are shared by all sources and are null until installed. Without a sender predictions
// are still recorded; without the test no property is treated as kept by the client.
PredictionNoticeSender g_predictionSender = nullptr;
ClientKeptPropertyTest g_clientKeptTest = nullptr;
ClientPropertySourceCounts g_sourceCounts;

const PropertyDefinition* PredictedDefinitionOf(PropertyID id)
{
    MasterProperty* table = MasterProperty::Get();
    return table != nullptr ? table->FindDefinition(id) : nullptr;
}

RefString PredictedPropertyName(PropertyID id)
{
    RefString name;
    // A property without a name still gets a readable one: id 42 becomes 0x0000002A.
    if (!MasterProperty::GetPropertyName(id, name)) name = RefString::FromFormat("0x%08X", id);
    return name;
}

bool IsPredictedClass(std::uint32_t c)
{
    // A trait3 value that is in neither this pair nor the server pair goes to the base class
    // unchanged.
    return c == CEntityPropertySource::kPredictedVisible || c == CEntityPropertySource::kPredictedPrivate;
}
bool IsServerClass(std::uint32_t c)
{
    return c == CEntityPropertySource::kServerVisible || c == CEntityPropertySource::kServerPrivate;
}

// A change the client may not make: logged with the property's name, counted, refused.
bool RefuseChange(const char* format, PropertyID id)
{
    // The temporary name lives until the end of this full expression, so its characters stay valid
    // during the call.
    LogPrintfChannel(kLogLevelError, kLogChannelDefault, format, PredictedPropertyName(id).CStr());
    ++g_sourceCounts.refused;
    return false;
}

} // namespace

ClientPropertySourceCounts GetClientPropertySourceCounts() noexcept
{
    ClientPropertySourceCounts counts = g_sourceCounts;
    // Worked out at the time of asking; it is not kept up to date in the shared counts.
    counts.senderInstalled = g_predictionSender != nullptr;
    return counts;
}

CEntityPropertySource::CEntityPropertySource()
{
    m_predictions.reserve(23);
    ++g_sourceCounts.made;
}

void SetPredictionNoticeSender(PredictionNoticeSender sender) noexcept
{
    g_predictionSender = sender;
}
bool HasPredictionNoticeSender() noexcept { return g_predictionSender != nullptr; }

void SetClientKeptPropertyTest(ClientKeptPropertyTest test) noexcept
{
    g_clientKeptTest = test;
}
bool HasClientKeptPropertyTest() noexcept { return g_clientKeptTest != nullptr; }

void RegisterClientEntityPropertySourceClass()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* factory = new ClassFactoryFor<CEntityPropertySource>();
    // The factory is registered under the base class's id, so creating that id through the
    // registry yields this client class.
    registry->Register(EntityPropertySource::ClassId, factory);
    factory->Release();
    EntityComponentClasses::Register(EntityPropertySource::ClassId);
}

CEntityPropertySource* GetClientPropertySource(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    // Null both when the entity has no such component and when the component is of another class.
    return dynamic_cast<CEntityPropertySource*>(entity->GetComponent(24));
}

bool CEntityPropertySource::IsNetworked() const
{
    const WorldEntity* entity = const_cast<CEntityPropertySource*>(this)->GetEntity();
    // Without an entity the answer is false, and Set and Remove then go to the base store with no
    // prediction.
    return entity != nullptr && (entity->stateFlags & kEntityLiveOnlyInArea) != 0;
}

bool CEntityPropertySource::IsOnLocalPlayer() const
{
    return IsLocalPlayer(const_cast<CEntityPropertySource*>(this)->GetEntity());
}

const CEntityPropertySource::Prediction* CEntityPropertySource::FindPrediction(PropertyID id) const
{
    // Confirmed entries stay in the map with active false, so finding one is not enough: callers
    // must test active too.
    auto it = m_predictions.find(id);
    return it != m_predictions.end() ? &it->second : nullptr;
}

bool CEntityPropertySource::ReadStored(PropertyID id, PropertyValue& out, const PropertyDefinition* definition)
{
    // The qualified call goes past this class's override, which would answer with the prediction
    // instead of the stored value.
    return EntityPropertySource::InqProperty(id, out, definition);
}

// --- Reads ----------------------------------------------------------------------------------------

bool CEntityPropertySource::InqProperty(PropertyID id, PropertyValue& out, const PropertyDefinition* definition)
{
    const Prediction* prediction = FindPrediction(id);
    if (prediction != nullptr && prediction->active) {
        // A predicted removal hides the stored value until the server answers.
        if (!prediction->hasValue) return false;
        out.Assign(prediction->value);
        return true;
    }
    return ReadStored(id, out, definition);
}

bool CEntityPropertySource::Has(PropertyID id)
{
    const Prediction* prediction = FindPrediction(id);
    if (prediction != nullptr && prediction->active) return prediction->hasValue;
    return EntityPropertySource::Has(id);
}

bool CEntityPropertySource::GetAll(PropertyCollection& out)
{
    // The stored values have to come first so that active predictions can overwrite or remove
    // them. The result is that of the stored read alone.
    const bool ok = EntityPropertySource::GetAll(out);
    for (const auto& [id, prediction] : m_predictions) {
        if (!prediction.active) continue;
        if (prediction.hasValue)
            out.Set(id, prediction.value);
        else
            out.Remove(id);
    }
    return ok;
}

// --- Writes ---------------------------------------------------------------------------------------

void CEntityPropertySource::SendNotice(PropertyID id, std::uint32_t count, const PropertyDefinition& definition)
{
    const WorldEntity* entity = GetEntity();
    // Counts predictions made, including those for which no notice goes out because there is no
    // sender or entity.
    ++g_sourceCounts.predictions;
    if (g_predictionSender != nullptr && entity != nullptr)
        g_predictionSender(entity->instanceID, id, count, static_cast<double>(definition.floatParameter));
}

bool CEntityPropertySource::Set(const PropertyValue& value)
{
    const PropertyDefinition* definition = value.GetDefinition();
    // Replication rules apply only to a defined property on a networked entity; otherwise the
    // value is stored directly.
    if (definition == nullptr || !IsNetworked()) return EntityPropertySource::Set(value);
    const std::uint32_t replication = definition->trait3;
    const PropertyID id = value.GetPropertyID();
    if (IsServerClass(replication)) {
        return RefuseChange("Attempting to set a NetSharedVisually or NetSharedPrivately property (%s) on the client. "
                            "This is not allowed, because these are server-authorative.",
                            id);
    }
    if (!IsPredictedClass(replication)) return EntityPropertySource::Set(value);
    // A property the test claims on the local player is written to the store, with no prediction
    // and no notice.
    if (IsOnLocalPlayer() && g_clientKeptTest != nullptr && g_clientKeptTest(GetEntity(), value))
        return EntityPropertySource::Set(value);
    if (replication == kPredictedPrivate && !IsOnLocalPlayer()) {
        return RefuseChange("Attempting to set a NetPredictedSharedPrivately property (%s) on something other than the "
                            "player. This does not make sense. Don't do it!",
                            id);
    }

    // The count numbers the changes made while a prediction is active: the first sends 0, a second
    // before confirmation sends 1. A confirmation of 0 is then ignored and only 1 settles the
    // entry.
    Prediction& entry = m_predictions[id];
    PropertyValue previous;
    bool hadPrevious = false;
    if (entry.active && entry.hasValue) {
        previous.Assign(entry.value);
        hadPrevious = true;
        ++entry.count;
    } else if (entry.active) {
        hadPrevious = ReadStored(id, previous, definition);
        ++entry.count;
    } else {
        hadPrevious = ReadStored(id, previous, definition);
        entry.active = true;
        entry.count = 0;
    }
    // The entry is filled before anyone is told, so a handler that reads the property back gets
    // the new value.
    entry.value.Assign(value);
    entry.hasValue = true;
    SendNotice(id, entry.count, *definition);

    // Setting an equal value again still raises the count and sends a notice, but tells local
    // listeners nothing.
    if (!hadPrevious)
        OnInstancePropertyAdded(value);
    else if (!previous.Equals(value))
        OnInstancePropertyChanged(previous, value);
    return true;
}

bool CEntityPropertySource::Remove(PropertyID id)
{
    const PropertyDefinition* definition = PredictedDefinitionOf(id);
    // Without a definition there is no trait3 to decide by, so the removal fails; Set passes such
    // a value to the base class instead.
    if (definition == nullptr) return false;
    const std::uint32_t replication = definition->trait3;
    if (IsNetworked() && IsServerClass(replication)) {
        return RefuseChange(
            "Attempting to remove a NetSharedVisually or NetSharedPrivately property (%s) on the client. "
            "This is not allowed, because these are server-authorative.",
            id);
    }
    if (!IsNetworked() || !IsPredictedClass(replication)) return EntityPropertySource::Remove(id);
    if (replication == kPredictedPrivate && !IsOnLocalPlayer()) {
        return RefuseChange("Attempting to remove a NetPredictedSharedPrivately property (%s) on something other than "
                            "the player.",
                            id);
    }

    Prediction& entry = m_predictions[id];
    PropertyValue previous;
    bool hadPrevious = false;
    // The previous value is what readers see now: the predicted one if active, else the stored
    // one. Removing twice finds none the second time, so listeners are not told again, though the
    // count rises and a notice is sent.
    if (entry.active) {
        if (entry.hasValue) {
            previous.Assign(entry.value);
            hadPrevious = true;
        }
        ++entry.count;
    } else {
        hadPrevious = ReadStored(id, previous, definition);
        entry.active = true;
        entry.count = 0;
    }
    // Active without a value is how a predicted removal is recorded; InqProperty, Has and GetAll
    // then treat the property as absent even though the store may hold it.
    entry.hasValue = false;
    entry.value = PropertyValue();
    SendNotice(id, entry.count, *definition);
    if (hadPrevious) TellRemoved(previous);
    return true;
}

void CEntityPropertySource::ConfirmPrediction(PropertyID id, std::uint32_t count)
{
    auto it = m_predictions.find(id);
    // An answer to an older change carries a lower count and is ignored, so the newest prediction
    // stays visible until its own answer comes.
    if (it == m_predictions.end() || !it->second.active || it->second.count != count) return;
    Prediction& entry = it->second;
    // Cleared before the listeners are told, so their reads reach the store. The comparison uses
    // the store as it is now, so received values must be applied before this call.
    entry.active = false;
    ++g_sourceCounts.confirmed;
    PropertyValue predicted;
    const bool hadPredicted = entry.hasValue;
    if (hadPredicted) predicted.Assign(entry.value);
    PropertyValue stored;
    // Readers saw the prediction until now, so the change is told relative to it: predicted 5 and
    // stored 5 is silent, stored 3 is a change from 5 to 3, and a predicted removal with a stored
    // value counts as an addition.
    if (ReadStored(id, stored, nullptr)) {
        if (!hadPredicted)
            OnInstancePropertyAdded(stored);
        else if (!predicted.Equals(stored))
            OnInstancePropertyChanged(predicted, stored);
    } else if (hadPredicted) {
        TellRemoved(predicted);
    }
}

void CEntityPropertySource::ApplyReceivedProperties(const PropertyCollection& values)
{
    // Ids are gathered first because removing entries during the walk would disturb the map being
    // iterated.
    std::vector<PropertyID> gone;
    const auto& stored = GetInstanceCollection().GetMap();
    for (auto it = stored.Begin(); it != stored.End(); ++it) {
        const PropertyValue& value = it.GetNode()->value;
        // Only properties passing the trait3 test are dropped when the received set lacks them;
        // the others stay.
        if (value.IsTrait3ZeroOrTwo() && !values.Contains(value.GetPropertyID())) gone.push_back(value.GetPropertyID());
    }
    for (PropertyID id : gone)
        EntityPropertySource::Remove(id);
    const auto& map = values.GetMap();
    // The base Set skips this class's checks, which would refuse server properties or turn
    // predicted ones into new predictions. Active predictions keep hiding the values stored here
    // until they are confirmed.
    for (auto it = map.Begin(); it != map.End(); ++it)
        EntityPropertySource::Set(it.GetNode()->value);
}
