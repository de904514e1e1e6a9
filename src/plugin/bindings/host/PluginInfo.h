// PluginInfo: what a plug-in's description file (".plugin", XML) says of it. A description is
// valid when its document element is "Plugin", it holds exactly one "Information" (with at most
// one each of "Name", "Version", "Author", "Description" and "Image" as children, none empty,
// "Name" present and at most 120 characters, "Version" at most 120; "Author" and "Image" are cut
// to 120 characters and "Description" to 2048), exactly one non-empty "Package" of at most 120
// characters, and at most one "Configuration", whose "Apartment" attribute names the apartment
// ("Default" without one). Texts are the elements' whole text content trimmed of space, line
// feed, carriage return, tab and form feed. Description files are user-written: they are parsed
// without DTD or external entities, and an invalid one is skipped without a message.
//
// Reference-counted (AddRef/Release, atomic): the manager's list of available plug-ins and each
// loaded plug-in hold one reference. Main thread only otherwise.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/string/RefString.h"

class PluginInfo {
public:
    static constexpr std::uint32_t kNameLimit = 120;
    static constexpr std::uint32_t kDescriptionLimit = 2048;

    PluginInfo() = default;
    // Reads the description file at path (its folder becomes folder).
    explicit PluginInfo(const RefString& path);
    PluginInfo(const PluginInfo&) = delete;
    PluginInfo& operator=(const PluginInfo&) = delete;

    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    RefString folder;
    RefString path;
    RefWString name;
    RefWString version;
    RefWString author;
    RefWString description;
    RefWString image;
    RefWString package;
    RefWString apartment{u"Default"};
    bool valid = false;

private:
    ~PluginInfo() = default;
    std::atomic<std::int32_t> m_refCount{1};
};

// Fills info from the file; the result is the file's validity (also stored in info.valid).
bool ReadPluginFile(PluginInfo& info, const RefString& path);
// The same over the bytes of a description.
bool ReadPluginDescription(PluginInfo& info, const void* data, std::size_t size);
