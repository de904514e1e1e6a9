// The document windows: the set opens the window a request asks for and keeps one document busy
// at a time (asking before unsaved text goes), the editors decide editing once both fields have
// their text and save through the scripts, and the reader pages through a book two pages at a
// time; several documents, each in its own window, keep their own pages.
#include "game/client/ui/social/crafting/DocumentWindowSet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "CraftingTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/social/crafting/BookEditorWindow.h"
#include "game/client/ui/social/crafting/BookReaderWindow.h"
#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"
#include "game/client/ui/social/crafting/DocumentEditorWindow.h"
#include "game/client/ui/social/crafting/DocumentServices.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace document_windows_test {

using namespace craftingtest;
using Set = DocumentWindowSet;
using Editor = DocumentEditorWindow;
using Book = BookEditorWindow;
using Reader = BookReaderWindow;

// Exercises the set of document windows, its two editors and its reader, against scripted document
// services. The fixture installs lambdas that answer from and record into one global object, and
// restores the earlier services afterwards. A document travels in steps: a notice opens a window,
// which requests the document; an answer notice makes it read the content; text-ready messages,
// sent by hand here, let it allow editing or show pages. Tests must keep that order, because the
// windows hold back until each step has come. Notices reach every window, so each must pick out
// its own document by id.
constexpr std::uint64_t kNote = 0x7000000000000001ull, kBook = 0x7000000000000002ull, kOther = 0x7000000000000003ull;

// Answers and records of the fake document services. The lambdas capture nothing and reach it
// through the one global object, so the fixture has to reset it for each test.
struct DocumentFakes {
    std::map<std::uint64_t, DocumentContent> documents;
    std::vector<std::uint64_t> requests;
    // Holds the document with its first body text only, and gains an entry for failed saves too.
    std::vector<std::pair<std::uint64_t, std::u16string>> stored;
    bool storeOk = true;
    // Counts the dialogs and doubles as the id of the newest one: the first confirm returns 1, the
    // second 2.
    std::uint32_t dialogs = 0;
    std::vector<std::uint32_t> closed;
};
DocumentFakes g_documents;

// Stands in for real pagination, so a test fixes the page breaks in its text: "p0|p1|p2" gives
// three pages. Pieces are appended without clearing the vector. Text without a bar gives one page,
// even when it is empty, and a bar at the end adds an empty last page.
void Split(UIElement_Text& page, std::vector<RefWString>& pages)
{
    // A page holds one '|'-separated piece of the laid-out text.
    std::u16string text(page.GetText().GetView());
    std::size_t start = 0;
    // The loop has no condition of its own, because the piece after the last bar must still be
    // added before leaving.
    for (std::size_t bar = text.find(u'|'); ; bar = text.find(u'|', start)) {
        pages.emplace_back(text.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start).c_str());
        if (bar == std::u16string::npos) break;
        start = bar + 1;
    }
}

class DocumentRoot : public TestLayoutRoot {
public:
    using TestLayoutRoot::TestLayoutRoot;
    // Builds a new window at each call, with just the children its controller looks up, and
    // returns null for an unknown key. The reader's page elements are made as type 16, and the
    // paging test casts them to UIElement_Text unchecked, so that type has to stay a text element.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        std::vector<std::pair<UIElementID, std::uint32_t>> children;
        if (layoutKey == Editor::kLayoutKey)
            children = {{Editor::kIcon, 14},  {Editor::kTitle, 16},   {Editor::kTitleText, 16}, {Editor::kAuthor, 16},
                        {Editor::kBody, 16},  {Editor::kCounter, 16}, {Editor::kSave, 14},      {Editor::kClose, 14},
                        {Editor::kSecondClose, 14}};
        else if (layoutKey == Book::kLayoutKey)
            children = {{Book::kIcon, 14},    {Book::kTitle, 16}, {Book::kAuthor, 16}, {Book::kBody, 16},
                        {Book::kCounter, 16}, {Book::kSave, 14},  {Book::kClose, 14}};
        else if (layoutKey == Reader::kLayoutKey)
            children = {{Reader::kIcon, 14},     {Reader::kTitle, 16},    {Reader::kAuthor, 16}, {Reader::kLeftPage, 16},
                        {Reader::kRightPage, 16}, {Reader::kClose, 14},   {Reader::kFirst, 14},  {Reader::kPrevious, 14},
                        {Reader::kNext, 14},     {Reader::kLast, 14}};
        else
            return nullptr;
        UIElement* window = m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 300, 200));
        for (auto [child, type] : children) m_world.Build(uitest::MakeDesc(child, type, 0, 0, 200, 20), window);
        return window;
    }
};

