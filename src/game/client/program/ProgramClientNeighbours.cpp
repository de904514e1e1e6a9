#include "game/client/program/ProgramClientNeighbours.h"

#include <atomic>

#include "core/log/LogSystem.h"
#include "core/object/GuidText.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "core/version/CompatibilityVersion.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/app/gmClient.h"
#include "game/client/program/ProgramClientServices.h"
#include "net/message/DictionaryCompressor.h"
#include "shell/device/Device_WIN32.h"

IGameDataObject* ProgramClientNeighbours::FindMappedObject(std::uint32_t id)
{
    if (m_services.GetDataFileCache() == nullptr) return nullptr;
    return CreateLogonCodec(id);
}

INetworkObject* ProgramClientNeighbours::GetNetworkObject()
{
    return m_services.GetNetworkObject();
}

void ProgramClientNeighbours::SetDisplaySafeSettings()
{
    // The display settings go back to their safe values when the device next loads them.
    Device_WIN32::SetSafeModeResetPending(true);
}

void ProgramClientNeighbours::SetRenderSafeSettings()
{
    SetGraphicsSafeMode();
}

RefString ProgramClientNeighbours::GetNetworkCompatibilityVersion()
{
    // "INVALID_VERSION" until it is known, which the server reads as no version at all.
    return GetCompatibilityVersion(nullptr);
}

bool ProgramClientNeighbours::GetCacheVersionStamp(RefString& guidText, std::uint32_t& number)
{
    CLCache* cache = m_services.GetDataFileCache();
    DatStamp stamp;
    if (cache == nullptr || !cache->GetVersionStamp(stamp, number)) return false;
    guidText = FormatGuid(stamp.ToGuid());
    return true;
}

bool ProgramClientNeighbours::SetAccountTicketProperty(const RefString& ticket)
{
    // The provider takes the value only while 394 is an account property of its kind.
    PropertyValue value;
    bool taken = value.InitForProperty(kTicketProperty) && value.GetType() == PropertyType::String;
    if (taken) {
        value.SetText(RefWString::FromAnsi(ticket.CStr()));
        taken = AccountProperties::Set(RefString(), value, 0);
    }
    // Said without the ticket, which is a secret.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Session ticket from the registry: account property %u %s\n",
                     kTicketProperty, taken ? "set" : "refused");
    return taken;
}

void ProgramClientNeighbours::FireTicketChanged(const RefWString& account, const RefString& ticket)
{
    // The session listeners hand the renewed ticket on to the server.
    ECM_Session::SendNotice_0000001E(ticket, RefString::FromWideAnsi(account.CStr()));
}

void ProgramClientNeighbours::RegisterInputMethodFlag()
{
    RegisterImeOption();
}
