// One extension at a glance (editor/extension.html?102): the rows of every settings page whose
// fields address the extension (z7Pages from fields.js), copied from the pages themselves with
// their values, marks and companions. The form posts exactly those fields, named as on their
// pages, through the same submission as the pages; a field on two pages is shown once. ASCII only.

function z7Fetch(url, done) {
  var request = new XMLHttpRequest();
  request.open("GET", url);
  request.overrideMimeType("text/plain; charset=Shift_JIS");
  request.onload = function () {
    done(request.status == 200 ? request.responseText : null, url + " (" + request.status + ")");
  };
  request.onerror = function () { done(null, url); };
  request.send();
}

// The values of a fetched page data script (arVals), or the factory and start lists of a marks
// script, run apart from this page's own variables.
function z7RunScript(text, names) {
  var body = text.replace(/^\s*<!--/, "");
  var declared = "var arVals, arParam, arSeq, arRefused, arCommandText, z7Factory, z7Start;\n";
  var result = "return [" + names.join(",") + "];";
  try {
    return (new Function(declared + body + "\n" + result))();
  } catch (error) {
    return null;
  }
}

function z7ElementName(element, extension) {
  var name = element.getAttribute("name") || element.getAttribute("data-name") || "";
  var width = element.getAttribute("data-fixed");
  if (width === null) return name;
  var text = z7Pad(String(extension), parseInt(width, 10));
  var replaced = name.replace(z7Sentinel, text);
  if (element.getAttribute("name")) element.setAttribute("name", replaced);
  if (element.getAttribute("data-name")) element.setAttribute("data-name", replaced);
  element.removeAttribute("data-fixed");
  return replaced;
}

// The buttons of an extension no file keeps are shown disabled, as their page does.
function z7KeptOn(page, extension) {
  var chooser = page.getElementById("z7extension");
  if (!chooser || !chooser.getAttribute("data-kept-first")) return true;
  var first = parseInt(chooser.getAttribute("data-kept-first"), 10);
  var count = parseInt(chooser.getAttribute("data-kept-count"), 10);
  return extension >= first && extension < first + count;
}

// One page's section: its heading (linked to the page), and a table of the chosen rows.
function z7ExtensionSection(entry, html, script, marks, extension, taken) {
  var page = new DOMParser().parseFromString(html, "text/html");
  var values = z7RunScript(script, ["arVals"]);
  var lists = marks ? z7RunScript(marks, ["z7Factory", "z7Start"]) : null;
  if (!values || !values[0]) return null;
  values = values[0];
  var elements = page.getElementsByClassName("z7v");
  var kept = z7KeptOn(page, extension);
  var section = document.createElement("section");
  section.className = "z7section";
  var heading = document.createElement("h3");
  var query = entry.x.indexOf(-1) >= 0 ? "?" + extension : "";
  heading.appendChild(z7Link("../hoshu/" + entry.f + query, entry.t));
  section.appendChild(heading);
  var table = document.createElement("table");
  table.className = "z7fields";
  var header = page.querySelector("table.z7fields tr");
  if (header) table.appendChild(document.importNode(header, true));
  var fields = [], factory = [], start = [];
  var rows = [];
  var at = 0;  // index into arVals: the page's fields in order, text areas aside
  for (var i = 0; i < elements.length; i++) {
    var element = elements[i];
    if (element.tagName == "TEXTAREA") continue;
    var index = at++;
    var original = element.getAttribute("name") || element.getAttribute("data-name") || "";
    var position = entry.n.indexOf(original);
    var wanted = position >= 0 ? entry.x[position] : 0;
    if (wanted != extension && wanted != -1) continue;
    var name = z7ElementName(element, extension);
    if (taken[name]) continue;
    taken[name] = true;
    var row = z7RowOf(element);
    if (row && rows.indexOf(row) < 0) rows.push(row);
    fields.push(element);
    factory.push(lists ? lists[0][index] : undefined);
    start.push(lists ? lists[1][index] : undefined);
    z7SetValue(element, z7Shown(element, values[index] === undefined ? "" : values[index]));
  }
  if (rows.length == 0) return null;
  var own = [];
  for (var r = 0; r < rows.length; r++) {
    var copy = document.importNode(rows[r], true);
    table.appendChild(copy);
    var inputs = copy.querySelectorAll(".z7v");
    for (var k = 0; k < inputs.length; k++) {
      var named = inputs[k].getAttribute("name") || inputs[k].getAttribute("data-name");
      for (var f = 0; f < fields.length; f++) {
        var original = fields[f].getAttribute("name") || fields[f].getAttribute("data-name");
        if (original == named) own[f] = inputs[k];
      }
      if (!kept && inputs[k].tagName == "INPUT") inputs[k].disabled = true;
    }
    if (!kept) z7AddClass(copy, "z7notkept");
  }
  section.appendChild(table);
  return {section: section, fields: own, factory: factory, start: start};
}

function z7ExtensionSummary(extension) {
  var number = document.getElementsByName("m072_" + extension + "n1")[0];
  var name = document.getElementsByName("m072_" + extension + "n2")[0];
  var summary = document.createElement("p");
  summary.id = "z7summary";
  summary.className = "z7summary";
  summary.appendChild(document.createTextNode(z7Texts.extensionLabel + extension +
      (number ? z7Texts.numberLabel + number.value : "") +
      (name ? z7Texts.nameLabel + name.value : "")));
  var place = document.getElementById("z7sections");
  place.parentNode.insertBefore(summary, place);
}

