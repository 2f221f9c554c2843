// The editor's own parts in headless Chromium: values marked against the start of editing and
// the factory, the changes page and its links, IP addresses shown and typed dotted, 0/1 settings
// as switches, one extension at a glance posting what its group pages post, and the layout at a
// laptop's and a tablet's width (screenshots kept as artefacts).
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { startEditor, launchBrowser, submitForm, screenshot } = require("./editor");

const z7 = process.env.Z7_BINARY;
const root = process.env.Z7_WEB_ROOT;
const artefacts = process.env.Z7_ARTEFACTS || path.join(__dirname, "artefacts");

const WIDTHS = [1280, 800];
const ADDRESS_PAGE = "/hoshu/14hosyu_01m.html";

let editor;
let browser;
let page;
let stopped = false;
let addressField;  // the first 12-digit address field of ADDRESS_PAGE

async function open(target) {
  await page.goto(editor.url(target), { waitUntil: "load" });
  // editor.js works after the page's own onload.
  await page.waitForFunction(() => document.querySelector(".z7sticky") !== null);
}

async function openExtension(extension) {
  await open(`/editor/extension.html?${extension}`);
  await page.waitForFunction(() => window.z7Ready === true || document.getElementById("z7message").textContent !== "");
  assert.equal((await page.textContent("#z7message")).trim(), "", "the extension page was read");
}

async function rowClasses(name) {
  return page.$eval(`[name="${name}"]`, (field) => {
    let row = field;
    while (row && row.tagName != "TR") row = row.parentNode;
    return row.className;
  });
}

function run(...args) {
  const result = spawnSync(z7, args, { encoding: "utf8" });
  return { status: result.status, out: result.stdout, err: result.stderr };
}

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  editor = await startEditor({
    z7, root,
    args: ["--save", "edited.z7d1", "--save", "edited.z7d2", "--save-extensions", "names.csv"],
  });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: WIDTHS[0], height: 900 } });
});

after(async () => {
  if (browser) await browser.close();
  if (editor && !stopped) await editor.stop();
});

test("an edited value is marked at once and after the submit; the factory mark is apart", async () => {
  await open("/hoshu/01hosyu_01m.html");
  assert.ok(await page.isVisible("#z7legend"), "the legend is shown");
  assert.doesNotMatch(await rowClasses("h0002"), /z7changed|z7nondefault/);
  const before = await page.inputValue(".z7v[name=h0002]");
  const other = before == "0" ? "1" : "0";
  await page.fill(".z7v[name=h0002]", other);
  assert.match(await rowClasses("h0002"), /z7changed/, "marked while typing");
  assert.match(await rowClasses("h0002"), /z7nondefault/);
  await page.fill(".z7v[name=h0002]", before);
  assert.doesNotMatch(await rowClasses("h0002"), /z7changed/, "typed back: no longer marked");
  await page.fill(".z7v[name=h0002]", other);
  await submitForm(page);
  await open("/hoshu/01hosyu_01m.html");
  assert.equal(await page.inputValue(".z7v[name=h0002]"), other);
  const classes = await rowClasses("h0002");
  assert.match(classes, /z7changed/);
  assert.match(classes, /z7nondefault/);
  // Its neighbours were not touched.
  assert.doesNotMatch(await rowClasses("h0000"), /z7changed/);
  for (const width of WIDTHS) {
    await page.setViewportSize({ width, height: 900 });
    await screenshot(page, artefacts, `editor-marks-${width}`, false);
  }
  await page.setViewportSize({ width: WIDTHS[0], height: 900 });
});

test("the changes page lists the difference and leads to its row", async () => {
  await open("/editor/changes.html");
  const lines = await page.$$eval("#z7changes tr.z7change a", (links) =>
    links.map((link) => ({ text: link.textContent, href: link.getAttribute("href") })));
  const line = lines.find((l) => l.text.startsWith("0002:"));
  assert.ok(line, `0002 is listed: ${JSON.stringify(lines)}`);
  assert.match(line.text, /^0002: \S* -> \S+$/);
  assert.equal(line.href, "../hoshu/01hosyu_01m.html#z7row-h0002");
  await screenshot(page, artefacts, "editor-changes", true);
  await Promise.all([page.waitForNavigation(), page.click(`a[href="${line.href}"]`)]);
  await page.waitForFunction(() => document.querySelector("tr.z7target") !== null);
  assert.equal(await page.$eval("tr.z7target", (row) => row.id), "z7row-h0002");
});

test("IP addresses are shown dotted and a dotted address typed is posted as twelve digits", async () => {
  await open(ADDRESS_PAGE);
  addressField = await page.$eval("input.z7ipraw", (field) => field.name);
  const raw = `.z7v[name="${addressField}"]`;
  const dotted = `input.z7ip`;
  const shown = await page.inputValue(raw);
  assert.match(shown, /^\d{12}$/, "the page's own value is twelve digits");
  assert.equal(await page.inputValue(dotted),
               shown.match(/.../g).map((part) => String(Number(part))).join("."));
  assert.equal(await page.$eval(dotted, (box) => box.name), "", "the dotted box posts nothing");
  // A value that is no address is named at once and not sent; the posted field keeps its value.
  await page.fill(dotted, "192.168.300.1");
  assert.match(await page.textContent(".z7ipnote"), /192\.168\.300\.1/);
  assert.equal(await page.inputValue(raw), shown);
  let alerted = "";
  page.once("dialog", async (dialog) => {
    alerted = dialog.message();
    await dialog.dismiss();
  });
  await page.click("form[name=z7form] input[type=submit]");
  assert.match(alerted, /192\.168\.300\.1/);
  assert.equal(page.url(), editor.url(ADDRESS_PAGE), "nothing was sent");
  await page.fill(dotted, "192.168.1.10");
  assert.equal(await page.inputValue(raw), "192168001010");
  await submitForm(page);
  await open(ADDRESS_PAGE);
  assert.equal(await page.inputValue(raw), "192168001010");
  assert.equal(await page.inputValue(dotted), "192.168.1.10");
  // Typed into the twelve digits, the dotted box follows.
  await page.fill(raw, "010000000001");
  assert.equal(await page.inputValue(dotted), "10.0.0.1");
});

