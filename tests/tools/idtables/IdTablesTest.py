#!/usr/bin/env python3
"""The id-table generator: notice and event-message tables that it must refuse, and the shape
of what it generates from good ones. Usage: IdTablesTest.py path/to/idtables.py"""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

GENERATOR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "tools", "idtables", "idtables.py")
spec = importlib.util.spec_from_file_location("idtables", GENERATOR)
idtables = importlib.util.module_from_spec(spec)
spec.loader.exec_module(idtables)

FAMILIES = "family\tside\twrappers\nECM_A\tgame\tSubscribe,Unsubscribe\nECM_B\tgame\tSubscribeToSource\n"
NOTICE_HEADER = "event_id\tfamily\tposition\tflags\tfire\tfire_name\targuments\tnative_id\tdecoder\tstate\n"
GOOD_NOTICES = (NOTICE_HEADER +
                "0x10000001\tECM_A\t0\t3\tglobal\tSendNotice_10000001\tint,object\t0x01200001\t\tbound\n"
                "0x10000002\tECM_A\t1\t3\tnone\t\t\t\t\tpending\n"
                "0x10000003\tECM_B\t0\t1\tsource\tSendNoticeToSource_10000003\tdouble\t\tword\tbound\n")

MESSAGE_HEADER = ("type_id\tclass\tdirection\tinterface\toperation\targuments\tfields\tsend_routine\trecipient"
                  "\tregistration\tstate\n")
GOOD_MESSAGES = (MESSAGE_HEADER +
                 "0xAA\tEvt_Text\treceived\tIGlobalEventSink\tRecvEvt_Text\ttext\ttext: StringInfo\t\t\t1\tpending\n"
                 "0xF4\tMsg_00F4\tsent\t\t\t\tnone\tSendMsg_00F4\trecipient 0x400\t\tpending\n"
                 "0x98\tMsg_0098\treceived\t\t\t\tobject\t\t\tstatic\tpending\n")
REGISTRATION_HEADER = "step\tkind\tid\n"
GOOD_REGISTRATION = REGISTRATION_HEADER + "1\tdecoder\t0x10000003\n1\ttype\t0xAA\n"


class GeneratorCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_generator(self, argv):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            code = idtables.main(argv)
        return code, err.getvalue()

    def notices(self, table, families=FAMILIES):
        out = os.path.join(self.dir.name, "out")
        return self.run_generator(["notices", "--table", self.write("n.tsv", table), "--families",
                                   self.write("f.tsv", families), "--prefix", "Test", "--include-dir", "ids",
                                   "--out", out])

    def messages(self, table, registration):
        out = os.path.join(self.dir.name, "out")
        return self.run_generator(["eventmsgs", "--table", self.write("m.tsv", table), "--registration",
                                   self.write("r.tsv", registration), "--prefix", "Test", "--include-dir", "ids",
                                   "--out", out])

    def generated(self, name):
        with open(os.path.join(self.dir.name, "out", "ids", name), encoding="utf-8") as f:
            return f.read()


