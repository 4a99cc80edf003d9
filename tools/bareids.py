#!/usr/bin/env python3
"""Counts bare (numeric) dialog control ids, message numbers, text ids and
help topics, per file.

Usage: tools/bareids.py [-v] [--check] [--allow PATH]... [DIR_OR_FILE...]
Without paths it looks at every product folder (platform/, model/,
operation/, render/, shell/, dialogs/), resources/*.rc and, for kinds
only, the test sources in tests/. -v lists every site as file:line: kind:
text; --check does too and exits 1 when any site counts. A file given with --allow (a file, or a folder and all below
it) still has its message, text and help sites listed, marked "allowed",
but they do not count; its control ids always count.

A site is one place where a number is written instead of a name. A number
is written only where its name is defined (an enum or #define; a module's
messages, texts and help topics in its header); every use names it.

Control ids:
  templates (.rc)  a control statement (LTEXT, PUSHBUTTON, EDITTEXT,
                   CONTROL, ...) whose id is a number other than -1;
  code             the control argument of a call that takes one (the
                   Os_*DlgItem* and dialog-button calls and their Win32
                   originals, Dfw_Add* records, Dfw_IsChecked,
                   Dfw_FindDescItem, Dfw_FindEvent, Dfw_RunEvent,
                   Dfw_FormAgain, Dfw_SelectedItemKey, Dfw_ControlRect, the
                   focus of Dfw_AddTitle*); the controls and end code of an
                   event table row (not the keys or letters of key rows); the
                   field of a DfwFieldCheck row; a `case` label of a switch
                   over a control; a comparison with or an assignment to a
                   variable that holds a control (id, control, ctl, bar,
                   focus, CtlID, LOWORD(wParam)) of a number of 100 or more
                   (below that such names also hold other things).
Message numbers, text ids and help topics (code only), the arguments of
the calls in MESSAGE_CALLS below:
  message          the number of a message box (Msg_* and the modules'
                   own message helpers, named in MESSAGE_CALLS) and the two
                   messages of a DfwFieldCheck row;
  text             the text of a message box, of a descriptor record
                   (Dfw_AddTitle, Dfw_AddStatic, Dfw_AddCaption,
                   Dfw_AddRadio, Dfw_AddCheck), of a DfwFieldCheck row's
                   messages and of a language look-up (Lng_GetText,
                   Lng_GetTextA, Lng_GetFormat, Lng_GetTextLength) and
                   of the modules' helpers that take one;
  help             the help topic of Dfw_AddTitle*, Dfw_ShowHelp,
                   Help_Show and the file dialog.
Rows of a module's own tables of messages or texts are not read: give
their numbers names too.
Kinds (code only): the fields and variables in KINDS below hold a kind of
the domain (one of a few values, such as a signal element's type) or a set
of its bits (such as a train's property bits), each named by a typed enum
in the header of the module that owns it. A site is a number other than 0
(for a kind whose 0 is named, any number) that such a holder is compared
with, assigned (also as an arm of `?:`) or, for bits, masked or combined
with (&, |, ^ and their assignments), and a `case` label of a switch over
one; in the tests also a number that an assertion (EXPECT_EQ, ASSERT_NE,
...) compares such a holder with. A holder is listed with the files where
the name holds that kind, so that the same name elsewhere (a train's
`Type`, a dialog record's `type`) is not read; outside the signal modules
and their tests a signal element's `Type` is read only on a variable
declared as a signal element record.
An argument or operand is bare when it is a number other than 0 and -1, or
holds a number of 100 or more (such as `190 + i`); a small offset added to a
name (`FIRST + 2`) is named; in a message, text or help argument a mask
(`x & 127`) is not read. Comments and strings are not read.
Exits 0, or with --check 1 when any counted site is found, so a check can
call it.
"""
import os
import re
import sys

DEFAULT = ["platform", "model", "operation", "render", "shell", "dialogs", "resources", "tests"]

