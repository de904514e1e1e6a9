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
#include "engine/shared/pparser/CompatibilityVersion.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/program/ProgramClientServices.h"
#include "net/message/DictionaryCompressor.h"
#include "shell/device/Device_WIN32.h"

namespace {

// The dictionaries are data type 1 objects: the format id and the dictionary id in the two
// header stamps, the version in the format value, the coding tree in the module data, and the
// dictionary to use instead in the link DID.
class DatabaseDictionarySource final : public DictionarySource {
public:
    bool GetDictionary(std::uint32_t dataId, DictionaryData& data, std::uint32_t& redirect) override
    {
        DBObject* object = GetDBObject(dataId, ScriptModuleData::kDataType);
        auto* module = dynamic_cast<ScriptModuleData*>(object);
        if (module == nullptr) {
            if (object != nullptr) object->Release();
            return false;
        }
        data.formatId = module->firstHeader.ToGuid();
        data.dictionaryId = module->secondHeader.ToGuid();
        data.version = module->formatValue;
        data.nodeData = module->moduleData;
        redirect = module->linkDID == InvalidDID ? NullDataId() : module->linkDID;
        object->Release();
        return true;
    }
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t map) override
    {
        DID did = InvalidDID;
        ::LookupMappedDID(did, key, map);
        return did == InvalidDID ? NullDataId() : did;
    }
    std::uint32_t NullDataId() const override { return InvalidDID; }
};

// A logon dictionary as the logon record carries it.
class LogonDictionary final : public IGameDataObject {
public:
    explicit LogonDictionary(DictionaryCompressor* compressor) : m_compressor(compressor) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_Base) {
            AddRef();
            *out = static_cast<IUnknown*>(this);
            return S_OK;
        }
        return m_compressor->QueryInterface(iid, out);
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    std::array<std::uint8_t, 16> GetIdentifier() override
    {
        return m_compressor->GetDictionaryId()->ToBytes();
    }

private:
    ~LogonDictionary() override { m_compressor->Release(); }

    DictionaryCompressor* m_compressor;
    std::atomic<std::uint32_t> m_references{1};
};

} // namespace

IGameDataObject* ProgramClientNeighbours::FindMappedObject(std::uint32_t id)
{
    if (m_services.GetDataFileCache() == nullptr) return nullptr;
    DatabaseDictionarySource source;
    DictionaryCompressor* compressor = nullptr;
    if (!CreateMappedDictionaryCompressor(source, id, &compressor) || compressor == nullptr) return nullptr;
    return new LogonDictionary(compressor);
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
