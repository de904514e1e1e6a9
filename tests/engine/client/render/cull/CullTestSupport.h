// Shared set-up of the culling tests: a running cull system over a fake clock, and a scene
// made through the culling library's cells.
#pragma once

#include <gtest/gtest.h>

#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/scene/Scene.h"

class CullSystemFixture : public ::testing::Test {
protected:
    static double Now() { return s_now; }
    void SetUp() override
    {
        s_now = 5.0;
        SetCullCameraClock(&Now);
        ASSERT_EQ(CullSystem::Create(system), S_OK);
        ASSERT_EQ(Scene::Create(scene), S_OK);
    }
    void TearDown() override
    {
        if (scene != nullptr) scene->Release();
        if (system != nullptr) system->Release();
        SetCullCameraClock(nullptr);
        EXPECT_EQ(platform::viskit::LiveObjectCount(), 0);
    }
    inline static double s_now = 5.0;
    CullSystem* system = nullptr;
    Scene* scene = nullptr;
};