class NoticeTables(GeneratorCase):
    def test_a_good_table_gives_interfaces_fire_functions_and_catalogue(self):
        self.assertEqual((0, ""), self.notices(GOOD_NOTICES))
        header = self.generated("TestNoticeFamilies.h")
        self.assertIn("class ECM_A : public NoticeInterface", header)
        self.assertIn("virtual void RecvNotice_10000001(std::int32_t, NoticeObject*) {}", header)
        self.assertIn("virtual void RecvNotice_10000002() {}", header)
        self.assertIn("virtual void RecvNotice_10000003(Entity*, double) {}", header)
        self.assertIn("static bool SendNoticeToSource_10000003(Entity* source, double a0);", header)
        self.assertIn("static bool Unsubscribe(std::uint32_t eventId, ECM_A* listener);", header)
        self.assertNotIn("ECM_A::SubscribeToSource", self.generated("TestNoticeFamilies.cpp"))
        self.assertIn("{0x10000003, 0x00000000, 1, 0, 1, NoticeFireKind::ToSource, true, true,",
                      self.generated("TestNoticeFamilies.cpp"))

    def test_a_notice_nobody_raises_may_name_its_handlers_arguments_but_gets_no_fire_function(self):
        table = GOOD_NOTICES.replace("\tnone\t\t\t\t\tpending", "\tnone\t\tbool\t\t\tbound")
        self.assertEqual((0, ""), self.notices(table))
        header = self.generated("TestNoticeFamilies.h")
        self.assertIn("virtual void RecvNotice_10000002(bool) {}", header)
        self.assertNotIn("SendNotice_10000002", header)
        self.assertIn("NoticeFireKind::None, false, true,", self.generated("TestNoticeFamilies.cpp"),
                      "its arguments are known")
        named = table.replace("\tnone\t\tbool", "\tnone\tSendNotice_10000002\tbool")
        self.assertEqual(1, self.notices(named)[0], "still no fire name")

    def test_malformed_tables_are_refused_with_their_line(self):
        head, first, second, third = GOOD_NOTICES.splitlines(keepends=True)
        cases = {
            "duplicate id": [first, second, third, first.replace("\t0\t", "\t2\t")],
            "position gap": [first, second.replace("\t1\t3\t", "\t5\t3\t"), third],
            "fire kind against flags": [first, second, third.replace("\t1\tsource", "\t3\tsource")],
            "unknown argument kind": [first, second, third.replace("double", "quaternion")],
            "unknown family": [first, second, third.replace("ECM_B", "ECM_C")],
            "native on a notice nobody raises": [first, second.replace("\t\t\t\t\tpending", "\t\t\t0x01200002\t\tpending"),
                                                 third],
            "fire name of the other kind": [first.replace("SendNotice_", "SendNoticeToSource_"), second, third],
            "handler name taken twice": [first, second, third.replace("ToSource_10000003", "ToSource_10000001")],
        }
        for what, rows in cases.items():
            with self.subTest(what):
                code, err = self.notices(head + "".join(rows))
                self.assertEqual(1, code, what)
                self.assertIn("n.tsv:", err)

    def test_an_unknown_wrapper_or_a_bad_header_is_refused(self):
        self.assertEqual(1, self.notices(GOOD_NOTICES, FAMILIES.replace("Unsubscribe", "Unsubscribe,Watch"))[0])
        self.assertEqual(1, self.notices(GOOD_NOTICES.replace("flags", "flag", 1))[0])


NATIVE_HEADER = "id\tclass\tmember\thandler\taccepted_types\targument_slots\tresult\tsuspends\towner\tstate\n"
GOOD_NATIVES = (NATIVE_HEADER +
                "0x01200001\t288\t1\tScriptNative_0120_0001\t\t2\tbool\tn\tgame_natives\tbound\n"
                "0x01200002\t288\t2\tScriptNative_0120_0002\t\t3\t\tn\tgame_natives\tbound\n")
NATIVE_NOTICES = GOOD_NOTICES.replace("\tdouble\t\tword", "\tdouble\t0x01200002\tword")


class NoticeNativeTables(GeneratorCase):
    def notice_natives(self, notices, natives):
        out = os.path.join(self.dir.name, "out")
        return self.run_generator(["noticenatives", "--table", self.write("n.tsv", notices), "--families",
                                   self.write("f.tsv", FAMILIES), "--natives", self.write("g.tsv", natives),
                                   "--notice-include", "ids/TestNoticeFamilies.h", "--prefix", "Test",
                                   "--include-dir", "ids", "--out", out])

    def test_a_native_answering_bool_is_generated_and_one_answering_nothing_is_left_to_hand(self):
        self.assertEqual((0, ""), self.notice_natives(NATIVE_NOTICES, GOOD_NATIVES))
        rows = self.generated("TestNoticeNativeRows.cpp")
        self.assertIn("NativeStatus ScriptNative_0120_0001(InterpCallContext* context)", rows)
        self.assertIn("NoticeNative<&ECM_A::SendNotice_10000001, K::Int, K::Object>(context)", rows)
        self.assertIn('{0x01200001, &test_notice_natives::ScriptNative_0120_0001, 0x10000001, "int,object"},', rows)
        self.assertNotIn("ScriptNative_0120_0002(", rows)
        self.assertIn("kTestHandWrittenNoticeNatives[] = {0x01200002}", rows)

    def test_a_native_whose_notice_takes_a_container_is_left_to_hand(self):
        self.assertEqual((0, ""), self.notice_natives(NATIVE_NOTICES.replace("int,object", "int,list"), GOOD_NATIVES))
        rows = self.generated("TestNoticeNativeRows.cpp")
        self.assertNotIn("ScriptNative_0120_0001(", rows)
        self.assertIn("kTestHandWrittenNoticeNatives[] = {0x01200001, 0x01200002}", rows)

    def test_natives_that_do_not_match_their_notice_are_refused(self):
        cases = {
            "native missing from the native table": (NATIVE_NOTICES, GOOD_NATIVES.replace("0x01200001\t288\t1",
                                                                                           "0x01200003\t288\t3")),
            "slot count against the notice's arguments": (NATIVE_NOTICES,
                                                          GOOD_NATIVES.replace("\t2\tbool", "\t3\tbool")),
            "a result other than bool": (NATIVE_NOTICES, GOOD_NATIVES.replace("\t2\tbool", "\t2\tint")),
            "an argument a script cannot pass": (NATIVE_NOTICES.replace("int,object", "int,text_variables"),
                                                 GOOD_NATIVES),
        }
        for what, (notices, natives) in cases.items():
            with self.subTest(what):
                code, err = self.notice_natives(notices, natives)
                self.assertEqual(1, code, what)
                self.assertIn("n.tsv:", err)


