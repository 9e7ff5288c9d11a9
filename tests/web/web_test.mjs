// Browser tests of the web build, in Debian's headless chromium through playwright-core.
//
//   node tests/web/web_test.mjs CASE --app build/web/app [--casualkit PROGRAM] [--out DIR]
//
// CASE is launcher (tap through the launcher into a scene and back), scenes (every scene of
// the build list runs without an error and draws), saves (a preference written by the game
// survives a reload), sound (silent until the first tap, then the game's sounds reach the
// speakers) or playable (export, size, tap to start, call to action through an ad container
// and without one). Pictures are judged by the colours of
// regions of a screenshot. Exits 77 (skipped) when the web build or the test driver is absent.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

const SKIP = 77;
const args = process.argv.slice(2);
const testCase = args[0];
function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}
const appDir = path.resolve(option("--app", "build/web/app"));
const outDir = path.resolve(option("--out", fs.mkdtempSync(path.join(os.tmpdir(), "ck-web-"))));
fs.mkdirSync(outDir, { recursive: true });
const casualkit = option("--casualkit", "");
const assetsDir = path.resolve(option("--assets", "assets"));
const nodeDir = path.resolve(option("--node", path.join(appDir, "..", "..", "web-deps", "node")));

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}
if (!fs.existsSync(path.join(appDir, "casualkit.js")))
  skip(`no web build in ${appDir} (scripts/setup_web.sh, then cmake --preset web && cmake --build --preset web)`);
let chromium;
try {
  ({ chromium } = createRequire(path.join(nodeDir, "/"))("playwright-core"));
} catch {
  skip(`no playwright-core under ${nodeDir} (scripts/setup_web.sh installs it)`);
}
function findChromium() {
  if (process.env.CASUALKIT_CHROMIUM) return process.env.CASUALKIT_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const file = path.join(dir, "chromium");
    if (fs.existsSync(file)) return file;
  }
  return null;
}
const browserPath = findChromium();
if (!browserPath) skip("no chromium on PATH (or in CASUALKIT_CHROMIUM)");

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
  return ok;
}

// A static server for the web build on a loopback port of its own.
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "");
    const file = path.join(dir, name || "index.html");
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function launch() {
  return chromium.launch({
    executablePath: browserPath,
    // WebGL2 on the CPU (SwiftShader), and none of the browser's own network traffic.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

async function newPhone(browser, init) {
  const context = await browser.newContext({ viewport: { width: 720, height: 1280 },
                                             hasTouch: true });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  page.on("console", (m) => {
    // Chromium's note that SDL's sound node is deprecated is no problem of ours.
    if ((m.type() === "error" || m.type() === "warning") && !/ScriptProcessorNode/.test(m.text()))
      console.log(`page: ${m.text()}`);
  });
  return page;
}

async function framesAtLeast(page, frames, timeout = 60000) {
  await page.waitForFunction((n) => window.ckStats && window.ckStats.frames >= n, frames,
                             { timeout });
}

// Waits `frames` more frames of the program (the browser paces them).
async function moreFrames(page, frames) {
  const now = await page.evaluate(() => window.ckStats.frames);
  await framesAtLeast(page, now + frames);
}

// Mean colour of each region {x, y, w, h} of a screenshot, and the share of its pixels for
// which `match` (a function source over r, g, b) holds.
async function regions(browser, png, boxes) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ({ b64, boxes }) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const canvas = document.createElement("canvas");
      canvas.width = img.width;
      canvas.height = img.height;
      const g = canvas.getContext("2d");
      g.drawImage(img, 0, 0);
      return boxes.map((b) => {
        const d = g.getImageData(b.x, b.y, b.w, b.h).data;
        const match = b.match ? new Function("r", "g", "b", "return " + b.match) : null;
        let r = 0, gg = 0, bb = 0, hits = 0;
        const n = d.length / 4;
        for (let i = 0; i < d.length; i += 4) {
          r += d[i]; gg += d[i + 1]; bb += d[i + 2];
          if (match && match(d[i], d[i + 1], d[i + 2])) hits++;
        }
        return { mean: [r / n, gg / n, bb / n], share: hits / n };
      });
    }, { b64: png.toString("base64"), boxes });
  } finally {
    await page.close();
  }
}

