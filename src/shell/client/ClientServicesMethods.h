// Every operation of ClientServices by name, and which of them a class of services answers with
// a body of its own. A registry of what is joined reads this rather than a hand-kept list, so a
// method an owner starts (or stops) overriding shows without anyone editing a list; a method
// added to ClientServices belongs in the list below as well.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/client/ClientServices.h"

// clang-format off
#define QORIN_CLIENT_SERVICES_METHODS(X)                                                                              \
    X(ResolveAppTitle) X(GetLanguageDisplayText) X(GetClientNeighbours) X(CreateGlobalEventHandler)                   \
    X(CreateWorldPropertySource) X(CreateAccountPropertyProvider) X(CreateVoice) X(CreateTicketHandler)               \
    X(CreateObjectMaintenance) X(CreateGameSession) X(RegisterGameComponentFactory) X(RunGameStartup)                 \
    X(CreateSupportTicketService) X(StartSupportTicketService) X(ReleaseSupportTicketService) X(SetUpPhysicsMemory)   \
    X(SetGameTimeReference) X(StartEntityService) X(StartTextDataService) X(StartObjectMaintenance)                  \
    X(CreateNetworkManager) X(CreateNetworkConnection) X(ReleaseNetworkConnection) X(GetLogonSuccess)                \
    X(GetLogonFailure) X(GetDefaultNetCategory) X(AttachNetwork) X(SetAccountAlias) X(BeginLogon) X(StartConnection) \
    X(GetNetworkObject) X(GetCurrentServerId) X(PrepareGameLogon) X(GetTicketHandlerTicket) X(StartChatConnection)   \
    X(CreatePerformanceReporter) X(DetachPerformanceReporter) X(InitDataFileCache) X(GetCacheListenerArray)          \
    X(LoadTextDataRoot) X(FlushTextDataCaches) X(FlushDatabase) X(RereadTextData) X(RefreshSound)                    \
    X(StartPhysicsService) X(RegisterWithObjectMaintenance) X(InitVoice) X(SubscribeSessionNotices)                  \
    X(ConfigureTicketHandler) X(SetUpTabooTable) X(ApplyRemoteMouse) X(SetUiGameIds) X(SubscribeClientNotices)       \
    X(SubscribeGameNotices) X(IsGameSessionReady) X(ReleaseGameSession) X(RegisterGameConsoleVariables)              \
    X(StartPeripherals) X(StartPluginManager) X(SendClientText) X(ComputeRecommendedQuality) X(SendSystemProfile)    \
    X(RunGameProfileStep) X(IsGameReloadPending) X(RunGameReload) X(PrepareWindowSystem) X(PrepareRenderDevice)      \
    X(CreateSoundManager) X(InitWorldManager) X(InitUserInterface) X(CreateUserInterfaceService)                     \
    X(CreateWebViewsAndPeripherals) X(PumpNetwork) X(DataFileCacheFrameStep) X(UpdateUserInterface) X(UpdateWorld)   \
    X(SoundFrameStep) X(MusicFrameStep) X(MusicShutdown) X(GameSessionFrameStep) X(VoiceFrameStep)                   \
    X(TicketHandlerFrameStep) X(SupportTicketFrameStep) X(RenderFrame) X(GameTeardown) X(PluginManagerTeardown)      \
    X(PeripheralsTeardown) X(GameUiTeardown) X(UnregisterPreferenceItems) X(UnsubscribeGameNotices)                  \
    X(DetachReplayBuffer) X(UnsubscribeSessionNotices) X(DeleteVoice) X(CloseChatConnection) X(ReleaseClientCells)   \
    X(ReleaseTextDataAndTaboo) X(ReleaseUserInterface) X(ShutdownWorldManager) X(ShutdownSoundManager)               \
    X(StopPhysicsService) X(StopObjectMaintenance) X(DisconnectNetwork) X(CloseNetworkManager)                       \
    X(ShutdownWorldPropertySource) X(ReleaseAccountPropertyProvider) X(StopTextDataService) X(StopEntityService)     \
    X(ReleaseGlobalEventHandler) X(ShutdownDataFileCache) X(ShutdownPhysicsMemory)
// clang-format on

struct ClientServicesMethod {
    const char* name;
    // The class or one of its bases below ClientServices declares the method again.
    bool overridden;
    // ClientServices' own body does the work (the game-time reference, the window system and the
    // render device's choice, the render engine's frame): no owner has to override it.
    bool shellBodyIsOwner;
};

namespace clientservices_detail {

constexpr bool ShellBodyIsOwner(std::string_view name)
{
    return name == "SetGameTimeReference" || name == "PrepareWindowSystem" || name == "PrepareRenderDevice" ||
           name == "RenderFrame";
}

} // namespace clientservices_detail

// The address of a member a class inherits has the type of the class that declares it, so the
// type differs from ClientServices' exactly when Services or a base between declares it again.
template <class Services> std::vector<ClientServicesMethod> ClientServicesMethodsOf()
{
    static_assert(std::is_base_of_v<ClientServices, Services>);
#define QORIN_CLIENT_SERVICES_METHOD_ROW(name)                                                                         \
    ClientServicesMethod{#name, !std::is_same_v<decltype(&Services::name), decltype(&ClientServices::name)>,           \
                         clientservices_detail::ShellBodyIsOwner(#name)},
    return {QORIN_CLIENT_SERVICES_METHODS(QORIN_CLIENT_SERVICES_METHOD_ROW)};
#undef QORIN_CLIENT_SERVICES_METHOD_ROW
}

// The methods Services leaves to a stand-in body of ClientServices, in the list's order.
template <class Services> std::vector<const char*> ClientServicesMethodsLeftBy()
{
    std::vector<const char*> left;
    for (const ClientServicesMethod& method : ClientServicesMethodsOf<Services>())
        if (!method.overridden && !method.shellBodyIsOwner) left.push_back(method.name);
    return left;
}

inline std::uint32_t ClientServicesMethodCount()
{
    return static_cast<std::uint32_t>(ClientServicesMethodsOf<ClientServices>().size());
}