SCRIPT_CALL_HEADER = "call_id\tstub\tbinding\tparameters\tresult\tstatus2\tdefault\towner\tstate"
PENDING_NATIVE = "0x01200003\t288\t3\tScriptNative_0120_0003\t\t\t\tn\tgame_natives\tpending"
PENDING_CALL = "0x01870009\tInvokeScript_0187_0009\tentity\t\t\t\t\tgame_glue\tpending"
BOUND_CALL = "0x01870001\tInvokeScript_0187_0001\tentity\tself\tbool\tclosed\t\tgame_glue\tbound"


class PendingReasons(GeneratorCase):
    """A pending native or script call says why; the reason column is optional and a row that is
    not pending may leave it out."""

    def generate(self, kind, table):
        return self.run_generator([kind, "--table", self.write("t.tsv", table), "--prefix", "Test",
                                   "--include-dir", "ids", "--out", os.path.join(self.dir.name, "out")])

    def test_pending_rows_need_a_reason_and_bound_rows_carry_none(self):
        native_header = NATIVE_HEADER.rstrip("\n")
        bound_native = GOOD_NATIVES.splitlines()[1]
        cases = [
            # (what, kind, header, rows, refused)
            ("natives without the column and nothing pending", "natives", native_header, [bound_native], False),
            ("a pending native with its reason", "natives", native_header + "\treason",
             [bound_native, PENDING_NATIVE + "\tnamed by no description"], False),
            ("a pending native without the column", "natives", native_header, [PENDING_NATIVE], True),
            ("a pending native with an empty reason", "natives", native_header + "\treason",
             [PENDING_NATIVE + "\t "], True),
            ("a bound native with a reason", "natives", native_header + "\treason",
             [bound_native + "\tleft open"], True),
            ("a pending call with its reason", "scriptcalls", SCRIPT_CALL_HEADER + "\treason",
             [BOUND_CALL, PENDING_CALL + "\tits parameters are not described"], False),
            ("a pending call without one", "scriptcalls", SCRIPT_CALL_HEADER + "\treason",
             [BOUND_CALL, PENDING_CALL], True),
            ("a column of another name", "scriptcalls", SCRIPT_CALL_HEADER + "\twhy",
             [PENDING_CALL + "\tnot described"], True),
        ]
        for what, kind, header, rows, refused in cases:
            with self.subTest(what):
                code, err = self.generate(kind, "\n".join([header] + rows) + "\n")
                self.assertEqual(1 if refused else 0, code, err)
                if refused:
                    self.assertIn("t.tsv", err)


class EventMessageTables(GeneratorCase):
    def test_a_good_table_gives_ids_rows_and_registration_steps(self):
        self.assertEqual((0, ""), self.messages(GOOD_MESSAGES, GOOD_REGISTRATION))
        self.assertIn("inline constexpr std::uint32_t kEvt_Text = 0xAA;", self.generated("TestEventMessageIds.h"))
        self.assertIn("inline constexpr std::uint32_t kTestReceivedEventMessageCount = 2;",
                      self.generated("TestEventMessageIds.h"))
        rows = self.generated("TestEventMessageRows.cpp")
        self.assertIn('{0, "1", ServerEventRegistrationKind::NoticeDecoder, 0x10000003}', rows)

    def test_malformed_tables_are_refused(self):
        rows = GOOD_MESSAGES.splitlines(keepends=True)
        cases = {
            "duplicate type": (GOOD_MESSAGES + rows[1].replace("Evt_Text", "Evt_Other"), GOOD_REGISTRATION),
            "duplicate class": (GOOD_MESSAGES + rows[1].replace("0xAA", "0xAB"), GOOD_REGISTRATION),
            "received but never registered": (GOOD_MESSAGES, REGISTRATION_HEADER + "1\tdecoder\t0x10000003\n"),
            "a sent type registered": (GOOD_MESSAGES, GOOD_REGISTRATION + "2\ttype\t0xF4\n"),
            "registered twice": (GOOD_MESSAGES, GOOD_REGISTRATION + "2\ttype\t0xAA\n"),
            "a split step": (GOOD_MESSAGES, GOOD_REGISTRATION + "2\tdecoder\t0x10000004\n1\tdecoder\t0x10000005\n"),
            "a sent message without routine": (GOOD_MESSAGES.replace("SendMsg_00F4", ""), GOOD_REGISTRATION),
            "an unknown interface": (GOOD_MESSAGES.replace("IGlobalEventSink", "IOther"), GOOD_REGISTRATION),
        }
        for what, (table, registration) in cases.items():
            with self.subTest(what):
                self.assertEqual(1, self.messages(table, registration)[0], what)


