// Every settings page in headless Chromium: each of the menu's pages opens without a script error
// and with every posted field holding the value its script gave; then, for one page of each group,
// one field is changed and submitted, the page shows the new value, and the project file saved
// after Ctrl-C differs from the factory state in exactly the settings changed (z7 diff).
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
const KEY_TABLES = path.join(__dirname, "..", "..", "data", "keytables.txt");

let editor;
let browser;
let page;
const errors = [];

async function open(target) {
  errors.length = 0;
  await page.goto(editor.url(`/hoshu/${target}`), { waitUntil: "load" });
}

async function submit() {
  await submitForm(page);
}

async function shoot(name) {
  await screenshot(page, artefacts, name, false);
}

// The commands that the data-set files capture: the ones z7 diff can see.
function capturedCommands() {
  const commands = new Set();
  for (const line of fs.readFileSync(KEY_TABLES, "utf8").split("\n")) {
    const match = /^(\d{3,4})\b/.exec(line);
    if (match) commands.add(match[1]);
  }
  return commands;
}

// The command of an "h" field name ("h0026_01s" -> "0026").
function commandOf(name) {
  return /^h(\d{4}|\d{3})/.exec(name)[1];
}

before(async () => {
  assert.ok(z7 && root, "Z7_BINARY and Z7_WEB_ROOT must be set (run through run.sh)");
  editor = await startEditor({
    z7, root,
    args: ["--save", "swept.z7d1", "--save", "swept.z7d2", "--save", "swept.qxd3",
           "--save-extensions", "names.csv"],
  });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  page.on("pageerror", (error) => errors.push(`script error: ${error.message}`));
  page.on("dialog", async (dialog) => {
    errors.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
});

after(async () => {
  if (browser) await browser.close();
  if (editor) await editor.stop();
});

let menuLinks = [];  // per group: the page addresses the menu lists

test("the menu lists every group and all 305 pages", async () => {
  await open("hoshu.html");
  menuLinks = await page.$$eval("table.z7menu tr", (rows) =>
    rows.map((row) => Array.from(row.querySelectorAll("a")).map((a) => a.getAttribute("href"))));
  assert.equal(menuLinks.length, 30);
  assert.equal(menuLinks.flat().length, 305);
  assert.equal(new Set(menuLinks.flat()).size, 305);
  await shoot("sweep-menu");
});

test("every page loads without a script error, every posted field filled from its script", async () => {
  for (const target of menuLinks.flat()) {
    await open(target);
    const state = await page.evaluate(() => {
      const form = document.forms["z7form"];
      if (!form) return { problem: "no form z7form" };
      if (!document.getElementById("z7message")) return { problem: "no #z7message" };
      if (!form.querySelector("input[type=submit]") && form.querySelector(".z7v")) {
        return { problem: "fields but no submit" };
      }
      if (document.querySelector("textarea[name=cmd]")) return { command: true };
      if (!z7Ready) return { problem: `not filled: ${document.getElementById("z7message").textContent}` };
      const fields = z7Fields();
      const wrong = [];
      for (let i = 0; i < fields.length; i++) {
        if (fields[i].tagName == "SPAN") continue;
        let expected = arVals[i];
        const pad = parseInt(fields[i].getAttribute("data-pad") || "0", 10);
        if (pad > 0 && expected.length > 0 && /^\d+$/.test(expected)) expected = z7Pad(expected, pad);
        if (fields[i].value !== expected) wrong.push(`${fields[i].name}=${fields[i].value}`);
      }
      return { fields: fields.length, wrong, message: document.getElementById("z7message").textContent };
    });
    assert.equal(state.problem, undefined, `${target}: ${state.problem}`);
    assert.deepEqual(errors, [], `${target}: ${errors.join("; ")}`);
    if (state.command) continue;
    assert.deepEqual(state.wrong, [], `${target}: fields not holding their values`);
  }
});

// How one field of each group is changed. "auto": the first check box or list (with a value) of
// the group's pages whose field no earlier group changed; the others name their field.
const SHOWN_ONLY = "shown only";
// No file carries these groups' settings: their fields are shown disabled and never posted.
const NOT_KEPT = "not kept";
const CHANGES = {
  11: SHOWN_ONLY, 17: SHOWN_ONLY, 20: SHOWN_ONLY, 28: SHOWN_ONLY, 29: SHOWN_ONLY,
  2: NOT_KEPT, 15: NOT_KEPT, 21: NOT_KEPT,
  16: { page: "16tansyuku_01m.html", fill: { m070_0010n1: "0311112222", m070_0010n2: "KIMURA",
                                             m070_0010n4: "1", m070_0010n5: "03",
                                             m070_0010n6: "0" }, check: "m070_0010n1" },
  18: { page: "18layer_01m.html?101", fill: { i14_101_10_1n2: "B_05" }, check: "i14_101_10_1n2" },
  // An argument of fewer than three characters is never written from this page: F (an
  // extension one-touch button) takes three. An extension key is no function code: the button
  // settings carry it, the data settings (0030) do not.
  19: { page: "19button_01m.html?103", fill: { i92_103_10n2: "F", i92_103_10n3: "102" },
        check: "i92_103_10n3" },
  22: { page: "22name_01m.html", type: { t105n2: "KATO" },
        then: "17tel_14m.html", check: "m072_105n2", value: "KATO" },
  23: { page: "17tel_14m.html", fill: { m072_104n2: "ITO" }, check: "m072_104n2" },
  25: { page: "25hosyu_01m.html", fill: { h726_102: "12" }, check: "h726_102", command: "726" },
  30: { page: "command.html", command: "0033", cmd: "0033*3." },
};

const changedNames = new Set();
const changedCommands = new Set();  // commands changed through an "h" field or the command page

async function changeAutomatically(group) {
  for (const target of menuLinks[group - 1]) {
    await open(target);
    const chosen = await page.evaluate((taken) => {
      const boxes = document.querySelectorAll(".z7box, .z7pick");
      for (const box of boxes) {
        const name = box.getAttribute("data-for");
        const field = document.getElementsByName(name)[0];
        if (!field || field.disabled || field.value === "" || taken.includes(name)) continue;
        if (box.type == "checkbox") return { name, kind: "box", value: field.value == "1" ? "0" : "1" };
        const other = Array.from(box.options).find((o) => o.value !== "" && o.value !== field.value);
        if (other) return { name, kind: "pick", value: other.value };
      }
      return null;
    }, Array.from(changedNames));
    if (!chosen) continue;
    const companion = `[data-for="${chosen.name}"]`;
    if (chosen.kind == "box") await page.click(companion);
    else await page.selectOption(companion, chosen.value);
    assert.equal(await page.inputValue(`.z7v[name="${chosen.name}"]`), chosen.value);
    await submit();
    await open(target);
    assert.equal(await page.inputValue(`.z7v[name="${chosen.name}"]`), chosen.value,
                 `group ${group}: ${chosen.name} after the submit`);
    changedNames.add(chosen.name);
    changedCommands.add(commandOf(chosen.name));
    return;
  }
  assert.fail(`group ${group}: no page with a check box or list to change`);
}

test("one field of each group changed and submitted shows its new value", async () => {
  for (let group = 1; group <= 30; group++) {
    const change = CHANGES[group];
    if (change === undefined) {
      await changeAutomatically(group);
      continue;
    }
    if (change === NOT_KEPT) {
      for (const target of menuLinks[group - 1]) {
        await open(target);
        const posted = await page.$$eval("form[name=z7form] input.z7v:not([disabled])",
                                         (elements) => elements.length);
        assert.equal(posted, 0, `${target} posts nothing`);
      }
      continue;
    }
    if (change === SHOWN_ONLY) {
      for (const target of menuLinks[group - 1]) {
        await open(target);
        const posted = await page.$$eval("form[name=z7form] input.z7v, form[name=z7form] select",
                                         (elements) => elements.length);
        assert.equal(posted, 0, `${target} posts nothing`);
      }
      continue;
    }
    await open(change.page);
    if (change.cmd) {
      await page.fill("form[name=z7form] textarea[name=cmd]", change.cmd);
      await submit();
      assert.doesNotMatch(page.url(), /\?e\d/, "the command was taken");
      changedCommands.add(change.command);
      continue;
    }
    for (const [name, value] of Object.entries(change.fill || {})) {
      await page.fill(`.z7v[name="${name}"]`, value);
    }
    for (const [name, value] of Object.entries(change.type || {})) {
      await page.type(`[data-name="${name}"]`, value);
    }
    await submit();
    await open(change.then || change.page);
    const expected = change.value || change.fill[change.check];
    assert.equal(await page.inputValue(`.z7v[name="${change.check}"]`), expected,
                 `group ${group}: ${change.check} after the submit`);
    if (change.command) changedCommands.add(change.command);
    if (group == 19) await shoot("sweep-buttons");
  }
  await open(menuLinks[0][4]);
  await shoot("sweep-settings-page");
});

test("the saved state differs from the factory in exactly the settings changed", async () => {
  const folder = editor.folder;
  const { code, stderr } = await editor.stop();
  editor = null;
  assert.equal(code, 0, stderr);
  let differences = "";
  try {
    execFileSync(z7, ["diff", "factory", path.join(folder, "swept.z7d1")], { encoding: "utf8" });
  } catch (failure) {
    assert.equal(failure.status, 1, failure.stderr);
    differences = failure.stdout;
  }
  const lines = differences.split("\n").filter(Boolean);
  const seen = new Set(lines.map((line) => /^(\d{3,4})[ :]/.exec(line)[1]));
  const captured = capturedCommands();
  const expected = new Set([...changedCommands].filter((command) => captured.has(command)));
  assert.ok(expected.size > 0, "some change is one the data-set files carry");
  assert.deepEqual([...seen].sort(), [...expected].sort(), differences);
  const buttons = fs.readFileSync(path.join(folder, "swept.z7d2"), "latin1");
  assert.match(buttons, /^103_10@F@102@/m);
  const book = execFileSync(z7, ["phonebook", "--load", path.join(folder, "swept.qxd3"), "list",
                                 "--from", "10", "--count", "1"], { encoding: "latin1" });
  assert.match(book, /^0010,0311112222,KIMURA,/m);
  const names = fs.readFileSync(path.join(folder, "names.csv"), "latin1");
  assert.match(names, /,104,ITO,/);
  assert.match(names, /,105,KATO,/);
});
