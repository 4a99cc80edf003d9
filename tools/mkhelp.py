#!/usr/bin/env python3
"""Builds the compiled help file from docs/help/pages.txt.

usage: mkhelp.py PAGES OUTDIR CHMCMD OUTFILE [PICTURES]

The page source holds one block per page:

    = NUMBER Title          (or = FIRST-LAST Title: one page each)
    k: index word; another index word
    Text paragraphs, separated by blank lines. [[NUMBER]] links to a page.
    A line starting with "<" is HTML and passes as it is.

Each page becomes html/NNNNN.htm (five digits, the name the program asks
the help system for); the contents list follows the order of the source,
the index holds every title and every index word. A picture a page shows
(src="NAME" in its HTML) is taken from the folder PICTURES into html/
beside the pages and compiled in; a page that names a picture the folder
does not hold stops the build. The window types
ViewerIndexOn (navigation pane shown) and ViewerIndexOff (hidden) are the
ones the program appends to the file name.
"""
import html
import os
import re
import shutil
import subprocess
import sys


def read_pages(path):
    pages = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            m = re.match(r"^= (\d+)(?:-(\d+))? (.+)$", line)
            if m:
                # A range gives every number its own page with the same text.
                first = int(m.group(1))
                block = {"title": m.group(3).strip(), "words": [], "lines": []}
                for number in range(first, int(m.group(2) or first) + 1):
                    pages.append(dict(block, number=number))
            elif line.startswith("="):
                sys.exit(f"{path}:{n}: a page header is '= NUMBER Title'")
            elif not pages:
                if line.strip():
                    sys.exit(f"{path}:{n}: text before the first page")
            elif line.startswith("k: "):
                pages[-1]["words"] += [w.strip() for w in line[3:].split(";") if w.strip()]
            else:
                pages[-1]["lines"].append(line)
    seen = set()
    for p in pages:
        if p["number"] in seen or not 0 < p["number"] < 100000:
            sys.exit(f"{path}: page {p['number']} twice or out of range")
        seen.add(p["number"])
    return pages


def page_file(number):
    return "html\\%05d.htm" % number


def body_html(page, titles):
    def link(m):
        n = int(m.group(1))
        if n not in titles:
            sys.exit(f"page {page['number']} links to page {n}, which does not exist")
        return '<a href="%05d.htm">%s</a>' % (n, html.escape(titles[n]))

    out, para = [], []

    def flush():
        if para:
            text = html.escape(" ".join(para), quote=False)
            out.append("<p>" + re.sub(r"\[\[(\d+)\]\]", link, text) + "</p>")
            para.clear()

    for line in page["lines"]:
        if not line.strip():
            flush()
        elif line.startswith("<"):
            flush()
            out.append(re.sub(r"\[\[(\d+)\]\]", link, line))
        else:
            para.append(line.strip())
    flush()
    return "\n".join(out)


STYLE = ("body{font-family:Tahoma,Arial,sans-serif;font-size:10pt;margin:12px}"
         "h1{font-size:14pt;color:#204070}h2{font-size:11pt;color:#204070}"
         "table{border-collapse:collapse}td,th{border:1px solid #a0a0a0;padding:2px 6px;text-align:left}")


def sitemap(items):
    rows = ['<html><head><meta name="GENERATOR" content="orba"></head><body><ul>']
    for name, number in items:
        rows.append('<li><object type="text/sitemap"><param name="Name" value="%s">'
                    '<param name="Local" value="%s"></object>' % (html.escape(name), page_file(number)))
    rows.append("</ul></body></html>")
    return "\n".join(rows) + "\n"


