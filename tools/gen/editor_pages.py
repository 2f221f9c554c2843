"""The editor's own pages beside the settings pages: the list of changes since editing started
(editor/changes.html), one extension at a glance (editor/extension.html?101) and the index both
read (common/fields.js): every settings page with its title and the names of its fields in page
order, each with the extension it addresses. The index is made from the written page files
themselves, so it names exactly the fields a page posts."""

import html
import json
import re
from pathlib import Path

EXTENSION_BLOCKS = [(101, 60), (201, 56), (301, 56), (401, 56)]
SELECTED = -1  # a field of a selector page: it addresses the extension the page is opened for
FIELD = re.compile(r'<(?:input|span)[^>]* class="z7v[^"]*"[^>]*>')
NAMED = re.compile(r' (?:name|data-name)="([^"]+)"')
H_NAME = re.compile(r"h(\d{4}|\d{3})_(\d+)")
M_NAME = re.compile(r"m07[12]_(\d{3})n\d")


def is_extension(number):
    return any(first <= number < first + count for first, count in EXTENSION_BLOCKS)


def addressed_extension(catalogue, name, fixed):
    """The extension a field addresses: SELECTED on a selector page, else the number of its first
    address field when that field takes an extension, else 0."""
    if fixed:
        return SELECTED
    match = H_NAME.match(name)
    if match:
        command, first = match.group(1), int(match.group(2))
        check = catalogue.checks.get(command)
        takes_extension = check[0] == "ext" if check else len(match.group(2)) == 3
        return first if takes_extension and is_extension(first) else 0
    match = M_NAME.match(name)
    if match and is_extension(int(match.group(1))):
        return int(match.group(1))
    return 0


def page_index(catalogue, written):
    """[{f: file, t: title, n: [names], x: [extensions]}] of the pages with fields."""
    out = []
    for group, page, lines in written:
        text = "\n".join(lines)
        names, extensions = [], []
        for element in FIELD.findall(text):
            named = NAMED.search(element)
            if not named:
                continue
            fixed = "data-fixed=" in element
            names.append(named.group(1))
            extensions.append(addressed_extension(catalogue, named.group(1), fixed))
        if names:
            title = f"{group['title']} ({page.number}/{len(group['list'])})"
            out.append({"f": page.file_name, "t": title, "n": names, "x": extensions})
    return out


def head(title, scripts):
    lines = [
        "<!DOCTYPE html>", "<html>", "<head>",
        '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{html.escape(title)}</title>",
        '<link rel="stylesheet" type="text/css" href="../common/page.css">',
        '<link rel="stylesheet" type="text/css" href="../common/editor.css">',
        '<script type="text/javascript" src="../common/page.js"></script>',
        '<script type="text/javascript" src="../common/editor.js"></script>',
    ]
    lines += [f'<script type="text/javascript" src="{s}"></script>' for s in scripts]
    return lines + ["</head>"]


def nav():
    return ('<div class="z7nav"><a class="z7menu" href="../hoshu/hoshu.html">メニュー</a> '
            '<a href="changes.html">変更一覧</a></div>')


def changes_page():
    out = head("変更一覧", ["../common/changes.js", "../common/fields.js", "../z7/changes.js"])
    out += ['<body onload="z7ShowChanges()">', nav(), "<h1>変更一覧</h1>",
            '<p id="z7message"></p>',
            "<p>編集を始めたとき（読み込んだファイル、または主装置から読んだ設定）から"
            "変わった設定です。項目を押すと、その設定のページの行へ移動します。</p>",
            '<table class="z7fields" id="z7changes"></table>', nav(), "</body>", "</html>"]
    return out


def extension_page():
    out = head("内線ごとの一覧", ["../common/extension.js", "../common/fields.js"])
    out += [
        '<script type="text/javascript">',
        "document.write('<script type=\"text/javascript\" src=\"../z7/refused.js' + "
        "location.search + '\"><\\/script>');",
        "</script>",
        '<body onload="z7BuildExtension()">', nav(), "<h1>内線ごとの一覧</h1>",
        '<p class="z7select">内線番号 <select id="z7extension" '
        'onchange="z7ChooseExtension(this)"></select></p>',
        '<div id="z7refused" hidden></div>',
        '<form name="z7form" method="POST" action="extension.html" accept-charset="Shift_JIS" '
        'onsubmit="return z7Check()">',
        '<p id="z7message"></p>',
        '<div id="z7sections"></div>',
        '<input type="submit" value="設定">', "</form>", nav(), "</body>", "</html>",
    ]
    return out


def write_editor_pages(catalogue, root, written, write_bytes):
    index = json.dumps(page_index(catalogue, written), ensure_ascii=True, separators=(",", ":"))
    common = Path(root) / "common"
    common.mkdir(parents=True, exist_ok=True)
    script = ("// The settings pages and their fields, for the editor's own pages (made by\r\n"
              "// tools/gen/editor_pages.py).\r\nvar z7Pages = " + index + ";\r\n")
    write_bytes(common / "fields.js", script.encode("ascii"))
    folder = Path(root) / "editor"
    folder.mkdir(parents=True, exist_ok=True)
    for name, lines in (("changes.html", changes_page()), ("extension.html", extension_page())):
        write_bytes(folder / name, ("\r\n".join(lines) + "\r\n").encode("cp932"))
