"""The page files of the settings pages, made from the page catalogue (page_table.load).

Every page is plain HTML in Shift_JIS that works without a framework: the group's title and the
page's place in the group, navigation inside the group and back to the menu, and one form
(form[name=z7form]) whose fields of class "z7v" carry the names of the page's data script in the
script's order. The shared script common/page.js fills them from arVals, refuses to submit a page
whose values did not arrive, and builds the rows of the sliced phone book. Each field is labelled
with its command, address and field, the setting's name (data/command_names.txt), and the
values it takes; the control fits the values: a check box for 0/1 and a list for a short range,
each beside the text box that is posted (kept in step by page.js), and the text box as wide as
the field's digits."""

import html
import json
import re
from pathlib import Path

import editor_pages
import small_values
from command_groups import (NETWORK_ADDRESS_GROUPS, OPTION_BIT_GROUPS, PORT_GROUPS, SHOW_ONLY_GROUPS,
                            SMALL_VALUE_GROUPS)

MENU = "hoshu.html"
# The search of every page (common/search.js, its style and the index made here): what it finds
# links to the field's page with the field's name as the fragment.
SEARCH_INDEX = "search_index.js"
SEARCH_HEAD = [
    '<link rel="stylesheet" type="text/css" href="../common/search.css">',
    '<script type="text/javascript" src="../common/search.js"></script>',
]
# The configuration check's page; its script is the check's report, made by the server.
CHECK_PAGE = "check.html"
CHECK_SCRIPT = "check.js"
CHECK_TITLE = "設定の確認"
LARGEST_SELECT = 16  # a range of more values than this gets a text box
CHECK_BOX = (0, 1)
SPEED_DIAL_COLUMNS = "番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G"
SPEED_DIAL_WIDTHS = "24,20,20,3,2,1"
EXTENSION_NAME_BYTES = 10  # name and reading of an extension directory entry
SPEED_DIAL_SLICE = 500  # entries per slice of the phone book page
# A setting no file carries (kept_settings.py): shown, marked, never posted.
NOT_KEPT_CLASS = "z7notkept"
NOT_KEPT_TAG = "保存されません"
NOT_KEPT_NOTE = ("網掛けの項目は電話機で設定する項目です。"
                 "ファイルに保存されず、主装置にも書き込まれません。")

# Where page.js names the refused fields of the last submission, at the top of the page.
REFUSED_PLACE = '<div id="z7refused" hidden></div>'

PORT_RANGE = "0-65535"
ADDRESS_RANGE = "nnn.nnn.nnn.nnn (12桁)"

