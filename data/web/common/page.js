// Shared script of the settings pages. A page lists its fields (elements of class "z7v") in the
// order of its data script's values (arVals); z7Fill puts each value into its field, and z7Check
// refuses to submit unless every field received its value, so that a value can never be posted
// back into another field. The sliced phone-book page builds its rows from arParam first.
// ASCII only: the page texts are written as \u escapes, the pages themselves are Shift_JIS.
var z7Ready = false;
var z7Sentinel = "999999";  // stands for the selector in the names of selector pages
var z7FirstExtension = 101;
// The extension numbers: first number and count of each hundred.
var z7ExtensionBlocks = [[101, 60], [201, 56], [301, 56], [401, 56]];

function z7HasClass(element, name) {
  return (" " + element.className + " ").indexOf(" " + name + " ") >= 0;
}

function z7Fields() {
  var all = document.getElementsByTagName("*");
  var out = [];
  for (var i = 0; i < all.length; i++) {
    if (z7HasClass(all[i], "z7v") && all[i].tagName != "TEXTAREA") out.push(all[i]);
  }
  return out;
}

function z7Selector() {
  var match = /^\?(\d+)/.exec(location.search);
  return match ? parseInt(match[1], 10) : 0;
}

function z7Pad(text, width) {
  while (text.length < width) text = "0" + text;
  return text;
}

function z7Message(text) {
  var place = document.getElementById("z7message");
  if (place) place.innerHTML = text;
}

// printf of the catalogue's name formats: only %d and %0Nd.
function z7Format(format, values) {
  var k = 0;
  return format.replace(/%(0?\d*)d/g, function (all, width) {
    var text = String(values[k++]);
    return width.charAt(0) == "0" ? z7Pad(text, parseInt(width, 10)) : text;
  });
}

// A submitted form is answered with its page: keep the selector or slice in the address.
function z7KeepQuery() {
  var form = document.forms["z7form"];
  if (!form || !location.search) return;
  var action = form.getAttribute("action");
  if (action && action.indexOf("?") < 0) form.setAttribute("action", action + location.search);
}

function z7SetValue(field, value) {
  if (field.tagName == "SPAN") {
    field.appendChild(document.createTextNode(value));
    if (value === "") field.className += " z7none";
  } else {
    field.value = value;
  }
}

// The check box or list beside a posted text box: each shows the other's changes.
function z7Companion(box, field) {
  var show = function () {
    if (box.type == "checkbox") {
      box.checked = field.value == "1";
      return;
    }
    var found = false;
    for (var i = 0; i < box.options.length; i++) {
      if (box.options[i].value == field.value) found = true;
    }
    if (!found) {
      // A value outside the listed ones (or none) is listed too, so that it stays as it is.
      var option = document.createElement("option");
      option.value = field.value;
      option.text = field.value;
      box.insertBefore(option, box.firstChild);
    }
    box.value = field.value;
  };
  box.onchange = function () {
    field.value = box.type == "checkbox" ? (box.checked ? "1" : "0") : box.value;
  };
  field.oninput = show;
  field.onchange = show;
  show();
}

function z7Companions() {
  var all = document.getElementsByTagName("*");
  var boxes = [];
  for (var i = 0; i < all.length; i++) {
    if (z7HasClass(all[i], "z7box") || z7HasClass(all[i], "z7pick")) boxes.push(all[i]);
  }
  for (var j = 0; j < boxes.length; j++) {
    var field = document.getElementsByName(boxes[j].getAttribute("data-for"))[0];
    if (field) z7Companion(boxes[j], field);
  }
}

