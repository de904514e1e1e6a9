// The data-file cache's neighbours in the running client, and its network-service target.
//
// What the cache sends to the server (its file list, the update-done message, the resource-set
// state) goes straight onto the game connection, addressed to the data-update service, so it
// never meets the cache's own target at the same address on the way out. The target takes what
// the server sends to that address and hands it to CLCache::HandleMessage; it is registered
// with the message sink once object maintenance runs and withdrawn before the cache closes.
// The resource sets the cache holds and the player wants are published as world properties,
// and a region file's id says which region's data files hold it. Once the player's session has
// begun (the login-finished session notice) the cache tells the server the resource sets again,
// now that there is a world to hold them.
// Main thread only.
#pragma once

#include <memory>

#include "engine/client/datfile/CLCache.h"
#include "net/message/MessageDispatcher.h"

class ProgramDataCacheServices final : public CLCacheServices {
public:
    ProgramDataCacheServices();
    ~ProgramDataCacheServices() override;

    // The world properties that hold the wanted and the loaded resource sets.
    static constexpr std::uint32_t kWantedSetsProperty = 1988, kLoadedSetsProperty = 1992;

    HRESULT Send(NetMessage* message, const MessageSendOptions& options) override;
    // Each bit set into its world property, when the property takes a bit set.
    void PublishResourceSetProperties(const BitSet& wanted, const BitSet& loaded) override;
    // The region of the landblock a per-landblock id names (region bits 16-19); false for an
    // id that is not one (the block's own id would not give it back) or names no region.
    bool RegionOfDataID(const DataID& id, std::uint32_t& region) override;
    // The login-finished session notice: the cache publishes its resource sets.
    void SubscribeSessionNotices(CLCache& cache) override;
    void UnsubscribeSessionNotices(CLCache& cache) override;

private:
    class SessionNotices;
    std::unique_ptr<SessionNotices> m_sessionNotices;
};

class DataUpdateServiceTarget final : public MessageTarget {
public:
    explicit DataUpdateServiceTarget(CLCache& cache);

    HRESULT Receive(DeliveryRecord& record) override;
    // The cache is closing: nothing reaches it from here on.
    void Detach() { m_cache = nullptr; }

    std::uint32_t GetHandled() const { return m_handled; }

private:
    ~DataUpdateServiceTarget() override = default;

    CLCache* m_cache;
    std::uint32_t m_handled = 0;
};
