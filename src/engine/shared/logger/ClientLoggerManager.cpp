/*
 * Runs the client's logger manager as a registered service. Registration creates the manager with
 * the console's functions; the start and stop calls then look it up by class id and reach
 * Initialize and Shutdown through the virtual Start and Stop.
 */
#include "engine/shared/logger/ClientLoggerManager.h"

#include "core/object/ServiceRegistry.h"
#include "engine/shared/logger/LoggerCommand.h"

void ClientLoggerManager::Initialize()
{
    RegisterDefaultCategories();
    SetFileLogging(AddCategory(RefString("StorySystem")), true);
    RegisterCommands();
}

void ClientLoggerManager::Shutdown()
{
    UnregisterDefaultCategories();
    UnregisterCommands();
    // Removal goes by the constant hash, so the constant must change together with the name added
    // in Initialize.
    RemoveCategory(kStorySystemCategory);
}

void ClientLoggerManager::RegisterCommands()
{
    RegisterLoggerCommands(m_registrar, m_printer);
}

void ClientLoggerManager::UnregisterCommands()
{
    UnregisterLoggerCommands(m_unregistrar);
}

bool RegisterClientLoggerManager(ConsoleCommandRegistrar registrar, ConsoleCommandUnregistrar unregistrar,
                                 ConsoleReplyPrinter printer)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    auto* manager = new ClientLoggerManager(registrar, unregistrar, printer);
    const HRESULT result = registry->Register(CLSID_LoggerManager, manager);
    // Gives up the creation reference whether or not registration succeeded; a manager that nobody
    // else holds is gone after this.
    manager->Release();
    return result == S_OK;
}

namespace client_logger_detail {

void WithLoggerManager(void (LoggerManager::*operation)())
{
    IUnknown* service = GetRegisteredService(CLSID_LoggerManager);
    if (service == nullptr) return;
    // A service of another type under this id is left alone, but its reference is still released
    // below.
    if (auto* manager = dynamic_cast<LoggerManager*>(service)) (manager->*operation)();
    service->Release();
}

} // namespace client_logger_detail

void StartLoggerManagerService()
{
    client_logger_detail::WithLoggerManager(&LoggerManager::Start);
}

void StopLoggerManagerService()
{
    client_logger_detail::WithLoggerManager(&LoggerManager::Stop);
}