function z7Fill() {
  var fields = z7Fields();
  var selector = z7Selector();
  z7KeepQuery();
  z7ExtensionChooser(selector);
  z7References();
  z7NameFields();
  for (var i = 0; i < fields.length; i++) {
    var width = fields[i].getAttribute("data-fixed");
    if (width === null) continue;
    var text = z7Pad(String(selector), parseInt(width, 10));
    var name = fields[i].getAttribute("name");
    if (name) fields[i].setAttribute("name", name.replace(z7Sentinel, text));
    var shown = fields[i].getAttribute("data-name");
    if (shown) fields[i].setAttribute("data-name", shown.replace(z7Sentinel, text));
  }
  if (typeof arVals == "undefined" || arVals.length != fields.length) {
    // "The values of this page could not be read; it cannot be set."
    z7Message("\u3053\u306e\u30da\u30fc\u30b8\u306e\u5024\u3092\u8aad\u3081\u307e\u305b\u3093" +
              "\u3067\u3057\u305f\u3002\u8a2d\u5b9a\u3067\u304d\u307e\u305b\u3093\u3002");
    return;
  }
  for (var j = 0; j < fields.length; j++) {
    var value = arVals[j];
    var pad = parseInt(fields[j].getAttribute("data-pad") || "0", 10);
    if (pad > 0 && value.length > 0 && value.length < pad && /^\d+$/.test(value)) {
      value = z7Pad(value, pad);
    }
    z7SetValue(fields[j], value);
  }
  z7Companions();
  z7ShowRefused(fields);
  z7Ready = true;
  var memory = 0, empty = 0;
  for (var k = 0; k < fields.length; k++) {
    if (!z7HasClass(fields[k], "z7memory")) continue;
    memory++;
    if (arVals[k] === "") empty++;
  }
  if (memory > 0 && memory == empty) {
    // "The memory items of this page have no values."
    z7Message("\u3053\u306e\u30da\u30fc\u30b8\u306e\u30e1\u30e2\u30ea\u9805\u76ee\u306b" +
              "\u306f\u5024\u304c\u3042\u308a\u307e\u305b\u3093\u3002");
  }
}

function z7Check() {
  if (!z7Ready) {
    // "The values of this page were not read: nothing is sent."
    alert("\u30da\u30fc\u30b8\u306e\u5024\u304c\u8aad\u3081\u3066\u3044\u306a\u3044\u305f\u3081" +
          "\u9001\u4fe1\u3057\u307e\u305b\u3093\u3002");
    return false;
  }
  return true;
}

// Extension names (kind t): the page cannot read them, so an entry is posted only once its name
// was typed; untouched entries post nothing and keep their names.
function z7NameFields() {
  var all = document.getElementsByTagName("input");
  for (var i = 0; i < all.length; i++) {
    if (!all[i].getAttribute("data-entry")) continue;
    all[i].oninput = function () {
      var prefix = this.getAttribute("data-entry");
      var inputs = document.getElementsByTagName("input");
      for (var k = 0; k < inputs.length; k++) {
        var name = inputs[k].getAttribute("data-name");
        if (name && name.indexOf(prefix) == 0) inputs[k].setAttribute("name", name);
      }
    };
  }
}

// Selector pages (buttons): the extension is chosen here and carried in the address ("?101").
function z7ExtensionChooser(selector) {
  var chooser = document.getElementById("z7extension");
  if (!chooser) return;
  for (var b = 0; b < z7ExtensionBlocks.length; b++) {
    for (var n = 0; n < z7ExtensionBlocks[b][1]; n++) {
      var number = String(z7ExtensionBlocks[b][0] + n);
      var option = document.createElement("option");
      option.value = number;
      option.text = number;
      chooser.appendChild(option);
    }
  }
  chooser.value = String(selector || z7FirstExtension);
  z7MarkButtonsNotKept(chooser, selector || z7FirstExtension);
}

// The button files carry the buttons of a few extensions only (data-kept-first, data-kept-count):
// for any other the page shows the buttons marked and disabled, so that nothing is posted.
function z7MarkButtonsNotKept(chooser, extension) {
  var first = parseInt(chooser.getAttribute("data-kept-first") || "0", 10);
  var count = parseInt(chooser.getAttribute("data-kept-count") || "0", 10);
  if (!first) return;
  var kept = function (number) { return number >= first && number < first + count; };
  for (var i = 0; i < chooser.options.length; i++) {
    if (!kept(parseInt(chooser.options[i].value, 10))) chooser.options[i].className = "z7notkept";
  }
  if (kept(extension)) return;
  var note = document.getElementById("z7notkept");
  if (note) note.hidden = false;
  var inputs = document.getElementsByTagName("input");
  for (var k = 0; k < inputs.length; k++) {
    if (!z7HasClass(inputs[k], "z7v")) continue;
    inputs[k].disabled = true;
    var row = inputs[k].parentNode;
    while (row && row.tagName != "TR") row = row.parentNode;
    if (row && !z7HasClass(row, "z7notkept")) {
      row.className += " z7notkept";
      var tag = document.createElement("span");
      tag.className = "z7notkepttag";
      tag.appendChild(document.createTextNode("\u4fdd\u5b58\u3055\u308c\u307e\u305b\u3093"));
      inputs[k].parentNode.appendChild(tag);
    }
  }
}

function z7ChooseExtension(chooser) {
  location.search = "?" + chooser.value;
}

