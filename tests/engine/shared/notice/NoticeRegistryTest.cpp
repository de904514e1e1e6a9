// Both sides of a subscription (sources, lists, listeners) and firings whose listeners
// subscribe, leave, are destroyed or fire again while they are being called.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "engine/shared/notice/support/NoticeTestSources.h"

namespace {

// A subscription is recorded twice, in the source's list for the id and in the listener's table of
// sources, and the first tests check that both records change together on subscribing, leaving and
// destruction. The later tests change a list while it is being fired: removed entries count as
// dead and new ones as pending until the outermost firing ends. Firing runs these as scripts:
// FireNotice calls Record, which goes through ScriptedListener::Heard to Firing::Heard, where the
// call is logged and the scripted steps run. The last two tests cover a large nested merge and a
// walk that stops early.
constexpr std::uint32_t kA = 0x10;
constexpr std::uint32_t kB = 0x11;
constexpr std::uint32_t kC = 0x12;

class PlainListener final : public NoticeInterface {};

// Two family interfaces over one listener part.
class FirstFamily : public NoticeInterface {};
class SecondFamily : public NoticeInterface {};
// Contains two NoticeInterface parts, so a direct conversion to NoticeInterface would be ambiguous
// and callers go through one family first. Converting to Listener works, because both families
// share that part.
class TwoFamilies final : public FirstFamily, public SecondFamily {};

// Gives 0 both for a source the listener does not know and for an empty set; a test that must tell
// them apart asks FindSubscriptions itself.
std::uint32_t IdCount(const Listener& listener, const NoticeSource& source)
{
    const Listener::IdSet* ids = listener.FindSubscriptions(&source);
    return ids != nullptr ? ids->Count() : 0;
}

// Gives 0 both for a missing list and for a list that has been emptied.
std::uint32_t EntryCount(const NoticeSource& source, std::uint32_t id)
{
    const NoticeListenerList* list = source.FindListeners(id);
    return list != nullptr ? list->EntryCount() : 0;
}

// For firings where only the returned answer matters.
void Ignore(NoticeInterface*, void*) {}

TEST(NoticeRegistry, isCreatedByTheFirstSubscriptionOfEachSource)
{
    NoticeSource first;
    NoticeSource second;
    PlainListener listener;
    EXPECT_EQ(nullptr, first.GetRegistry());
    EXPECT_EQ(nullptr, first.FindListeners(kA));
    ASSERT_TRUE(first.Subscribe(kA, &listener, &listener, false));
    ASSERT_NE(nullptr, first.GetRegistry());
    // Subscribing to one source must not create a registry for another.
    EXPECT_EQ(nullptr, second.GetRegistry());
    ASSERT_TRUE(second.Subscribe(kA, &listener, &listener, false));
    EXPECT_NE(first.GetRegistry(), second.GetRegistry());
    EXPECT_EQ(2u, listener.SourceCount());
}

TEST(NoticeRegistry, keepsTheListenersSourceTableInStepWithItsLists)
{
    NoticeTestSources sources;
    NoticeSource& global = *sources.Global();
    Entity* entity = FakeNoticeEntity(1);
    NoticeSource& onEntity = sources.Component(entity).source;
    // Held by pointer so that the listener can be destroyed while both sources live on.
    auto listener = std::make_unique<PlainListener>();
    ASSERT_TRUE(global.Subscribe(kA, listener.get(), listener.get(), false));
    ASSERT_TRUE(global.Subscribe(kB, listener.get(), listener.get(), false));
    ASSERT_TRUE(onEntity.Subscribe(kC, listener.get(), listener.get(), false));
    EXPECT_EQ(2u, listener->SourceCount());
    EXPECT_EQ(2u, IdCount(*listener, global));
    EXPECT_EQ(1u, IdCount(*listener, onEntity));

    EXPECT_TRUE(global.Unsubscribe(kA, listener.get(), false));
    EXPECT_EQ(1u, IdCount(*listener, global));
    EXPECT_EQ(0u, EntryCount(global, kA));
    EXPECT_TRUE(global.Unsubscribe(kB, listener.get(), false));
    EXPECT_EQ(nullptr, listener->FindSubscriptions(&global)) << "the last id takes the source's entry with it";
    EXPECT_EQ(1u, listener->SourceCount());

    // Subscribes again so that the listener is on the lists of two sources when it is destroyed.
    ASSERT_TRUE(global.Subscribe(kA, listener.get(), listener.get(), false));
    // Destruction has to take the listener off every list it is on; an entry left behind would be
    // a dangling pointer for the next firing.
    listener.reset();
    EXPECT_EQ(0u, EntryCount(global, kA));
    EXPECT_EQ(0u, EntryCount(onEntity, kC));
    EXPECT_FALSE(FireNotice(global, kA, Ignore, nullptr)) << "a destroyed listener is called by nobody";
}

TEST(NoticeRegistry, forgetsATornDownSourceInEveryListener)
{
    NoticeTestSources sources;
    Entity* entity = FakeNoticeEntity(2);
    PlainListener listener;
    PlainListener other;
    ASSERT_TRUE(sources.Global()->Subscribe(kA, &listener, &listener, false));
    ASSERT_TRUE(sources.Component(entity).source.Subscribe(kC, &listener, &listener, false));
    ASSERT_TRUE(sources.Component(entity).source.Subscribe(kA, &other, &other, false));
    // Tears down the entity's source with two listeners on it. The first drops from two sources to
    // one, and the other from one to none.
    sources.RemoveNoticeSource(entity);
    EXPECT_EQ(1u, listener.SourceCount());
    EXPECT_EQ(0u, other.SourceCount());
    listener.DetachAll();
    EXPECT_EQ(0u, listener.SourceCount());
    EXPECT_EQ(0u, EntryCount(*sources.Global(), kA));
}

TEST(NoticeRegistry, keepsOneEntryPerListenerHoldingTheInterfaceGivenLast)
{
    NoticeSource source;
    TwoFamilies both;
    FirstFamily* first = &both;
    SecondFamily* second = &both;
    ASSERT_TRUE(source.Subscribe(kA, first, first, false));
    // The same listener for the same id, but through its other interface: the list finds the
    // existing entry by the Listener part and replaces the interface stored in it.
    ASSERT_TRUE(source.Subscribe(kA, second, second, false));
    const NoticeListenerList* list = source.FindListeners(kA);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1u, list->EntryCount());
    NoticeInterface* stored = nullptr;
    // The entry is looked up by Listener, which is the same whichever family the pointer came
    // from.
    ASSERT_TRUE(list->FindEntry(static_cast<Listener*>(first), stored));
    EXPECT_EQ(static_cast<NoticeInterface*>(second), stored);
    EXPECT_EQ(1u, both.SourceCount()) << "one listener part for both families";
    EXPECT_EQ(1u, IdCount(both, source));
}