// Each entry of bodies becomes a separate body text; an empty list gives a document with none. The
// length limit is 400 for each document made here, unlike the 64 the services give as default.
DocumentContent Content(const char16_t* title, const char16_t* author, std::vector<const char16_t*> bodies, bool editable)
{
    DocumentContent content;
    content.title = CraftingLiteral(title);
    content.author = CraftingLiteral(author);
    for (const char16_t* body : bodies) content.bodies.push_back(CraftingLiteral(body));
    content.editable = editable;
    content.maxLength = 400;
    return content;
}

class DocumentWindows : public ::testing::Test {
protected:
    DocumentWindows()
    {
        // The windows set and read these properties, so they are defined before a test can build a
        // window.
        DefineMissingProperties({std::pair{DocumentWindow::kMaxLength, PropertyType::Int},
                                 std::pair{DocumentWindow::kEditingAllowed, PropertyType::Bool},
                                 std::pair{DocumentWindow::kDisabled, PropertyType::Bool}});
        // The object is global and would otherwise carry documents, saves and dialog ids over from
        // the test before.
        g_documents = DocumentFakes{};
        DocumentServices services;
        services.request = [](std::uint64_t document) { g_documents.requests.push_back(document); };
        services.read = [](std::uint64_t document, DocumentContent& out) {
            const auto found = g_documents.documents.find(document);
            // An unknown document reports failure and leaves the output untouched.
            if (found == g_documents.documents.end()) return false;
            out = found->second;
            return true;
        };
        services.store = [](std::uint64_t document, const StringInfo&, const std::vector<StringInfo>& bodies) {
            // Recorded before the outcome is returned, so a refused save is visible as well. At
            // least one body text is required, since front() on an empty vector is undefined.
            g_documents.stored.emplace_back(document, std::u16string(CraftingRendered(bodies.front()).GetView()));
            return g_documents.storeOk;
        };
        services.defaultMaxLength = [] { return 64; };
        services.confirm = [](UIMessageHandlerBase*, std::uint32_t, std::uint32_t) { return ++g_documents.dialogs; };
        services.closeDialog = [](std::uint32_t request) { g_documents.closed.push_back(request); };
        services.paginate = Split;
        m_previous = SetDocumentServices(services);
        root.SetState(true);
        // These two exist in every test; kBook is added by the tests that need it, with the pages
        // they need.
        g_documents.documents[kNote] = Content(u"Note", u"Ann", {u"Hello"}, true);
        g_documents.documents[kOther] = Content(u"Other", u"Bo", {u"Second"}, true);
    }
    // The body runs before the members are destroyed, so the earlier services are back in place
    // while the world and the root still exist.
    ~DocumentWindows() override { SetDocumentServices(m_previous); }