RC_CONTROLS = {
    "LTEXT", "RTEXT", "CTEXT", "PUSHBUTTON", "DEFPUSHBUTTON", "AUTORADIOBUTTON", "RADIOBUTTON",
    "AUTOCHECKBOX", "CHECKBOX", "AUTO3STATE", "STATE3", "GROUPBOX", "ICON", "CONTROL", "PUSHBOX",
}
RC_NO_TEXT = {"EDITTEXT", "LISTBOX", "COMBOBOX", "SCROLLBAR"}

# The index of the control argument(s) of each call.
CALLS = {
    "Os_GetDlgItem": [1], "Os_SendDlgItemMessage": [1], "Os_SetDlgItemText": [1],
    "Os_GetDlgItemText": [1], "Os_SetDlgItemInt": [1], "Os_GetDlgItemInt": [1],
    "Os_CheckDlgButton": [1], "Os_IsDlgButtonChecked": [1],
    "GetDlgItem": [1], "SendDlgItemMessage": [1], "SendDlgItemMessageW": [1],
    "SetDlgItemText": [1], "SetDlgItemTextW": [1], "GetDlgItemText": [1], "GetDlgItemTextW": [1],
    "SetDlgItemInt": [1], "GetDlgItemInt": [1], "CheckDlgButton": [1], "IsDlgButtonChecked": [1],
    "CheckRadioButton": [1, 2, 3],
    "Dfw_SelectedItemKey": [1], "Dfw_ControlRect": [1], "Dfw_IsChecked": [1], "Dfw_FindDescItem": [1],
    "Dfw_FindEvent": [2], "Dfw_RunEvent": [2], "Dfw_FormAgain": [1],
    "Dfw_AddTitle": [3], "Dfw_AddTitleString": [3], "Dfw_AddStatic": [1], "Dfw_AddStaticString": [1],
    "Dfw_AddCaption": [1], "Dfw_AddPicture": [1, 7], "Dfw_AddList": [1], "Dfw_AddEdit": [1],
    "Dfw_AddRadio": [1], "Dfw_AddCheck": [1],
}
# The index and kind of the message, text and help arguments of each call.
MESSAGE_CALLS = {
    "Msg_Box": {2: "message"}, "Msg_ErrorId": {0: "message", 1: "text"}, "Msg_ErrorText": {0: "message"},
    "Msg_WarnId": {0: "message", 1: "text"}, "Msg_WarnText": {0: "message"},
    "Msg_FieldBox": {0: "message", 1: "text"}, "Msg_Ask": {0: "message"},
    # The modules' own helpers that take a message, a text or a help topic.
    "Blk_Error": {0: "message", 1: "text"}, "Refuse": {1: "message", 2: "text"},
    "Eld_ReadRuleField": {2: "message", 3: "text"}, "Eld_StoredAnswer": {1: "message", 2: "text"},
    "SigDlg_ErrorQuoting": {0: "message", 1: "text"}, "SigExpr_ErrorQuoting": {0: "message", 1: "text"},
    "File_ReportMissing": {0: "message"},
    "File_AskOverwrite": {0: "message"}, "GfxWarn_BuildDesc": {0: "message"}, "GfxWarn_Show": {0: "message"},
    "Tpd_Ask": {0: "message", 1: "text", 3: "text"}, "WholeNumberRow": {2: "message"},
    "RunChoices": {3: "text", 4: "help"}, "FzgEd_FormatMeasure": {2: "text"}, "HeaderText": {2: "text"},
    "Tpd_PutText": {1: "text"}, "Blk_Begin": {0: "text"}, "Blk_Progress": {0: "text"}, "Bna_Report": {0: "text"},
    "Bna_ReportFatal": {0: "text"}, "Cmd_Label": {1: "text"}, "Ewin_TextChar": {0: "text"}, "TextChar": {0: "text"},
    "Menu_SetItemText": {3: "text"}, "Menu_SetTextAt": {2: "text"}, "Menu_SetItemTextIn": {3: "text"}, "T": {0: "text"},
    "Dfw_AddTitle": {1: "text", 2: "help"}, "Dfw_AddTitleString": {2: "help"}, "Dfw_AddStatic": {2: "text"},
    "Dfw_AddCaption": {2: "text"}, "Dfw_AddRadio": {2: "text"}, "Dfw_AddCheck": {2: "text"},
    "Lng_GetText": {0: "text"}, "Lng_GetTextA": {0: "text"}, "Lng_GetFormat": {0: "text"},
    "Lng_GetTextLength": {0: "text"},
    "Dfw_ShowHelp": {0: "help"}, "Help_Show": {0: "help"},
    "File_FileDialog": {0: "text", 1: "text", 2: "help", 9: "text"},
}
# The message and text fields of a DfwFieldCheck row.
FIELD_CHECK_KINDS = {4: "message", 5: "text", 8: "message", 9: "text"}
KEY_KINDS = {"DFW_ON_KEY", "DFW_ON_LIST_KEY", "DFW_ON_LETTER"}
HOLDER = r"(?:\b(?:id|control|ctl|ctrl|bar|focus|CtlID)\b|LOWORD\s*\(\s*wParam\s*\))"
NUMBER = r"(?:0[xX][0-9a-fA-F]+|\d+)"
COMPARE = re.compile(HOLDER + r"\s*(==|!=|<=|>=|<|>|=(?!=))\s*(" + NUMBER + r")\b|\b(" + NUMBER +
                     r")\s*(==|!=|<=|>=|<|>)\s*" + HOLDER)