TEST(NoticeRegistry, keepsAnEmptiedListAndIgnoresUnknownUnsubscriptions)
{
    NoticeSource source;
    PlainListener listener;
    PlainListener stranger;
    // Unsubscribing a multi-listener notice answers true even when there is nothing to remove,
    // here and in the two cases below.
    EXPECT_TRUE(source.Unsubscribe(kA, &listener, false)) << "no registry yet";
    ASSERT_TRUE(source.Subscribe(kA, &listener, &listener, false));
    EXPECT_TRUE(source.Unsubscribe(kB, &listener, false)) << "no list for the id";
    EXPECT_TRUE(source.Unsubscribe(kA, &stranger, false)) << "not subscribed";
    EXPECT_EQ(1u, EntryCount(source, kA));
    EXPECT_EQ(0u, stranger.SourceCount());
    const NoticeListenerList* list = source.FindListeners(kA);
    ASSERT_TRUE(source.Unsubscribe(kA, &listener, false));
    // The same address shows that the list object was neither destroyed nor replaced, so a pointer
    // to it stays good after the last listener leaves.
    EXPECT_EQ(list, source.FindListeners(kA)) << "an empty list stays";
    ASSERT_TRUE(source.Subscribe(kA, &stranger, &stranger, false));
    EXPECT_EQ(list, source.FindListeners(kA));
    // The earlier attempt to unsubscribe from kB did not create a list for it.
    EXPECT_EQ(1u, source.GetRegistry()->ListCount());
}

