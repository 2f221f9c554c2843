// The editor's own parts of the settings pages, added beside page.js without changing a posted
// field: marks of the values that differ from the factory or from the start of editing (the
// server's /z7/marks script gives both, in the order of arVals), IP addresses shown and typed
// dotted, 0/1 settings as a switch, the messages at the top, links to the changes page and to
// one extension at a glance. ASCII only: the texts are \u escapes, the pages are Shift_JIS.
var z7PageStem = (function () {
  var match = /\/hoshu\/([^\/?#]+)\.html$/.exec(location.pathname);
  return match && match[1] != "hoshu" && match[1] != "command" ? match[1] : null;
})();

if (z7PageStem) {
  document.write('<script type="text/javascript" src="../z7/marks/' + z7PageStem + ".js" +
                 location.search + '"><\/script>');
}

var z7IpPattern = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/;
var z7Texts = {
  // "Changed since editing started", "Differs from the factory setting"
  changed: "\u7de8\u96c6\u958b\u59cb\u304b\u3089\u5909\u66f4",
  nondefault: "\u5de5\u5834\u51fa\u8377\u6642\u3068\u7570\u306a\u308b",
  // "At start: ", "Factory: "
  start: "\u958b\u59cb\u6642: ",
  factory: "\u5de5\u5834\u51fa\u8377\u6642: ",
  // "Changes", "One extension"
  changes: "\u5909\u66f4\u4e00\u89a7",
  extension: "\u5185\u7dda\u3054\u3068\u306e\u4e00\u89a7",
  // "On", "Off"
  on: "\u30aa\u30f3",
  off: "\u30aa\u30d5",
  // "An IP address is four numbers 0-255 separated by dots, e.g. 192.168.1.10; not taken: "
  badAddress: "IP\u30a2\u30c9\u30ec\u30b9\u306f 0\uff5e255 \u306e\u6570\u5b57 4 \u3064\u3092" +
      " . \u3067\u533a\u5207\u308a\u307e\u3059\uff08\u4f8b 192.168.1.10\uff09\u3002" +
      "\u53d7\u3051\u4ed8\u3051\u3066\u3044\u307e\u305b\u3093: ",
  // "No differences since editing started."
  noChanges: "\u7de8\u96c6\u3092\u59cb\u3081\u3066\u304b\u3089\u5909\u308f\u3063\u305f" +
      "\u8a2d\u5b9a\u306f\u3042\u308a\u307e\u305b\u3093\u3002",
  // "Difference", "Page"
  difference: "\u5909\u66f4",
  page: "\u30da\u30fc\u30b8",
  // "The pages of this extension could not be read: "
  notRead: "\u3053\u306e\u5185\u7dda\u306e\u30da\u30fc\u30b8\u3092\u8aad\u3081\u307e\u305b" +
      "\u3093\u3067\u3057\u305f: ",
  // "There is no such extension number: "
  noExtension: "\u305d\u306e\u5185\u7dda\u756a\u53f7\u306f\u3042\u308a\u307e\u305b" +
      "\u3093: ",
  // "Extension ", " number ", " name "
  extensionLabel: "\u5185\u7dda ",
  numberLabel: " \u756a\u53f7 ",
  nameLabel: " \u540d\u524d "
};

function z7RowOf(element) {
  var row = element;
  while (row && row.tagName != "TR") row = row.parentNode;
  return row;
}

function z7AddClass(element, name) {
  if (element && !z7HasClass(element, name)) element.className += " " + name;
}

function z7RemoveClass(element, name) {
  if (!element) return;
  element.className = (" " + element.className + " ").replace(" " + name + " ", " ")
      .replace(/^\s+|\s+$/g, "");
}

function z7FieldValue(field) {
  return field.tagName == "SPAN" ? field.textContent : field.value;
}

// The value as z7Fill shows it: digits padded to the field's data-pad.
function z7Shown(field, value) {
  var pad = parseInt(field.getAttribute("data-pad") || "0", 10);
  if (pad > 0 && value.length > 0 && value.length < pad && /^\d+$/.test(value)) {
    return z7Pad(value, pad);
  }
  return value;
}

// ---- marks -------------------------------------------------------------------------------------

function z7MarkField(field, factory, start) {
  var row = z7RowOf(field);
  if (!row) return;
  var value = z7FieldValue(field);
  var changed = value !== z7Shown(field, start);
  var nondefault = value !== z7Shown(field, factory);
  (changed ? z7AddClass : z7RemoveClass)(row, "z7changed");
  (nondefault ? z7AddClass : z7RemoveClass)(row, "z7nondefault");
  row.title = z7Texts.start + z7Shown(field, start) + " / " + z7Texts.factory +
      z7Shown(field, factory);
}

// Marks every field of `fields` against the parallel lists, now and whenever it is edited.
function z7MarkFields(fields, factory, start) {
  if (!factory || !start || factory.length != fields.length || start.length != fields.length) {
    return false;
  }
  for (var i = 0; i < fields.length; i++) {
    (function (field, f, s) {
      z7MarkField(field, f, s);
      var again = function () { z7MarkField(field, f, s); };
      field.addEventListener("input", again);
      field.addEventListener("change", again);
      field.addEventListener("z7update", again);
    })(fields[i], factory[i], start[i]);
  }
  return true;
}

function z7Legend(before) {
  if (!before || document.getElementById("z7legend")) return;
  var legend = document.createElement("p");
  legend.id = "z7legend";
  legend.className = "z7legend";
  legend.innerHTML = '<span class="z7swatch z7changed"></span>' + z7Texts.changed +
      ' <span class="z7swatch z7nondefault"></span>' + z7Texts.nondefault;
  before.parentNode.insertBefore(legend, before);
}

// ---- readable values -------------------------------------------------------------------------

function z7Dotted(digits) {
  if (!/^\d{12}$/.test(digits)) return digits;
  var parts = [];
  for (var i = 0; i < 12; i += 3) parts.push(String(parseInt(digits.substr(i, 3), 10)));
  return parts.join(".");
}

// "192.168.1.10" -> "192168001010"; null when it is no address.
function z7Undotted(text) {
  var match = z7IpPattern.exec(text.replace(/^\s+|\s+$/g, ""));
  if (!match) return /^\d{12}$/.test(text) ? text : null;
  var out = "";
  for (var i = 1; i <= 4; i++) {
    var part = parseInt(match[i], 10);
    if (part > 255) return null;
    out += z7Pad(String(part), 3);
  }
  return out;
}

function z7IsAddressField(field) {
  var row = z7RowOf(field);
  return row && field.tagName == "INPUT" && field.getAttribute("maxlength") == "12" &&
      row.cells.length > 5 && row.cells[5].textContent.indexOf("nnn.nnn.nnn.nnn") == 0;
}

// A dotted box before the posted 12-digit box; each shows the other's changes.
function z7AddressBox(field) {
  var box = document.createElement("input");
  box.className = "z7ip";
  box.size = 16;
  box.maxLength = 15;
  box.value = z7Dotted(field.value);
  if (field.disabled) box.disabled = true;
  var note = document.createElement("span");
  note.className = "z7ipnote";
  box.addEventListener("input", function () {
    var digits = z7Undotted(box.value);
    if (digits === null && box.value !== "") {
      z7AddClass(box, "z7bad");
      note.textContent = z7Texts.badAddress + box.value;
      return;
    }
    z7RemoveClass(box, "z7bad");
    note.textContent = "";
    field.value = digits === null ? "" : digits;
    field.dispatchEvent(new Event("z7update"));
  });
  var show = function () {
    box.value = z7Dotted(field.value);
    z7RemoveClass(box, "z7bad");
    note.textContent = "";
  };
  field.addEventListener("input", show);
  field.addEventListener("change", show);
  z7AddClass(field, "z7ipraw");
  field.parentNode.insertBefore(box, field);
  field.parentNode.appendChild(note);
}

// A 0/1 check box becomes a switch that says what it is set to.
function z7Switch(box) {
  if (box.type != "checkbox" || z7HasClass(box.parentNode, "z7switch")) return;
  var label = document.createElement("label");
  label.className = "z7switch";
  box.parentNode.insertBefore(label, box);
  label.appendChild(box);
  var text = document.createElement("span");
  text.className = "z7state";
  label.appendChild(text);
  var field = document.getElementsByName(box.getAttribute("data-for"))[0];
  var show = function () { text.textContent = box.checked ? z7Texts.on + " (1)" : z7Texts.off + " (0)"; };
  box.addEventListener("change", show);
  if (field) {
    field.addEventListener("input", show);
    field.addEventListener("change", show);
  }
  show();
}

function z7ReadableValues(scope) {
  var inputs = scope.getElementsByTagName("input");
  var fields = [], boxes = [];
  for (var i = 0; i < inputs.length; i++) {
    if (z7HasClass(inputs[i], "z7v") && z7IsAddressField(inputs[i])) fields.push(inputs[i]);
    if (z7HasClass(inputs[i], "z7box")) boxes.push(inputs[i]);
  }
  for (var j = 0; j < fields.length; j++) z7AddressBox(fields[j]);
  for (var k = 0; k < boxes.length; k++) z7Switch(boxes[k]);
}

// A page with a dotted address that is not one is not sent: the installer is told which.
var z7PageCheck = z7Check;
z7Check = function () {
  var boxes = document.getElementsByTagName("input");
  for (var i = 0; i < boxes.length; i++) {
    if (z7HasClass(boxes[i], "z7ip") && z7HasClass(boxes[i], "z7bad")) {
      alert(z7Texts.badAddress + boxes[i].value);
      boxes[i].focus();
      return false;
    }
  }
  return z7PageCheck();
};

// ---- layout ----------------------------------------------------------------------------------

// Rows are found by their field's name: "#z7row-h0629_101s" from the changes page.
function z7NameRows(fields) {
  for (var i = 0; i < fields.length; i++) {
    var row = z7RowOf(fields[i]);
    var name = fields[i].getAttribute("name") || fields[i].getAttribute("data-name");
    if (row && name && !row.id) row.id = "z7row-" + name;
  }
  var wanted = decodeURIComponent(location.hash.substr(1));
  var target = wanted ? document.getElementById(wanted) : null;
  if (target) {
    z7AddClass(target, "z7target");
    target.scrollIntoView({block: "center"});
  }
}

function z7Link(href, text) {
  var link = document.createElement("a");
  link.href = href;
  link.className = "z7own";
  link.appendChild(document.createTextNode(text));
  return link;
}

// The links of ours in the first navigation bar (or under the menu's heading), and the bar kept
// in view; the page's messages move to the top, where they are seen after a submission.
function z7Layout() {
  var editor = /\/editor\//.test(location.pathname);
  var prefix = editor ? "" : "../editor/";
  var navigation = document.getElementsByClassName("z7nav")[0];
  var extension = z7Selector() || z7FirstExtension;
  if (!navigation) {
    var heading = document.getElementsByTagName("h1")[0];
    if (!heading) return;
    navigation = document.createElement("div");
    navigation.className = "z7nav";
    heading.parentNode.insertBefore(navigation, heading.nextSibling);
  }
  z7AddClass(navigation, "z7sticky");
  if (!editor) navigation.appendChild(z7Link(prefix + "changes.html", z7Texts.changes));
  navigation.appendChild(z7Link(prefix + "extension.html?" + extension, z7Texts.extension));
  var message = document.getElementById("z7message");
  var top = document.getElementById("z7refused");
  if (message && top && message.parentNode) top.parentNode.insertBefore(message, top);
  return top;
}

function z7Enhance() {
  var top = z7Layout();
  if (!z7PageStem) return;
  var fields = z7Fields();
  z7ReadableValues(document);
  z7NameRows(fields);
  if (typeof z7Factory != "undefined" &&
      z7MarkFields(fields, z7Factory, z7Start) && document.getElementsByTagName("form")[0]) {
    z7Legend(document.getElementsByTagName("form")[0]);
  }
  void top;
}

// After the page's own onload (z7Fill, z7BuildSlice): listeners added now run before it.
window.addEventListener("load", function () {
  setTimeout(function () {
    if (!/\/editor\//.test(location.pathname)) z7Enhance();
  }, 0);
});