# (kind, files where the holders hold it, holders, whether 0 is a named
# value, whether the kind is a set of bits). A holder ending in "(" is a call
# whose result is the kind; a variable set from such a call holds the kind
# to the end of its function. A holder (declaration, field) is the field of
# a variable declared by the declaration (its group 1 the variable's name),
# to the end of the function it is declared in.
SIGNAL_FILES = r"operation/sig(?!expr)\w*\.(?:cpp|h)|dialogs/sigdlg\w*\.(?:cpp|h)|dialogs/lindlg\.cpp"
PRODUCT_FILES = r"(?:platform|model|operation|render|shell|dialogs)/\w+\.(?:cpp|h)"
# The tests: those of the signal modules hold signal types as the modules
# do; elsewhere a signal element record's type is read where the record's
# variable is declared (a train's record has a Type too).
SIGNAL_TESTS = r"tests/sig(?!expr)\w*_test\.cpp"
TEST_FILES = r"tests/\w+\.cpp"
SIGNAL_RECORD = (r"\bSignalElement(?:Data)?\b[\s*&]*(?:const\b[\s*&]*)?(\w+)\s*(?=[=;,)\[{])", r"\s*(?:->|\.)\s*Type\b")
SIGNAL_HOLDERS = [r"\b\w+\s*(?:->|\.)\s*Type\b", r"(?<![\w.>])type\b"]
KINDS = [
    ("signal element type", SIGNAL_FILES, SIGNAL_HOLDERS, True, False),
    ("signal element type", PRODUCT_FILES, [r"\bSig_ShapeTypeRange\s*\("], True, False),
    ("signal shape kind", PRODUCT_FILES, [r"\bSig_ShapeKind\s*\("], True, False),
    ("train property bits", PRODUCT_FILES, [r"\bPropFlags\b"], False, True),
    ("train state flags", PRODUCT_FILES, [r"\bStateFlags\b"], False, True),
    ("train property bits", r"operation/trndepart\.cpp", [r"(?<![\w.>])(?:prop|propFlags)\b"], False, True),
    ("signal element type", SIGNAL_TESTS, SIGNAL_HOLDERS + [r"\b\w+\s*\.\s*type\b"], True, False),
    ("signal element type", TEST_FILES, [SIGNAL_RECORD, r"\bSig_ShapeTypeRange\s*\("], True, False),
    ("signal shape kind", TEST_FILES, [r"\bSig_ShapeKind\s*\("], True, False),
    ("train property bits", TEST_FILES, [r"\bPropFlags\b"], False, True),
    ("train state flags", TEST_FILES, [r"\bStateFlags\b"], False, True),
]
# The tests' comparisons: an assertion of a holder against a number.
ASSERTION = re.compile(r"\b(?:EXPECT|ASSERT)_(?:EQ|NE|LT|LE|GT|GE)\s*\(")
LITERAL = NUMBER + r"[uUlL]*\b"