GAME_UI_HEADER = ("id\tposition\tfamily\talso\tmade\tlistener\timplementation\tbase\towner\tstate\tgroup\tfirst"
                  "\tkind\twatched\n")
GOOD_GAME_UI = (GAME_UI_HEADER +
                "0x10000070\t1\t16 3\t-\there\tyes\tGameUIElement_Text\tUIElement_Text\tgameui\tbuilt\tqueries\t-"
                "\t0x100001E8\t0x10000C28\n"
                "0x10000220\t2\t16 3\t-\there\tyes\tGameUIElement_Text\tUIElement_Text\tgameui\tbuilt\tfamily\t-"
                "\tproperty\t-\n"
                "0x10000020\t3\t14\t-\there\tyes\tUIElement_Type14\tUIElement_Type14\tgameui\tbuilt\tslots"
                "\tInterfaceBaseDefault\t-\t-\n"
                "0x10000183\t4\t14\t-\town\tno\tUIElement_Type14\tUIElement_Type14\telement\tstand-in\t-\t-\t-\t-\n")


class GameUIClassTables(GeneratorCase):
    def classes(self, table):
        out = os.path.join(self.dir.name, "out")
        return self.run_generator(["gameuiclasses", "--table", self.write("g.tsv", table), "--prefix", "GameUI",
                                   "--include-dir", "ids", "--out", out])

    def test_query_and_interface_columns_shape_the_factories_and_rows(self):
        self.assertEqual((0, ""), self.classes(GOOD_GAME_UI))
        factories = self.generated("GameUIClassFactories.cpp")
        self.assertIn("RegisteredGameUIClass<0x10000070, GameUIQueryBody<GameUIElement_Text, 0x100001E8, 0x10000C28>, "
                      "true, 0x10, 0x3>", factories)
        self.assertIn("GameUIQueryBodyByProperty<GameUIElement_Text>", factories)
        self.assertIn("GameUIInterfaceFirst<InterfaceBaseDefault, UIElement_Type14>", factories)
        rows = self.generated("GameUIClassRows.h")
        self.assertIn('"queries", false, \'q\', 0x100001E8, {0x10000C28, 0}, ""}', rows)
        self.assertIn('"", false, 0, 0x00000000, {0}, ""}', rows)

    def test_the_optional_name_column_names_only_the_rows_that_fill_it(self):
        rows = GOOD_GAME_UI.splitlines(keepends=True)
        rows[0] = rows[0].replace("\n", "\tname\n")
        rows[3] = rows[3].replace("\n", "\tItemSlotElement\n")
        rows[4] = rows[4].replace("\n", "\t-\n")
        self.assertEqual((0, ""), self.classes("".join(rows)))
        generated = self.generated("GameUIClassRows.h")
        self.assertIn('{0}, "ItemSlotElement"}', generated)
        self.assertEqual(3, generated.count('{0}, ""}') + generated.count('{0x10000C28, 0}, ""}'))
        for what, name in {"a name that is no class name": "Item Slot", "a name twice": "ItemSlotElement"}.items():
            with self.subTest(what):
                bad = list(rows)
                bad[4] = bad[4].replace("\t-\n", "\t" + name + "\n")
                code, err = self.classes("".join(bad))
                self.assertEqual(1, code, what)
                self.assertIn("g.tsv:", err)

    def test_malformed_group_columns_are_refused_with_their_line(self):
        rows = GOOD_GAME_UI.splitlines(keepends=True)
        cases = {
            "unknown group": rows[1].replace("queries", "widgets"),
            "a group on a class made elsewhere": rows[4].replace("stand-in\t-", "stand-in\tslots"),
            "unknown first interface": rows[3].replace("InterfaceBaseDefault", "SomethingElse"),
            "a kind without a family base": rows[3].replace("\t-\t-\n", "\t0x10000001\t-\n"),
            "three watched ids": rows[1].replace("0x10000C28", "0x1 0x2 0x3"),
            "watched ids without a kind": rows[2].replace("property\t-", "property\t0x10000C28"),
            "a watched id that is no id": rows[1].replace("0x10000C28", "input"),
        }
        for what, row in cases.items():
            with self.subTest(what):
                table = "".join(row if line.split("\t")[0] == row.split("\t")[0] else line for line in rows)
                code, err = self.classes(table)
                self.assertEqual(1, code, what)
                self.assertIn("g.tsv:", err)
                self.assertNotEqual(table, GOOD_GAME_UI, what)