TEST(NoticeRegistry, refusesANullListener)
{
    NoticeSource source;
    EXPECT_FALSE(source.Subscribe(kA, nullptr, nullptr, false));
    // A null listener is refused on subscribing but counts as nothing to remove on unsubscribing.
    EXPECT_TRUE(source.Unsubscribe(kA, nullptr, false));
}

TEST(Listener, stopsListeningToOneEntityOnly)
{
    NoticeTestSources sources;
    Entity* entity = FakeNoticeEntity(5);
    Entity* bare = FakeNoticeEntity(6);
    sources.RemoveNoticeSource(bare);
    PlainListener listener;
    ASSERT_TRUE(sources.Global()->Subscribe(kA, &listener, &listener, false));
    ASSERT_TRUE(sources.Component(entity).source.Subscribe(kA, &listener, &listener, false));
    ASSERT_TRUE(sources.Component(entity).source.Subscribe(kB, &listener, &listener, false));
    // An entity without a notice source and a null entity both change nothing.
    listener.StopListening(bare);
    listener.StopListening(nullptr);
    EXPECT_EQ(2u, listener.SourceCount());
    listener.StopListening(entity);
    EXPECT_EQ(1u, listener.SourceCount());
    // Both ids on the entity go with the one call, while the global subscription to the same kA
    // stays.
    EXPECT_EQ(0u, EntryCount(sources.Component(entity).source, kA));
    EXPECT_EQ(0u, EntryCount(sources.Component(entity).source, kB));
    EXPECT_EQ(1u, EntryCount(*sources.Global(), kA));
    EXPECT_EQ(0, sources.Component(entity).references);
}

TEST(NoticeDecoderRegistry, keepsTheFirstFactoryOfAnId)
{
    // The decoders outlive a single test, so the registry is emptied before and after.
    ResetNoticeDecodersForTests();
    const NoticeDecoderFactory first = []() -> NoticeDecoder* { return nullptr; };
    const NoticeDecoderFactory second = []() -> NoticeDecoder* { return nullptr; };
    EXPECT_EQ(nullptr, FindNoticeDecoder(0x10000001));
    RegisterNoticeDecoder(0x10000001, first);
    RegisterNoticeDecoder(0x10000001, second);
    // A null factory does not occupy the id, so the registration after it still counts as the
    // first.
    RegisterNoticeDecoder(0x10000002, nullptr);
    RegisterNoticeDecoder(0x10000002, second);
    EXPECT_EQ(first, FindNoticeDecoder(0x10000001));
    EXPECT_EQ(second, FindNoticeDecoder(0x10000002));
    ResetNoticeDecodersForTests();
    EXPECT_EQ(nullptr, FindNoticeDecoder(0x10000001));
}

// ---------------------------------------------------------------------------- firing

// What one listener does while it is called.
enum class Op { Remove, Add, Destroy, FireAgain };

// The target has no effect for FireAgain; the cases write 0 there.
struct Step {
    Op op;
    int target; // a listener index: 0..2 the first subscribers in firing order, 3.. newcomers
};

class Firing;

class ScriptedListener final : public NoticeInterface {
public:
    ScriptedListener(Firing& firing, int index) : m_firing(firing), m_index(index) {}
    void Heard();

private:
    Firing& m_firing;
    int m_index;
};

// Three subscribers and up to three newcomers on one list of one source; `order` maps the
// indices 0..2 to the listeners in the order a firing visits them, so cases can be written
// against positions.
class Firing {
public:
    static constexpr int kCount = 6;

