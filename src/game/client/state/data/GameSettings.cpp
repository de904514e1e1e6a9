/*
 * Resolves setting objects to the present value of the world property they name, and files the
 * filter that accepts or refuses cell objects. The lookups by key and by DID both load a temporary
 * holder and end in GetValue, so the choice between world value and default is made in one place.
 */
#include "game/client/state/data/GameSettings.h"

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/property/WorldProperties.h"

namespace GameSetting {

bool Load(DID did, DBPropertiesRef& holder)
{
    return holder.SetDataID(did);
}

std::uint32_t GetKind(const DBPropertiesRef& holder)
{
    return holder.InqEnumOr(kKindProperty, 0);
}

std::uint32_t GetPropertyID(const DBPropertiesRef& holder)
{
    return holder.InqEnumOr(kPropertyIdProperty, 0);
}

bool GetName(const DBPropertiesRef& holder, RefWString& out)
{
    return holder.InqString(kNameProperty, out);
}

bool GetHelp(const DBPropertiesRef& holder, RefWString& out)
{
    return holder.InqString(kHelpProperty, out);
}

bool IsReadOnly(const DBPropertiesRef& holder)
{
    bool readOnly = false;
    // Both the read and the value must be true, so a setting without the property counts as
    // writable.
    return holder.InqBool(kReadOnlyProperty, readOnly) && readOnly;
}

bool GetValue(const DBPropertiesRef& holder, PropertyValue& out)
{
    if (!holder) return false;
    PropertyValue value;
    const PropertyID id = GetPropertyID(holder);
    value.InitForProperty(id);
    // Without the world source's value the bound default stands.
    PropertyValue current;
    if (WorldProperties::Inq(id, current)) value.Assign(current);
    // out is written only here, so a holder without an object leaves the caller's value alone.
    out.Assign(value);
    return true;
}

bool IsAtDefault(const DBPropertiesRef& holder)
{
    PropertyValue current;
    // A holder without an object answers false, the same answer as a changed setting.
    if (!GetValue(holder, current)) return false;
    PropertyValue fresh;
    fresh.InitForProperty(GetPropertyID(holder));
    return fresh.EqualsValue(current);
}

} // namespace GameSetting

bool GetGameSetting(std::int32_t key, PropertyValue& out)
{
    DBPropertiesRef holder;
    if (!holder.SetFromMappedDID(static_cast<std::uint32_t>(key), GameSetting::kSettingsMapSelector)) return false;
    return GameSetting::GetValue(holder, out);
}

bool GetGameSettingByDID(DID did, PropertyValue& out)
{
    // The load is not checked here because GetValue turns an empty holder into false.
    DBPropertiesRef holder(did);
    return GameSetting::GetValue(holder, out);
}

bool IsGameSettingAtDefault(DID did)
{
    DBPropertiesRef holder(did);
    return GameSetting::IsAtDefault(holder);
}

std::int32_t ReadGameSettingInt(std::uint32_t key)
{
    PropertyValue value;
    if (!GetGameSetting(static_cast<std::int32_t>(key), value)) return 0;
    std::int32_t number = 0;
    if (value.GetInt(number)) return number;
    std::uint32_t word = 0;
    // The 32 bits are kept as they are, so a word of 0xFFFFFFFF comes back as -1.
    if (value.GetUInt(word) || value.GetEnum(word)) return static_cast<std::int32_t>(word);
    return 0;
}

// ---------------------------------------------------------------- the cell object filter

HRESULT GameEntityFilter::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != CellObjectFilter::InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // This reference belongs to the caller, who has to release it.
    AddRef();
    *out = static_cast<CellObjectFilter*>(this);
    return S_OK;
}

std::uint32_t GameEntityFilter::Release()
{
    // The count is copied first because m_references goes away with the object.
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

bool GameEntityFilter::Accept(const CellObjectCandidate& object, const std::uint32_t* attachmentKinds,
                              std::uint32_t attachmentCount)
{
    constexpr std::uint32_t kHiddenObjectKey = 0x10000023;
    constexpr std::uint32_t kHiddenObjectSelector = 15;
    if (ClassifyCreationType(object.creationType) != 1) {
        DID hidden = InvalidDID;
        LookupMappedDID(hidden, kHiddenObjectKey, kHiddenObjectSelector);
        // hidden starts as InvalidDID, and while it stays so nothing is refused; without that test
        // an object with an invalid definition would match.
        if (hidden != InvalidDID && object.definition == hidden) return false;
    }
    return AcceptCellObjectAttachments(attachmentKinds, attachmentCount);
}

void RegisterGameEntityFilter()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    InterfaceHolder<IUnknown> filed;
    if (registry->Lookup(CLSID_CellObjectFilterService, filed.Receive()) >= 0 && filed) return;
    auto* filter = new GameEntityFilter();
    registry->Register(CLSID_CellObjectFilterService, filter);
    // Gives up the reference the filter was constructed with, so this function keeps none after
    // filing it.
    filter->Release();
}