# The page-filled kinds v and w: a heading and a paragraph (HTML) each, by group and name.
NOTES = {
    (20, "w01"): ("このページについて",
                  "詳細設定のページは、主装置の設定をグループごとに並べたものです。"
                  "メニューからグループとページを選び、値を変えて「設定」を押してください。"),
    (20, "w02"): ("値の読み込み",
                  "ページを開くと、そのときの設定値が各欄に入ります。値が読めなかったページは"
                  "設定できません（メッセージが表示されます）。"),
    (20, "w03"): ("欄の見方",
                  "各行はコマンド番号、アドレス、項目、名称、値、範囲の順です。"
                  "チェックボックスは 1（オン）/0（オフ）の設定です。"),
    (20, "w04"): ("空欄", "値が空の欄は、送信しても設定を変えません。"),
    (20, "w05"): ("ページの移動",
                  "ページ上部の番号でグループ内のページへ、「メニュー」で一覧へ戻ります。"),
    (20, "w06"): ("電話帳", "短縮ダイヤル電話帳は 500 件ずつの区切りで表示します。"),
    (20, "w07"): ("ボタン", "ボタンのページは内線番号を選んでから表示します。"),
    (20, "w08"): ("コマンド入力",
                  "コマンド入力ページでは「コマンド番号*項目-データ.」の形で直接入力できます。"
                  "例: 0082*101-202."),
    (20, "w09"): ("エラー表示",
                  "実行できなかったコマンドはコマンド入力ページに表示されます。"),
    (22, "v01"): ("内線名称の入力",
                  "名前を入力した内線だけが送信されます。現在の名前は内線電話帳のページで"
                  "確認できます。"),
    (28, "w11"): ("内線番号 101～160", "@extensions:101:60"),
    (28, "w12"): ("内線番号 201～256", "@extensions:201:56"),
    (28, "w21"): ("内線番号 301～356", "@extensions:301:56"),
    (28, "w22"): ("内線番号 401～456", "@extensions:401:56"),
    (28, "w31"): ("外線番号", "@numbers:1:48:2"),
    (28, "w41"): ("グループ番号", "@numbers:601:616:3"),
    (28, "w51"): ("短縮番号", "@numbers:0:9999:4:500"),
    (29, "w11"): ("ボタンの機能文字",
                  "A なし / B 機能コード(16進2桁) / C 機能コード(16進3桁) / E ダイヤルキー / "
                  "F 内線ワンタッチ(101～108) / G 機能(9NN) / H ボックス(101～108) / "
                  "I,J,K,L 番号(2桁) / 0,1 電話帳(4桁)"),
    (29, "w12"): ("内線ボタンの入力", "機能文字と引数を分けて入力します。例: B と 0A"),
    (29, "w21"): ("レイヤーボタンの入力",
                  "機能文字、区切り、引数の順に入力します。例: B_0A"),
    (29, "w31"): ("ダイヤルキー (E)",
                  "1～9、0、*、#、P、-、M、G、H、I、J、K"),
    (29, "w41"): ("電話帳ボタン (0, 1)",
                  "電話帳に登録があり、用途がその内線に合う番号だけが設定できます。"),
    (29, "w51"): ("変更できないボタン",
                  "「変更不可」のボタンは内線の種類で固定されており、変わりません。"),
    (29, "w61"): ("機能コード",
                  "0030 で使える機能コード: 000～048、701～707、710～725、731、732、734、"
                  "741～755、761、769、801～815、820～825、831～846、850～858、861～888、"
                  "899～915、920～923、927、932～952、961～969、972、973、975～979、"
                  "981～990、992～996、998、999"),
}


def load_checks(path):
    """command -> the check of every field (address fields first), from data/settings.txt."""
    checks = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#") and re.fullmatch(r"\d{3,4}", words[0]):
                checks[words[0]] = words[1:]
    return checks


def load_small_values(path):
    """selector -> (lowest, highest) of the one-digit settings, from data/small_values.txt."""
    return {row[0]: (row[5], row[6]) for row in small_values.read_small_values(path)}


class Catalogue:
    """What the page files need beside the pages: the command layouts and what each field takes."""

    def __init__(self, groups, pages, commands, command_rows, checks, small_values, meanings,
                 keeping=None, item_names=None):
        self.groups, self.pages, self.commands = groups, pages, commands
        self.rows, self.checks, self.small = command_rows, checks, small_values
        self.meanings = meanings  # command -> (name, [field names]), from command_names.load
        self.item_names = item_names or {}  # memory item -> its name
        self.keeping = keeping  # kept_settings.Keeping; None marks nothing

    def is_kept(self, name):
        return self.keeping is None or self.keeping.is_kept_name(name)

    def meaning(self, command, field=None):
        """The setting's name (command_names.py), with its field's name where the command names
        its data fields one by one: "日付 (月)"."""
        name, fields = self.meanings[command]
        if field is not None and field < len(fields):
            return f"{name} ({fields[field]})"
        return name

    def field_values(self, command, field):
        """(text for the range column, the list of values when they are few, or None)."""
        row = self.rows[command]
        _, address, data = self.commands[command]
        fewest, most = divmod(data[field], 16)
        most = most or 16
        digits = f"{most}桁" if fewest == most else f"{fewest}-{most}桁"
        group = row["group"]
        low_high = None
        if group in OPTION_BIT_GROUPS:
            low_high = CHECK_BOX
        elif group in SMALL_VALUE_GROUPS and row["p10"] in self.small:
            low_high = self.small[row["p10"]]
        elif group in PORT_GROUPS:
            return PORT_RANGE, None
        elif group in NETWORK_ADDRESS_GROUPS and most == 12:
            return ADDRESS_RANGE, None
        elif command in self.checks:
            check = self.checks[command]
            index = len(address) + field
            if index < len(check):
                return self.check_values(check[index], fewest, most, digits)
        if low_high and fewest == most == 1:
            values = [str(v) for v in range(low_high[0], low_high[1] + 1)]
            return f"{low_high[0]}-{low_high[1]}", values
        return digits, None

    @staticmethod
    def check_values(check, fewest, most, digits):
        check = check.split("=")[0].rstrip("?")
        values, texts = [], []
        for alternative in check.split("|"):
            match = re.fullmatch(r"(\d+)(?:-(\d+))?", alternative)
            if not match:
                return digits, None
            low, high = int(match.group(1)), int(match.group(2) or match.group(1))
            texts.append(f"{low}-{high}" if high != low else f"{low}")
            width = most if fewest == most else 0
            if len(values) + high - low < LARGEST_SELECT:
                values += [str(v).zfill(width) for v in range(low, high + 1)]
            else:
                values.append(None)
        if None in values or len(values) > LARGEST_SELECT or fewest != most:
            return ", ".join(texts), None
        return ", ".join(texts), values


