/*
 * Checks that a listener component calls its listeners from the last added to the first and copes
 * with the list changing in mid-broadcast. Recorders push their name to a shared log, run an
 * optional hook and return a chosen answer, so the order of names in the log is the order of the
 * calls. Each test gets a fresh component from the fixture and releases it at the end.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/entity/component/listener/ListenerComponent.h"

namespace {

class Recorder final : public EntityNoticeListener {
public:
    Recorder(const char* name, std::vector<std::string>* log) : name(name), log(log) {}
    bool OnCellNotice() override
    {
        log->push_back(name);
        // The name is logged before the hook runs, so a recorder that removes itself here still
        // leaves a trace of the call it got.
        if (onNotice) onNotice();
        return answer;
    }
    std::string name;
    std::vector<std::string>* log;
    bool answer = true;
    std::function<void()> onNotice;
};

class ListenerComponentTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, ListenerComponent::CreateInstance(&component)); }
    void TearDown() override { component->Release(); }
    ListenerComponent* component = nullptr;
    std::vector<std::string> log;
};

TEST_F(ListenerComponentTest, addingTwiceAndRemovingOnceRemovesCompletely)
{
    Recorder a("a", &log);
    EXPECT_TRUE(component->AddListener(&a));
    EXPECT_TRUE(component->AddListener(&a));
    // One removal undoes both adds: a listener counts once however often it was added, so the
    // broadcast below reaches nobody.
    EXPECT_TRUE(component->RemoveListener(&a));
    EXPECT_TRUE(component->BroadcastCellNotice());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(component->AddListener(nullptr));
}

TEST_F(ListenerComponentTest, aListenerRemovingItselfIsGoneAfterTheBroadcast)
{
    Recorder a("a", &log);
    component->AddListener(&a);
    a.onNotice = [&] { component->RemoveListener(&a); };
    component->BroadcastCellNotice();
    component->BroadcastCellNotice();
    // Two broadcasts leave one entry, because the removal made during the first already holds for
    // the second.
    EXPECT_EQ(std::vector<std::string>({"a"}), log);
    EXPECT_EQ(0u, component->GetListenerCount());
}

TEST_F(ListenerComponentTest, aListenerRemovedByAnEarlierOneIsNotCalled)
{
    Recorder a("a", &log);
    Recorder b("b", &log);
    component->AddListener(&a);
    component->AddListener(&b); // visited first: the walk runs from the last
    b.onNotice = [&] { component->RemoveListener(&a); };
    component->BroadcastCellNotice();
    EXPECT_EQ(std::vector<std::string>({"b"}), log);
}

TEST_F(ListenerComponentTest, oneFalseAnswerMakesTheResultFalseButAllAreCalled)
{
    Recorder a("a", &log);
    Recorder b("b", &log);
    Recorder c("c", &log);
    component->AddListener(&a);
    component->AddListener(&b);
    component->AddListener(&c);
    b.answer = false;
    Recorder late("late", &log);
    // The walk starts at c, so late joins while b and a are still waiting; it must not be called
    // in the broadcast under way.
    c.onNotice = [&] { component->AddListener(&late); };
    EXPECT_FALSE(component->BroadcastCellNotice());
    EXPECT_EQ(std::vector<std::string>({"c", "b", "a"}), log);
}

TEST_F(ListenerComponentTest, noListenersAnswerTrue)
{
    EXPECT_TRUE(component->BroadcastPlacementNotice(3));
    EXPECT_EQ(11u, component->GetComponentType());
}

} // namespace