def function_end(text, pos):
    close = text.find("\n}", pos)
    return len(text) if close < 0 else close


def holder_spans(text, pattern):
    """(start, end) of each holder of the pattern; a call runs to its ')',
    and a variable set from the call is a holder to its function's end; a
    declared variable's field is a holder to its function's end."""
    if isinstance(pattern, tuple):
        declaration, field = pattern
        for d in re.finditer(declaration, text):
            close = function_end(text, d.end())
            for v in re.finditer(r"(?<![\w.>])" + d.group(1) + field, text[d.end():close]):
                yield d.end() + v.start(), d.end() + v.end()
        return
    for m in re.finditer(pattern, text):
        if m.group(0).endswith("("):
            _, end = split_args(text, m.end() - 1)
            yield m.start(), end
        else:
            yield m.start(), m.end()
    if not pattern.endswith("("):
        return
    for m in re.finditer(r"\b(\w+)\s*=\s*(?:[^;?]*\?\s*)?" + pattern, text):
        close = function_end(text, m.end())
        for v in re.finditer(r"(?<![\w.>])" + m.group(1) + r"\b", text[m.end():close]):
            yield m.end() + v.start(), m.end() + v.end()


def assertion_args(text):
    """(start, end) of each argument of a two-argument assertion, blanks
    left out, with the other argument's text."""
    for m in ASSERTION.finditer(text):
        args, _ = split_args(text, m.end() - 1)
        if len(args) != 2:
            continue
        spans, pos = [], m.end()
        for a in args:
            lead = len(a) - len(a.lstrip())
            spans.append((pos + lead, pos + len(a.rstrip())))
            pos += len(a) + 1
        yield spans[0], args[1]
        yield spans[1], args[0]


def kind_literal(n, zero):
    return int(re.sub(r"[uUlL]+$", "", n), 0) != 0 or zero


def scan_kinds(path, text):
    """The sites of kinds compared with, assigned or masked by a number."""
    rel = os.path.normpath(path).replace(os.sep, "/")
    found = []
    asserted = list(assertion_args(text))
    for _, where, holders, zero, bits in KINDS:
        if not re.fullmatch(r"(?:.*/)?(?:" + where + ")", rel):
            continue
        ops = r"==|!=|<=|>=|<(?!<)|>(?!>)" + (r"|&(?![&=])|\|(?![|=])|\^(?!=)|&=|\|=|\^=" if bits else "")
        for pattern in holders:
            for start, end in holder_spans(text, pattern):
                # The argument is the holder, or a field that is one.
                other = [o for (a, b), o in asserted if b == end and a <= start and
                         re.fullmatch(r"(?:(?:[\w\s\[\]()]|->|\.)*(?:->|\.)\s*)?", text[a:start])]
                if any(re.fullmatch(r"\s*(" + LITERAL + r")\s*", o) and kind_literal(o.strip(), zero) for o in other):
                    found.append(start)
                    continue
                # A set of bits may be masked in parentheses: (a ^ b) & 8.
                close = r"[\s)]*" if bits else r"\s*"
                after = re.match(close + r"(" + ops + r")\s*\(?\s*~?\s*(" + LITERAL + ")", text[end:])
                before = re.search(r"(?<![\w.])(" + LITERAL + r")\s*\)?\s*(" + ops + r")\s*$", text[max(0, start - 40):start])
                if (after and kind_literal(after.group(2), zero)) or (before and kind_literal(before.group(1), zero)):
                    found.append(start)
                    continue
                assign = re.match(r"\s*(?:\|=|&=|=(?!=))([^;,]*)", text[end:])
                if assign:
                    rhs = assign.group(1)
                    arms = re.findall(r"(?:^|[?:])\s*\(?\s*(" + LITERAL + r")\s*\)?\s*(?=$|[:)|])", rhs.strip())
                    if any(kind_literal(a, zero) for a in arms):
                        found.append(start)
        for m in re.finditer(r"\bswitch\s*\(", text):
            args, end = split_args(text, m.end() - 1)
            if len(args) != 1 or not any(isinstance(p, str) and
                                         re.fullmatch(r"\s*" + p + (r".*" if p.endswith("(") else r"\s*"), args[0], re.S)
                                         for p in holders):
                continue
            body = re.match(r"\s*\{", text[end:])
            close = split_args(text, end + body.end() - 1)[1] if body else end
            for c in re.finditer(r"\bcase\s+(" + LITERAL + r")\s*:", text[end:close]):
                if kind_literal(c.group(1), zero):
                    found.append(end + c.start())
    return found