PLUGIN_FEATURES = "feature\tident\tcovers\n1\tPluginApi\tthe plug-in system\n2\tObject\tMorvane.Object\n8\tControl\tMorvane.UI.Control\n"
PLUGIN_CLASS_HEADER = "key\tident\tname\tnamespace\tfeature\tbase\tkind\tstate\treason\n"
GOOD_PLUGIN_CLASSES = (PLUGIN_CLASS_HEADER +
                       "0x10\tNsRoot\tMorvane\t-\t1\t-\tnamespace\tbound\n"
                       "0x11\tObject\tObject\tMorvane\t2\t-\tclass\tbound\n"
                       "0x12\tControl\tControl\tMorvane.UI\t8\tObject\tclass\tbound\n"
                       "0x13\tListBox\tListBox\tMorvane.UI\t8\tControl\tclass\tpending\tits methods come later\n")


class PluginTables(GeneratorCase):
    def plugin(self, kind, classes=GOOD_PLUGIN_CLASSES, features=PLUGIN_FEATURES, extra=()):
        out = os.path.join(self.dir.name, "out")
        table = self.write("f.tsv", features) if kind == "pluginfeatures" else self.write("c.tsv", classes)
        argv = [kind, "--table", table, "--prefix", "Test", "--include-dir", "ids", "--out", out]
        if kind != "pluginfeatures":
            argv += ["--features", self.write("f.tsv", features)]
        return self.run_generator(argv + list(extra))

    def test_good_tables_give_rows_counts_features_and_one_registration_per_bound_class(self):
        self.assertEqual((0, ""), self.plugin("pluginclasses"))
        rows = self.generated("TestClassRows.h")
        self.assertIn("inline constexpr std::uint32_t kTestClassBoundCount = 2;", rows)
        self.assertIn("inline constexpr std::uint32_t kTestClassPendingCount = 1;", rows)
        self.assertIn('TestClassKind::Class, false, "its methods come later"}', rows)
        self.assertEqual((0, ""), self.plugin("pluginfeatures"))
        self.assertIn("inline constexpr std::uint16_t kControl = 8;", self.generated("TestFeatureRows.h"))
        self.assertEqual((0, ""), self.plugin("pluginclassregistrations", extra=["--step-include", "step/Step.h"]))
        source = self.generated("TestClassRegistrations.cpp")
        self.assertIn("return RunTestClassStep<0x00000012>(state, ns, kTestClassRows[2]);", source)
        self.assertIn("{&kTestClassRows[3], nullptr},", source)
        self.assertNotIn("RegisterNsRootClass", source)
        self.assertNotIn("RegisterListBoxClass", self.generated("TestClassRegistrations.h"))

    def test_malformed_plugin_tables_are_refused(self):
        rows = GOOD_PLUGIN_CLASSES.splitlines(keepends=True)
        cases = {
            "a feature not in the feature table": (GOOD_PLUGIN_CLASSES.replace("Morvane.UI\t8\tObject", "Morvane.UI\t9\tObject"), PLUGIN_FEATURES),
            "a bound class over a pending base": (GOOD_PLUGIN_CLASSES + "0x14\tLabel\tLabel\tMorvane.UI\t8\tListBox\tclass\tbound\n", PLUGIN_FEATURES),
            "a pending row without reason": (GOOD_PLUGIN_CLASSES.replace("\tits methods come later", ""), PLUGIN_FEATURES),
            "a bound row with a reason": (GOOD_PLUGIN_CLASSES.replace("\tclass\tbound\n", "\tclass\tbound\twhy\n", 1), PLUGIN_FEATURES),
            "a pending namespace": (GOOD_PLUGIN_CLASSES.replace("namespace\tbound", "namespace\tpending\twhy"), PLUGIN_FEATURES),
            "an unknown state": (GOOD_PLUGIN_CLASSES.replace("Object\tclass\tbound", "Object\tclass\tbuilt"), PLUGIN_FEATURES),
            "a base after its class": (PLUGIN_CLASS_HEADER + rows[3] + rows[2], PLUGIN_FEATURES),
            "a feature table without feature 1": (GOOD_PLUGIN_CLASSES, PLUGIN_FEATURES.replace("1\tPluginApi", "3\tPluginApi")),
            "a feature twice": (GOOD_PLUGIN_CLASSES, PLUGIN_FEATURES + "8\tOther\tx\n"),
        }
        for what, (classes, features) in cases.items():
            with self.subTest(what):
                self.assertEqual(1, self.plugin("pluginclasses", classes, features)[0], what)
        self.assertEqual(1, self.plugin("pluginclassregistrations")[0], "the step header is needed")


