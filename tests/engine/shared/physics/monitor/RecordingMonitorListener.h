// A monitor listener that writes "enter <id> <tag><word>" and "leave <id> <tag><word>" lines,
// with a hook run on every enter; its reference count is only counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/shared/physics/monitor/MonitorTypes.h"

class RecordingMonitorListener final : public MonitorListener {
public:
    explicit RecordingMonitorListener(char wordTag = 'r') : tag(wordTag) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == MonitorListener::InterfaceId || iid == IUnknown::InterfaceId) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void EnterMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t word) override
    {
        log.push_back("enter " + std::to_string(object.instanceID) + " " + tag + std::to_string(word));
        if (onEnter) onEnter();
    }
    void LeaveMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t word) override
    {
        log.push_back("leave " + std::to_string(object.instanceID) + " " + tag + std::to_string(word));
    }
    std::vector<std::string> log;
    std::function<void()> onEnter;
    std::uint32_t refs = 1;

private:
    char tag;
};
