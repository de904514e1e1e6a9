// CEntityPropertySource: the client's property source of an entity (component type 24).
//
// The shared source keeps the values; this class adds the rules of a networked entity. The
// server owns the properties of replication classes 2 and 3, so the client never writes them
// there. Classes 0 and 1 (1 only on the local player) are predicted: the new value lives in an
// overlay above the stored one, counted, and every prediction is announced to the server,
// whose acknowledgement of the latest count lets the stored value show through again. The
// server's own writes reach the shared source's plain set and remove (ApplyServerProperty,
// ApplyServerRemoval, ApplyReceivedProperties). Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/shared/entity/property/EntityPropertySource.h"

// The notice of a prediction to the server: the entity's InstanceID, the property, the
// prediction's count and the definition's time-out. The game layer installs the sender.
using PredictionNoticeSender = void (*)(InstanceID recipient, PropertyID id, std::uint32_t count, double timeout);
void SetPredictionNoticeSender(PredictionNoticeSender sender) noexcept;
bool HasPredictionNoticeSender() noexcept;

// Whether the local player keeps the property itself (a bool or enumeration property listed
// in the movement description of its movement mode); such a property is stored directly. The
// game layer installs the test; without one no property is kept.
using ClientKeptPropertyTest = bool (*)(WorldEntity* entity, const PropertyValue& value);
void SetClientKeptPropertyTest(ClientKeptPropertyTest test) noexcept;
bool HasClientKeptPropertyTest() noexcept;

class CEntityPropertySource : public EntityPropertySource {
public:
    // Replication classes of a property definition.
    static constexpr std::uint32_t kPredictedVisible = 0;
    static constexpr std::uint32_t kPredictedPrivate = 1;
    static constexpr std::uint32_t kServerVisible = 2;
    static constexpr std::uint32_t kServerPrivate = 3;

    struct Prediction {
        bool active = false;
        std::uint32_t count = 0;
        bool hasValue = false;
        PropertyValue value;
    };

    CEntityPropertySource();

    bool Has(PropertyID id) override;
    bool InqProperty(PropertyID id, PropertyValue& out, const PropertyDefinition* definition) override;
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue& value) override;
    bool Remove(PropertyID id) override;

    // The server acknowledged the prediction of that count; an older count changes nothing.
    void ConfirmPrediction(PropertyID id, std::uint32_t count);
    // A set received from the server replaces the visible properties (classes 0 and 2).
    void ApplyReceivedProperties(const PropertyCollection& values);
    // The server's own writes, past the client's rules.
    bool ApplyServerProperty(const PropertyValue& value) { return EntityPropertySource::Set(value); }
    bool ApplyServerRemoval(PropertyID id) { return EntityPropertySource::Remove(id); }

    const Prediction* FindPrediction(PropertyID id) const;

private:
    ~CEntityPropertySource() override = default;

    bool IsNetworked() const;
    bool IsOnLocalPlayer() const;
    // The stored value, past the overlay.
    bool ReadStored(PropertyID id, PropertyValue& out, const PropertyDefinition* definition);
    void SendNotice(PropertyID id, std::uint32_t count, const PropertyDefinition& definition);

    std::unordered_map<PropertyID, Prediction> m_predictions;
};

// What the client sources did in this process, for the shutdown report.
struct ClientPropertySourceCounts {
    std::uint32_t made = 0;
    std::uint32_t predictions = 0;
    std::uint32_t confirmed = 0;
    std::uint32_t refused = 0;
    bool senderInstalled = false;
};
ClientPropertySourceCounts GetClientPropertySourceCounts() noexcept;

// Files the client class's factory under the shared source's class id, replacing the shared one.
void RegisterClientEntityPropertySourceClass();
// The source of the entity as the client class; null when it has none or another class.
CEntityPropertySource* GetClientPropertySource(WorldEntity* entity);
