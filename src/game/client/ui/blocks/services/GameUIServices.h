// The game UI flow's neighbours with the shared game UI's start-up and shutdown around them:
// the shared set-up starts the shared game UI before the next services' own set-up, the shared
// teardown stops it after theirs; every other call goes straight to the next services (the
// subsystems' screen registrations and the UI data operations).
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/services/GameUIFlowServices.h"
#include "game/client/ui/blocks/services/GameUIStartup.h"

class GameUIServices final : public GameUIFlowServices {
public:
    explicit GameUIServices(GameUIFlowServices& next) : m_next(next) {}
    GameUIServices(const GameUIServices&) = delete;
    GameUIServices& operator=(const GameUIServices&) = delete;

    void RegisterScreen(GameUIScreenOwner owner, std::uint32_t screen) override { m_next.RegisterScreen(owner, screen); }
    void ApplyStartupUIData(UIElementManager& manager, DID data) override { m_next.ApplyStartupUIData(manager, data); }
    void TakeGameUIData(UIElementManager& manager, DBObject& data) override { m_next.TakeGameUIData(manager, data); }
    void SharedSetUp() override;
    void SharedTeardown() override;
    void StoreApplicationValue(std::uint32_t value) override { m_next.StoreApplicationValue(value); }

    bool IsStarted() const { return m_started; }
    const GameUIStartCounts& GetStartCounts() const { return m_counts; }

private:
    GameUIFlowServices& m_next;
    GameUIStartCounts m_counts;
    bool m_started = false;
};