function near(mean, rgb, tolerance) {
  return mean.every((v, i) => Math.abs(v - rgb[i]) <= tolerance);
}
const fmt = (c) => `(${c.map((v) => Math.round(v)).join(", ")})`;

async function shot(page, name) {
  const png = await page.screenshot();
  fs.writeFileSync(path.join(outDir, name), png);
  return png;
}

// The launcher at 720 x 1280: its background, the first scene's card with its initial's
// tile, and the yellow title.
const LAUNCHER_BACKGROUND = [42, 30, 92];
const CARD = [245, 244, 248];
const LAUNCHER_BOXES = [
  { x: 0, y: 700, w: 20, h: 300 },                                 // left margin, low
  { x: 400, y: 360, w: 280, h: 40 },                               // card 1, below its text
  { x: 45, y: 215, w: 15, h: 45 },                                 // card 1's initial tile
  { x: 190, y: 50, w: 340, h: 65, match: "r > 200 && g > 170 && b < 120" },  // "casualkit"
];

async function testLauncher(browser, base) {
  const page = await newPhone(browser);
  await page.goto(`${base}/index.html`);
  await framesAtLeast(page, 10);
  let [margin, card, tile, title] = await regions(browser, await shot(page, "launcher.png"),
                                                  LAUNCHER_BOXES);
  check(near(margin.mean, LAUNCHER_BACKGROUND, 12), `launcher background ${fmt(margin.mean)}`);
  check(near(card.mean, CARD, 12), `first scene's card is drawn ${fmt(card.mean)}`);
  check(tile.mean[2] > tile.mean[0] + 60 && tile.mean[2] > 150,
        `its tile is drawn in its own colour ${fmt(tile.mean)}`);
  check(title.share > 0.1, `the title is drawn (${(title.share * 100).toFixed(1)}% yellow)`);

  // The first card is the build list's first scene: the wiring demo.
  await page.touchscreen.tap(360, 300);
  await moreFrames(page, 30);
  const [cardAfter, menu, ticks] = await regions(browser, await shot(page, "scene.png"), [
    { x: 400, y: 360, w: 280, h: 40 },
    { x: 16, y: 16, w: 12, h: 36 },                                // the back button's left end
    { x: 200, y: 840, w: 320, h: 60, match: "b > 200 && r < 170" },  // the cyan "Ticks" line
  ]);
  check(cardAfter.mean.every((v) => v < 110), `the menu is gone after the tap ${fmt(cardAfter.mean)}`);
  // Its half-black box darkens the scene's background.
  check(menu.mean.every((v, i) => v < 0.75 * cardAfter.mean[i]),
        `the back button shows over the scene ${fmt(menu.mean)}`);
  check(ticks.share > 0.04, `the scene's counter is drawn (${(ticks.share * 100).toFixed(1)}%)`);

  // "◀ Menu" by mouse this time: back to the list.
  await page.mouse.click(70, 34);
  await moreFrames(page, 30);
  [margin, card] = await regions(browser, await shot(page, "back.png"), LAUNCHER_BOXES);
  check(near(card.mean, CARD, 12), `back on the launcher ${fmt(card.mean)}`);
  await page.context().close();
}

// The build list's scenes as the launcher lists them: the top list, then each module's.
function buildScenes() {
  const top = JSON.parse(fs.readFileSync(path.join(assetsDir, "build.json"), "utf8"));
  const scenes = [...(top.scenes || [])];
  for (const module of top.modules || []) {
    const list = JSON.parse(fs.readFileSync(path.join(assetsDir, module, "build.json"), "utf8"));
    scenes.push(...(list.scenes || []));
  }
  return scenes;
}