    // Tells a window that a field has its text laid out. The windows wait for this message, and a
    // test sends it for each field in the order it wants to try.
    void Ready(UIMessageHandlerBase& window, UIElement* field) { world.Message(window, DocumentWindow::kTextReady, field); }
    // A missing element reads as empty text, so a comparison fails cleanly instead of crashing.
    static RefWString Text(UIElement_Text* element) { return element != nullptr ? element->GetText() : RefWString(); }
    static bool Disabled(UIElement* element) { return element->IsPropertyTrue(DocumentWindow::kDisabled); }
    // The text goes in first and the message after it, so a handler that reads the body on the
    // message finds the new text.
    void Type(Editor& editor, const char16_t* text)
    {
        editor.GetBody()->SetTextContent(CraftingLiteral(text));
        world.Message(editor, DocumentWindow::kTextChanged, editor.GetBody());
    }
    // Takes the note through all steps: opening, answer, then title and body ready. It ends with
    // the editor open, editable and clean, the state from which Type makes it dirty.
    void OpenNote(Set& set)
    {
        ECM_Game93::SendNotice_100001F3(kNote, Set::kPageKindA);
        ECM_Game93::SendNotice_100001F4(kNote);
        Ready(*set.GetEditor(), set.GetEditor()->GetTitleField());
        Ready(*set.GetEditor(), set.GetEditor()->GetBody());
    }

    CraftingWorld world;
    DocumentRoot root{world.elements.World()};
    DocumentServices m_previous{};
};

TEST_F(DocumentWindows, theEditorShowsTheDocumentAndDecidesEditingOnlyOnceBothFieldsHaveTheirText)
{
    Set set(&root);
    Editor& editor = *set.GetEditor();
    ECM_Game93::SendNotice_100001F3(kNote, Set::kPageKindB);
    EXPECT_TRUE(editor.IsActive());
    ASSERT_EQ(g_documents.requests, std::vector<std::uint64_t>{kNote});
    // The document stays pending until its own answer comes; only then does it become the shown
    // one.
    EXPECT_EQ(editor.GetPending(), kNote);
    // An answer for another document leaves the loading text.
    ECM_Game93::SendNotice_100001F4(kOther);
    EXPECT_EQ(editor.GetShown(), 0u);

    ECM_Game93::SendNotice_100001F4(kNote);
    EXPECT_EQ(editor.GetShown(), kNote);
    EXPECT_EQ(Text(editor.GetTitleField()), RefWString(u"Note"));
    EXPECT_EQ(Text(editor.GetBody()), RefWString(u"Hello"));
    EXPECT_FALSE(editor.IsEditingAllowed());
    Ready(editor, editor.GetTitleField());
    // One ready field is not enough, whichever text it holds; the decision waits for the second.
    EXPECT_FALSE(editor.IsEditingAllowed());
    Ready(editor, editor.GetBody());
    EXPECT_TRUE(editor.IsEditingAllowed());
    EXPECT_TRUE(editor.GetBody()->IsPropertyTrue(DocumentWindow::kEditingAllowed));

    // A blank, read-only document is decided at once, in both editors.
    g_documents.documents[kOther] = Content(u"", u"", {}, false);
    // Closed directly and without typed text, the editor has nothing unsaved, so the next request
    // needs no dialog.
    editor.SetState(false);
    ECM_Game93::SendNotice_100001F3(kOther, Set::kPageKindA);
    ECM_Game93::SendNotice_100001F4(kOther);
    EXPECT_FALSE(editor.IsEditingAllowed());
    EXPECT_FALSE(editor.GetBody()->IsPropertyTrue(DocumentWindow::kEditingAllowed));
    editor.SetState(false);
    g_documents.documents[kBook] = Content(u"Book", u"Cy", {u"Text"}, false);
    ECM_Game93::SendNotice_100001F3(kBook, Set::kBookKind);
    Book& book = *set.GetBookEditor();
    EXPECT_TRUE(book.IsActive());
    ECM_Game93::SendNotice_100001F4(kBook);
    // This book is read-only but not blank, so both fields report first, and editing must still be
    // refused.
    Ready(book, book.GetTitleField());
    Ready(book, book.GetBody());
    EXPECT_FALSE(book.IsEditingAllowed());
    EXPECT_FALSE(book.GetBody()->IsPropertyTrue(DocumentWindow::kEditingAllowed));
}

