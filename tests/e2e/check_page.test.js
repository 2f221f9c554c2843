// The check page in headless Chromium: a phone-book button made through the pages stays clean
// until its entry is emptied on the phone-book page; then the check page, reached from the menu,
// names the button and links to its page.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { startEditor, launchBrowser, submitForm, screenshot } = require("./editor");

const z7 = process.env.Z7_BINARY;
const root = process.env.Z7_WEB_ROOT;
const artefacts = process.env.Z7_ARTEFACTS || path.join(__dirname, "artefacts");

let editor;
let browser;
let page;
const errors = [];

async function open(target) {
  await page.goto(editor.url(target), { waitUntil: "load" });
}

// The check page's findings as the rows show them, reached through the menu's link.
async function findings() {
  await open("/hoshu/hoshu.html");
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }),
                     page.click('a[href="check.html"]')]);
  return page.$$eval("#z7findings tr", (rows) => rows.slice(1).map((row) => ({
    cells: Array.from(row.cells).slice(0, 5).map((cell) => cell.textContent),
    link: row.querySelector("a") ? row.querySelector("a").getAttribute("href") : null,
  })));
}

async function setEntry42(number, use) {
  await open("/hoshu/16tansyuku_01m.html");
  await page.waitForSelector(".z7v[name=m070_0042n1]");
  await page.fill(".z7v[name=m070_0042n1]", number);
  await page.fill(".z7v[name=m070_0042n4]", use);
  await page.fill(".z7v[name=m070_0042n5]", "16");
  await submitForm(page);
  assert.equal((await page.textContent("#z7message")).trim(), "");
}

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  editor = await startEditor({ z7, root });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  page.on("pageerror", (error) => errors.push(`script error: ${error.message}`));
});

after(async () => {
  if (browser) await browser.close();
  if (editor) await editor.stop();
});

test("a phone-book button whose entry is emptied is named on the check page", async () => {
  await setEntry42("0312345678", "8");
  await open("/hoshu/19button_01m.html?101");
  await page.fill(".z7v[name=i92_101_03n2]", "1");
  await page.fill(".z7v[name=i92_101_03n3]", "0042");
  await submitForm(page);

  assert.deepEqual(await findings(), []);
  assert.equal(await page.textContent("#z7checksummary"), "エラー 0 件、警告 0 件");

  await setEntry42("", "0");
  const found = await findings();
  await screenshot(page, artefacts, "check-page", true);
  assert.deepEqual(found, [{
    cells: ["エラー", "book-button-empty", "0030 ボタン機能の割付", "101/03",
            "短縮番号 0042 は登録されていません。電話帳に登録するか、ボタンの割付を変えてください。"],
    link: "19button_01m.html?101",
  }]);
  assert.equal(await page.textContent("#z7checksummary"), "エラー 1 件、警告 0 件");
  const row = await page.getAttribute("#z7findings tr:nth-child(2)", "class");
  assert.equal(row, "z7error");

  // The link opens the button page on that extension.
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }),
                     page.click("#z7findings a")]);
  assert.match(page.url(), /\/hoshu\/19button_01m\.html\?101$/);
  assert.deepEqual(errors, []);
});
