// The neighbouring services the client shell drives, each behind the narrow interface the
// shell needs. Until a service's owner lands, the null implementations here stand in (they
// do nothing and find nothing); tests give fakes that log each call.
//
//   ClientNeighbours   display and render front end (safe settings), the text-data service's
//                      network compatibility version, the data-file cache's version stamp and
//                      mapped objects, the network object, the account property provider,
//                      the global event handler, the input method flag.
//   KeyMapInput        the input manager's key-map operations.
#pragma once

#include <array>
#include <cstdint>

#include "core/object/Interface.h"
#include "core/string/RefString.h"

// A game data object mapped to an id by the data-file cache.
class IGameDataObject : public IUnknown {
public:
    // The object's 16-byte identifier.
    virtual std::array<std::uint8_t, 16> GetIdentifier() = 0;

protected:
    ~IGameDataObject() override = default;
};

// The network object the logon record carries (the client network manager).
class INetworkObject : public IUnknown {
protected:
    ~INetworkObject() override = default;
};

class ClientNeighbours {
public:
    virtual ~ClientNeighbours() = default;

    // Display device and render front end: force safe settings ("-safe").
    virtual void SetDisplaySafeSettings() {}
    virtual void SetRenderSafeSettings() {}
    // Text-data service: the network compatibility version; empty when unknown.
    virtual RefString GetNetworkCompatibilityVersion() { return RefString(); }
    // Data-file cache: the version stamp (GUID text and number); false without a cache.
    virtual bool GetCacheVersionStamp(RefString& guidText, std::uint32_t& number)
    {
        (void)guidText;
        (void)number;
        return false;
    }
    // Data-file cache: the game data object mapped to id, with a reference for the caller.
    virtual IGameDataObject* FindMappedObject(std::uint32_t id)
    {
        (void)id;
        return nullptr;
    }
    // The client network object (a new reference), or null.
    virtual INetworkObject* GetNetworkObject() { return nullptr; }
    // Account property provider: sets account property 394 (the ticket). False when the
    // provider is missing or refuses it.
    virtual bool SetAccountTicketProperty(const RefString& ticket)
    {
        (void)ticket;
        return false;
    }
    // Global event handler: tells every listener that the session ticket changed.
    virtual void FireTicketChanged(const RefWString& account, const RefString& ticket)
    {
        (void)account;
        (void)ticket;
    }
    // Input manager: registers "International.UseIME".
    virtual void RegisterInputMethodFlag() {}
};

// The input manager's key-map operations. The file format and the meta-key companion files
// are the input manager's.
class KeyMapInput {
public:
    virtual ~KeyMapInput() = default;
    virtual void ClearKeyMap() = 0;
    // False when the file cannot be read or is not a key map; the current bindings then stay.
    virtual bool LoadKeyMap(const RefString& path) = 0;
    virtual void RebuildActiveBindings() = 0;
    virtual void AddBuiltInBindings(std::uint32_t dataId) = 0;
    virtual bool SaveKeyMap(const RefString& path) = 0;
};

// The process's null neighbours (never null).
ClientNeighbours& GetNullClientNeighbours();
