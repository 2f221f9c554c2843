// Shared script of the settings pages. A page lists its fields (elements of class "z7v") in the
// order of its data script's values (arVals); z7Fill puts each value into its field, and z7Check
// refuses to submit unless every field received its value, so that a value can never be posted
// back into another field. The sliced phone-book page builds its rows from arParam first.
// ASCII only: the page texts are written as \u escapes, the pages themselves are Shift_JIS.
var z7Ready = false;
var z7Sentinel = "999999";  // stands for the selector in the names of selector pages

function z7Fields() {
  var all = document.getElementsByTagName("*");
  var out = [];
  for (var i = 0; i < all.length; i++) {
    if ((" " + all[i].className + " ").indexOf(" z7v ") >= 0) out.push(all[i]);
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

function z7Fill() {
  var fields = z7Fields();
  var selector = z7Selector();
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
    if (fields[j].tagName == "SPAN") {
      fields[j].appendChild(document.createTextNode(value));
    } else {
      fields[j].value = value;
    }
  }
  z7Ready = true;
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
  var links = "";
  for (var s = 1; s <= slices; s++) links += '<a href="?' + s + '">' + s + "</a> ";
  place.innerHTML = links;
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

// The command page: the error mask of the last run ("?eN"), bit 0 for the last command.
function z7ShowErrors() {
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
