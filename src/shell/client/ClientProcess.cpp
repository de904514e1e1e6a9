#include "shell/client/ClientProcess.h"

#include <atomic>
#include <csignal>

#include "core/crypto/CryptoLibrary.h"
#include "core/file/ProcessEnv.h"
#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/stat/StatCrashExit.h"
#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/collision/PolygonGeometryObject.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/WorldEntityFactory.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entitywait/EntityRequestMessage.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/gametime/GameTimeDesc.h"
#include "engine/shared/interp/ResumeMessage.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/logger/LoggerCommand.h"
#include "engine/shared/logger/LoggerManager.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/pparser/NestedTextTable.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "engine/shared/taboo/TabooTable.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "platform/xml/XmlPlatform.h"
#include "shell/client/ClientMain.h"
#include "shell/client/gmClient.h"
#include "shell/console/Console.h"
#include "shell/console/ConsoleBuiltinCommands.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/Device_WIN32.h"
#include "shell/report/PerformanceMessages.h"

namespace clientprocess_detail {

// The factory of the application object: answers IID_ClassFactory and IID_Base, refuses
// aggregation, and leaves the caller the only reference of a new object.
class ClientClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid != IID_ClassFactory && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer != nullptr) {
            if (out != nullptr)
                *out = nullptr;
            return CLASS_E_NOAGGREGATION;
        }
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        gmClient* client = new gmClient();
        const HRESULT result = client->QueryInterface(iid, out);
        client->Release(); // the creation reference: after a failed query the object is gone
        return result;
    }

private:
    std::atomic<std::uint32_t> m_references{1};
};

void OnQuitSignal(int)
{
    RequestClientQuit();
}

} // namespace clientprocess_detail

void RegisterClientClassFactory()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr)
        return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(CLSID_Client, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return;
    }
    auto* factory = new clientprocess_detail::ClientClassFactory();
    registry->Register(CLSID_Client, factory);
    factory->Release();
}

Client* CreateClientFromRegistry()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr)
        return nullptr;
    void* object = nullptr;
    if (registry->CreateInstance(CLSID_Client, IID_Base, nullptr, &object) < 0 || object == nullptr)
        return nullptr;
    // The factory makes gmClient objects only, whose IID_Base is the Client's IUnknown.
    return static_cast<Client*>(static_cast<IUnknown*>(object));
}

void InstallClientQuitSignals()
{
    struct sigaction action {};
    action.sa_handler = &clientprocess_detail::OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void ClientProcessStartup(int argc, const char* const* argv)
{
    SetCommandLineArguments(argc, argv);
    RegisterStatRegistryCrashExit();
    RegisterConsoleBuiltinCommands();
    InitializeCryptoLibrary();
    RegisterPerformanceReportMessages();
    RegisterEntityWaitMessages();
    RegisterDelayedEntityMessages();
    RegisterNameFilterWithTaboo();
    RegisterLoggerManagerService();
    RegisterLoggerCommands(&Console::RegisterCommand, &Console::Print);
    RegisterGameTimeConsoleCommands(&Console::RegisterCommand, &Console::Print);
    RegisterStringTableTypes();
    RegisterCollisionMeshType();
    RegisterPolygonGeometryType();
    RegisterNameFilterTableType();
    RegisterTabooTableType();
    RegisterNestedTextTableType();
    RegisterLandscapeTerrainTypeTable();
    RegisterGameTimeDescType();
    RegisterPropertyTypes();
    RegisterScriptDatabaseTypes();
    RegisterScriptPropertyObjects();
    RegisterEntityCounters();
    RegisterEntityComputedProperties();
    RegisterEntityCreationInfoClass();
    RegisterEntityDescType();
    RegisterClientEntityFactory();
    RegisterInterpMessages();
    RegisterCLCacheMessages();
    InstallDatabaseStringTableServices();
    RegisterCoreStringsForLanguage("en");
    CoreStrings::Initialize();
    Device_WIN32::SetApplicationKind(kApplicationKindGameClient);
    RegisterClientClassFactory();
    InstallClientQuitSignals();
}

void ClientProcessShutdown()
{
    DestroyAllClientEntities();
    UnregisterLoggerCommands(&Console::UnregisterCommand);
    CoreStrings::Shutdown();
    if (IsXmlPlatformInitialized())
        TerminateXmlPlatform();
    LogSystem::Destroy();
}