# ---- one field -------------------------------------------------------------------------------

def command_of(name):
    match = re.fullmatch(r"h(\d{4}|\d{3})((?:_\d+s?)*)(?:n(\d))?", name)
    segments = re.findall(r"_(\d+)(s?)", match.group(2))
    return match.group(1), segments, match.group(3)


def h_row(catalogue, name):
    command, segments, field = command_of(name)
    _, _, data = catalogue.commands[command]
    k = int(field or 1) - 1
    address = "-".join(v + ("-" + v if s else "") for v, s in segments)
    item = f"{k + 1}" if field else ""
    range_text, values = catalogue.field_values(command, k) if data else ("", None)
    group = catalogue.rows[command]["group"]
    fewest, most = divmod(data[k], 16) if data else (0, 4)
    most = most or 16
    pad = most if fewest == most else 0
    attributes = f'class="z7v" name="{name}"'
    if group in SHOW_ONLY_GROUPS or not data:
        # Shown, never posted: a status display takes no value.
        control = f'<span class="z7v" data-name="{name}"></span>'
        range_text = "表示のみ"
    else:
        # The posted field is always a text box (the one element a page posts for a name); a
        # 0/1 setting gets a check box beside it and a short range a list, both kept in step
        # with the box by page.js.
        text = (f'<input {attributes} size="{most + 1}" maxlength="{most}" '
                f'data-pad="{pad}">')
        companion = ""
        if values is not None and [str(v) for v in CHECK_BOX] == values:
            companion = f'<input type="checkbox" class="z7box" data-for="{name}">'
        elif values is not None:
            options = "".join(f'<option value="{v}">{v}</option>' for v in values)
            companion = f'<select class="z7pick" data-for="{name}">{options}</select>'
        control = companion + text
    return [command, address, item, catalogue.meaning(command, k if data else None), control,
            range_text]


BUTTON_PARTS = {"i92": ["ラベル", "機能文字", "引数"], "i14": ["ラベル", "機能文字_引数"]}


def i_row(name):
    kind = name[:3]
    part = int(name[-1])
    pieces = re.findall(r"_(\d+)", name)
    button = pieces[1]
    where = f"ボタン {button}" + (f" レイヤー{pieces[2]}" if kind == "i14" else "")
    label = BUTTON_PARTS[kind][part - 1]
    if part == 1:
        control = f'<span class="z7v" data-name="{name}"></span>'
        values = ""
    else:
        width = 5 if kind == "i14" else (1 if part == 2 else 4)
        control = (f'<input class="z7v" name="{name}" size="{width + 1}" maxlength="{width}" '
                   'data-pad="0">')
        values = "A-L, 0, 1" if part == 2 or kind == "i14" else "機能文字による"
    return ["", where, label, "ボタン機能", control, values]