PLUGIN_METHOD_HEADER = "class\tmethod\tsignature\ttarget\tstate\treason\n"
GOOD_PLUGIN_METHODS = (PLUGIN_METHOD_HEADER +
                       "Control\tGetLeft\tint32 ()\tnatives::ControlNative::GetLeft\tbound\t\n"
                       "Control\tGetParent\tControl* ()\tnatives::ControlNative::GetParent\tbound\t\n"
                       "Object\tNow\tstatic double (ScriptState*, int32)\tnatives::Now\tbound\t\n"
                       "ListBox\tGetItem\tControl* (int32)\t-\tpending\tits class is pending\n")


class PluginMethodTables(GeneratorCase):
    def methods(self, table=GOOD_PLUGIN_METHODS, extra=None):
        out = os.path.join(self.dir.name, "out")
        argv = ["pluginmethods", "--table", self.write("m.tsv", table), "--prefix", "Test", "--include-dir", "ids",
                "--out", out]
        argv += ["--classes", self.write("c.tsv", GOOD_PLUGIN_CLASSES), "--step-include", "t/Targets.h"] if extra is None else extra
        return self.run_generator(argv)

    def test_bound_rows_get_a_member_or_static_binder_and_pending_rows_none(self):
        self.assertEqual((0, ""), self.methods())
        header = self.generated("TestMethodRows.h")
        self.assertIn("kTestMethodBoundCount = 3;", header)
        self.assertIn("kTestMethodPendingCount = 1;", header)
        source = self.generated("TestMethodRows.cpp")
        self.assertIn("&BindMemberFunction<0x00000012, &natives::ControlNative::GetLeft>,", source)
        self.assertIn("&BindStaticFunction<&natives::Now>,", source)
        self.assertIn('{0x00000013, "ListBox", "GetItem", "Control* (int32)", false, "its class is pending"}', source)
        self.assertIn("    nullptr,\n", source)
        self.assertIn('#include "t/Targets.h"', source)

    def test_malformed_method_tables_are_refused_with_their_line(self):
        rows = GOOD_PLUGIN_METHODS.splitlines(keepends=True)
        # (the line replaced, its new text)
        cases = {
            "an unknown class": (1, rows[1].replace("Control\tGetLeft", "Widget\tGetLeft")),
            "a namespace as class": (1, rows[1].replace("Control\tGetLeft", "NsRoot\tGetLeft")),
            "an unknown type": (1, rows[1].replace("int32 ()", "long ()")),
            "an object of no class": (2, rows[2].replace("Control* ()", "Widget* ()")),
            "no parentheses": (1, rows[1].replace("int32 ()", "int32")),
            "the state in a method": (1, rows[1].replace("int32 ()", "int32 (ScriptState*)")),
            "the state not first": (3, rows[3].replace("(ScriptState*, int32)", "(int32, ScriptState*)")),
            "a bound row without target": (1, rows[1].replace("natives::ControlNative::GetLeft", "-")),
            "a pending row with a target": (4, rows[4].replace("\t-\tpending", "\tx::Y\tpending")),
            "a pending row without reason": (4, rows[4].replace("\tits class is pending", "\t")),
            "a bound method of a pending class": (4, rows[4].replace("\t-\tpending\tits class is pending", "\tx::Y\tbound\t")),
            "a method twice": (1, rows[1] + rows[1]),
        }
        for what, (index, row) in cases.items():
            with self.subTest(what):
                table = "".join(rows[:index] + [row] + rows[index + 1:])
                code, err = self.methods(table)
                self.assertEqual(1, code, what)
                self.assertIn("m.tsv:", err, what)
        self.assertEqual(1, self.methods(extra=[])[0], "the class table and the targets' header are needed")


