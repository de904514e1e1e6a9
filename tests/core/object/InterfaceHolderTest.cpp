/*
 * Checks how the holder keeps reference counts, by reading the count of a test widget after each
 * step. A widget starts with one reference, holders take or add theirs, and the test gives back
 * the last one by hand. Attach takes over an existing reference, while assigning a raw pointer or
 * copying a holder adds one. A move adds none, and a successful query leaves the holder with the
 * reference the query made.
 */
#include "core/object/InterfaceHolder.h"

#include <gtest/gtest.h>

#include "TestObjects.h"

using objecttest::ITestOther;
using objecttest::ITestWidget;
using objecttest::TestWidget;

namespace holdertest {

std::uint32_t RefsOf(TestWidget* widget) { return widget->Refs(); }

} // namespace holdertest

using holdertest::RefsOf;

TEST(InterfaceHolder, queryFromANullSourceReleasesWhatItHeldAndGivesNoInterface)
{
    bool destroyed = false;
    auto* widget = new TestWidget(1, &destroyed);
    InterfaceHolder<ITestWidget> holder;
    // The holder now owns the only reference, so emptying it destroys the widget, which must not
    // be touched afterwards.
    holder.Attach(widget);

    const HRESULT hr = holder.QueryFrom(InterfaceHolder<IUnknown>());

    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_FALSE(holder);
    // The stored result stays 0 although the call returned E_NOINTERFACE, so after QueryFrom on a
    // null source only the returned code tells of the failure.
    EXPECT_EQ(holder.GetResult(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(InterfaceHolder, queryFromAnObjectWithoutTheInterfaceGivesItsCodeAndLeavesItsCount)
{
    struct Case {
        HRESULT refusal;
    };
    // The widget refuses ITestOther with the code it was built with, and that code must come
    // through unchanged, not replaced by E_NOINTERFACE.
    for (const Case c : {Case{E_NOINTERFACE}, Case{E_FAIL}, Case{E_UNEXPECTED}}) {
        auto* widget = new TestWidget(1, nullptr, c.refusal);
        InterfaceHolder<ITestOther> holder;
        {
            // The inner block ends the source's life before the count is read, leaving only the
            // test's reference.
            InterfaceHolder<IUnknown> source;
            source = static_cast<IUnknown*>(widget);
            EXPECT_EQ(holder.QueryFrom(std::move(source)), c.refusal);
        }
        EXPECT_FALSE(holder);
        EXPECT_EQ(RefsOf(widget), 1u);
        widget->Release();
    }
}

TEST(InterfaceHolder, queryFromTakesTheQueriedReferenceAndDropsTheSourceOne)
{
    auto* widget = new TestWidget(7);
    InterfaceHolder<IUnknown> source;
    source = static_cast<IUnknown*>(widget);
    ASSERT_EQ(RefsOf(widget), 2u);

    InterfaceHolder<ITestWidget> holder;
    EXPECT_EQ(holder.QueryFrom(source), S_OK); // a copy of the source: one more, dropped again
    // Two references before the call, three with the copied source, four with the queried one, and
    // three once the copy is gone.
    EXPECT_EQ(RefsOf(widget), 3u);
    EXPECT_EQ(holder->GetValue(), 7);

    holder.Reset();
    source.Reset();
    EXPECT_EQ(RefsOf(widget), 1u);
    widget->Release();
}

TEST(InterfaceHolder, convertingConstructorKeepsTheQueryResult)
{
    auto* widget = new TestWidget(3);
    {
        InterfaceHolder<ITestWidget> found(static_cast<IUnknown*>(widget));
        EXPECT_EQ(found.GetResult(), S_OK);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->GetValue(), 3);
        EXPECT_EQ(RefsOf(widget), 2u);

        // A refused query must leave no reference behind, so the count stays at 2: the test's and
        // the one in found.
        InterfaceHolder<ITestOther> missing(static_cast<IUnknown*>(widget));
        EXPECT_EQ(missing.GetResult(), E_NOINTERFACE);
        EXPECT_FALSE(missing);
        EXPECT_EQ(RefsOf(widget), 2u);

        // The cast gives the null pointer an interface type to query from. A null source yields
        // the same code as an interface the object lacks.
        InterfaceHolder<ITestWidget> fromNull(static_cast<IUnknown*>(nullptr));
        EXPECT_EQ(fromNull.GetResult(), E_NOINTERFACE);
        EXPECT_FALSE(fromNull);
    }
    EXPECT_EQ(RefsOf(widget), 1u);
    widget->Release();
}

TEST(InterfaceHolder, copiesAddAReferenceAndMovesDoNot)
{
    auto* widget = new TestWidget();
    InterfaceHolder<ITestWidget> a;
    // Attach takes over the reference from creation, so the test needs another; without it the
    // reset near the end would destroy the widget before its count is read.
    a.Attach(widget);
    widget->AddRef(); // the test's own reference
    {
        InterfaceHolder<ITestWidget> b = a;
        EXPECT_EQ(RefsOf(widget), 3u);
        InterfaceHolder<ITestWidget> c = std::move(b);
        EXPECT_EQ(RefsOf(widget), 3u);
        EXPECT_FALSE(b);
        // Written as *&c because compilers may warn about a plain self-assignment.
        c = *&c; // self-assignment changes nothing
        EXPECT_EQ(RefsOf(widget), 3u);
        InterfaceHolder<ITestWidget> d;
        d = c;
        EXPECT_EQ(RefsOf(widget), 4u);
    }
    // c and d each released one when the block ended, taking 4 to 2; the moved-from b had none to
    // release.
    EXPECT_EQ(RefsOf(widget), 2u);
    a.Reset();
    EXPECT_EQ(RefsOf(widget), 1u);
    widget->Release();
}

TEST(InterfaceHolder, receiveEmptiesTheHolderForAnOutParameter)
{
    auto* widget = new TestWidget();
    InterfaceHolder<ITestWidget> holder;
    holder.Attach(widget);
    // Keeps the widget alive while ReceiveVoid releases the holder's reference ahead of the query:
    // the count goes from 2 to 1 and back to 2.
    widget->AddRef();
    EXPECT_EQ(widget->QueryInterface(ITestWidget::InterfaceId, holder.ReceiveVoid()), S_OK);
    EXPECT_EQ(holder.Get(), widget);
    EXPECT_EQ(RefsOf(widget), 2u); // the first reference was released by Receive
    // Detach passes the reference on without releasing it, so taken needs its own Release besides
    // the widget's.
    ITestWidget* taken = holder.Detach();
    EXPECT_FALSE(holder);
    taken->Release();
    widget->Release();
}

TEST(InterfaceHolder, queryInterfaceWithANullOutOrAnUnknownIdGivesNothing)
{
    auto* widget = new TestWidget();
    EXPECT_EQ(widget->QueryInterface(IID_Base, nullptr), E_POINTER);
    // Starts non-null, so the null found afterwards was written by the refused query.
    void* out = widget;
    EXPECT_EQ(widget->QueryInterface(ITestOther::InterfaceId, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(RefsOf(widget), 1u);
    widget->Release();
}

TEST(InterfaceHolder, idsOfTheObjectModelHaveTheirFixedValues)
{
    // Spelled out as numbers so that a changed constant fails here; comparing the constants with
    // each other would not notice it.
    EXPECT_EQ(IID_Base.Data1, 0xDEADBEEFu);
    EXPECT_EQ(IID_Base.Data4[6], 0xABu);
    EXPECT_EQ(IID_Base.Data4[7], 0xCDu);
    EXPECT_EQ(IUnknown::InterfaceId, IID_Base);
    EXPECT_EQ(IClassFactory::InterfaceId, IID_ClassFactory);
    EXPECT_EQ(IID_ClassFactory.Data1, 0x4A28B2A4u);
    EXPECT_EQ(IID_ClassFactory.Data2, 0xB129u);
    EXPECT_EQ(IID_ClassFactory.Data3, 0x4853u);
}