TEST_F(DocumentWindows, aNewRequestWhileTheEditorHoldsUnsavedTextAsksFirstAndNoKeepsTheText)
{
    Set set(&root);
    Editor& editor = *set.GetEditor();
    OpenNote(set);
    Type(editor, u"Hello there");
    EXPECT_TRUE(editor.IsDirty());

    g_documents.documents[kBook] = Content(u"Book", u"Cy", {u"A|B"}, false);
    // With this notice a book kind goes to the reader, while 100001F3 with the same kind opens the
    // book editor.
    ECM_Game93::SendNotice_10000171(kBook, Set::kBookKind);
    EXPECT_EQ(set.GetDialog(), 1u);
    EXPECT_TRUE(set.HasPendingRequest());
    EXPECT_TRUE(editor.IsActive());
    EXPECT_FALSE(set.GetReader()->IsActive());
    // Result 0 is the "no" answer. The id 1 matches the first dialog the fake handed out; the set
    // keeps the editor and forgets the waiting request.
    ECM_Client::SendNotice_00000015(1, uitest::ClosedDialog(0).Properties());
    EXPECT_TRUE(editor.IsActive());
    EXPECT_EQ(Text(editor.GetBody()), RefWString(u"Hello there"));
    EXPECT_FALSE(set.HasPendingRequest());

    // Asked again, yes: the editor closes unsaved and the reader takes the book.
    ECM_Game93::SendNotice_10000171(kBook, Set::kBookKind);
    // The second question has a new id, so it is taken from the set instead of being written as 1.
    ECM_Client::SendNotice_00000015(set.GetDialog(), uitest::ClosedDialog(1).Properties());
    EXPECT_FALSE(editor.IsActive());
    EXPECT_TRUE(set.GetReader()->IsActive());
    EXPECT_EQ(g_documents.requests.back(), kBook);
    // Agreeing discards the typed text; nothing may be stored on the way.
    EXPECT_TRUE(g_documents.stored.empty());
}

TEST_F(DocumentWindows, savingStoresTheTextAndAFailedSaveKeepsItUnsaved)
{
    Set set(&root);
    Editor& editor = *set.GetEditor();
    OpenNote(set);
    UIElement* save = editor.GetRoot()->FindDescendant(Editor::kSave);
    // The save button shows only while there is unsaved text, so it doubles as a visible sign of
    // the dirty state.
    EXPECT_FALSE(save->IsVisible());
    Type(editor, u"Draft");
    EXPECT_TRUE(save->IsVisible());
    g_documents.storeOk = false;
    world.Click(editor, save);
    EXPECT_TRUE(editor.IsDirty());
    g_documents.storeOk = true;
    world.Click(editor, save);
    EXPECT_FALSE(editor.IsDirty());
    EXPECT_FALSE(save->IsVisible());
    // Both attempts were recorded, the refused one at index 0, so index 1 is the save that
    // succeeded.
    ASSERT_EQ(g_documents.stored.size(), 2u);
    EXPECT_EQ(g_documents.stored[1], (std::pair<std::uint64_t, std::u16string>{kNote, u"Draft"}));
    // Clean, the close button closes at once; dirty, it asks.
    world.Click(editor, editor.GetRoot()->FindDescendant(Editor::kClose));
    EXPECT_FALSE(editor.IsActive());
}

