// The changes page: every difference from the start of editing (z7Changes from /z7/changes.js,
// the same lines as z7 diff), each linked to its row on its settings page through the field
// index (z7Pages from fields.js). ASCII only, like page.js.

// "h0629_101s" -> "0629 101"; "h0070_1_02n3" -> "0070 1 02".
function z7RecordKeyOf(name) {
  var text = name.substr(1).replace(/n\d$/, "");
  return text.split("_").map(function (part) { return part.replace(/s$/, ""); }).join(" ");
}

function z7RecordIndex() {
  var index = {};
  for (var p = 0; p < z7Pages.length; p++) {
    for (var n = 0; n < z7Pages[p].n.length; n++) {
      var name = z7Pages[p].n[n];
      if (name.charAt(0) != "h" || name.indexOf(z7Sentinel) >= 0) continue;
      var key = z7RecordKeyOf(name);
      if (!(key in index)) index[key] = [z7Pages[p].f, name];
      var command = key.split(" ")[0];
      if (!(command in index)) index[command] = [z7Pages[p].f, name];
    }
  }
  return index;
}

// The page (and row) of one line: a setting by its key, shortened until a page holds it; the
// phone book by its slice; an extension and its buttons on the extension's own page.
function z7ChangeTarget(line, index) {
  var match = /^speed-dial (\d+)/.exec(line);
  if (match) return "../hoshu/16tansyuku_01m.html?" + (Math.floor(parseInt(match[1], 10) / 500) + 1);
  match = /^(?:extension|button) (\d{3})/.exec(line);
  if (match) return "extension.html?" + match[1];
  var key = line.split(":")[0].split(" ");
  // An address shown as a range ("101 101") is kept once in the field's name.
  if (key.length == 3 && key[1] == key[2]) key.pop();
  while (key.length > 0) {
    var found = index[key.join(" ")];
    if (found) return "../hoshu/" + found[0] + "#z7row-" + found[1];
    key.pop();
  }
  return null;
}

// The title of a target's page: the settings page's own, or the extension's page.
function z7TitleOf(target) {
  if (!target) return "";
  var file = target.split("#")[0].split("?")[0].replace("../hoshu/", "");
  if (file == "extension.html") return z7Texts.extension + " " + target.split("?")[1];
  for (var p = 0; p < z7Pages.length; p++) {
    if (z7Pages[p].f == file) return z7Pages[p].t;
  }
  return file;
}

function z7ShowChanges() {
  z7Layout();
  var table = document.getElementById("z7changes");
  if (typeof z7ChangesError != "undefined") z7Message(z7ChangesError);
  if (typeof z7Changes == "undefined" || typeof z7Pages == "undefined") return;
  if (z7Changes.length == 0) {
    var none = document.createElement("p");
    none.id = "z7nochanges";
    none.appendChild(document.createTextNode(z7Texts.noChanges));
    table.parentNode.insertBefore(none, table);
    return;
  }
  z7Row(table, [z7Texts.difference, z7Texts.page], true);
  var index = z7RecordIndex();
  for (var i = 0; i < z7Changes.length; i++) {
    var row = table.insertRow(-1);
    row.className = "z7change";
    var target = z7ChangeTarget(z7Changes[i], index);
    var cell = row.insertCell(-1);
    if (target) {
      cell.appendChild(z7Link(target, z7Changes[i]));
    } else {
      cell.appendChild(document.createTextNode(z7Changes[i]));
    }
    row.insertCell(-1).appendChild(document.createTextNode(z7TitleOf(target)));
  }
}
