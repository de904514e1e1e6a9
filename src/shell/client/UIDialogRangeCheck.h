// UIDialogRangeCheck: closes a dialog once the player has walked away from the entity the
// dialog is about. It checks every two seconds while the dialog is the one shown.
//
// The dialog calls belong to the dialog code of the UI; they are reached through
// UIDialogCalls (without one no dialog is current and the check ends quietly).
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "shell/client/TriggerScheduler.h"

class UIDialogCalls {
public:
    virtual ~UIDialogCalls() = default;
    virtual bool IsCurrentUIDialog(std::uint32_t request) = 0;
    virtual void CloseUIDialog(std::uint32_t request) = 0;
};
void SetUIDialogCalls(UIDialogCalls* calls);
UIDialogCalls* GetUIDialogCalls();

inline constexpr double UIDialogRangeCheckInterval = 2.0;

class UIDialogRangeCheck final : public TriggerHandler {
public:
    UIDialogRangeCheck(InstanceID entity, std::uint32_t request, float maxDistance)
        : m_entity(entity), m_request(request), m_maxDistance(maxDistance)
    {
    }
    void Fire(double dueTime) override;
    bool IsInRange() const;

private:
    InstanceID m_entity;
    std::uint32_t m_request;
    float m_maxDistance;
};

// Schedules a check of the dialog's range after the interval (nothing without a scheduler).
void StartUIDialogRangeCheck(InstanceID entity, std::uint32_t request, float maxDistance);