def m_row(name, item_names):
    subtype = name[3]
    if subtype in "12":
        number = name[5:8]
        part = int(name[-1])
        label = ["内線番号", "名前", "ヨミガナ"][part - 1]
        if subtype == "1":
            control = f'<span class="z7v" data-name="{name}"></span>'
            values = ""
        elif part == 1:
            # Posted with the name and reading: an entry is taken only with all three fields.
            control = (f'<input class="z7v" name="{name}" size="5" maxlength="4" readonly '
                       'data-pad="0">')
            values = "表示のみ"
        else:
            control = (f'<input class="z7v" name="{name}" size="{EXTENSION_NAME_BYTES + 1}" '
                       f'maxlength="{EXTENSION_NAME_BYTES}" data-pad="0">')
            values = f"{EXTENSION_NAME_BYTES}バイトまで"
        return ["", number, label, "内線電話帳", control, values]
    item = int(name[1:4])
    indexes = " ".join(re.findall(r"_(\d+)", name))
    control = f'<span class="z7v z7memory" data-name="{name}"></span>'
    meaning = f"メモリ項目 {item}" + (f" {item_names[item]}" if item in item_names else "")
    return ["", indexes, "", meaning, control, "表示のみ"]


def t_rows(name_prefix):
    """The three fields of one extension name: posted only once its name was typed."""
    number = name_prefix[1:4]
    hidden = "".join(f'<input type="hidden" class="z7t" data-name="{name_prefix}{k}" value="">'
                     for k in (1, 3))
    control = (f'<input class="z7t" data-name="{name_prefix}2" size="{EXTENSION_NAME_BYTES + 1}" '
               f'maxlength="{EXTENSION_NAME_BYTES}" data-entry="{name_prefix}">{hidden}')
    return ["", number, "名前", "内線名称", control, f"{EXTENSION_NAME_BYTES}バイトまで"]


# ---- whole pages -----------------------------------------------------------------------------

# The editor's own parts of every page: marks of changed values, readable values, the changes
# and extension pages (editor_pages.py); they add to a page and change none of its fields.
EDITOR_PARTS = [
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    '<link rel="stylesheet" type="text/css" href="../common/editor.css">',
    '<script type="text/javascript" src="../common/editor.js"></script>',
]


def head(title, script_name=None):
    lines = [
        "<!DOCTYPE html>", "<html>", "<head>",
        '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">',
        f"<title>{html.escape(title)}</title>",
        '<link rel="stylesheet" type="text/css" href="../common/page.css">',
        '<script type="text/javascript" src="../common/page.js"></script>',
        *SEARCH_HEAD,
    ]
    lines += EDITOR_PARTS
    if script_name:
        lines += [
            '<script type="text/javascript">',
            f'document.write(\'<script type="text/javascript" src="{script_name}\' + '
            "location.search + '\"><\\/script>');",
            "</script>",
        ]
    return lines + ["</head>"]


def group_nav(group, page):
    pages = group["list"]
    links = ['<a class="z7menu" href="hoshu.html">メニュー</a>']
    index = pages.index(page)
    if index > 0:
        links.append(f'<a class="z7prev" href="{page_href(pages[index - 1])}">前へ</a>')
    if len(pages) > 1:
        for p in pages:
            if p is page:
                links.append(f"<b>{p.number}</b>")
            else:
                links.append(f'<a href="{page_href(p)}">{p.number}</a>')
    if index + 1 < len(pages):
        links.append(f'<a class="z7next" href="{page_href(pages[index + 1])}">次へ</a>')
    return f'<div class="z7nav">{" ".join(links)}</div>'


def is_selector_page(page):
    return any(item.fixed is not None for item in page.items)


def page_href(page):
    return page.file_name + ("?101" if is_selector_page(page) else "")


def page_summary(page):
    """What a page holds, for the menu: its first and last command, or its kind of content."""
    commands = [item.format[1:].split("_")[0].split("n")[0] for item in page.items
                if item.format.startswith("h")]
    if commands:
        return commands[0] if commands[0] == commands[-1] else f"{commands[0]}～{commands[-1]}"
    first = page.items[0].format
    if first == "cmd":
        return "コマンド入力"
    if first.startswith("m07"):
        return "電話帳"
    if first.startswith("m"):
        return "メモリ項目 " + ", ".join(str(int(i.format[1:4])) for i in page.items)
    if first.startswith("i"):
        return "ボタン"
    if first.startswith("t"):
        return "内線名称"
    return ", ".join(NOTES.get((page.group, i.format), (i.format,))[0] for i in page.items)


