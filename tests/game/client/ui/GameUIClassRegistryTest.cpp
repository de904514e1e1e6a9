/*
 * Checks the table of game UI classes and the elements made from it. The fixture registers a
 * factory for each row, and the tests then build elements through the world's manager and compare
 * their IsA answers with the row. Other tests call GameUIFactory directly with small counting and
 * throwing classes, to follow construction, destruction and failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"

using namespace uitest;

namespace gameuiclass_test {

// Every number an IsA might be asked: the engine class numbers, 0, every registered id and the
// three unregistered base ids.
std::vector<std::uint32_t> Probes()
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t n = 0; n <= 18; ++n)
        out.push_back(n);
    for (const GameUIClassRow& row : kGameUIClassRows)
        out.push_back(row.id);
    out.insert(out.end(), {0x10000158u, 0x1000019Du, 0x1000019Eu, 0x10000022u});
    return out;
}

// Collects the ids an element of this row must accept: its own, the class numbers it derives from
// and the extra ids. A zero marks an unused slot and is left out, so an element must refuse the
// probe 0.
std::set<std::uint32_t> Accepted(const GameUIClassRow& row)
{
    std::set<std::uint32_t> out{row.id};
    for (std::uint32_t n : row.numbers)
        if (n != 0) out.insert(n);
    for (std::uint32_t id : row.also)
        if (id != 0) out.insert(id);
    return out;
}

class GameUIClasses : public ::testing::Test {
protected:
    // The world is a member and so is complete before this body runs, even though it is declared
    // below. Registration has to come before any Build, because the manager finds the factory by
    // class id.
    GameUIClasses() { RegisterGameUIFactories(&world.Manager()); }
    UIWorld world;
};

// The factory creates the objects itself and returns only a base pointer, so the counts are kept
// outside them. Each test that reads a counter resets it first.
int g_implDestroyed = 0;
int g_implBuilt = 0;

class CountingImpl : public UIElement_Type14 {
public:
    CountingImpl(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) { ++g_implBuilt; }
    ~CountingImpl() override { ++g_implDestroyed; }
};

// The UIElement part is complete when the exception leaves, so C++ destroys that part but does not
// run the destructor of this class.
class ThrowingImpl : public UIElement {
public:
    ThrowingImpl(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
    {
        throw std::runtime_error("no");
    }
};

int g_allocations = 0;
// Acts as exhausted memory and counts the requests, which proves that the code under test really
// asked for storage.
void* FailingAllocator(std::size_t)
{
    ++g_allocations;
    return nullptr;
}

} // namespace gameuiclass_test

using namespace gameuiclass_test;

TEST(GameUIClassTable, countsOfFamiliesMadeHereAndAlsoAnswersMatchTheRegistry)
{
    // The key is a row's list of class numbers without the zeros, in order, so {16, 3} and {9, 16,
    // 3} are separate families. The empty key counts the rows that derive from the plain element.
    std::map<std::vector<std::uint32_t>, int> families;
    int here = 0, listeners = 0, also = 0;
    std::set<std::uint32_t> ids;
    for (const GameUIClassRow& row : kGameUIClassRows) {
        std::vector<std::uint32_t> numbers;
        for (std::uint32_t n : row.numbers)
            if (n != 0) numbers.push_back(n);
        ++families[numbers];
        here += row.madeHere ? 1 : 0;
        listeners += row.listener ? 1 : 0;
        also += row.also[0] != 0 ? 1 : 0;
        EXPECT_GE(row.id, 0x10000001u);
        EXPECT_LE(row.id, 0x1000023Fu);
        ids.insert(row.id);
    }
    EXPECT_EQ(kGameUIClassCount, 472u);
    // A set drops duplicates, so an equal count proves that no id occurs twice.
    EXPECT_EQ(ids.size(), 472u);
    // The nine family counts add up to 472, which leaves no row in a family that is not listed.
    // When a row is added, its family and the totals change together.
    EXPECT_EQ(families[(std::vector<std::uint32_t>{14})], 202);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{16, 3})], 111);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{7, 3})], 50);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{9, 16, 3})], 41);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{})], 46);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{10, 7, 3})], 14);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{17})], 5);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{4, 9, 16, 3})], 2);
    EXPECT_EQ(families[(std::vector<std::uint32_t>{11})], 1);
    EXPECT_EQ(here, 357);
    EXPECT_EQ(listeners, 358);
    EXPECT_EQ(also, 24);
    EXPECT_EQ(ids.count(0x10000022u), 0u);
    EXPECT_EQ(ids.count(0x1000019Du), 0u);
    EXPECT_EQ(kGameUIFactoryCount, 472u);
}

TEST_F(GameUIClasses, registrationEntersEveryClassOnceAndASecondRegistrationChangesNothing)
{
    for (const GameUIClassRow& row : kGameUIClassRows)
        EXPECT_NE(world.Manager().FindFactory(row.id), nullptr);
    UIElementFactory before = world.Manager().FindFactory(0x10000081);
    // The fixture has already registered the classes, so this call adds none and the stored
    // factory stays the same.
    EXPECT_EQ(RegisterGameUIFactories(&world.Manager()), 0u);
    EXPECT_EQ(world.Manager().FindFactory(0x10000081), before);
    EXPECT_EQ(world.Manager().FindFactory(0x10000022), nullptr);
    EXPECT_EQ(world.Manager().FindFactory(0x1000019D), nullptr);
    EXPECT_EQ(world.Manager().FindFactory(0x10000158), nullptr);
    EXPECT_EQ(RegisterGameUIFactories(nullptr), 0u);
}

TEST_F(GameUIClasses, everyClassBuiltFromALayoutAnswersItsIdAndExactlyItsAcceptedSet)
{
    // That makes 19 engine numbers, 472 row ids and 4 further ids, or 495 questions for each
    // element.
    const std::vector<std::uint32_t> probes = Probes();
    UIElementID next = 0x5000;
    for (const GameUIClassRow& row : kGameUIClassRows) {
        UIElement* element = world.Build(MakeDesc(next++, row.id, 0, 0, 10, 10));
        ASSERT_NE(element, nullptr) << std::hex << row.id;
        EXPECT_EQ(element->GetClassNumber(), row.id);
        const std::set<std::uint32_t> accepted = Accepted(row);
        for (std::uint32_t probe : probes) {
            // A yes is the element's own pointer and a no is null, so both the accepted and the
            // refused ids are compared by address.
            UIElement* answer = element->IsA(probe);
            if (accepted.count(probe) != 0)
                EXPECT_EQ(answer, element) << std::hex << row.id << " " << probe;
            else
                EXPECT_EQ(answer, nullptr) << std::hex << row.id << " " << probe;
        }
    }
}

TEST_F(GameUIClasses, derivedItemSlotClassesAnswerTheirBasesButNotTheOtherWay)
{
    // The chain runs from 0x10000017 over 0x10000075 to 0x10000081. A class accepts the ids
    // further along the chain, never those before it.
    UIElement* a = world.Build(MakeDesc(0x6001, 0x10000017, 0, 0, 10, 10));
    UIElement* b = world.Build(MakeDesc(0x6002, 0x10000075, 0, 0, 10, 10));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->IsA(0x10000075), a);
    EXPECT_EQ(a->IsA(0x10000081), a);
    EXPECT_EQ(b->IsA(0x10000081), b);
    EXPECT_EQ(b->IsA(0x10000017), nullptr);
    // Built on the plain element: no class number at all.
    UIElement* plain = world.Build(MakeDesc(0x6003, 0x10000074, 0, 0, 10, 10));
    ASSERT_NE(plain, nullptr);
    for (std::uint32_t n = 0; n <= 18; ++n)
        EXPECT_EQ(plain->IsA(n), nullptr);
}

TEST_F(GameUIClasses, destroyingThroughTheListenerInterfaceDestroysTheWholeObjectOnce)
{
    using Counted = RegisteredGameUIClass<0x10000099, CountingImpl, true, 14>;
    g_implBuilt = g_implDestroyed = 0;
    ElementDesc desc = MakeDesc(0x6010, 0x10000099, 0, 0, 5, 5);
    // The factory is called without the manager, so the test owns the element and may delete it.
    UIElement* element = GameUIFactory<Counted>(world.Layout(), desc);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(g_implBuilt, 1);
    Listener* listener = dynamic_cast<Listener*>(element);
    ASSERT_NE(listener, nullptr);
    // The Listener part lies at another address than the element. Deleting through it works only
    // if a virtual destructor leads back to the whole object.
    EXPECT_NE(static_cast<void*>(listener), static_cast<void*>(element));
    delete listener;
    EXPECT_EQ(g_implDestroyed, 1);

    element = GameUIFactory<Counted>(world.Layout(), desc);
    delete element;
    EXPECT_EQ(g_implDestroyed, 2);
}

TEST_F(GameUIClasses, exhaustedStorageConstructsNothingAndAThrowingConstructorPassesTheErrorOn)
{
    using Counted = RegisteredGameUIClass<0x10000099, CountingImpl, true, 14>;
    g_implBuilt = 0;
    g_allocations = 0;
    // The allocator is shared by all later factory calls, so the old one is put back below. The
    // checks in between are EXPECT and not ASSERT, because an early return would skip that step.
    GameUIAllocator previous = SetGameUIAllocator(&FailingAllocator);
    ElementDesc desc = MakeDesc(0x6011, 0x10000099, 0, 0, 5, 5);
    EXPECT_EQ(GameUIFactory<Counted>(world.Layout(), desc), nullptr);
    // Through the layout path too: the manager makes no element for the description.
    EXPECT_EQ(world.Build(MakeDesc(0x6012, 0x10000020, 0, 0, 5, 5)), nullptr);
    SetGameUIAllocator(previous);
    EXPECT_EQ(g_implBuilt, 0);
    // One request comes from each of the two attempts. With no constructor run, the null storage
    // was noticed before anything was built in it.
    EXPECT_EQ(g_allocations, 2);

    using Throwing = RegisteredGameUIClass<0x1000009A, ThrowingImpl, true>;
    // The normal allocator is back, so storage is found and the constructor is reached. Its
    // exception must come through the factory and not turn into a null result.
    EXPECT_THROW(GameUIFactory<Throwing>(world.Layout(), desc), std::runtime_error);
}
