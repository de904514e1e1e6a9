// SteamIntegration: the client's use of the Steam client when it runs under it.
//
// The Steamworks library is not available on this platform, so every call goes through a
// SteamBackend. The process starts with the null backend (Init fails, Steam is never
// running, callbacks never arrive), which keeps the session start and the frame loop
// running unchanged; tests install fakes.
//
// Guarantees: at most one instance exists; a second Init changes nothing and reports
// false; a failed Init leaves no instance behind (the backend's shutdown still runs);
// Shutdown without an instance does nothing; RunCallbacks may be called every frame with
// or without an instance. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// Callback id of the micro-transaction authorisation response.
inline constexpr std::int32_t kSteamCallbackMicroTxnAuthorization = 152;
// Its record size.
inline constexpr std::int32_t kSteamMicroTxnAuthorizationSize = 24;

class SteamCallbackBase;

// The Steamworks functions the client calls.
class SteamBackend {
public:
    virtual ~SteamBackend() = default;
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual bool IsSteamRunning() = 0;
    // Delivers pending callbacks to the registered callback objects.
    virtual void RunCallbacks() = 0;
    // The Steam user's id; false when there is no Steam user interface.
    virtual bool GetSteamUserId(std::uint64_t& id) = 0;
    virtual void RegisterCallback(SteamCallbackBase* callback, std::int32_t id) = 0;
    virtual void UnregisterCallback(SteamCallbackBase* callback) = 0;
};

// The backend that does nothing.
class NullSteamBackend final : public SteamBackend {
public:
    bool Init() override { return false; }
    void Shutdown() override {}
    bool IsSteamRunning() override { return false; }
    void RunCallbacks() override {}
    bool GetSteamUserId(std::uint64_t& id) override
    {
        id = 0;
        return false;
    }
    void RegisterCallback(SteamCallbackBase*, std::int32_t) override {}
    void UnregisterCallback(SteamCallbackBase*) override {}
};

// The callback protocol of Steamworks: Run with or without the I/O-failure arguments, and
// the record size.
class SteamCallbackBase {
public:
    static constexpr std::uint8_t kFlagRegistered = 0x01;

    virtual ~SteamCallbackBase() = default;
    virtual void Run(const void* record) = 0;
    virtual void Run(const void* record, bool ioFailure, std::uint64_t callHandle) = 0;
    virtual std::int32_t GetCallbackSizeBytes() = 0;

    std::uint8_t flags = 0;
    std::int32_t callbackId = 0;
};

// Receives every callback-152 record.
class SteamCallbackListener {
public:
    virtual void OnSteamCallback(const void* record) = 0;

protected:
    ~SteamCallbackListener() = default;
};

class SteamIntegration {
public:
    // Installs the backend (not owned; null restores the null backend). Only while no
    // instance exists.
    static void SetBackend(SteamBackend* backend);
    static SteamBackend& GetBackend();

    static bool Init();
    static void Shutdown();
    static SteamIntegration* Get();
    static std::uint64_t GetUserId();
    static bool IsRunning();
    static void RunCallbacks();

    // Listeners are kept once each (a set keyed by pointer); not owned.
    void AddListener(SteamCallbackListener* listener);
    void RemoveListener(SteamCallbackListener* listener);
    std::size_t GetListenerCount() const { return m_listeners.size(); }

    // The callback object for id 152 bound to a member of an owner.
    class Callback final : public SteamCallbackBase {
    public:
        using Member = void (SteamIntegration::*)(const void* record);
        Callback();
        ~Callback() override;
        void Run(const void* record) override;
        void Run(const void* record, bool ioFailure, std::uint64_t callHandle) override;
        std::int32_t GetCallbackSizeBytes() override { return kSteamMicroTxnAuthorizationSize; }
        // Both must be non-null; re-registers with the backend.
        void Register(SteamIntegration* owner, Member member);
        void Unregister();

    private:
        SteamIntegration* m_owner = nullptr;
        Member m_member = nullptr;
    };
    Callback& GetCallback() { return *m_callback; }

private:
    SteamIntegration();
    ~SteamIntegration();
    void OnMicroTxnAuthorization(const void* record);

    Callback* m_callback;
    std::vector<SteamCallbackListener*> m_listeners;
};
