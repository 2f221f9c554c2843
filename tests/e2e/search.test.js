// The search of the settings pages, in headless Chromium: a setting is found by words of its
// name from the menu, the result leads to its row on its page and the row is marked there; after
// a value is changed and set, the search finds the setting by the value it holds now; every row
// of a settings page carries its setting's name.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { startEditor, launchBrowser, submitForm, screenshot } = require("./editor");

const z7 = process.env.Z7_BINARY;
const root = process.env.Z7_WEB_ROOT;
const artefacts = process.env.Z7_ARTEFACTS || path.join(__dirname, "artefacts");

let editor;
let browser;
let page;

// The results the search box lists: what each names and where it leads.
function results() {
  return page.$$eval("#z7searchresults a", (links) =>
    links.map((a) => ({ text: a.textContent, href: a.getAttribute("href"),
                        name: a.getAttribute("data-name") })));
}

async function searchFor(text) {
  await page.fill("#z7searchbox", text);
  await page.waitForFunction(
    (wanted) => document.getElementById("z7searchresults").getAttribute("data-for") === wanted,
    text);
}

// The name and the marking of the row that holds a field.
function rowOf(name) {
  return page.$eval(`.z7v[name="${name}"]`, (field) => {
    const row = field.closest("tr");
    return { marked: row.classList.contains("z7found"), name: row.cells[3].textContent,
             top: row.getBoundingClientRect().top, height: window.innerHeight };
  });
}

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  editor = await startEditor({ z7, root });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
});

after(async () => {
  if (browser) await browser.close();
  if (editor) {
    const { folder } = editor;
    await editor.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("a name found from the menu leads to its row, marked", async () => {
  await page.goto(editor.url("/hoshu/hoshu.html"), { waitUntil: "load" });
  await searchFor("内線番号");
  const found = await results();
  const extension = found.find((r) => r.name == "h0082_101");
  assert.ok(extension, JSON.stringify(found.slice(0, 5)));
  assert.match(extension.text, /^0082 101/);
  assert.match(extension.text, /内線番号/);
  assert.match(extension.text, /= 101/);  // the value it holds now
  assert.ok(found.every((r) => /内線番号/.test(r.text)), "every result names the words");
  await screenshot(page, artefacts, "search-menu", false);
  // The box and its first results alone, as the installer's guide shows them.
  await page.setViewportSize({ width: 760, height: 700 });
  await page.evaluate(() => { document.getElementById("z7searchresults").style.maxHeight = "9em"; });
  await page.locator("#z7search").screenshot({ path: path.join(artefacts, "search-results.png") });
  await page.evaluate(() => { document.getElementById("z7searchresults").style.maxHeight = ""; });
  await page.setViewportSize({ width: 1100, height: 700 });

  await Promise.all([page.waitForNavigation({ waitUntil: "load" }),
                     page.click('#z7searchresults a[data-name="h0082_101"]')]);
  assert.match(page.url(), /\/hoshu\/01hosyu_\d+m\.html#h0082_101$/);
  const row = await rowOf("h0082_101");
  assert.equal(row.marked, true);
  assert.equal(row.name, "内線番号");
  assert.ok(row.top >= 0 && row.top < row.height, "the row is in view");
  assert.equal(await page.$$eval("tr.z7found", (rows) => rows.length), 1);
  assert.equal(await page.evaluate(() => document.activeElement.name), "h0082_101");
  await screenshot(page, artefacts, "search-arrival", false);
});

test("a value set on a page is found by the search", async () => {
  await page.fill('.z7v[name="h0082_101"]', "199");
  await submitForm(page);
  assert.equal(await page.inputValue('.z7v[name="h0082_101"]'), "199");
  await searchFor("=199");
  const found = await results();
  assert.deepEqual(found.map((r) => r.name), ["h0082_101"], JSON.stringify(found));
  assert.match(found[0].text, /内線番号.*= 199/);
  // A number search puts the command first; a number with an address narrows it to the row.
  await searchFor("0082 101");
  assert.equal((await results())[0].name, "h0082_101");
  await searchFor("存在しない設定の名前");
  assert.deepEqual(await results(), []);
  assert.match(await page.textContent("#z7searchnote"), /見つかりません/);
  // A result on the same page marks its row without a reload.
  await searchFor("0082 102");

  await page.click('#z7searchresults a[data-name="h0082_102"]');
  await page.waitForFunction(() => document.querySelector('.z7v[name="h0082_102"]')
                                       .closest("tr").classList.contains("z7found"));
  assert.equal(await page.$$eval("tr.z7found", (rows) => rows.length), 1);
  assert.deepEqual(page.errors, []);
});

test("every row of a settings page carries its setting's name", async () => {
  for (const file of ["01hosyu_01m.html", "09hosyu_01m.html", "14hosyu_01m.html"]) {
    await page.goto(editor.url(`/hoshu/${file}`), { waitUntil: "load" });
    const unnamed = await page.$$eval("table.z7fields tr", (rows) =>
      rows.slice(1).filter((row) => row.cells[3].textContent.trim() === "")
          .map((row) => row.cells[0].textContent));
    assert.deepEqual(unnamed, [], file);
  }
  await page.goto(editor.url("/hoshu/01hosyu_05m.html"), { waitUntil: "load" });
  const names = await page.$$eval("table.z7fields tr", (rows) =>
    rows.slice(1).map((row) => row.cells[3].textContent));
  assert.ok(names.includes("日付 (月)"), names.join(","));
});
