/*
 * Recursive walks over a tree of script subjects, plus a broadcast to lists of listeners. The
 * walks go parent first and skip null children; they keep no record of visited nodes, so the links
 * must not form a circle.
 */
#include "engine/shared/script/runtime/ScriptTreeWalks.h"

void ScriptSubjectTreeNode::SetSubjectWord(std::uint32_t value)
{
    // A node without a subject still passes the value on to its children, unlike the visiting
    // walks below, which leave out its whole subtree.
    if (subject != nullptr) subject->SetWord(value);
    for (ScriptSubjectTreeNode* child : children)
        if (child != nullptr) child->SetSubjectWord(value);
}

void ScriptSubjectTreeNode::VisitAll(void* visitor)
{
    if (subject == nullptr) return;
    subject->Visit(visitor);
    for (ScriptSubjectTreeNode* child : children)
        if (child != nullptr) child->VisitAll(visitor);
}

void ScriptSubjectTreeNode::VisitAllWith(void* context, void* visitor)
{
    if (subject == nullptr) return;
    subject->VisitWith(context, visitor);
    for (ScriptSubjectTreeNode* child : children)
        if (child != nullptr) child->VisitAllWith(context, visitor);
}

namespace {
template <class Check> bool AllOf(ScriptSubjectTreeNode& node, Check check)
{
    // Only the starting node fails for lack of a subject; a child without one is passed over and
    // does not change the answer.
    if (node.subject == nullptr) return false;
    // The recursive call stands left of && so that each child's check runs even after one has
    // failed. Swapping the operands would skip the remaining checks and whatever they do.
    bool all = check(*node.subject);
    for (ScriptSubjectTreeNode* child : node.children)
        if (child != nullptr && child->subject != nullptr) all = AllOf(*child, check) && all;
    return all;
}
} // namespace

bool ScriptSubjectTreeNode::AllFirstCheck()
{
    return AllOf(*this, [](ScriptTreeSubject& s) { return s.FirstCheck(); });
}

bool ScriptSubjectTreeNode::AllSecondCheck()
{
    return AllOf(*this, [](ScriptTreeSubject& s) { return s.SecondCheck(); });
}

void ScriptNoticeLists::Broadcast(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
{
    // The key does not select anything: a listener entered under two keys is called twice.
    for (const auto& [key, listeners] : m_lists) {
        (void)key;
        for (ScriptNoticeListener* listener : listeners)
            if (listener != nullptr) listener->OnNotice(a, b, c);
    }
}