// The pages of the extension's per-extension group first (it gathers the commands of every range),
// then the extension directory and the buttons; any other page only for a field none of those has.
var z7ExtensionPagePreference = ["24naisen_", "17tel_", "19button_", "18layer_"];

function z7ExtensionPages(extension) {
  var rank = function (entry) {
    for (var i = 0; i < z7ExtensionPagePreference.length; i++) {
      if (entry.f.indexOf(z7ExtensionPagePreference[i]) == 0) return i;
    }
    return z7ExtensionPagePreference.length;
  };
  var candidates = [];
  for (var p = 0; p < z7Pages.length; p++) {
    var x = z7Pages[p].x;
    if (x.indexOf(extension) >= 0 || x.indexOf(-1) >= 0) candidates.push(z7Pages[p]);
  }
  candidates.sort(function (a, b) { return rank(a) - rank(b) || z7Pages.indexOf(a) - z7Pages.indexOf(b); });
  var seen = {};
  var chosen = [];
  for (var c = 0; c < candidates.length; c++) {
    var adds = false;
    for (var n = 0; n < candidates[c].n.length; n++) {
      var wanted = candidates[c].x[n];
      if (wanted != extension && wanted != -1) continue;
      if (!seen[candidates[c].n[n]]) adds = true;
      seen[candidates[c].n[n]] = true;
    }
    if (adds) chosen.push(candidates[c]);
  }
  return chosen;
}

function z7IsExtensionNumber(number) {
  for (var b = 0; b < z7ExtensionBlocks.length; b++) {
    var first = z7ExtensionBlocks[b][0];
    if (number >= first && number < first + z7ExtensionBlocks[b][1]) return true;
  }
  return false;
}

function z7BuildExtension() {
  var extension = z7Selector() || z7FirstExtension;
  z7KeepQuery();
  z7ExtensionChooser(extension);
  z7Layout();
  var place = document.getElementById("z7sections");
  if (!z7IsExtensionNumber(extension)) {
    z7Message(z7Texts.noExtension + extension);
    return;
  }
  var chosen = z7ExtensionPages(extension);
  var answers = [];
  var left = chosen.length * 3;
  var failed = [];
  var finish = function () {
    if (failed.length > 0) {
      z7Message(z7Texts.notRead + failed.join(", "));
      return;
    }
    var taken = {};
    var fields = [], factory = [], start = [];
    for (var i = 0; i < chosen.length; i++) {
      var made = z7ExtensionSection(chosen[i], answers[i][0], answers[i][1], answers[i][2],
                                    extension, taken);
      if (!made) continue;
      place.appendChild(made.section);
      fields = fields.concat(made.fields);
      factory = factory.concat(made.factory);
      start = start.concat(made.start);
    }
    z7Companions();
    z7ReadableValues(place);
    z7NameRows(fields);
    if (z7MarkFields(fields, factory, start)) z7Legend(place);
    z7ExtensionSummary(extension);
    z7KeepLoaded(fields);
    z7ShowRefused(fields);
    z7Ready = true;
  };
  chosen.forEach(function (entry, i) {
    answers[i] = [];
    var stem = entry.f.replace(/\.html$/, "");
    var query = entry.x.indexOf(-1) >= 0 ? "?" + extension : "";
    var urls = ["../hoshu/" + entry.f, "../hoshu/" + stem + ".js" + query,
                "../z7/marks/" + stem + ".js" + query];
    urls.forEach(function (url, k) {
      z7Fetch(url, function (text, what) {
        // A page without marks is still shown; a page or its values not read stops the page.
        if (text === null && k < 2) failed.push(what);
        answers[i][k] = text;
        if (--left == 0) finish();
      });
    });
  });
}

// What the page posts: the entries in which something was changed since it was shown, each with
// all its fields (a button's letter and argument, a name with its number and reading), as their
// group page posts them. An entry left as it was is not posted again, so a value the unit keeps
// but would not take back (a group of 0) is not refused on every send.
function z7KeepLoaded(fields) {
  for (var i = 0; i < fields.length; i++) {
    if (fields[i].tagName == "INPUT") fields[i].setAttribute("data-loaded", fields[i].value);
  }
}

function z7EntryOf(name) {
  return name.replace(/n\d$/, "");
}

function z7PostChangedOnly() {
  var fields = document.getElementById("z7sections").querySelectorAll("input.z7v[name]");
  var changed = {};
  for (var i = 0; i < fields.length; i++) {
    if (fields[i].value !== fields[i].getAttribute("data-loaded")) {
      changed[z7EntryOf(fields[i].name)] = true;
    }
  }
  for (var k = 0; k < fields.length; k++) {
    if (!changed[z7EntryOf(fields[k].name)]) fields[k].disabled = true;
  }
}

var z7ReadableCheck = z7Check;
z7Check = function () {
  if (!z7ReadableCheck()) return false;
  z7PostChangedOnly();
  return true;
};
