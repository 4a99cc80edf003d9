#!/usr/bin/env python3
"""The kind rule of tools/bareids.py on small sources: each case is a file
of the product tree or of the tests with its lines, and the lines the rule
must list. Exits 1 and names the case when a line is listed that should not
be, or missed."""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bareids  # noqa: E402  (found beside this file)

# (file, lines, 1-based numbers of the lines listed as kind sites)
CASES = [
    ("operation/sigx.cpp", [
        "if (e->Type == 10) n++;",                     # a signal type compared with a number
        "if (type >= 1 && type <= 4) n++;",
        "if (type == SIG_TYPE_NONE) return 0;",       # named
        "u32 type = 0;",                              # the type's 0 is named: SIG_TYPE_NONE
        "switch (e->Type) {\n  case 2: break;\n  case SIG_TYPE_MAIN: break;\n}",
        "const int k = e->TypeCount == 3;",           # another field
        "x = Sig_CodeClass(type, p) & 2;",            # the type is an argument, not masked
        "// e->Type == 10 in a comment",
    ], [1, 2, 4, 5]),
    ("operation/trnx.cpp", [
        "if (t->Type == 3) n++;",                     # a train's type: no signal type here
        "const u32 type = 10; if (type == 10) n++;",
    ], []),
    ("render/x.cpp", [
        "const u32 shown = Sig_ShapeTypeRange(code, nullptr, nullptr);",
        "if (shown == 10) return 1;",                 # a variable set from the type's call
        "if (Sig_ShapeTypeRange(code, &lo, &hi) != 0) return 2;",
        "if (Sig_ShapeKind(code) == SIG_SHAPE_STOP) return 3;",
        "const int kind = on ? Sig_ShapeKind(code) : 0;\nif (kind == 3) return 4;",
        "}\nstatic int Other(int kind) { return kind == 3; }",  # another function's kind
    ], [2, 3, 5]),
    ("dialogs/x.cpp", [
        "if (t->PropFlags & 8) n++;",                 # train property bits masked by a number
        "r.PropFlags = (a ? 0u : 8u) | (b ? TRN_PROP_NEVER_SPLIT : 0u);",
        "r.PropFlags = 0;",                           # no bit
        "if (((p ^ t->PropFlags) & 0x4) == 0) n++;",
        "if (t->PropFlags & TRN_PROP_NO_RESERVE) n++;",
        "t->PropFlags |= 8;",
        "if (t->Number & 8) n++;",                    # not a kind
        "if ((t->StateFlags & 0xFF) >= 128) n++;",    # train state flags
    ], [1, 2, 4, 6, 8]),
    ("tests/sigx_test.cpp", [
        "d.Type = 10;",                               # a signal test holds signal types
        "EXPECT_EQ(1u, m->Type);",                    # an assertion against a number
        "EXPECT_EQ(SIG_TYPE_MAIN, m->Type);",
        "if (c.type == 10) n++;",                     # a table's type
        "Msg_ErrorId(367, 8007);",                    # the tests' ids are not read
    ], [1, 2, 4]),
    ("tests/trnx_test.cpp", [
        "t->Type = 3;",                               # a train's type
        "SignalElementData e = {};\ne.Type = 1;",     # a declared signal element record
        "EXPECT_EQ(12u, t.PropFlags);",
        "EXPECT_EQ(0u, t->StateFlags);",              # no bit
        "EXPECT_TRUE(t->StateFlags & 0x20);",
        "EXPECT_EQ(3u, t->Type);",
        "}\nstatic void F(TrainRec& e) { e.Type = 1; }",  # another function's e
        "EXPECT_EQ(1u, Sig_ShapeTypeRange(code, nullptr, nullptr));",
    ], [2, 3, 5, 8]),
]


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as root:
        for rel, lines, expected in CASES:
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")
            # The case's lines are numbered by entry; an entry of several
            # source lines is listed by any of them.
            first, n = {}, 1
            for i, line in enumerate(lines, 1):
                for k in range(line.count("\n") + 1):
                    first[n + k] = i
                n += line.count("\n") + 1
            sites = bareids.scan_code(path)
            got = sorted({first[ln] for _, ln, kind, _ in sites if kind == "kind"})
            if rel.startswith("tests/") and any(kind != "kind" for _, _, kind, _ in sites):
                failed = 1
                print(f"{rel}: a test's ids are read")
            if got != expected:
                failed = 1
                print(f"{rel}: kind sites at entries {got}, expected {expected}")
    print("bareids kind rule: " + ("FAILED" if failed else "ok"))
    return failed


if __name__ == "__main__":
    sys.exit(main())