def strip_code(text):
    """Comments, strings and character literals blanked, line breaks kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(c if c == "\n" else " " for c in text[i:j]))
            i = j
        elif text[i] in "\"'":
            q, j = text[i], i + 1
            while j < n and text[j] != q:
                j += 2 if text[j] == "\\" else 1
            out.append(q + " " * (min(j, n) - i - 1) + q)
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def numbers(expr):
    return [int(m, 0) for m in re.findall(r"(?<![\w.])(" + NUMBER + r")(?![\w.])", expr)]


def is_bare(expr):
    e = expr.strip()
    # Casts such as u16(...), i32(...), static_cast<...>(...) and plain parentheses.
    while True:
        m = re.fullmatch(r"(?:\w+|static_cast\s*<[^>]*>)?\s*\((.*)\)", e, re.S)
        if not m:
            break
        e = m.group(1).strip()
    return bare_literal(e)


def bare_literal(e):
    e = e.strip()
    if not re.fullmatch(r"-?\s*" + NUMBER, e):
        return any(v >= 100 for v in numbers(e))
    return int(e.replace(" ", ""), 0) not in (0, -1)


def split_args(text, start):
    """The arguments of the call whose '(' is at start, and the index after ')'."""
    depth, args, cur, i = 0, [], [], start
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
            if depth > 1:
                cur.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(cur))
                return args, i + 1
            cur.append(c)
        elif c == "," and depth == 1:
            args.append("".join(cur))
            cur = []
        elif c == "<" and depth == 1 and re.search(r"static_cast\s*$", "".join(cur)):
            j = text.index(">", i)
            cur.append(text[i:j + 1])
            i = j
        else:
            cur.append(c)
        i += 1
    return args, len(text)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def in_tests(path):
    """The tests write ids as numbers where the number is what they check
    (a template of their own, a message they expect): only their kinds are
    read."""
    return re.match(r"(?:.*/)?tests/", os.path.normpath(path).replace(os.sep, "/")) is not None


def scan_code(path):
    raw = open(path, encoding="utf-8", errors="replace").read()
    text = strip_code(raw)
    lines = raw.split("\n")
    sites = set()

    def add(pos, kind="control"):
        sites.add((line_of(text, pos), kind))

    for m in re.finditer(r"\b(" + "|".join(CALLS) + r")\s*\(", text):
        args, _ = split_args(text, m.end() - 1)
        for k in CALLS[m.group(1)]:
            if k < len(args) and bare_literal_arg(args[k]):
                add(m.start())
    for m in re.finditer(r"(?<![\w.>])(" + "|".join(MESSAGE_CALLS) + r")\s*\(", text):
        args, _ = split_args(text, m.end() - 1)
        for k, kind in MESSAGE_CALLS[m.group(1)].items():
            if k < len(args) and bare_id_arg(args[k]):
                add(m.start(), kind)
    for m in re.finditer(r"\{\s*(DFW_ON_\w+)\s*,", text):
        args, _ = split_args(text, m.start())
        if len(args) < 5:
            continue
        if m.group(1) not in KEY_KINDS and (bare_literal_arg(args[2]) or bare_literal_arg(args[3])):
            add(m.start())
        elif args[4].strip() not in ("0", "") and bare_literal_arg(args[4]):
            add(m.start())
    for m in re.finditer(r"DfwFieldCheck\s+\w+\s*\[\s*\w*\s*\]\s*=\s*\{", text):
        _, end = split_args(text, m.end() - 1)
        body = text[m.end():end - 1]
        for r in re.finditer(r"(?:^|[,{])\s*\{", body):
            args, _ = split_args(body, r.end() - 1)
            if args and bare_literal_arg(args[0]):
                add(m.end() + r.end())
            for k, kind in FIELD_CHECK_KINDS.items():
                if k < len(args) and bare_id_arg(args[k]):
                    add(m.end() + r.end(), kind)
    for m in re.finditer(r"\bswitch\s*\(\s*(" + HOLDER + r")\s*\)\s*\{", text):
        _, end = split_args(text, m.end() - 1)
        body = text[m.end():end]
        for c in re.finditer(r"\bcase\s+(" + NUMBER + r")\s*:", body):
            if bare_literal(c.group(1)):
                add(m.end() + c.start())
    for m in COMPARE.finditer(text):
        n = m.group(2) or m.group(3)
        if int(n, 0) >= 100:
            add(m.start())
    if in_tests(path):
        sites = set()
    for pos in scan_kinds(path, text):
        add(pos, "kind")
    return [(path, ln, kind, lines[ln - 1].strip()) for ln, kind in sorted(sites)]


def bare_literal_arg(a):
    return is_bare(a)


def bare_id_arg(a):
    """A message, text or help argument: as a control's, but a mask (a
    number beside a single &) is not an id."""
    return is_bare(re.sub(r"(?<!&)&\s*" + NUMBER + r"\b|\b" + NUMBER + r"\s*&(?!&)", "&", a))


def scan_rc(path):
    raw = open(path, encoding="utf-8", errors="replace").read()
    out = []
    for ln, line in enumerate(raw.split("\n"), 1):
        s = strip_code(line).strip()
        m = re.match(r"([A-Z0-9]+)\s+(.*)", s)
        if not m or (m.group(1) not in RC_CONTROLS and m.group(1) not in RC_NO_TEXT):
            continue
        args, cur, inq = [], [], False
        for c in m.group(2):
            if c == '"':
                inq = not inq
            if c == "," and not inq:
                args.append("".join(cur).strip())
                cur = []
            else:
                cur.append(c)
        args.append("".join(cur).strip())
        idx = 0 if m.group(1) in RC_NO_TEXT else 1
        if idx < len(args) and re.fullmatch(NUMBER, args[idx]) and args[idx] != "-1":
            out.append((path, ln, "control", line.strip()))
    return out


def files(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for root, _, names in os.walk(p):
            for n in sorted(names):
                if n.endswith((".cpp", ".h", ".rc")):
                    yield os.path.join(root, n)


def allowed(path, allow):
    p = os.path.normpath(path)
    return any(p == a or p.startswith(a + os.sep) for a in allow)


def main(argv):
    verbose = "-v" in argv
    check = "--check" in argv
    allow, paths, i = [], [], 0
    while i < len(argv):
        a = argv[i]
        if a == "--allow" and i + 1 < len(argv):
            allow.append(os.path.normpath(argv[i + 1]))
            i += 1
        elif a not in ("-v", "--check"):
            paths.append(a)
        i += 1
    paths = paths or DEFAULT
    total, allowed_total, counts = 0, 0, []
    for f in sorted(files(paths)):
        if f.endswith(".rc") and in_tests(f):
            continue
        sites = scan_rc(f) if f.endswith(".rc") else scan_code(f)
        if not sites:
            continue
        excused = allowed(f, allow)
        kinds = {}
        for path, ln, kind, s in sites:
            free = excused and kind != "control"
            kinds[kind] = kinds.get(kind, 0) + 1
            if free:
                allowed_total += 1
            else:
                total += 1
            if verbose or check:
                print(f"{path}:{ln}: {kind}{' (allowed)' if free else ''}: {s}")
        counts.append((f, len(sites), kinds, excused))
    for f, n, kinds, excused in counts:
        detail = ", ".join(f"{k} {kinds[k]}" for k in ("control", "message", "text", "help", "kind") if k in kinds)
        print(f"{n:5d} {f} ({detail}){' allowed' if excused else ''}")
    print(f"{total:5d} total" + (f", {allowed_total} more in allowed files" if allowed_total else ""))
    return 1 if check and total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
