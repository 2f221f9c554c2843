// The browser editor in headless Chromium: pages filled from their scripts, submissions kept,
// the phone-book messages, the command page's error mask, and the project file saved after Ctrl-C.
// Pages are found by the names every page keeps (form[name=z7form], .z7v fields, #z7message).
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { startEditor, launchBrowser, submitForm, screenshot } = require("./editor");

const z7 = process.env.Z7_BINARY;
const root = process.env.Z7_WEB_ROOT;
const artefacts = process.env.Z7_ARTEFACTS || path.join(__dirname, "artefacts");

let editor;
let browser;
let page;
let stopped = false;

async function open(target) {
  await page.goto(editor.url(target), { waitUntil: "load" });
}

async function submit() {
  await submitForm(page);
}

async function shoot(name) {
  await screenshot(page, artefacts, name, true);
}

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  editor = await startEditor({ z7, root, args: ["--save", "edited.z7d1", "--save", "edited.qxd3", "--save-extensions", "names.csv"] });
  browser = await launchBrowser();
  page = await browser.newPage();
});

after(async () => {
  if (browser) await browser.close();
  if (editor && !stopped) await editor.stop();
});

test("the menu leads to group 1 page 1, whose 0002 is filled and keeps 0 after a submit", async () => {
  await open("/hoshu/");
  await shoot("menu");
  await Promise.all([page.waitForNavigation(), page.click('a[href="01hosyu_01m.html"]')]);
  const field = "form[name=z7form] .z7v[name=h0002]";
  const shown = await page.inputValue(field);
  assert.notEqual(shown, "", "0002 is filled from the page script");
  assert.notEqual(shown, "0");
  await page.fill(field, "0");
  await submit();
  await open("/hoshu/01hosyu_01m.html");
  assert.equal(await page.inputValue(field), "0");
  await shoot("settings-page");
});

test("a phone-book entry without a use shows its message in the page", async () => {
  await open("/hoshu/16tansyuku_01m.html");
  await page.waitForSelector(".z7v[name=m070_0003n1]");
  await page.fill(".z7v[name=m070_0003n1]", "0312345678");
  await page.fill(".z7v[name=m070_0003n4]", "0");
  await submit();
  const message = await page.textContent("#z7message");
  assert.match(message, /短縮番号 0003 の用途が「0」または範囲外に設定されています。/);
  await shoot("phone-book-message");
  // The rejected entry is not kept: the page shows it empty again.
  await open("/hoshu/16tansyuku_01m.html");
  await page.waitForSelector(".z7v[name=m070_0003n1]");
  assert.equal(await page.inputValue(".z7v[name=m070_0003n1]"), "");
  // A good entry is kept.
  await page.fill(".z7v[name=m070_0004n1]", "0399");
  await page.fill(".z7v[name=m070_0004n4]", "1");
  await submit();
  assert.equal((await page.textContent("#z7message")).trim(), "");
  await open("/hoshu/16tansyuku_01m.html");
  await page.waitForSelector(".z7v[name=m070_0004n1]");
  assert.equal(await page.inputValue(".z7v[name=m070_0004n1]"), "0399");
  await shoot("phone-book");
});

test("an extension name changed on the extension page survives the next page load", async () => {
  await open("/hoshu/17tel_14m.html");
  const field = ".z7v[name=m072_102n2]";
  await page.fill(field, "SATO");
  await submit();
  await open("/hoshu/01hosyu_02m.html");
  await open("/hoshu/17tel_14m.html");
  assert.equal(await page.inputValue(field), "SATO");
  await shoot("extension-names");
});

test("a failed command sends the command page back with its error mask", async () => {
  await open("/hoshu/command.html");
  await page.fill("form[name=z7form] textarea[name=cmd]", "00021.");
  await Promise.all([
    page.waitForURL(/command\.html\?e\d+/),
    page.click("form[name=z7form] input[type=submit]"),
  ]);
  await page.waitForLoadState("load");
  assert.match(page.url(), /^http:\/\/127\.0\.0\.1:\d+\/hoshu\/command\.html\?e[1-9]\d*$/);
  assert.notEqual((await page.textContent("#z7errors")).trim(), "");
  await shoot("command-page-errors");
});

test("every seed page opens filled, with a screenshot of each kind", async () => {
  for (const [name, target] of [
    ["layer-buttons", "/hoshu/18layer_01m.html?101"],
    ["buttons", "/hoshu/19button_01m.html?101"],
    ["trunks", "/hoshu/26kaisen_01m.html"],
    ["settings-page-2", "/hoshu/01hosyu_02m.html"],
  ]) {
    await open(target);
    const refused = await page.textContent("#z7message");
    assert.equal((refused || "").trim(), "", `${target} was filled`);
    await shoot(name);
  }
});

test("after Ctrl-C the saved project file holds every change", async () => {
  const { code, stderr } = await editor.stop();
  stopped = true;
  assert.equal(code, 0, stderr);
  const saved = path.join(editor.folder, "edited.z7d1");
  assert.ok(fs.existsSync(saved), "the --save file was written");
  const z7Out = (...args) => execFileSync(z7, args, { encoding: "utf8" });
  assert.equal(z7Out("keys", "--load", saved, "*0002#").trim(), "0002=0c");
  // The phone book: the good entry kept, the rejected one not.
  const book = z7Out("phonebook", "--load", path.join(editor.folder, "edited.qxd3"), "list",
                     "--from", "3", "--count", "2");
  assert.match(book, /^0004,0399,/m);
  assert.doesNotMatch(book, /^0003,0312345678/m);
  // The extension name changed on its page.
  const names = fs.readFileSync(path.join(editor.folder, "names.csv"), "latin1");
  assert.match(names, /,102,SATO,/);
});