test("a 0/1 setting is a switch that says its state and posts the same box", async () => {
  await open("/hoshu/01hosyu_01m.html");
  const name = await page.$eval("label.z7switch input.z7box", (box) => box.getAttribute("data-for"));
  const field = `.z7v[name="${name}"]`;
  const before = await page.inputValue(field);
  const state = `label.z7switch:has(input[data-for="${name}"]) .z7state`;
  assert.match(await page.textContent(state), before == "1" ? /\(1\)/ : /\(0\)/);
  await page.click(`label.z7switch:has(input[data-for="${name}"])`);
  assert.equal(await page.inputValue(field), before == "1" ? "0" : "1");
  assert.match(await page.textContent(state), before == "1" ? /\(0\)/ : /\(1\)/);
});

test("the page of extension 102 gathers its settings and posts name and button as its pages do", async () => {
  await openExtension(102);
  assert.match(await page.textContent("#z7summary"), /102/);
  assert.equal(await page.inputValue("#z7extension"), "102");
  // Each field once, and none of another extension.
  const names = await page.$$eval("#z7sections .z7v", (fields) =>
    fields.map((f) => f.getAttribute("name") || f.getAttribute("data-name")));
  assert.equal(new Set(names).size, names.length, "no field twice");
  for (const expected of ["m072_102n2", "i92_102_03n2", "h0219_102"]) {
    assert.ok(names.includes(expected), `${expected} is on the page`);
  }
  assert.ok(!names.some((n) => /_101(?!\d)/.test(n) && !/^h0082_/.test(n)),
            "no field of extension 101");
  await page.fill(".z7v[name=m072_102n2]", "SUZUKI");
  await page.fill(".z7v[name=i92_102_03n2]", "F");
  await page.fill(".z7v[name=i92_102_03n3]", "101");
  assert.match(await rowClasses("m072_102n2"), /z7changed/);
  for (const width of WIDTHS) {
    await page.setViewportSize({ width, height: 900 });
    await screenshot(page, artefacts, `editor-extension-${width}`, false);
  }
  await page.setViewportSize({ width: WIDTHS[0], height: 900 });
  await submitForm(page);
  await page.waitForFunction(() => window.z7Ready === true);
  assert.match(page.url(), /\/editor\/extension\.html\?102$/);
  assert.equal((await page.textContent("#z7message")).trim(), "");
  assert.equal((await page.textContent("#z7refused")).trim(), "", "nothing refused");
  assert.equal(await page.inputValue(".z7v[name=m072_102n2]"), "SUZUKI");
  assert.equal(await page.inputValue(".z7v[name=i92_102_03n2]"), "F");
  // The group pages show the same.
  await open("/hoshu/17tel_14m.html");
  assert.equal(await page.inputValue(".z7v[name=m072_102n2]"), "SUZUKI");
  await open("/hoshu/19button_01m.html?102");
  assert.equal(await page.inputValue(".z7v[name=i92_102_03n3]"), "101");
});

test("an extension page for a number that is no extension says so and sends nothing", async () => {
  await open("/editor/extension.html?170");
  assert.match(await page.textContent("#z7message"), /170/);
  assert.equal(await page.$$eval("#z7sections .z7v", (fields) => fields.length), 0);
  assert.equal(await page.evaluate(() => window.z7Ready), false, "the form refuses to send");
});

test("at 800 pixels the pages fit the width and the navigation stays in view", async () => {
  await page.setViewportSize({ width: 800, height: 700 });
  for (const target of ["/hoshu/01hosyu_01m.html", ADDRESS_PAGE, "/editor/changes.html",
                        "/hoshu/19button_01m.html?101"]) {
    await open(target);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 800, `${target} is ${width} pixels wide`);
    const scrolled = await page.evaluate(() => {
      window.scrollTo(0, document.body.scrollHeight);
      return window.scrollY;
    });
    if (scrolled == 0) continue;  // a page shorter than the window does not scroll
    const top = await page.$eval(".z7sticky", (bar) => bar.getBoundingClientRect().top);
    assert.ok(Math.abs(top) < 1, `${target}: the navigation is at the top (${top})`);
  }
  await open(ADDRESS_PAGE);
  await screenshot(page, artefacts, "editor-address-800", false);
  await page.setViewportSize({ width: 1280, height: 900 });
  await open(ADDRESS_PAGE);
  await screenshot(page, artefacts, "editor-address-1280", false);
});

test("after Ctrl-C the saved files hold what the editor's own pages changed", async () => {
  const { code, stderr } = await editor.stop();
  stopped = true;
  assert.equal(code, 0, stderr);
  const names = fs.readFileSync(path.join(editor.folder, "names.csv"), "latin1");
  assert.match(names, /,102,SUZUKI,/);
  const buttons = run("diff", "factory", path.join(editor.folder, "edited.z7d2"));
  assert.equal(buttons.status, 1, buttons.err);
  assert.match(buttons.out, /^button 102\/03: .* -> 'F.101.*\u5185\u7dda/mu);
  const keys = addressField.slice(1).replace(/_/g, "").replace(/s/g, "#").replace(/n\d$/, "");
  const address = run("keys", "--load", path.join(editor.folder, "edited.z7d1"), `*${keys}#`);
  assert.equal(address.status, 0, address.err);
  assert.match(address.out, /192168001010/);
});