def note_html(group, name):
    heading, text = NOTES.get((group, name), (name, ""))
    body = f"<p>{html.escape(text)}</p>"
    if text.startswith("@extensions:"):
        _, first, count = text.split(":")
        body = (f'<table class="z7ref" data-ref="extensions" data-first="{first}" '
                f'data-count="{count}"></table>')
    elif text.startswith("@numbers:"):
        _, first, last, width, *step = text.split(":")
        step_attribute = f' data-step="{step[0]}"' if step else ""
        body = (f'<table class="z7ref" data-ref="numbers" data-first="{first}" '
                f'data-last="{last}" data-width="{width}"{step_attribute}></table>')
    return f'<div class="z7note" id="{name}"><h3>{html.escape(heading)}</h3>{body}</div>'


def form_open(page, onsubmit=True):
    check = ' onsubmit="return z7Check()"' if onsubmit else ""
    return (f'<form name="z7form" method="POST" action="{page.file_name}" '
            f'accept-charset="Shift_JIS"{check}>')


COLUMNS = ["コマンド", "アドレス", "項目", "名称", "値", "範囲"]


def not_kept_cells(cells):
    """A row of a setting no file carries: its controls disabled (a browser posts no disabled
    control) and a short tag beside them."""
    control = cells[4].replace("<input ", "<input disabled ").replace("<select ", "<select disabled ")
    cells[4] = f'{control}<span class="z7notkepttag">{NOT_KEPT_TAG}</span>'
    return cells


def not_kept_note(hidden=False):
    shown = " hidden" if hidden else ""
    return f'<p class="z7notkeptnote" id="z7notkept"{shown}>{html.escape(NOT_KEPT_NOTE)}</p>'


def field_table(catalogue, page):
    rows = []
    for item in page.items:
        fixed_width = None
        if item.fixed is not None:
            # The selector picks the extension: the names hold a stand-in that the page's
            # script replaces with S, printed as wide as the format asks.
            width = re.findall(r"%(0?\d*)d", item.format)[item.fixed]
            fixed_width = int(width) if width.startswith("0") else 0
        if item.format[0] in "vw":
            continue
        names = item.names(selector=SENTINEL if fixed_width is not None else 0)
        for name in names:
            kind = name[0]
            if kind == "h":
                cells = h_row(catalogue, name)
            elif kind == "i":
                cells = i_row(name)
            elif kind == "m":
                cells = m_row(name, catalogue.item_names)
            elif kind == "t":
                if not name.endswith("n2"):
                    continue
                cells = t_rows(name[:-1])
            else:
                continue
            if fixed_width is not None:
                cells[4] = cells[4].replace('class="z7v"',
                                            f'class="z7v" data-fixed="{fixed_width}"')
            row_class = ""
            if kind == "h" and not catalogue.is_kept(name):
                cells = not_kept_cells(cells)
                row_class = f' class="{NOT_KEPT_CLASS}"'
            rows.append(f"<tr{row_class}>" + "".join(
                f"<td>{c if i == 4 else html.escape(c)}</td>" for i, c in enumerate(cells)) +
                "</tr>")
    if not rows:
        return []
    header = "<tr>" + "".join(f"<th>{c}</th>" for c in COLUMNS) + "</tr>"
    return ['<table class="z7fields">', header, *rows, "</table>"]


SENTINEL = 999999