    Firing()
    {
        // Every listener exists from the start, but only the first three are subscribed; the rest
        // wait for an Add step.
        for (int i = 0; i < kCount; ++i) {
            m_made[i] = std::make_unique<ScriptedListener>(*this, i);
        }
        for (int i = 0; i < 3; ++i) {
            Subscribe(m_made[i].get());
        }
        // A trial firing to learn the order in which the list visits its listeners. No trigger is
        // set yet, so it only logs calls.
        FireNotice(source, kA, Record, this);
        // If the trial visits listeners 2, 0, 1, order becomes {2, 0, 1}, and position 0 in a
        // script then means listener 2.
        for (int i = 0; i < 3; ++i) {
            order[i] = calls[i];
            // Indexed by position in the firing order, unlike m_made, which is indexed by
            // creation.
            m_byIndex[i] = m_made[calls[i]].get();
        }
        for (int i = 3; i < kCount; ++i) {
            order[i] = i;
            m_byIndex[i] = m_made[i].get();
        }
        // Without this the trial's three calls would count towards the first real firing.
        calls.clear();
    }

    bool Fire() { return FireNotice(source, kA, Record, this); }
    // ASSERT_TRUE needs a function that returns void, so the constructor cannot use it directly
    // and calls this instead.
    void Subscribe(ScriptedListener* listener) { ASSERT_TRUE(source.Subscribe(kA, listener, listener, false)); }

    // Runs the steps when the listener at `position` is called for the first time.
    void Script(int position, std::vector<Step> steps)
    {
        m_trigger = order[position];
        m_steps = std::move(steps);
    }

    void Heard(int index)
    {
        // Logged before the steps run, so the calls of a nested firing come after the one that
        // started it.
        calls.push_back(index);
        if (index != m_trigger) {
            return;
        }
        // Cleared before the steps run: a nested firing visits this listener again, and with the
        // trigger still set FireAgain would start itself without end.
        m_trigger = -1;
        for (const Step& step : m_steps) {
            ScriptedListener* target = m_byIndex[step.target];
            switch (step.op) {
            case Op::Remove: source.Unsubscribe(kA, target, false); break;
            case Op::Add: source.Subscribe(kA, target, target, false); break;
            // Resets the owning pointer, which is stored by creation index, so the position is
            // translated first. Later steps must not name a destroyed target.
            case Op::Destroy: m_made[order[step.target]].reset(); break;
            case Op::FireAgain: Fire(); break;
            }
        }
    }

    // The calls of a firing, as positions (newcomers keep their index).
    std::vector<int> Positions() const
    {
        // Undoes the mapping of order. With order {2, 0, 1, 3, 4, 5}, the calls 2, 0, 1 become the
        // positions 0, 1, 2. Each index occurs once in order, so each call gives one position.
        std::vector<int> positions;
        for (int index : calls) {
            for (int p = 0; p < kCount; ++p) {
                if (order[p] == index) {
                    positions.push_back(p);
                }
            }
        }
        return positions;
    }

    // Declared before the listeners and so destroyed after them, which lets each listener leave a
    // source that still exists.
    NoticeSource source;
    std::vector<int> calls;
    int order[kCount] = {};

private:
    // Needs no context, because each listener knows its Firing. The cast holds because only
    // ScriptedListeners are subscribed to this source.
    static void Record(NoticeInterface* listener, void*) { static_cast<ScriptedListener*>(listener)->Heard(); }

    std::unique_ptr<ScriptedListener> m_made[kCount];
    ScriptedListener* m_byIndex[kCount] = {};
    // No listener has the index -1, so this means that no script is waiting.
    int m_trigger = -1;
    std::vector<Step> m_steps;
};

// Defined here because it needs the complete Firing, which is only declared where the listener
// class begins.
void ScriptedListener::Heard()
{
    m_firing.Heard(m_index);
}

// The lists of calls use positions, not creation indices, so a case holds whatever order the list
// visits its listeners in. A case also gives the entries left once dead ones are dropped and
// pending ones merged.
struct FiringCase {
    const char* name;
    int trigger;
    std::vector<Step> steps;
    std::vector<int> called; // positions, in call order
    std::uint32_t entriesAfter;
    std::vector<int> calledNext; // by a second firing
};

class NoticeFiring : public ::testing::TestWithParam<FiringCase> {};

