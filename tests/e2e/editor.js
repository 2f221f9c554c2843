// Starts `z7 edit` on a temporary folder for a browser test and stops it as a person does (SIGINT),
// and launches Debian's Chromium through playwright-core. Shared by every browser test of the
// repository: require("./editor") and call startEditor / launchBrowser.
//
//   const editor = await startEditor({ z7, root, args: ["--save", "out.z7d1"] });
//   ... editor.url("/hoshu/01hosyu_01m.html") ...
//   const { code, stdout, stderr } = await editor.stop();
"use strict";

const { spawn } = require("node:child_process");
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");

const STARTUP_LIMIT_MS = 30000;
const STOP_LIMIT_MS = 30000;

// The Chromium of the machine: CHROMIUM_PATH, else the first of Debian's paths that exists.
function chromiumPath() {
  const candidates = [process.env.CHROMIUM_PATH, "/usr/bin/chromium", "/usr/bin/chromium-browser"];
  for (const candidate of candidates) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  throw new Error("no Chromium found: install Debian's chromium package or set CHROMIUM_PATH");
}

async function launchBrowser() {
  const { chromium } = require("playwright-core");
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
}

// A loopback port nobody listens on right now, chosen by the system (listen on port 0, read the
// port, close). z7 edit tries it and the four after it, which covers another process taking it
// in between.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.unref();
    probe.on("error", reject);
    probe.listen({ host: "127.0.0.1", port: 0 }, () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Runs `z7 edit --port PORT --no-browser --no-wait --root ROOT ARGS...` in a fresh temporary
// folder (its `folder`, removed when the test process ends, whether its tests passed or not),
// waits for the address it prints and resolves with the running editor. PORT is `port`, else a
// free one from the system; the editor's port is the first the server could bind (PORT or one of
// the four after it).
async function startEditor({ z7, root, port, args = [], folder, env = {} }) {
  const first = port || (await freePort());
  let cwd = folder;
  if (!cwd) {
    cwd = fs.mkdtempSync(path.join(os.tmpdir(), "z7-e2e-"));
    const made = cwd;
    process.on("exit", () => fs.rmSync(made, { recursive: true, force: true }));
  }
  const child = spawn(
    z7,
    ["edit", "--port", String(first), "--no-browser", "--no-wait", "--root", root, ...args],
    { cwd, env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "pipe"] },
  );
  let stdout = "";
  let stderr = "";
  child.stdout.on("data", (chunk) => (stdout += chunk));
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));

  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`z7 edit printed no address within ${STARTUP_LIMIT_MS} ms: ${stderr}`));
    }, STARTUP_LIMIT_MS);
    exited.then(({ code }) => {
      clearTimeout(timer);
      reject(new Error(`z7 edit ended (status ${code}) before serving: ${stderr}`));
    });
    child.stdout.on("data", () => {
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(stdout);
      if (!match) return;
      clearTimeout(timer);
      const bound = Number(match[1]);
      resolve({
        folder: cwd,
        port: bound,
        url: (target) => `http://127.0.0.1:${bound}${target}`,
        // SIGINT, as Ctrl-C; resolves with the exit status and what was printed.
        stop: async () => {
          child.kill("SIGINT");
          let timer;
          const limit = new Promise((_, fail) => {
            timer = setTimeout(() => {
              child.kill("SIGKILL");
              fail(new Error(`z7 edit did not stop within ${STOP_LIMIT_MS} ms`));
            }, STOP_LIMIT_MS);
          });
          try {
            const { code } = await Promise.race([exited, limit]);
            return { code, stdout, stderr };
          } finally {
            clearTimeout(timer);  // a pending timer would keep the test process for its length
          }
        },
      });
    });
  });
}

// Submits the page's form (the contract every page keeps) and waits for the answered page.
async function submitForm(page) {
  await Promise.all([
    page.waitForNavigation({ waitUntil: "load" }),
    page.click("form[name=z7form] input[type=submit]"),
  ]);
}

// Keeps a screenshot of the page under `folder` for a person to look at.
async function screenshot(page, folder, name, fullPage) {
  fs.mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: path.join(folder, `${name}.png`), fullPage });
}

module.exports = { startEditor, launchBrowser, chromiumPath, submitForm, screenshot };
