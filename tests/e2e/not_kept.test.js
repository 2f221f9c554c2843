// Settings that no file carries, in headless Chromium: such a field is shown hatched, with its tag
// and the page's note, and disabled; the form posts the kept fields beside it and not it, and the
// server ignores it when it is posted all the same. The button page of an extension whose buttons
// no button file carries is marked the same way once the extension is chosen.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const net = require("node:net");
const path = require("node:path");
const { startEditor, launchBrowser, submitForm, screenshot } = require("./editor");

const z7 = process.env.Z7_BINARY;
const root = process.env.Z7_WEB_ROOT;
const artefacts = process.env.Z7_ARTEFACTS || path.join(__dirname, "artefacts");
const NOTE = "網掛けの項目は電話機で設定する項目です。ファイルに保存されず、主装置にも書き込まれません。";

let editor;
let browser;
let page;

// A port the system has free right now.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// What the page shows of a field: its value, whether it is disabled, whether its row is marked.
function fieldState(name) {
  return page.$eval(`.z7v[name="${name}"]`, (field) => {
    let row = field;
    while (row.tagName != "TR") row = row.parentNode;
    return {
      value: field.value,
      disabled: field.disabled,
      marked: row.classList.contains("z7notkept"),
      tagged: row.querySelector(".z7notkepttag") !== null,
    };
  });
}

async function noteShown() {
  return page.$eval("#z7notkept", (note) => (note.hidden ? "" : note.textContent));
}

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  editor = await startEditor({ z7, root, port: await freePort() });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
});

after(async () => {
  if (browser) await browser.close();
  if (editor) {
    const { folder } = editor;
    await editor.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("a setting no file carries is marked, disabled and never posted", async () => {
  await page.goto(editor.url("/hoshu/01hosyu_04m.html"), { waitUntil: "load" });
  const before = await fieldState("h0028");
  assert.deepEqual({ ...before, value: undefined },
                   { value: undefined, disabled: true, marked: true, tagged: true });
  assert.deepEqual(await fieldState("h0031"),
                   { value: (await fieldState("h0031")).value, disabled: false, marked: false,
                     tagged: false });
  assert.equal(await noteShown(), NOTE);
  const hatched = await page.$eval('tr.z7notkept td', (cell) => getComputedStyle(cell).backgroundImage);
  assert.match(hatched, /repeating-linear-gradient/);
  await screenshot(page, artefacts, "not-kept-settings", false);

  // The form posts the kept fields and not the marked one.
  let posted = "";
  page.on("request", (request) => {
    if (request.method() == "POST") posted = request.postData() || "";
  });
  await submitForm(page);
  assert.match(posted, /(^|&)h0031=/);
  assert.doesNotMatch(posted, /(^|&)h0028=/);

  // Posted by hand, the server ignores it; a kept field of the same body is taken.
  const other = before.value == "1" ? "2" : "1";
  const kept = (await fieldState("h0031")).value == "1" ? "0" : "1";
  const status = await page.evaluate(async (body) => {
    const answer = await fetch("01hosyu_04m.html", {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body,
    });
    await answer.arrayBuffer();
    return answer.status;
  }, `h0028=${other}&h0031=${kept}`);
  assert.equal(status, 200);
  await page.goto(editor.url("/hoshu/01hosyu_04m.html"), { waitUntil: "load" });
  assert.equal((await fieldState("h0028")).value, before.value);
  assert.equal((await fieldState("h0031")).value, kept);
});

test("the button page marks the extensions whose buttons no file carries", async () => {
  await page.goto(editor.url("/hoshu/19button_01m.html?101"), { waitUntil: "load" });
  assert.deepEqual(await fieldState("i92_101_01n2"),
                   { value: (await fieldState("i92_101_01n2")).value, disabled: false,
                     marked: false, tagged: false });
  assert.equal(await noteShown(), "");
  await page.goto(editor.url("/hoshu/19button_01m.html?110"), { waitUntil: "load" });
  const state = await fieldState("i92_110_01n2");
  assert.equal(state.disabled, true);
  assert.equal(state.marked, true);
  assert.equal(state.tagged, true);
  assert.equal(await noteShown(), NOTE);
  const greyed = await page.$eval('#z7extension option[value="110"]', (o) => o.className);
  assert.equal(greyed, "z7notkept");
  await screenshot(page, artefacts, "not-kept-buttons", false);
});
