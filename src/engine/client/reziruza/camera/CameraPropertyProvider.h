// CameraPropertyProvider: publishes two world flags as world properties: first person (1501,
// set from the camera set every camera step) and the world renderer's flag (1023). Each
// change is announced through the world property source with the old and the new value.
#pragma once

#include "engine/shared/entity/property/WorldPropertySource.h"

class CameraPropertyProvider final : public WorldPropertyProvider {
public:
    static constexpr PropertyID kFirstPerson = 1501;
    static constexpr PropertyID kWorldFlag = 1023;

    // Registers with the world property source when one exists.
    CameraPropertyProvider();
    ~CameraPropertyProvider();
    CameraPropertyProvider(const CameraPropertyProvider&) = delete;
    CameraPropertyProvider& operator=(const CameraPropertyProvider&) = delete;

    void SetFirstPerson(bool value) { Set(kFirstPerson, m_firstPerson, value); }
    void SetWorldFlag(bool value) { Set(kWorldFlag, m_worldFlag, value); }
    bool IsRegistered() const { return m_source != nullptr; }

    void GetPropertyIDs(Buffer<PropertyID>& out) override;
    bool Has(PropertyID id) override { return id == kFirstPerson || id == kWorldFlag; }
    bool Inq(PropertyID id, PropertyValue& out) override;

private:
    void Set(PropertyID id, bool& member, bool value);
    PropertyValue ValueOf(PropertyID id, bool value) const;

    WorldPropertySource* m_source = nullptr;
    bool m_firstPerson = false;
    bool m_worldFlag = false;
};