TEST_P(NoticeFiring, followsTheListenersThatActDuringIt)
{
    const FiringCase& c = GetParam();
    Firing firing;
    firing.Script(c.trigger, c.steps);
    // A firing answers true exactly when it called somebody.
    EXPECT_EQ(!c.called.empty(), firing.Fire());
    EXPECT_EQ(c.called, firing.Positions());
    const NoticeListenerList* list = firing.source.FindListeners(kA);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(c.entriesAfter, list->EntryCount());
    // Once the outermost firing is over, nothing may be left marked dead, waiting or counted as a
    // running firing.
    EXPECT_EQ(0u, list->DeadCount());
    EXPECT_EQ(0u, list->PendingCount());
    EXPECT_EQ(0u, list->FiringDepth());
    firing.calls.clear();
    EXPECT_EQ(!c.calledNext.empty(), firing.Fire());
    std::vector<int> next = firing.Positions();
    // Merging may change the order in which the list is visited, so for the second firing only who
    // was called is compared. This is why calledNext is written in ascending order.
    std::sort(next.begin(), next.end());
    EXPECT_EQ(c.calledNext, next);
}

// In the plain nested case, the call at position 0 is logged, the nested firing adds 0, 1, 2, and
// the outer one goes on with 1, 2, giving 0, 0, 1, 2, 1, 2. With 2 removed and 3 added beforehand,
// both firings skip 2 and call 3 last, giving 0, 0, 1, 3, 1, 3. If everybody leaves first, the
// nested firing calls nobody and only the first 0 remains.
const FiringCase kFiringCases[] = {
    {"nobodyActs", 0, {}, {0, 1, 2}, 3, {0, 1, 2}},
    {"removingOneNotYetCalledPreventsItsCall", 0, {{Op::Remove, 2}}, {0, 1}, 2, {0, 1}},
    {"removingItselfChangesNothingNow", 0, {{Op::Remove, 0}}, {0, 1, 2}, 2, {1, 2}},
    {"removingOneAlreadyCalledChangesNothingNow", 1, {{Op::Remove, 0}}, {0, 1, 2}, 2, {1, 2}},
    {"destroyingOneNotYetCalledPreventsItsCall", 0, {{Op::Destroy, 1}}, {0, 2}, 2, {0, 2}},
    {"aNewSubscriberIsCalledLast", 0, {{Op::Add, 3}}, {0, 1, 2, 3}, 4, {0, 1, 2, 3}},
    {"newSubscribersComeFirstThenNewestToOldest",
     0,
     {{Op::Add, 3}, {Op::Add, 4}, {Op::Add, 5}},
     {0, 1, 2, 3, 5, 4},
     6,
     {0, 1, 2, 3, 4, 5}},
    {"leavingAndComingBackBeforeItsTurnIsCalledOnce", 0, {{Op::Remove, 2}, {Op::Add, 2}}, {0, 1, 2}, 3, {0, 1, 2}},
    {"aNewcomerWhoLeavesAgainIsNeverCalled", 0, {{Op::Add, 3}, {Op::Remove, 3}}, {0, 1, 2}, 3, {0, 1, 2}},
    {"aNewcomerAddedTwiceIsCalledOnce", 0, {{Op::Add, 3}, {Op::Add, 3}}, {0, 1, 2, 3}, 4, {0, 1, 2, 3}},
    {"everybodyLeaving", 0, {{Op::Remove, 0}, {Op::Remove, 1}, {Op::Remove, 2}}, {0}, 0, {}},
    {"aNestedFiringCallsEveryoneAgain", 0, {{Op::FireAgain, 0}}, {0, 0, 1, 2, 1, 2}, 3, {0, 1, 2}},
    {"aNestedFiringSkipsTheDeadAndCallsTheWaiting",
     0,
     {{Op::Remove, 2}, {Op::Add, 3}, {Op::FireAgain, 0}},
     {0, 0, 1, 3, 1, 3},
     3,
     {0, 1, 3}},
    {"aNestedFiringInWhichEveryoneLeft",
     0,
     {{Op::Remove, 0}, {Op::Remove, 1}, {Op::Remove, 2}, {Op::FireAgain, 0}},
     {0},
     0,
     {}},
};

// Names each test after its case, so the names must be unique and contain only characters that
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Cases, NoticeFiring, ::testing::ValuesIn(kFiringCases),
                         [](const ::testing::TestParamInfo<FiringCase>& info) { return info.param.name; });