def settings_page(catalogue, group, page):
    title = f"{group['title']} ({page.number}/{len(group['list'])})"
    out = head(title, page.script_name)
    out += ['<body onload="z7Fill()">', group_nav(group, page), f"<h1>{html.escape(group['title'])}</h1>",
            f"<h2>ページ {page.number} / {len(group['list'])}</h2>", REFUSED_PLACE]
    kept_extensions = ""
    if is_selector_page(page) and catalogue.keeping is not None:
        # The buttons of the other extensions are marked by page.js once S is known.
        kept_extensions = (f' data-kept-first="{catalogue.keeping.first_button_extension}" '
                           f'data-kept-count="{catalogue.keeping.button_extensions}"')
    if is_selector_page(page):
        out.append('<p class="z7select">内線番号 <select id="z7extension" '
                   f'onchange="z7ChooseExtension(this)"{kept_extensions}></select></p>')
    for item in page.items:
        if item.format[0] in "vw":
            out.append(note_html(page.group, item.format))
    table = field_table(catalogue, page)
    if kept_extensions:
        out.append(not_kept_note(hidden=True))
    elif any(NOT_KEPT_CLASS in row for row in table):
        out.append(not_kept_note())
    if table or not all(item.format[0] in "vw" for item in page.items):
        out += [form_open(page), *table, '<p id="z7message"></p>',
                '<input type="submit" value="設定">', "</form>"]
    else:
        # A page of notes only: nothing to post, but the form keeps the contract of every page.
        out += [form_open(page), '<p id="z7message"></p>', "</form>"]
    out += [group_nav(group, page), "</body>", "</html>"]
    return out


def book_page(group, page):
    item = page.items[0]
    title = f"{group['title']} ({page.number}/{len(group['list'])})"
    params = ",".join(f"{lo},{hi}" for lo, hi in item.sets[0])
    out = head(title, page.script_name)
    out += [
        '<body onload="z7BuildSlice()">', group_nav(group, page),
        f"<h1>{html.escape(group['title'])}</h1>", REFUSED_PLACE,
        form_open(page),
        f'<p id="z7slices" data-slices="{item.slices}" data-format="{item.format}" '
        f'data-size="{SPEED_DIAL_SLICE}" data-params="{params}"></p>',
        '<p id="z7message"></p>',
        f'<table id="z7rows" class="z7fields" data-columns="{SPEED_DIAL_COLUMNS}" '
        f'data-widths="{SPEED_DIAL_WIDTHS}"></table>',
        '<input type="submit" value="設定">', "</form>", group_nav(group, page),
        "</body>", "</html>",
    ]
    return out


def command_page(group, page):
    # Its script carries no values, only the text typed last and what was refused.
    out = head(group["title"], page.script_name)
    out += [
        '<body onload="z7ShowErrors()">', group_nav(group, page),
        f"<h1>{html.escape(group['title'])}</h1>", REFUSED_PLACE,
        f'<form name="z7form" method="POST" action="{page.file_name}" '
        'accept-charset="Shift_JIS">',
        "<p>コマンド番号*項目-データ. の形で、続けて入力できます (例 0082*101-202.)</p>",
        '<textarea class="z7v" name="cmd" rows="8" cols="64"></textarea>',
        '<p id="z7message"><span id="z7errors"></span></p>',
        '<input type="submit" value="実行">', "</form>", "</body>", "</html>",
    ]
    return out


def menu_page(groups):
    out = head("詳細設定")
    out += ["<body>", "<h1>詳細設定</h1>",
            f'<p class="z7checklink"><a href="{CHECK_PAGE}">{CHECK_TITLE}</a>'
            "（書込の前に、設定どうしの食い違いを確認します）</p>",
            '<table class="z7menu">']
    for g in groups:
        links = " ".join(f'<a href="{page_href(p)}">'
                         + (f"{p.number}:" if len(g["list"]) > 1 else "")
                         + f"{html.escape(page_summary(p))}</a>" for p in g["list"])
        out.append(f'<tr><th>{g["number"]}</th><td>{html.escape(g["title"])}</td>'
                   f"<td>{links}</td></tr>")
    out += ["</table>", "</body>", "</html>"]
    return out


def check_pages(groups):
    """Where the check page links each finding: the first page that holds a field of the
    command, and the pages of the buttons, layer buttons and phone book, to which page.js adds
    the extension or the phone book's slice."""
    pages = {}
    for g in groups:
        for p in g["list"]:
            for item in p.items:
                first = item.format
                if first.startswith("h"):
                    pages.setdefault(first[1:].split("_")[0].split("n")[0], page_href(p))
                elif first.startswith("i92"):
                    pages.setdefault("0030-button", p.file_name)
                elif first.startswith("i14"):
                    pages.setdefault("layer", p.file_name)
                elif first.startswith("m07"):
                    pages.setdefault("speed-dial", p.file_name)
    pages["0030"] = pages.pop("0030-button", pages.get("0030"))
    return pages


