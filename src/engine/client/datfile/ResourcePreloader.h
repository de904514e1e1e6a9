// The resource preloader and its building blocks.
//
// PreloadSet requests one DataIDSet as a LoadGroup, counts its requests down as they finish,
// collects the dependencies of what was loaded and, when asked, holds a reference to each
// object so that it stays live in its type cache. ResourcePreloader, stepped once per frame
// while the load screen is up, loads the list the data names (the text keys of the
// selector-5 DID map), then every dependency of those objects, and finally holds the listed
// objects until it is torn down; its progress runs from 0 to 1. LoadGroupClient is the base
// of components elsewhere that request objects as a group and are called back when the group
// is done. Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/database/DBCache.h"

class PreloadSet;

// Told when a preload set's group is done.
class PreloadSetOwner {
public:
    virtual ~PreloadSetOwner() = default;
    virtual void OnPreloadSetDone(PreloadSet& set) = 0;
};

class PreloadSet final : public LoadGroupListener {
public:
    // modeAndHold: the mode byte in the low half (0: load mode 1, else mode 4), the hold byte
    // in the high half.
    PreloadSet(std::uint16_t modeAndHold, bool keep, const DataIDSet& set, PreloadSetOwner* owner = nullptr,
               std::uint32_t callerWord = 0);
    ~PreloadSet() override;
    PreloadSet(const PreloadSet&) = delete;
    PreloadSet& operator=(const PreloadSet&) = delete;

    void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) override;
    void OnProgressObject(GroupHandle handle, std::uint32_t dataType, DID did, std::uint32_t state,
                          std::uintptr_t cookie, std::uint32_t userCount, LoadRequest* request,
                          DBObject* object) override;

    float Progress() const;
    void HoldAll();
    bool IsFinished() const { return m_handle == NullGroupHandle || m_pending == 0; }

    GroupHandle GetHandle() const { return m_handle; }
    std::uint32_t GetPendingCount() const { return m_pending; }
    std::uint32_t GetCount() const { return m_count; }
    const DataIDSet& GetDependencies() const { return m_dependencies; }
    std::uint32_t HeldCount() const { return static_cast<std::uint32_t>(m_held.size()); }
    std::uint32_t GetCallerWord() const { return m_callerWord; }

private:
    std::uint8_t m_mode;
    std::uint8_t m_hold;
    bool m_keep;
    DataIDSet m_set;
    std::uint32_t m_count = 0;
    std::uint32_t m_pending = 0;
    GroupHandle m_handle = NullGroupHandle;
    std::vector<DBObject*> m_held;
    DataIDSet m_dependencies{32};
    PreloadSetOwner* m_owner;
    std::uint32_t m_callerWord;
};

class ResourcePreloader {
public:
    enum State : std::uint32_t { kTornDown = 0, kStart = 1, kLoadingList = 2, kLoadingDependencies = 3, kFinished = 4 };
    static constexpr std::uint32_t kPreloadSelector = 5;

    ResourcePreloader() = default;
    ~ResourcePreloader() { TearDown(); }
    ResourcePreloader(const ResourcePreloader&) = delete;
    ResourcePreloader& operator=(const ResourcePreloader&) = delete;

    void Step();
    float Progress() const;
    bool IsFinished() const { return m_state == kFinished; }
    std::uint32_t GetState() const { return m_state; }
    void TearDown();
    const PreloadSet* GetListSet() const { return m_list; }
    const PreloadSet* GetDependencySet() const { return m_dependencies; }

private:
    void StepStart();
    std::uint32_t m_state = kStart;
    DataIDSet m_set{32};
    PreloadSet* m_list = nullptr;
    PreloadSet* m_dependencies = nullptr;
};

// {D2765771-67E4-49D8-FEE9-93845D0822F3}
inline constexpr IID IID_LoadGroupClient = MakeGuid(0xD2765771, 0x67E4, 0x49D8, 0xFEE9, 0x93845D0822F3ull);

class LoadGroupClient;

// Told when a client's group is done (operation 1 of the original notify target).
class LoadGroupNotifyTarget {
public:
    virtual ~LoadGroupNotifyTarget() = default;
    virtual void OnClientDone(LoadGroupClient& client) = 0;
};

class LoadGroupClient : public IUnknown {
public:
    // Answers IID_LoadGroupClient and IID_Base with the object itself.
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // Fills the two sets of a request: entry 0 is loaded with mode 4, entry 1 with mode 1.
    virtual void FillRequest(FlaggedDataIDSetList& list) = 0;
    virtual void OnGroupDone() {}
    virtual void OnRequestCancelled() {}

    // Requests the client's sets as one group; false without a cache.
    static bool Request(LoadGroupClient& client, std::uint32_t callerWord);
    // Nothing when no client is registered under the handle.
    static bool Cancel(GroupHandle handle);
    // The registered client of a handle, or null.
    static LoadGroupClient* FindClient(GroupHandle handle);

    GroupHandle GetHandle() const { return m_handle; }
    void SetNotifyTarget(LoadGroupNotifyTarget* target) { m_notifyTarget = target; }

protected:
    LoadGroupClient() = default;
    ~LoadGroupClient() override = default;

private:
    class Listener final : public LoadGroupListener {
    public:
        explicit Listener(LoadGroupClient& owner) : m_owner(owner) {}
        void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) override;

    private:
        LoadGroupClient& m_owner;
    };

    Listener m_listener{*this};
    LoadGroupNotifyTarget* m_notifyTarget = nullptr;
    GroupHandle m_handle = NullGroupHandle;
    std::uint32_t m_callerWord = 0;
};