// A type of its own, so that the callbacks can tell newcomers from the two original listeners with
// dynamic_cast.
class Newcomer final : public NoticeInterface {
public:
    int calls = 0;
};

// Enough newcomers to regrow the entry map if a nested firing merged them under the outer walk.
TEST(NoticeFiringNested, leavesTheEntryMapAloneUntilTheOutermostFiringEnds)
{
    NoticeSource source;
    std::vector<std::unique_ptr<Newcomer>> newcomers;
    for (int i = 0; i < 40; ++i) {
        newcomers.push_back(std::make_unique<Newcomer>());
    }
    // The callbacks capture nothing, as a plain function pointer requires, so all they share
    // passes through this context.
    struct Outer {
        NoticeSource* source;
        std::vector<std::unique_ptr<Newcomer>>* newcomers;
        int depth = 0;
        int calls = 0;
    } outer{&source, &newcomers};
    PlainListener a;
    PlainListener b;
    ASSERT_TRUE(source.Subscribe(kA, &a, &a, false));
    ASSERT_TRUE(source.Subscribe(kA, &b, &b, false));
    const NoticeCall call = [](NoticeInterface* listener, void* context) {
        Outer& state = *static_cast<Outer*>(context);
        if (auto* newcomer = dynamic_cast<Newcomer*>(listener)) {
            ++newcomer->calls;
            return;
        }
        ++state.calls;
        // True only for the first original listener called, because depth is never lowered. The
        // subscribing and the nested firing therefore happen once, while the outer walk still has
        // a listener to visit.
        if (state.depth++ == 0) {
            for (auto& n : *state.newcomers) {
                state.source->Subscribe(kA, n.get(), n.get(), false);
            }
            // Calls the two originals and the 40 waiting newcomers. Its own callback only counts,
            // so it starts no further firing.
            FireNotice(
                *state.source, kA,
                [](NoticeInterface* l, void* c) {
                    if (auto* n = dynamic_cast<Newcomer*>(l)) {
                        ++n->calls;
                    } else {
                        ++static_cast<Outer*>(c)->calls;
                    }
                },
                context);
            EXPECT_EQ(2u, state.source->FindListeners(kA)->EntryCount()) << "nothing merged under the outer walk";
        }
    };
    EXPECT_TRUE(FireNotice(source, kA, call, &outer));
    // Two originals times two firings makes 4.
    EXPECT_EQ(4, outer.calls) << "each original twice: outer and nested";
    for (const auto& n : newcomers) {
        EXPECT_EQ(2, n->calls) << "once by the nested firing, once at the end of the outer one";
    }
    // The 2 originals and the 40 newcomers, merged once the outer firing has ended.
    EXPECT_EQ(42u, source.FindListeners(kA)->EntryCount());
}

TEST(NoticeFiringEarlyExit, mergesTheWaitingWhenTheOutermostFiringEnds)
{
    NoticeSource source;
    PlainListener a;
    PlainListener late;
    ASSERT_TRUE(source.Subscribe(kA, &a, &a, false));
    NoticeListenerList* list = source.FindListeners(kA);
    {
        // The iterator's lifetime is the firing: changes made while it exists are put off, and its
        // destructor completes them even though the walk is left after one listener.
        NoticeIterator iterator(*list);
        ASSERT_EQ(&a, iterator.Next());
        ASSERT_TRUE(source.Subscribe(kA, &late, &late, false));
        ASSERT_TRUE(source.Unsubscribe(kA, &a, false));
        // Both changes are only noted so far: late waits outside the entry map, and a is marked
        // dead inside it.
        EXPECT_EQ(1u, list->PendingCount());
        EXPECT_EQ(1u, list->DeadCount());
    }
    EXPECT_EQ(0u, list->FiringDepth());
    EXPECT_EQ(0u, list->PendingCount());
    NoticeInterface* stored = nullptr;
    EXPECT_TRUE(list->FindEntry(&late, stored));
    EXPECT_FALSE(list->FindEntry(&a, stored));
    // One entry is left, late, which shows that the merge and the removal both took place.
    EXPECT_EQ(1u, list->EntryCount());
}

} // namespace