// Each scene on its own page: 60 frames with no error from the program or the page, and a
// picture that is not one flat colour.
async function testScenes(browser, base) {
  const scenes = buildScenes();
  check(scenes.length > 0, `the build list has ${scenes.length} scenes`);
  for (const scene of scenes) {
    const page = await newPhone(browser);
    const problems = [];
    page.on("pageerror", (e) => problems.push(e.message));
    page.on("console", (m) => {
      // Chromium's note that SDL's sound node is deprecated is no problem of ours.
      if ((m.type() === "error" || m.type() === "warning") && !/ScriptProcessorNode/.test(m.text()))
        problems.push(m.text());
    });
    await page.goto(`${base}/index.html?scene=${encodeURIComponent(scene)}`);
    let ran = true;
    try {
      await framesAtLeast(page, 60, 60000);
    } catch {
      ran = false;
    }
    const [whole] = await regions(browser, await shot(page, `scene-${scene.replace(/\//g, "-")}.png`),
                                  [{ x: 0, y: 0, w: 720, h: 1280 }]);
    const [corner] = await regions(browser, await page.screenshot(), [{ x: 0, y: 0, w: 8, h: 8 }]);
    const flat = near(whole.mean, corner.mean, 2);
    check(ran && problems.length === 0 && !flat,
          `${scene}: ${ran ? "runs" : "does not reach 60 frames"}` +
          (flat ? ", draws one flat colour" : "") +
          (problems.length ? `; ${problems.slice(0, 3).join(" | ")}` : ""));
    await page.context().close();
  }
}

// The road shooter's START button counts a level in the preference store (SQLite in the
// browser's storage): after a reload the next level_start event carries 2.
async function testSaves(browser, base) {
  const page = await newPhone(browser);
  const levelCounts = () => page.evaluate(() => {
    const counts = [];
    for (const name of ["analytics_sent.jsonl", "analytics_outbox.jsonl"]) {
      let text = "";
      try { text = FS.readFile("/data/" + name, { encoding: "utf8" }); } catch { continue; }
      for (const line of text.split("\n")) {
        if (!line) continue;
        const e = JSON.parse(line);
        if (e.name === "level_start") counts.push(e.params.level_count);
      }
    }
    return counts;
  });
  const startLevel = async () => {
    await framesAtLeast(page, 10);
    await page.touchscreen.tap(520, 1165);
    await page.waitForFunction(() => {
      try { return FS.readFile("/data/analytics_sent.jsonl", { encoding: "utf8" }).length > 0 ||
                   FS.readFile("/data/analytics_outbox.jsonl", { encoding: "utf8" }).length > 0; }
      catch { return false; }
    }, null, { timeout: 30000 });
    // What the program wrote reaches the browser's storage before the page goes.
    await page.waitForFunction(() => window.ckStats.persisted > 0 && !window.ckStats.syncing,
                               null, { timeout: 10000 });
  };
  await page.goto(`${base}/index.html?scene=road_shooter`);
  await startLevel();
  check(JSON.stringify(await levelCounts()) === "[1]", `first start counts level 1`);
  await page.reload();
  await framesAtLeast(page, 5);
  const kept = await levelCounts();
  check(JSON.stringify(kept) === "[1]", `the first run's events are back after the reload (${kept})`);
  await moreFrames(page, 5);
  await page.touchscreen.tap(520, 1165);
  await page.waitForFunction(() => {
    const t = ["analytics_sent.jsonl", "analytics_outbox.jsonl"].map((n) => {
      try { return FS.readFile("/data/" + n, { encoding: "utf8" }); } catch { return ""; }
    }).join("");
    return t.split("level_start").length > 2;
  }, null, { timeout: 30000 });
  const counts = await levelCounts();
  check(JSON.stringify(counts) === "[1,2]",
        `the level counter kept its value through the reload (${counts})`);
  await page.context().close();
}

