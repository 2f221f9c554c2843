// A page of another origin, open in the same browser while the editor runs: it includes the
// phone-book page's data script with <script src> and sends a form with fetch(). Neither may
// work, while the editor's own pages keep reading their scripts and taking their forms.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const http = require("node:http");
const { startEditor, launchBrowser } = require("./editor");

const z7 = process.env.Z7_BINARY;
const root = process.env.Z7_WEB_ROOT;

let editor;
let browser;
let hostile;  // the other origin's server
let hostileUrl;

// The other origin's one page: another port of 127.0.0.1, so the browser calls it same-site.
function hostilePage(editorPort) {
  const target = `http://127.0.0.1:${editorPort}`;
  return `<!DOCTYPE html><html><head><script>
window.scriptFailed = false;
</script>
<script src="${target}/hoshu/16tansyuku_01m.js" onerror="window.scriptFailed = true"></script>
</head><body><script>
window.readBook = async () => {
  const outcome = {};
  try {
    const answer = await fetch("${target}/hoshu/16tansyuku_01m.js");
    outcome.read = await answer.text();
  } catch (error) {
    outcome.readError = String(error);
  }
  try {
    await fetch("${target}/hoshu/01hosyu_01m.html", {
      method: "POST",
      mode: "no-cors",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: "h0002=0",
    });
    outcome.sent = true;
  } catch (error) {
    outcome.sendError = String(error);
  }
  return outcome;
};
</script></body></html>`;
}

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  editor = await startEditor({ z7, root });
  hostile = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end(hostilePage(editor.port));
  });
  await new Promise((resolve) => hostile.listen(0, "127.0.0.1", resolve));
  hostileUrl = `http://127.0.0.1:${hostile.address().port}/`;
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (hostile) {
    hostile.closeAllConnections();
    await new Promise((resolve) => hostile.close(resolve));
  }
  if (editor) await editor.stop();
});

test("another origin's page neither reads the settings nor sends a form", async () => {
  const page = await browser.newPage();
  await page.goto(hostileUrl, { waitUntil: "load" });
  assert.equal(await page.evaluate(() => typeof arVals), "undefined", "the data script did not run");
  assert.equal(await page.evaluate(() => window.scriptFailed), true, "the script tag was refused");
  const outcome = await page.evaluate(() => window.readBook());
  assert.equal(outcome.read, undefined, "fetch() read nothing");
  assert.equal(await page.evaluate(() => typeof arVals), "undefined");
  await page.close();

  // The editor's own page: its script fills the fields, and the form above changed nothing.
  const own = await browser.newPage();
  await own.goto(editor.url("/hoshu/01hosyu_01m.html"), { waitUntil: "load" });
  assert.equal(await own.evaluate(() => typeof arVals), "object", "the own page reads its script");
  const shown = await own.inputValue("form[name=z7form] .z7v[name=h0002]");
  assert.notEqual(shown, "", "0002 is filled from the page script");
  assert.notEqual(shown, "0", "the other origin's form was not taken");
  await own.goto(editor.url("/hoshu/16tansyuku_01m.html"), { waitUntil: "load" });
  await own.waitForSelector(".z7v[name=m070_0003n1]");
  assert.equal(await own.evaluate(() => Array.isArray(arVals)), true);
  await own.close();
});