PLUGIN_EVENT_HEADER = "ident\tname\tclass\ttrigger\targuments\n"
GOOD_PLUGIN_EVENTS = (PLUGIN_EVENT_HEADER +
                      "Update\tUpdate\tControl\tupdate request of kind 7\t-\n"
                      "MouseUp\tMouseUp\tControl\tmessage 14\tButton X Y\n"
                      "ItemClick\tUpdate\tListBox\tsecond use of a name\tItem\n")


class PluginEventTables(GeneratorCase):
    def events(self, table=GOOD_PLUGIN_EVENTS, classes=True):
        out = os.path.join(self.dir.name, "out")
        argv = ["pluginevents", "--table", self.write("e.tsv", table), "--prefix", "Test", "--include-dir", "ids",
                "--out", out]
        if classes:
            argv += ["--classes", self.write("c.tsv", GOOD_PLUGIN_CLASSES)]
        return self.run_generator(argv)

    def test_events_get_an_enumeration_and_rows_with_their_keys_in_order(self):
        self.assertEqual((0, ""), self.events())
        header = self.generated("TestEventRows.h")
        self.assertIn("enum class TestEvent : std::uint8_t {\n    Update,\n    MouseUp,\n    ItemClick,\n};", header)
        self.assertIn('{"MouseUp", "MouseUp", "Control", "message 14", "Button X Y"},', header)
        self.assertIn('{"ItemClick", "Update", "ListBox", "second use of a name", "Item"},', header)
        self.assertIn("kTestEventRowCount = 3;", header)
        self.assertIn('"Action", "X", "Y", "Button"', header)

    def test_malformed_event_tables_are_refused(self):
        rows = GOOD_PLUGIN_EVENTS.splitlines(keepends=True)
        cases = {
            "an ident twice": rows[1] * 2,
            "an unknown class": rows[1].replace("\tControl\t", "\tWidget\t"),
            "an unknown key": rows[2].replace("Button X Y", "Button Z"),
            "a key twice": rows[2].replace("Button X Y", "X X"),
            "no trigger": rows[1].replace("update request of kind 7", " "),
            "a name that is none": rows[1].replace("\tUpdate\tControl", "\tUp-date\tControl"),
        }
        for what, row in cases.items():
            with self.subTest(what):
                code, err = self.events("".join(rows[:1] + [row] + rows[2:]))
                self.assertEqual(1, code, what)
                self.assertIn("e.tsv", err, what)
        self.assertEqual(1, self.events(classes=False)[0], "the class table is needed")


ENUM_CLASSES = GOOD_PLUGIN_CLASSES + "0x14\tOrientation\tOrientation\tMorvane.UI\t8\t-\tenum\tbound\n"
GOOD_PLUGIN_ENUMS = ("enumeration\tmember\tvalue\n"
                     "Orientation\tHorizontal\t0\n"
                     "Orientation\tVertical\t1\n"
                     "Orientation\tAlsoVertical\t1\n")


class PluginEnumAndColourTables(GeneratorCase):
    def run_kind(self, kind, table, classes=True):
        out = os.path.join(self.dir.name, "out")
        argv = [kind, "--table", self.write("t.tsv", table), "--prefix", "Test", "--include-dir", "ids", "--out", out]
        if classes:
            argv += ["--classes", self.write("c.tsv", ENUM_CLASSES)]
        return self.run_generator(argv)

    def test_enumeration_rows_keep_their_order_and_class_keys(self):
        self.assertEqual((0, ""), self.run_kind("pluginenums", GOOD_PLUGIN_ENUMS))
        header = self.generated("TestEnumRows.h")
        self.assertIn('{0x00000014, "Horizontal", 0},\n    {0x00000014, "Vertical", 1},\n    {0x00000014, "AlsoVertical", 1},',
                      header)
        self.assertIn("kTestEnumRowCount = 3;", header)

    def test_malformed_enumeration_tables_are_refused(self):
        rows = GOOD_PLUGIN_ENUMS.splitlines(keepends=True)
        cases = {
            "a member twice": rows[1] * 2,
            "a class that is no enumeration": rows[1].replace("Orientation", "Control"),
            "an unknown enumeration": rows[1].replace("Orientation", "Direction"),
            "a value that is none": rows[1].replace("\t0", "\tzero"),
            "a member that is no name": rows[1].replace("Horizontal", "Hori-zontal"),
        }
        for what, row in cases.items():
            with self.subTest(what):
                code, err = self.run_kind("pluginenums", "".join(rows[:1] + [row] + rows[2:]))
                self.assertEqual(1, code, what)
                self.assertIn("t.tsv", err, what)
        self.assertEqual(1, self.run_kind("pluginenums", GOOD_PLUGIN_ENUMS, classes=False)[0])

    def test_colour_channels_become_thousandths(self):
        table = "name\talpha\tred\tgreen\tblue\nAliceBlue\t255\t240\t248\t255\nTransparent\t0\t255\t255\t255\n"
        self.assertEqual((0, ""), self.run_kind("plugincolours", table, classes=False))
        header = self.generated("TestColourRows.h")
        self.assertIn('{"AliceBlue", 1.000f, 0.941f, 0.973f, 1.000f},', header)
        self.assertIn('{"Transparent", 0.000f, 1.000f, 1.000f, 1.000f},', header)
        self.assertIn("kTestColourRowCount = 2;", header)

    def test_malformed_colour_tables_are_refused(self):
        good = "name\talpha\tred\tgreen\tblue\nRed\t255\t255\t0\t0\n"
        cases = {
            "a name twice": good + "Red\t255\t255\t0\t0\n",
            "a channel past 255": good.replace("\t255\t0\t0", "\t256\t0\t0"),
            "a lower-case name": good.replace("Red", "red"),
            "a channel missing": good.replace("\t0\t0\n", "\t0\n"),
        }
        for what, table in cases.items():
            with self.subTest(what):
                code, err = self.run_kind("plugincolours", table, classes=False)
                self.assertEqual(1, code, what)
                self.assertIn("t.tsv", err, what)