// What reaches the speakers: every audio context the page makes, and each block its sound
// nodes hand to the browser, with the loudest sample in it. Once the program has drawn 30
// frames the page notes the contexts' states itself and says "ck-settled": anything the test
// driver evaluates counts as a user gesture for the browser, so nothing is asked before.
const EARS = `
  window.ckEars = { contexts: [], blocks: 0, loudBlocks: 0, peak: 0, firstLoudAt: null,
                    tappedAt: null };
  addEventListener("pointerdown", () => { ckEars.tappedAt ??= performance.now(); }, true);
  const make = AudioContext.prototype.createScriptProcessor;
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
  AudioContext.prototype.createScriptProcessor = function (...a) {
    if (!ckEars.contexts.includes(this)) ckEars.contexts.push(this);
    const node = make.apply(this, a);
    Object.defineProperty(node, "onaudioprocess", {
      get() { return handler.get.call(node); },
      set(fn) {
        handler.set.call(node, function (e) {
          fn.call(this, e);
          let peak = 0;
          for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
            for (const v of e.outputBuffer.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
          ckEars.blocks++;
          if (peak > 0.01) {
            ckEars.loudBlocks++;
            if (ckEars.firstLoudAt === null) ckEars.firstLoudAt = performance.now();
          }
          ckEars.peak = Math.max(ckEars.peak, peak);
        });
      },
    });
    return node;
  };
  const settle = setInterval(() => {
    if (!window.ckStats || window.ckStats.frames < 30) return;
    clearInterval(settle);
    ckEars.settled = { states: ckEars.contexts.map((c) => c.state), blocks: ckEars.blocks,
                       loudBlocks: ckEars.loudBlocks,
                       activated: navigator.userActivation.hasBeenActive };
    console.log("ck-settled");
  }, 50);
`;

// The mass destruction toy answers every tap on the town with a click: before any tap the
// browser holds the page's sound and nothing is heard; the first tap lets it run, and that
// tap's own click is heard.
async function testSound(browser, base) {
  const page = await newPhone(browser, EARS);
  const settled = page.waitForEvent("console", { predicate: (m) => m.text() === "ck-settled",
                                                 timeout: 60000 });
  await page.goto(`${base}/index.html?scene=physics_toys/mass_destruction`);
  await settled;
  const before = await page.evaluate(() => ckEars.settled);
  check(!before.activated, "the page had no gesture before the tap");
  check(JSON.stringify(before.states) === '["suspended"]',
        `one audio context, held before the first tap (${before.states})`);
  check(before.loudBlocks === 0, `nothing heard before it (${before.loudBlocks} loud blocks)`);

  await page.touchscreen.tap(360, 900);
  let heard = true;
  try {
    await page.waitForFunction(() => ckEars.loudBlocks > 0, null, { timeout: 5000 });
  } catch {
    heard = false;
  }
  const after = await page.evaluate(() => ({
    states: ckEars.contexts.map((c) => c.state), blocks: ckEars.blocks, peak: ckEars.peak,
    delay: ckEars.firstLoudAt - ckEars.tappedAt }));
  check(JSON.stringify(after.states) === '["running"]', `running after the tap (${after.states})`);
  check(after.blocks > before.blocks, `the program feeds the speakers (${after.blocks} blocks)`);
  check(heard && after.peak > 0.05, `the tap's click is heard (peak ${after.peak.toFixed(2)}` +
        (heard ? `, handed to the browser ${after.delay.toFixed(0)} ms after the tap)` : ")"));
  await shot(page, "sound.png");
  await page.context().close();
}

// A fake ad container: mraid with a ready event, and the network hooks, recording calls.
const MRAID = `
  window.ckCalls = [];
  window.mraid = {
    state: "loading", listeners: {},
    getState() { return this.state; },
    addEventListener(type, fn) { (this.listeners[type] = this.listeners[type] || []).push(fn); },
    open(url) { window.ckCalls.push("open " + url); },
  };
  window.gameEnd = () => window.ckCalls.push("gameEnd");
  setTimeout(() => { mraid.state = "default"; (mraid.listeners.ready || []).forEach((f) => f()); }, 300);
`;
const NO_CONTAINER = `
  window.ckCalls = [];
  window.open = (url) => { window.ckCalls.push("window.open " + url); return null; };
`;

