// Posting a page back is safe: a refused value is named at the top of the answered page and
// kept, marked, in its box; the command page keeps the text typed and names the refused
// command; a phone book posted back unchanged keeps every name byte for byte.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, launchBrowser, submitForm, screenshot } = require("./editor");

const z7 = process.env.Z7_BINARY;
const root = process.env.Z7_WEB_ROOT;
const artefacts = process.env.Z7_ARTEFACTS || path.join(__dirname, "artefacts");

// Phone-book names holding the form's own characters, blanks and double-byte text (CP932; two
// of them with the trail byte 0x5C). Each entry: number, telephone number, name bytes.
const sjis = (hex) => Buffer.from(hex, "hex");
const names = [
  ["0001", "0311", Buffer.from("A=B&C")],
  ["0002", "0312", Buffer.from("50% +1")],
  ["0003", "0313", Buffer.from("=X+Y&Z%")],
  ["0004", "0314", sjis("8e5293632089d48e71")],  // 山田 花子
  ["0005", "0315", sjis("835c955c3d31")],        // ソ表=1
  ["0006", "0316", Buffer.from("a+b=c&d %41")],
];

let folder;
let editor;
let browser;
let page;
let stopped = false;

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "z7-refusals-"));
  // The header in CP932: 短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G
  const rows = [sjis("925a8f6b94d48d862c9364986294d48d862c96bc914f2c8388837e834b83692c" +
                     "977093722c925a8f6b472c8a4f90fc470d0a")];
  for (const [entry, number, name] of names) {
    rows.push(Buffer.concat([Buffer.from(`${entry},${number},`), name, Buffer.from(",,1,01,0\r\n")]));
  }
  fs.writeFileSync(path.join(folder, "book.csv"), Buffer.concat(rows));
  editor = await startEditor({
    z7, root, folder, args: ["--load", "book.csv", "--save", "saved.csv"],
  });
  browser = await launchBrowser();
  page = await browser.newPage();
});

after(async () => {
  if (browser) await browser.close();
  if (editor && !stopped) await editor.stop();
  fs.rmSync(folder, { recursive: true, force: true });
});

test("77 typed into a 0-12 field is named at the top and kept, marked, in its box", async () => {
  await page.goto(editor.url("/hoshu/06hosyu_04m.html"), { waitUntil: "load" });
  const box = "form[name=z7form] .z7v[name=h614_01_01n2]";
  const before = await page.inputValue(box);
  await page.fill(box, "77");
  await submitForm(page);
  const named = await page.textContent("#z7refused");
  assert.match(named, /614/);
  assert.match(named, /01-01/);
  assert.match(named, /「77」/);
  assert.match(named, /0-12/);
  assert.ok(await page.isVisible("#z7refused"));
  assert.equal(await page.inputValue(box), "77");
  assert.match(await page.getAttribute(box, "class"), /\bz7refused\b/);
  // The refused box is the only one marked, and the refusal is at the top, before the fields.
  assert.equal(await page.locator("input.z7refused").count(), 1);
  const above = await page.evaluate(() => {
    const place = document.getElementById("z7refused");
    const table = document.querySelector("table.z7fields");
    return !!(place.compareDocumentPosition(table) & Node.DOCUMENT_POSITION_FOLLOWING);
  });
  assert.ok(above, "the refusals stand above the fields");
  await screenshot(page, artefacts, "refused-field", false);
  // The value was not stored, and the next load shows the stored value with nothing named.
  await page.goto(editor.url("/hoshu/06hosyu_04m.html"), { waitUntil: "load" });
  assert.equal(await page.inputValue(box), before);
  assert.ok(!(await page.isVisible("#z7refused")));
});

test("the command page keeps the text typed and names the refused command", async () => {
  await page.goto(editor.url("/hoshu/command.html"), { waitUntil: "load" });
  const typed = "0082*101-202.614*01-01-03-77-07.";
  await page.fill("form[name=z7form] textarea[name=cmd]", typed);
  await Promise.all([
    page.waitForURL(/command\.html\?e\d+/),
    page.click("form[name=z7form] input[type=submit]"),
  ]);
  await page.waitForLoadState("load");
  assert.equal(await page.inputValue("textarea[name=cmd]"), typed);
  const named = await page.textContent("#z7refused");
  assert.match(named, /614\*01-01-03-77-07\./);
  assert.match(named, /0-12/);
  assert.doesNotMatch(named, /0082\*101-202/);
  assert.match(await page.textContent("#z7errors"), /1/);
  await screenshot(page, artefacts, "command-page-refused", false);
});

test("the speed-dial page posted back unchanged keeps every name of the loaded book", async () => {
  await page.goto(editor.url("/hoshu/16tansyuku_01m.html"), { waitUntil: "load" });
  await page.waitForSelector(".z7v[name=m070_0006n2]");
  await submitForm(page);
  assert.ok(!(await page.isVisible("#z7refused")));
  // The next script commits the submission, as leaving the page would.
  await page.goto(editor.url("/hoshu/16tansyuku_01m.html"), { waitUntil: "load" });
  const { code, stderr } = await editor.stop();
  stopped = true;
  assert.equal(code, 0, stderr);
  const saved = fs.readFileSync(path.join(folder, "saved.csv"));
  for (const [entry, number, name] of names) {
    const row = Buffer.concat([Buffer.from(`${entry},${number},`), name, Buffer.from(",")]);
    assert.ok(saved.includes(row), `entry ${entry} keeps its name ${name.toString("latin1")}`);
  }
});