// Reference tables of the page-filled notes: extension numbers with their index and position,
// and plain number lists.
function z7References() {
  var tables = document.getElementsByTagName("table");
  for (var t = 0; t < tables.length; t++) {
    var kind = tables[t].getAttribute("data-ref");
    if (kind == "extensions") z7ExtensionTable(tables[t]);
    if (kind == "numbers") z7NumberTable(tables[t]);
  }
}

function z7Row(table, cells, header) {
  var row = table.insertRow(-1);
  for (var i = 0; i < cells.length; i++) {
    var cell = document.createElement(header ? "th" : "td");
    cell.appendChild(document.createTextNode(cells[i]));
    row.appendChild(cell);
  }
}

function z7ExtensionTable(table) {
  var first = parseInt(table.getAttribute("data-first"), 10);
  var count = parseInt(table.getAttribute("data-count"), 10);
  var offsets = {1: 0, 2: 60, 3: 116, 4: 172};
  // "Extension", "Index", "Position"
  z7Row(table, ["\u5185\u7dda\u756a\u53f7", "\u5185\u7dda\u30a4\u30f3\u30c7\u30c3\u30af\u30b9",
                "\u30dd\u30fc\u30c8"], true);
  for (var n = 0; n < count; n++) {
    var number = first + n;
    var index = offsets[Math.floor(number / 100)] + number % 100;
    var position = index <= 60 ? index : index + 24;
    z7Row(table, [String(number), String(index), String(position)], false);
  }
}

function z7NumberTable(table) {
  var first = parseInt(table.getAttribute("data-first"), 10);
  var last = parseInt(table.getAttribute("data-last"), 10);
  var width = parseInt(table.getAttribute("data-width"), 10);
  var step = parseInt(table.getAttribute("data-step") || "1", 10);
  var cells = [];
  for (var n = first; n <= last; n += step) {
    var text = z7Pad(String(n), width);
    if (step > 1) text += "-" + z7Pad(String(Math.min(n + step - 1, last)), width);
    cells.push(text);
    if (cells.length == 8) {
      z7Row(table, cells, false);
      cells = [];
    }
  }
  if (cells.length) z7Row(table, cells, false);
}

// The sliced page: one row per entry, the fields of the slice that arParam names (the first
// slice, from data-params, when the script came without it), then z7Fill.
function z7BuildSlice() {
  var place = document.getElementById("z7slices");
  var table = document.getElementById("z7rows");
  var format = place.getAttribute("data-format");
  var params = typeof arParam != "undefined" ? arParam :
      place.getAttribute("data-params").split(",").map(Number);
  var seq = typeof arSeq != "undefined" ? arSeq : [1, 0, 0, 0, 0];
  var widths = table.getAttribute("data-widths").split(",");
  var slices = parseInt(place.getAttribute("data-slices"), 10);
  var size = parseInt(place.getAttribute("data-size") || "0", 10);
  var current = z7Selector() || 1;
  var links = "";
  for (var s = 1; s <= slices; s++) {
    var label = size > 0 ? z7Pad(String((s - 1) * size), 4) + "-" +
        z7Pad(String(s * size - 1), 4) : String(s);
    links += s == current ? "<b>" + label + "</b> " :
        '<a href="?' + s + '">' + label + "</a> ";
  }
  place.innerHTML = links;
  var columns = table.getAttribute("data-columns").split(",");
  z7Row(table, columns, true);
  var dims = params.length / 2;
  var values = [];
  for (var d = 0; d < dims; d++) values.push(params[2 * d]);
  var row = null;
  var entry = null;
  while (true) {
    var name = z7Format(format, values);
    var key = values[0];
    if (entry !== key) {
      entry = key;
      row = table.insertRow(-1);
      row.insertCell(-1).appendChild(document.createTextNode(z7Format("%04d", [key])));
    }
    var input = document.createElement("input");
    input.className = "z7v";
    input.name = name;
    var width = parseInt(widths[values[1] - 1] || "20", 10);
    input.size = width + 1;
    input.maxLength = width;
    row.insertCell(-1).appendChild(input);
    var level = 0;
    while (level < dims) {
      var dim = seq[level];
      if (values[dim] < params[2 * dim + 1]) {
        values[dim]++;
        break;
      }
      values[dim] = params[2 * dim];
      level++;
    }
    if (level == dims) break;
  }
  z7Fill();
}