async function testPlayable(browser) {
  if (!casualkit) skip("no --casualkit program to export with");
  const file = path.join(outDir, "road_shooter.html");
  const store = "https://store.example/road-shooter";
  const run = spawnSync(casualkit, ["export-playable", "road_shooter/road_shooter", "--out", file,
                                    "--web-build", appDir, "--seconds", "4", "--store-url", store],
                        { encoding: "utf8", env: { ...process.env, CASUALKIT_HEADLESS: "1" } });
  process.stdout.write(run.stdout + run.stderr);
  if (!check(run.status === 0, "export-playable succeeds")) return;
  const size = fs.statSync(file).size;
  check(size <= 5 * 1000 * 1000, `the playable is ${(size / 1e6).toFixed(2)} MB, at most 5 MB`);
  const page0 = fs.readFileSync(file, "utf8");
  check(!/<(script|link|img|iframe)\b[^>]*\b(src|href)=(?!["']?data:)/i.test(page0),
        "the page loads nothing from elsewhere");

  for (const [init, name, expected] of [
    [MRAID, "in an ad container", ["gameEnd", `open ${store}`]],
    [NO_CONTAINER, "on its own", [`window.open ${store}`]],
  ]) {
    const page = await newPhone(browser, init);
    await page.goto("file://" + file);
    await page.waitForFunction(() => window.ckPlayableState && window.ckPlayableState.ready,
                               null, { timeout: 60000 });
    await page.waitForTimeout(400);  // the container's ready event
    check(await page.isVisible("#tap"), `${name}: waits for a tap`);
    check((await page.evaluate(() => window.ckStats.frames)) === 0, `${name}: nothing runs before it`);
    // The events the program hands the page, seen on their way.
    await page.evaluate(() => {
      const hear = Module.ckEvent;
      window.ckEvents = [];
      Module.ckEvent = (n) => { window.ckEvents.push(n); hear(n); };
    });
    await page.touchscreen.tap(360, 640);
    await framesAtLeast(page, 20);
    const [road, start] = await regions(browser, await shot(page, `playable-${name.replace(/ /g, "-")}.png`), [
      { x: 300, y: 250, w: 120, h: 80, match: "Math.abs(r - g) < 12 && Math.abs(g - b) < 16 && r > 50 && r < 110" },
      { x: 380, y: 1110, w: 290, h: 110, match: "g > 170 && r < 90 && b < 150" },
    ]);
    check(road.share > 0.5, `${name}: the road is drawn (${(road.share * 100).toFixed(0)}% grey)`);
    check(start.share > 0.5, `${name}: the START button is drawn (${(start.share * 100).toFixed(0)}% green)`);
    check(!(await page.isVisible("#cta")), `${name}: no call to action during the round`);
    const started = Date.now();
    if (init === MRAID) {
      // The game's START reaches the page as its level_start event; the round then ends
      // after the export's 4 seconds.
      await page.touchscreen.tap(520, 1165);
      await page.waitForFunction(() => window.ckEvents.includes("level_start"), null,
                                 { timeout: 15000 });
      check(true, `${name}: the game's level_start reached the page`);
    } else {
      // The round's end as the game reports it: the call to action follows at once.
      await page.evaluate(() => Module.ckEvent("level_finish"));
    }
    await page.waitForSelector("#cta", { state: "visible", timeout: 15000 });
    const waited = (Date.now() - started) / 1000;
    if (init !== MRAID) check(waited < 2, `${name}: level_finish shows the button (${waited.toFixed(1)} s)`);
    await page.click("#cta");
    const calls = await page.evaluate(() => window.ckCalls);
    check(JSON.stringify(calls) === JSON.stringify(expected),
          `${name}: the round's end and the button call ${JSON.stringify(calls)}`);
    await page.context().close();
  }
}

const server = await serve(appDir);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launch();
try {
  if (testCase === "launcher") await testLauncher(browser, base);
  else if (testCase === "scenes") await testScenes(browser, base);
  else if (testCase === "saves") await testSaves(browser, base);
  else if (testCase === "sound") await testSound(browser, base);
  else if (testCase === "playable") await testPlayable(browser);
  else throw new Error(`unknown case '${testCase}' (launcher, scenes, saves, sound or playable)`);
} catch (e) {
  check(false, `${testCase}: ${e.stack || e}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`pictures in ${outDir}`);
process.exit(failures === 0 ? 0 : 1);