def mend_directory(path):
    """Points the directory header at the first and last listing chunk.

    chmcmd writes the number of the last listing chunk in both fields once
    the directory needs more than one chunk, so a reader that follows the
    chain of listing chunks from the header sees only the last one (26 of
    the pages). The chain itself is right: the first chunk is the one with
    no predecessor, the last the one with no successor.
    """
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        directory = int.from_bytes(data[0x48:0x50], "little")
        if data[directory:directory + 4] != b"ITSP":
            sys.exit("chmcmd wrote no directory header")
        header = int.from_bytes(data[directory + 8:directory + 12], "little")
        size = int.from_bytes(data[directory + 0x10:directory + 0x14], "little")
        count = int.from_bytes(data[directory + 0x2C:directory + 0x30], "little")
        none = 0xFFFFFFFF
        first = last = None
        for c in range(count):
            base = directory + header + c * size
            if data[base:base + 4] != b"PMGL":
                continue
            if int.from_bytes(data[base + 12:base + 16], "little") == none:
                first = c
            if int.from_bytes(data[base + 16:base + 20], "little") == none:
                last = c
        if first is None or last is None:
            sys.exit("chmcmd wrote a directory without a first or last listing chunk")
        data[directory + 0x20:directory + 0x24] = first.to_bytes(4, "little")
        data[directory + 0x24:directory + 0x28] = last.to_bytes(4, "little")
        f.seek(0)
        f.write(data)


def copy_pictures(page, text, pictures, outdir):
    """Copies the pictures the page's HTML shows into html/; their names."""
    names = re.findall(r'\bsrc="([^"]*)"', text)
    for name in names:
        source = os.path.join(pictures, name) if pictures else None
        if not re.fullmatch(r"[A-Za-z0-9_-]+\.(bmp|gif|png)", name) or not source or not os.path.isfile(source):
            sys.exit(f"page {page['number']} shows the picture '{name}', which the build did not draw"
                     + (f" into {pictures}" if pictures else " (no picture folder given)"))
        shutil.copyfile(source, os.path.join(outdir, "html", name))
    return names


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    source, outdir, chmcmd, outfile = sys.argv[1:5]
    pictures = sys.argv[5] if len(sys.argv) == 6 else None
    pages = read_pages(source)
    titles = {p["number"]: p["title"] for p in pages}
    os.makedirs(os.path.join(outdir, "html"), exist_ok=True)
    shown = set()
    for p in pages:
        text = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8">'
                "<title>%s</title><style>%s</style></head><body>\n<h1>%s</h1>\n%s\n</body></html>\n"
                % (html.escape(p["title"]), STYLE, html.escape(p["title"]), body_html(p, titles)))
        shown.update(copy_pictures(p, text, pictures, outdir))
        with open(os.path.join(outdir, "html", "%05d.htm" % p["number"]), "w", encoding="utf-8") as f:
            f.write(text)
    first = pages[0]["number"]
    with open(os.path.join(outdir, "orba.hhc"), "w", encoding="utf-8") as f:
        f.write(sitemap([(p["title"], p["number"]) for p in pages]))
    index = sorted({(w, p["number"]) for p in pages for w in [p["title"]] + p["words"]}, key=lambda e: e[0].lower())
    with open(os.path.join(outdir, "orba.hhk"), "w", encoding="utf-8") as f:
        f.write(sitemap(index))
    window = '"ORBA Help","orba.hhc","orba.hhk","%s","%s",,,,,0x2520,,0x304e,,,,,,,,%d'
    with open(os.path.join(outdir, "orba.hhp"), "w", encoding="utf-8") as f:
        f.write("[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=orba.chm\nContents file=orba.hhc\n"
                "Index file=orba.hhk\nDefault topic=%s\nDefault Window=ViewerIndexOff\nTitle=ORBA Help\n"
                "Language=0x409 English (United States)\n\n[WINDOWS]\n" % page_file(first))
        f.write("ViewerIndexOn=" + window % (page_file(first), page_file(first), 1) + "\n")
        f.write("ViewerIndexOff=" + window % (page_file(first), page_file(first), 0) + "\n\n[FILES]\n")
        for p in pages:
            f.write(page_file(p["number"]) + "\n")
        for name in sorted(shown):
            f.write("html\\" + name + "\n")
    result = subprocess.run([chmcmd, "orba.hhp"], cwd=outdir, capture_output=True, text=True)
    built = os.path.join(outdir, "orba.chm")
    if result.returncode != 0 or not os.path.exists(built):
        sys.stderr.write(result.stdout + result.stderr)
        sys.exit("chmcmd failed")
    mend_directory(built)
    os.replace(built, outfile)


if __name__ == "__main__":
    main()