TEST_F(DocumentWindows, theReaderPagesThroughFiveAndFourPageBooksTwoPagesAtATime)
{
    Set set(&root);
    Reader& reader = *set.GetReader();
    UIElement* next = reader.GetRoot()->FindDescendant(Reader::kNext);
    UIElement* last = reader.GetRoot()->FindDescendant(Reader::kLast);
    UIElement* first = reader.GetRoot()->FindDescendant(Reader::kFirst);
    auto* left = static_cast<UIElement_Text*>(reader.GetRoot()->FindDescendant(Reader::kLeftPage));
    auto* right = static_cast<UIElement_Text*>(reader.GetRoot()->FindDescendant(Reader::kRightPage));

    // Two body texts of three and two pages.
    g_documents.documents[kBook] = Content(u"Tale", u"Di", {u"p0|p1|p2", u"p3|p4"}, false);
    ECM_Game93::SendNotice_10000171(kBook, Set::kBookKind);
    ECM_Game93::SendNotice_100001F4(kBook);
    EXPECT_FALSE(left->IsVisible());
    // One ready message is needed for each body text, because the left page lays them out in turn:
    // the first gives three pages, the second two, five in all.
    Ready(reader, left);
    Ready(reader, left);
    EXPECT_TRUE(reader.IsPaginationDone());
    EXPECT_EQ(reader.GetPageCount(), 5u);
    // Pagination is done but the title has not reported, so no page is shown yet and the index
    // stays at -1.
    EXPECT_EQ(reader.GetLeftIndex(), -1);
    Ready(reader, reader.GetRoot()->FindDescendant(Reader::kTitle));
    EXPECT_TRUE(left->IsVisible());
    EXPECT_EQ(reader.GetLeftIndex(), 0);
    EXPECT_EQ(reader.GetRightIndex(), 1);
    EXPECT_EQ(Text(left), RefWString(u"p0"));
    EXPECT_TRUE(Disabled(first));
    EXPECT_FALSE(Disabled(next));

    world.Click(reader, last);
    // The left page takes even indexes. With five pages, 0 to 4, the last pair starts at 4 and has
    // no right page, which the index -1 and an empty text express.
    EXPECT_EQ(reader.GetLeftIndex(), 4);
    EXPECT_EQ(reader.GetRightIndex(), -1);
    EXPECT_TRUE(Text(right).IsEmpty());
    EXPECT_TRUE(Disabled(next));
    EXPECT_TRUE(Disabled(last));
    // One step back goes from 4 to 2, so the right page is filled again with page 3, the first
    // page of the second body text.
    world.Click(reader, reader.GetRoot()->FindDescendant(Reader::kPrevious));
    EXPECT_EQ(reader.GetLeftIndex(), 2);
    EXPECT_EQ(reader.GetRightIndex(), 3);
    EXPECT_EQ(Text(right), RefWString(u"p3"));

    // Four pages: last shows 2 and 3; from the start, next does the same and ends the book.
    g_documents.documents[kOther] = Content(u"Four", u"Ed", {u"q0|q1|q2|q3"}, false);
    // The reader is still open on the first book. The new request replaces it with no dialog to
    // answer, as the reader holds no unsaved text.
    ECM_Game93::SendNotice_10000171(kOther, Set::kBookKind);
    ECM_Game93::SendNotice_100001F4(kOther);
    // The title reports before the page this time; the pages must appear in either order. A single
    // body text needs a single message for the left page.
    Ready(reader, reader.GetRoot()->FindDescendant(Reader::kTitle));
    Ready(reader, left);
    EXPECT_EQ(reader.GetPageCount(), 4u);
    world.Click(reader, last);
    EXPECT_EQ(reader.GetLeftIndex(), 2);
    EXPECT_EQ(reader.GetRightIndex(), 3);
    world.Click(reader, first);
    // From 0 the step leads to 2, and 2 with 3 is already the end of a four-page book, so both
    // forward buttons go dark.
    world.Click(reader, next);
    EXPECT_EQ(reader.GetLeftIndex(), 2);
    EXPECT_EQ(reader.GetRightIndex(), 3);
    EXPECT_TRUE(Disabled(next));
    EXPECT_TRUE(Disabled(last));
    // A click on the disabled button must not move past the end: the left index stays 2.
    world.Click(reader, next);
    EXPECT_EQ(reader.GetLeftIndex(), 2);
}