def check_page(groups):
    pages = check_pages(groups)
    entries = ",".join(f'"{command}":"{href}"' for command, href in sorted(pages.items()))
    out = head(CHECK_TITLE, CHECK_SCRIPT)
    out += [
        '<body onload="z7ShowCheck()">',
        '<div class="z7nav"><a class="z7menu" href="hoshu.html">メニュー</a></div>',
        f"<h1>{CHECK_TITLE}</h1>",
        "<p>それぞれのコマンドでは受け付けられた設定のうち、互いに食い違うものを示します。"
        "区分が「エラー」の設定は、主装置への書込の前に直してください。</p>",
        '<p id="z7checksummary"></p>',
        '<table id="z7findings" class="z7fields"></table>',
        '<script type="text/javascript">',
        f"var z7CheckPages = {{{entries}}};",
        f"var z7CheckSlice = {SPEED_DIAL_SLICE};",
        "</script>",
        "</body>", "</html>",
    ]
    return out


def page_lines(catalogue, group, page):
    if any(item.format == "cmd" for item in page.items):
        return command_page(group, page)
    if any(item.slices > 1 for item in page.items):
        return book_page(group, page)
    return settings_page(catalogue, group, page)


def search_rows(catalogue, page):
    """[field name, address, field] of every command field, [field name, indexes, "", name] of
    every memory field a page shows by itself (the pages whose names wait for a selector or a
    slice have no fixed rows)."""
    if any(item.fixed is not None or item.slices > 1 for item in page.items):
        return []
    rows = []
    for item in page.items:
        if item.format[0] not in "hm":
            continue
        for name in item.names(selector=0):
            if name[0] == "h":
                _, address, field = h_row(catalogue, name)[:3]
                rows.append([name, address, field])
            elif name[3] not in "012":
                _, indexes, _, meaning = m_row(name, catalogue.item_names)[:4]
                rows.append([name, indexes, "", meaning])
    return rows


def search_index(catalogue):
    """The script that the search reads: the setting names by command (the name, then the field
    names), the pages (file and title) and the rows on each in menu order, a row being its page's
    place in the list and its search_rows entry. The values come from the server
    (z7search_values.js) as they stand."""
    pages, rows = [], []
    for group in catalogue.groups:
        for page in group["list"]:
            found = search_rows(catalogue, page)
            if not found:
                continue
            title = f"{group['title']} ({page.number}/{len(group['list'])})"
            pages.append([page.file_name, title])
            rows += [[len(pages) - 1, *row] for row in found]
    names = {command: [name, *fields] for command, (name, fields) in catalogue.meanings.items()}

    def script_value(values):
        return json.dumps(values, ensure_ascii=False, separators=(",", ":"))

    return ["// The search index of the settings pages; made with the pages, do not edit.",
            f"var z7SearchNames={script_value(names)};",
            f"var z7SearchPages={script_value(pages)};",
            "var z7SearchRows=[", *(script_value(row) + "," for row in rows), "];"]


def write_pages(catalogue, root):
    folder = Path(root) / "hoshu"
    folder.mkdir(parents=True, exist_ok=True)
    written = []
    for group in catalogue.groups:
        for page in group["list"]:
            lines = page_lines(catalogue, group, page)
            written.append((group, page, lines))
            text = "\r\n".join(lines) + "\r\n"
            write_bytes(folder / page.file_name, text.encode("cp932"))
    editor_pages.write_editor_pages(catalogue, root, written, write_bytes)
    text = "\r\n".join(menu_page(catalogue.groups)) + "\r\n"
    write_bytes(folder / MENU, text.encode("cp932"))
    common = Path(root) / "common"
    common.mkdir(parents=True, exist_ok=True)
    text = "\r\n".join(search_index(catalogue)) + "\r\n"
    write_bytes(common / SEARCH_INDEX, text.encode("cp932"))
    text = "\r\n".join(check_page(catalogue.groups)) + "\r\n"
    write_bytes(folder / CHECK_PAGE, text.encode("cp932"))


def write_bytes(path, data):
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)