// The refusals of the last submission (arRefused: field name, value typed, line), named at the
// top of the page; each refused box gets the value back, marked, so that it can be corrected.
function z7ShowRefused(fields) {
  if (typeof arRefused == "undefined" || arRefused.length == 0) return;
  var place = document.getElementById("z7refused");
  if (place) {
    place.hidden = false;
    // "Not set:"
    var heading = document.createElement("b");
    heading.appendChild(document.createTextNode("\u8a2d\u5b9a\u3055\u308c\u306a\u304b\u3063" +
                                                "\u305f\u9805\u76ee:"));
    place.appendChild(heading);
    var list = document.createElement("ul");
    for (var i = 0; i < arRefused.length; i++) {
      var item = document.createElement("li");
      item.appendChild(document.createTextNode(arRefused[i][2]));
      list.appendChild(item);
    }
    place.appendChild(list);
  }
  for (var j = 0; j < arRefused.length; j++) {
    for (var k = 0; k < (fields || []).length; k++) {
      if (fields[k].getAttribute("name") != arRefused[j][0] || fields[k].tagName != "INPUT") {
        continue;
      }
      fields[k].value = arRefused[j][1];
      fields[k].className += " z7refused";
      if (fields[k].onchange) fields[k].onchange();
    }
  }
}

// The command page: the text typed last (arCommandText) is kept, each refused command is named,
// and the error mask of the last run ("?eN", bit 0 for the last command) is counted.
function z7ShowErrors() {
  var box = document.getElementsByName("cmd")[0];
  if (box && typeof arCommandText != "undefined") box.value = arCommandText;
  z7ShowRefused([]);
  var match = /^\?e(\d+)/.exec(location.search);
  var place = document.getElementById("z7errors");
  if (!match || !place) return;
  var mask = parseInt(match[1], 10);
  var failed = [];
  for (var bit = 0; bit < 32; bit++) {
    if (mask & (1 << bit)) failed.push(bit + 1);
  }
  // "Commands that failed (counted back from the last): "
  place.innerHTML = "\u5931\u6557\u3057\u305f\u30b3\u30de\u30f3\u30c9 (\u6700\u5f8c\u304b\u3089): " +
      failed.join(", ");
}

// The check page: one row a finding of the configuration check (z7Findings, from the server),
// each with a link to the page of its setting. z7CheckPages names that page for each command;
// a button's and a layer button's page is opened on the extension, the phone book's on the
// slice (z7CheckSlice entries each) that holds the entry.
function z7CheckLink(command, address) {
  var pages = typeof z7CheckPages != "undefined" ? z7CheckPages : {};
  var page = pages[command];
  if (!page) return "";
  if (command == "0030" || command == "layer") return page + "?" + address.split("/")[0];
  if (command == "speed-dial") {
    return page + "?" + (Math.floor(parseInt(address, 10) / z7CheckSlice) + 1);
  }
  return page;
}

function z7ShowCheck() {
  var summary = document.getElementById("z7checksummary");
  var table = document.getElementById("z7findings");
  if (typeof z7Findings == "undefined") {
    summary.innerText = "\u78BA\u8A8D\u306E\u7D50\u679C\u3092\u8AAD\u307F\u8FBC\u3081\u307E\u305B\u3093\u3067\u3057\u305F\u3002\u30DA\u30FC\u30B8\u3092\u958B\u304D\u76F4\u3057\u3066\u304F\u3060\u3055\u3044\u3002";
    return;
  }
  summary.innerText = z7CheckSummary;
  if (z7Findings.length == 0) return;
  z7Row(table, ["\u533A\u5206", "\u898F\u5247", "\u30B3\u30DE\u30F3\u30C9", "\u30A2\u30C9\u30EC\u30B9", "\u5185\u5BB9", "\u8A2D\u5B9A\u306E\u30DA\u30FC\u30B8"], true);
  for (var i = 0; i < z7Findings.length; i++) {
    var finding = z7Findings[i];
    var shown = finding.slice(0, 5);
    if (finding[6]) shown[0] = finding[6];  // the level in the installer's word
    if (finding[5]) shown[2] += " " + finding[5];  // the setting's name after its number
    z7Row(table, shown, false);
    var row = table.rows[table.rows.length - 1];
    row.className = "z7" + finding[0];
    var cell = row.insertCell(-1);
    var href = z7CheckLink(finding[2], finding[3]);
    if (href) {
      var link = document.createElement("a");
      link.href = href;
      link.appendChild(document.createTextNode("\u958B\u304F"));
      cell.appendChild(link);
    }
  }
}