TEST_F(DocumentWindows, severalDocumentsOpenAtOnceKeepTheirOwnPages)
{
    Set set(&root);
    // A note in the editor, a book in the reader: the editor's text stays as the reader pages.
    OpenNote(set);
    // The reader opens its own book directly (a second window of the set), without the set's turn.
    Reader& reader = *set.GetReader();
    g_documents.documents[kBook] = Content(u"Tale", u"Di", {u"p0|p1|p2"}, false);
    // Done by hand in this order: the old document is cleared, the window opened, then the book
    // requested. Resetting after the request would risk dropping the pending document that the
    // answer has to match.
    reader.ResetDocument();
    reader.SetState(true);
    reader.RequestDocument(kBook);
    // The editor hears this answer too and has to ignore it, as its own document is the note.
    ECM_Game93::SendNotice_100001F4(kBook);
    Ready(reader, reader.GetRoot()->FindDescendant(Reader::kLeftPage));
    Ready(reader, reader.GetRoot()->FindDescendant(Reader::kTitle));
    // Three pages: the step leads from 0 to 2, a position that differs from the start, so a reset
    // of the reader would be noticed below.
    world.Click(reader, reader.GetRoot()->FindDescendant(Reader::kNext));
    EXPECT_EQ(reader.GetLeftIndex(), 2);
    EXPECT_EQ(set.GetEditor()->GetShown(), kNote);
    EXPECT_EQ(Text(set.GetEditor()->GetBody()), RefWString(u"Hello"));
    EXPECT_EQ(reader.GetShown(), kBook);
    // The note changes on the server: the editor asks for it again; the reader keeps its page.
    ECM_Game93::SendNotice_1000010A(kNote);
    // The note becomes pending again, which shows that the editor asked anew instead of keeping
    // its old content.
    EXPECT_EQ(set.GetEditor()->GetPending(), kNote);
    EXPECT_EQ(reader.GetLeftIndex(), 2);
    // The book goes: its window closes.
    ECM_Game04::SendNotice_10000184(kBook, nullptr, 0, nullptr);
    EXPECT_FALSE(reader.IsActive());
    EXPECT_EQ(reader.GetShown(), 0u);
}

TEST_F(DocumentWindows, thePanelManagerKeepsTheSetOnceRegistered)
{
    RegisterCraftingAndRecordWindows();
    {
        // Registration has to come before the manager is built, since the companion is looked for
        // on a finished manager. The block ends the manager before unregistering.
        PanelManager manager(&root, 0);
        EXPECT_NE(dynamic_cast<Set*>(manager.GetCompanion()), nullptr);
    }
    UnregisterCraftingAndRecordWindows();
    // A manager built after unregistering has no companion, which shows that the registration
    // really was taken back.
    PanelManager bare(&root, 0);
    EXPECT_EQ(bare.GetCompanion(), nullptr);
}

// Escape closes the windows only when the manager reports one open: an open document window
// counts, so one Escape closes it instead of opening the game menu over it.
TEST_F(DocumentWindows, thePanelManagerCountsAnOpenDocumentWindowAsOpen)
{
    RegisterCraftingAndRecordWindows();
    {
        PanelManager manager(&root, 0);
        auto* set = dynamic_cast<Set*>(manager.GetCompanion());
        ASSERT_NE(set, nullptr);
        EXPECT_FALSE(manager.IsAnyPanelOpen());
        // The note is asked for with the book kind, so it opens in the reader: the kind, not the
        // document, picks the window. The reader counts as open before any answer has come.
        ECM_Game93::SendNotice_10000171(kNote, Set::kBookKind);
        EXPECT_TRUE(set->GetReader()->IsActive());
        EXPECT_TRUE(manager.IsAnyPanelOpen()) << "an open book reader does not count";
        // Closing with window id 0 reaches the document windows as well, so the manager reports
        // nothing open before the editor has its turn.
        ECM_Game06::SendNotice_1000004D(0, 0);
        EXPECT_FALSE(set->GetReader()->IsActive());
        EXPECT_FALSE(manager.IsAnyPanelOpen());
        OpenNote(*set);
        EXPECT_TRUE(manager.IsAnyPanelOpen()) << "an open editor does not count";
    }
    UnregisterCraftingAndRecordWindows();
}

} // namespace document_windows_test
