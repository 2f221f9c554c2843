// The search of the settings pages: a box at the top of the menu and of every page finds a
// setting by its command number ("0082", "0082 101"), by words of its name or by
// the value it holds now (a word, or "=199" for that value alone), and links to its row on its
// page. A page opened with "#<field name>" marks that row and scrolls to it. The names come from
// the index made with the pages (common/search_index.js), the values from the server
// (z7search_values.js), read once when the page is searched first.
// ASCII only: the page texts are written as \u escapes, the pages themselves are Shift_JIS.
(function () {
  var MOST_RESULTS = 100;
  var WAIT_MS = 150;  // typing pauses this long before a search runs
  var FOUND_CLASS = "z7found";
  var TEXTS = {
    placeholder: "\u756a\u53f7\u30fb\u540d\u79f0\u30fb\u5024\u3067\u691c\u7d22",
    label: "\u691c\u7d22",
    loading: "\u8aad\u307f\u8fbc\u307f\u4e2d\u2026",
    none: "\u898b\u3064\u304b\u308a\u307e\u305b\u3093",
    count: "\u4ef6",
    shown: "\u4ef6\u307e\u3067\u8868\u793a",
    noValues: "\u73fe\u5728\u306e\u5024\u3092\u8aad\u3081\u306a\u304b\u3063\u305f\u305f\u3081\u3001\u756a\u53f7\u3068\u540d\u79f0\u3067\u691c\u7d22\u3057\u3066\u3044\u307e\u3059"
  };
  var state = { index: false, values: false, failed: false, waiting: [] };
  var timer = null;

  function fold(text) {
    text = String(text || "");
    if (text.normalize) text = text.normalize("NFKC");
    return text.toLowerCase();
  }

  function loadScript(source, done) {
    var script = document.createElement("script");
    script.charset = "Shift_JIS";
    script.src = source;
    script.onload = function () { done(true); };
    script.onerror = function () { done(false); };
    document.getElementsByTagName("head")[0].appendChild(script);
  }

  // Both scripts, then `then`; the values may fail (a page opened from a file).
  function ensureLoaded(then) {
    if (state.index && (state.values || state.failed)) return then();
    state.waiting.push(then);
    if (state.waiting.length > 1) return;
    var left = 2;
    function one() {
      if (--left > 0) return;
      var waiting = state.waiting;
      state.waiting = [];
      for (var i = 0; i < waiting.length; i++) waiting[i]();
    }
    loadScript("../common/search_index.js", function (ok) {
      state.index = ok && typeof z7SearchRows != "undefined";
      if (!state.index) state.failed = true;
      one();
    });
    loadScript("z7search_values.js?" + new Date().getTime(), function (ok) {
      state.values = ok && typeof z7SearchValues != "undefined";
      if (!state.values) state.failed = true;
      one();
    });
  }

  function commandOf(name) {
    var match = /^h(\d{3,4})/.exec(name);
    return match ? match[1] : "";
  }

  // What a row shows and is searched by.
  function describe(row) {
    var name = row[1], command = commandOf(name), title = row[4] || "";
    if (command && z7SearchNames[command]) {
      var names = z7SearchNames[command];
      var field = parseInt(row[3], 10);
      title = names[0];
      if (field >= 1 && field < names.length) title += " (" + names[field] + ")";
    }
    var value = state.values && z7SearchValues.hasOwnProperty(name) ? z7SearchValues[name] : null;
    return { page: z7SearchPages[row[0]], name: name, command: command, address: row[2],
             field: row[3], title: title, value: value };
  }

  // The rank of a term's best match in an entry (lower is better), or -1 when it matches none.
  function rank(term, entry) {
    if (term.charAt(0) == "=") {
      return entry.value !== null && entry.folded.value == term.substring(1) ? 4 : -1;
    }
    if (entry.command == term) return 0;
    if (/^\d+$/.test(term) && entry.command.indexOf(term) == 0) return 1;
    if (entry.folded.title.indexOf(term) >= 0) return 2;
    if (entry.folded.address.indexOf(term) >= 0) return 3;
    if (entry.value !== null && entry.folded.value.indexOf(term) >= 0) return 4;
    return -1;
  }

  // Every row described and folded once: the values stand as the page was searched first.
  var entries = null;
  function allEntries() {
    if (entries) return entries;
    entries = [];
    for (var i = 0; i < z7SearchRows.length; i++) {
      var entry = describe(z7SearchRows[i]);
      entry.folded = { title: fold(entry.title), address: fold(entry.address),
                       value: fold(entry.value).replace(/^\s+|\s+$/g, "") };
      entries.push(entry);
    }
    return entries;
  }

  function search(text) {
    var terms = fold(text).split(/\s+/).filter(function (t) { return t !== "" && t != "="; });
    if (terms.length == 0) return [];
    var all = allEntries();
    var found = [];
    for (var i = 0; i < all.length; i++) {
      var total = 0;
      for (var t = 0; t < terms.length && total >= 0; t++) {
        var r = rank(terms[t], all[i]);
        total = r < 0 ? -1 : total + r;
      }
      if (total >= 0) found.push({ entry: all[i], rank: total, order: i });
    }
    found.sort(function (a, b) { return a.rank - b.rank || a.order - b.order; });
    return found;
  }

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.appendChild(document.createTextNode(text));
    return node;
  }

  function href(entry) {
    var here = location.pathname.split("/").pop();
    return (entry.page[0] == here ? "" : entry.page[0]) + "#" + entry.name;
  }

  function show(text) {
    var list = document.getElementById("z7searchresults");
    var note = document.getElementById("z7searchnote");
    while (list.firstChild) list.removeChild(list.firstChild);
    note.textContent = "";
    list.setAttribute("data-for", text);  // what the list answers, for whoever waits on it
    if (fold(text).replace(/\s+/g, "") === "") return;
    var found = search(text);
    var notes = [];
    if (found.length == 0) notes.push(TEXTS.none);
    else notes.push(found.length + TEXTS.count +
                    (found.length > MOST_RESULTS ? " (" + MOST_RESULTS + TEXTS.shown + ")" : ""));
    if (!state.values) notes.push(TEXTS.noValues);
    note.textContent = notes.join(" / ");
    for (var i = 0; i < found.length && i < MOST_RESULTS; i++) {
      var entry = found[i].entry;
      var link = element("a");
      link.href = href(entry);
      link.setAttribute("data-name", entry.name);
      var where = entry.command || entry.name;
      if (entry.address) where += " " + entry.address;
      if (entry.field) where += " [" + entry.field + "]";
      link.appendChild(element("span", "z7searchwhere", where));
      link.appendChild(element("span", "z7searchtitle", entry.title));
      if (entry.value !== null && entry.value !== "") {
        link.appendChild(element("span", "z7searchvalue", "= " + entry.value));
      }
      link.appendChild(element("span", "z7searchpage", entry.page[1]));
      var item = element("li");
      item.appendChild(link);
      list.appendChild(item);
    }
  }

  function run() {
    var box = document.getElementById("z7searchbox");
    var text = box.value;
    if (fold(text).replace(/\s+/g, "") === "") return show("");
    if (!(state.index && (state.values || state.failed))) {
      document.getElementById("z7searchnote").textContent = TEXTS.loading;
    }
    ensureLoaded(function () {
      if (!state.index) {
        document.getElementById("z7searchnote").textContent = TEXTS.none;
        return;
      }
      if (box.value == text) show(text);
    });
  }

  function build() {
    var place = element("div", "z7search");
    place.id = "z7search";
    var label = element("label", "", TEXTS.label + " ");
    var box = element("input");
    box.type = "search";
    box.id = "z7searchbox";
    box.setAttribute("placeholder", TEXTS.placeholder);
    box.setAttribute("autocomplete", "off");
    box.size = 28;
    label.appendChild(box);
    place.appendChild(label);
    place.appendChild(element("span", "z7searchnote")).id = "z7searchnote";
    place.appendChild(element("ol", "z7searchresults")).id = "z7searchresults";
    box.oninput = function () {
      clearTimeout(timer);
      timer = setTimeout(run, WAIT_MS);
    };
    box.onkeydown = function (event) {
      if (event.key == "Enter") {
        clearTimeout(timer);
        var first = document.querySelector("#z7searchresults a");
        if (first) location.href = first.href;
        else run();
        return false;
      }
      if (event.key == "Escape") {
        box.value = "";
        show("");
      }
      return true;
    };
    document.body.insertBefore(place, document.body.firstChild);
  }

  // The row of the field the address names after "#": marked and brought into view.
  function markArrival() {
    var marked = document.querySelectorAll("tr." + FOUND_CLASS);
    for (var i = 0; i < marked.length; i++) marked[i].classList.remove(FOUND_CLASS);
    var name = decodeURIComponent(location.hash.substring(1));
    if (!/^[a-z]\w*$/.test(name)) return;
    // The field itself, not a search result that names it.
    var fields = document.querySelectorAll('[name="' + name + '"], [data-name="' + name + '"]');
    var field = null, row = null;
    for (var k = 0; k < fields.length && !row; k++) {
      field = fields[k];
      row = field.closest("#z7search") ? null : field.closest("tr");
    }
    if (!row) return;
    row.classList.add(FOUND_CLASS);
    row.scrollIntoView({ block: "center" });
    if (field.focus && field.tagName == "INPUT" && !field.disabled) field.focus();
  }

  function start() {
    build();
    markArrival();
  }

  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
  window.addEventListener("hashchange", markArrival);
})();
