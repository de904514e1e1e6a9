// The notice lists of the script system: listener arrays by key, told in key order, the hub
// that passes notices on to the hubs of included scripts, and the listed properties a hub's
// check reports.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ScriptNoticeListener {
public:
    virtual ~ScriptNoticeListener() = default;
    virtual void OnNotice(std::uint32_t a, std::uint32_t b, std::uint32_t c) = 0;
};

class ScriptNoticeLists {
public:
    void Add(std::uint32_t key, ScriptNoticeListener* listener) { m_lists[key].push_back(listener); }
    // Every array in key order, every listener there in order; null entries are skipped.
    void Broadcast(std::uint32_t a, std::uint32_t b, std::uint32_t c) const;
    // The listeners of one key only.
    void Notify(std::uint32_t key, std::uint32_t a, std::uint32_t b, std::uint32_t c) const;

private:
    std::map<std::uint32_t, std::vector<ScriptNoticeListener*>> m_lists;
};

class PropertyIDSet;

// Adds own to out, then every id of the process's listed-property collection (the mapped
// properties object of key 5 in map 11) except the comment, 237, which no script listens
// to. True when every id of own went in.
bool CollectListedProperties(const std::vector<std::uint32_t>& own, PropertyIDSet& out);

// A hub of notices that also tells the hubs below it (a script made of included scripts):
// every notice reaches its own listeners first, then each child hub in order. Neither the
// listeners nor the child hubs are owned.
class ScriptCompositeNoticeHub {
public:
    // The notice flag that lets a keyed notice reach the listeners of its key here.
    static constexpr std::uint32_t kNotifyListeners = 0x2;

    ScriptNoticeLists& Listeners() { return m_listeners; }
    void AddChild(ScriptCompositeNoticeHub* child);
    // The properties this hub's scripts listen to; the check reports them.
    void AddListenedProperty(std::uint32_t id) { m_properties.push_back(id); }

    void Broadcast(std::uint32_t a, std::uint32_t b, std::uint32_t c) const;
    // With kNotifyListeners in the flags the listeners of the key are told (a, b, c); every
    // child hub gets the whole notice either way.
    void Notify(std::uint32_t key, std::uint32_t flags, std::uint32_t a, std::uint32_t b, std::uint32_t c) const;
    // Adds the listened and listed properties of this hub and every hub below; true only when every
    // child hub's check was (all are asked).
    bool Check(PropertyIDSet& out) const;

private:
    bool CheckAt(PropertyIDSet& out, std::vector<const ScriptCompositeNoticeHub*>& path) const;
    template <class Step> void ForEachHub(Step&& step) const;

    ScriptNoticeLists m_listeners;
    std::vector<ScriptCompositeNoticeHub*> m_children;
    std::vector<std::uint32_t> m_properties;
};