GOOD_PLUGIN_PROPERTIES = ("class\tname\tkind\tproperty\tdefault\tgetter\tflags\n"
                          "Control\tQuantity\tint32\t0x10000E7B\t1\tGet%s\tChanged\n"
                          "Control\tMagic\tbool\t0x10000BA2\tfalse\tIs%s\t-\n"
                          "Control\tCanBlock\tbool\t0x10001739\tfalse\tCanBlock\tChanged|Has\n"
                          "Control\tEvasion\tfloat\t0x10004B61\t-0.5\tGet%s\tChanged\n"
                          "Control\tIcon\tuint32\t0x10000E9C\t4294967295\tGet%s\tSet|GetString\n")


class PluginPropertyTables(GeneratorCase):
    def run_properties(self, table, classes=True):
        out = os.path.join(self.dir.name, "out")
        argv = ["pluginproperties", "--table", self.write("p.tsv", table), "--prefix", "Test", "--include-dir", "ids",
                "--out", out]
        if classes:
            argv += ["--classes", self.write("c.tsv", GOOD_PLUGIN_CLASSES)]
        return self.run_generator(argv)

    def test_rows_keep_their_order_kinds_defaults_and_flags(self):
        self.assertEqual((0, ""), self.run_properties(GOOD_PLUGIN_PROPERTIES))
        header = self.generated("TestPropertyRows.h")
        self.assertIn('{0x00000012, "Quantity", TestPropertyKind::Int32, 0x10000E7Bu, 0.0f, static_cast<std::uint32_t>(1), "Get%s", 4u},', header)
        self.assertIn('{0x00000012, "Magic", TestPropertyKind::Bool, 0x10000BA2u, 0.0f, 0u, "Is%s", 0u},', header)
        self.assertIn('"CanBlock", 5u},', header)
        self.assertIn('TestPropertyKind::Float, 0x10004B61u, -0.5f, 0u,', header)
        self.assertIn('static_cast<std::uint32_t>(4294967295u), "Get%s", 10u},', header)
        self.assertIn("kTestPropertyRowCount = 5;", header)

    def test_malformed_property_tables_are_refused(self):
        rows = GOOD_PLUGIN_PROPERTIES.splitlines(keepends=True)
        cases = {
            "an unknown class": rows[1].replace("Control", "Window"),
            "a namespace for a class": rows[1].replace("Control", "NsRoot"),
            "an unknown kind": rows[1].replace("int32", "int64"),
            "an int32 default past its range": rows[1].replace("\t1\t", "\t2147483648\t"),
            "a bool default that is no bool": rows[2].replace("false", "0"),
            "a float default that is no number": rows[4].replace("-0.5", "half"),
            "a format with another conversion": rows[1].replace("Get%s", "Get%d"),
            "an unknown flag": rows[1].replace("Changed", "Removed"),
            "a property id of 0": rows[1].replace("0x10000E7B", "0"),
        }
        for what, row in cases.items():
            with self.subTest(what):
                code, err = self.run_properties("".join(rows[:1] + [row]))
                self.assertEqual(1, code, what)
                self.assertIn("p.tsv", err, what)
        self.assertEqual(1, self.run_properties(GOOD_PLUGIN_PROPERTIES, classes=False)[0])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
