/*
 * Answers queries for two flags and announces their changes through a source that may be absent,
 * in which case the flags still change silently. The constructor registers before announcing; the
 * destructor withdraws both values before unregistering and then releases its hold on the source.
 */
#include "engine/client/reziruza/camera/CameraPropertyProvider.h"

#include "engine/shared/property/PropertyValue.h"

CameraPropertyProvider::CameraPropertyProvider() : m_source(GetWorldPropertySource())
{
    if (m_source == nullptr) return;
    m_source->AddProvider(this);
    m_source->AnnounceAdded(ValueOf(kFirstPerson, m_firstPerson));
    m_source->AnnounceAdded(ValueOf(kWorldFlag, m_worldFlag));
}

CameraPropertyProvider::~CameraPropertyProvider()
{
    if (m_source == nullptr) return;
    m_source->AnnounceRemoved(ValueOf(kFirstPerson, m_firstPerson));
    m_source->AnnounceRemoved(ValueOf(kWorldFlag, m_worldFlag));
    m_source->RemoveProvider(this);
    m_source->Release();
}

PropertyValue CameraPropertyProvider::ValueOf(PropertyID id, bool value) const
{
    PropertyValue out(id);
    out.SetBool(value);
    return out;
}

// Setting an equal value announces nothing. The member is updated before the announcement, so a
// listener that calls Inq from it already gets the new value.
void CameraPropertyProvider::Set(PropertyID id, bool& member, bool value)
{
    if (member == value) return;
    const PropertyValue before = ValueOf(id, member);
    member = value;
    if (m_source != nullptr) m_source->AnnounceChanged(before, ValueOf(id, member));
}

void CameraPropertyProvider::GetPropertyIDs(Buffer<PropertyID>& out)
{
    out.Add(kFirstPerson);
    out.Add(kWorldFlag);
}

bool CameraPropertyProvider::Inq(PropertyID id, PropertyValue& out)
{
    if (!Has(id)) return false;
    out = ValueOf(id, id == kFirstPerson ? m_firstPerson : m_worldFlag);
    return true;
}
