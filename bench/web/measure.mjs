// Measures the web build in Debian's headless chromium (software WebGL) at 720 x 1280:
// how soon the launcher draws its first frame after the page starts loading, the frame rate
// of the road shooter while driving, and the size of its playable. With the frame rate come
// the CPU milliseconds a frame of the browser's GPU process (where the software rasterizer
// draws) and of the page's renderer process (the program and its GL calls), which say more
// than frames per second on a busy machine, and any step down the program's governor took.
//
//   node bench/web/measure.mjs [--app build/web/app] [--casualkit build/release/app/casualkit]
//                              [--seconds 10]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const appDir = path.resolve(option("--app", "build/web/app"));
const casualkit = option("--casualkit", "build/release/app/casualkit");
const seconds = Number(option("--seconds", "10"));
const nodeDir = path.resolve(appDir, "..", "..", "web-deps", "node");
const { chromium } = createRequire(path.join(nodeDir, "/"))("playwright-core");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = http.createServer((req, res) => {
  const file = path.join(appDir, new URL(req.url, "http://x").pathname.slice(1) || "index.html");
  if (!file.startsWith(appDir) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const base = `http://127.0.0.1:${server.address().port}`;
const onPath = (process.env.PATH || "").split(path.delimiter).map((d) => path.join(d, "chromium"))
  .find((f) => fs.existsSync(f));
const before = new Set(chromiumProcesses().map((p) => p.profile));
const browser = await chromium.launch({
  executablePath: process.env.CASUALKIT_CHROMIUM || onPath,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
const ourProfile = (chromiumProcesses().find((p) => !before.has(p.profile)) || {}).profile;
const phone = { viewport: { width: 720, height: 1280 }, hasTouch: true };

// CPU milliseconds used so far by this browser's processes, by kind (Linux /proc): they
// all carry the profile folder the driver made for it.
function chromiumProcesses() {
  const found = [];
  let names = [];
  try { names = fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)); } catch { return found; }
  for (const pid of names) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const profile = cmd.match(/playwright_chromiumdev_profile-[^\0\s]*/);
      if (!profile) continue;
      found.push({ pid, profile: profile[0], kind: (cmd.match(/--type=([a-z-]+)/) || [null, "browser"])[1] });
    } catch {}
  }
  return found;
}
function cpuByProcess() {
  const used = {};
  for (const p of chromiumProcesses()) {
    if (p.profile !== ourProfile) continue;
    try {
      const fields = fs.readFileSync(`/proc/${p.pid}/stat`, "utf8").split(") ")[1].split(" ");
      used[p.kind] = (used[p.kind] || 0) + (Number(fields[11]) + Number(fields[12])) * 10;
    } catch {}
  }
  return used;
}

// Launcher: first drawn frame, measured from the start of navigation, over five fresh loads.
const firsts = [];
for (let i = 0; i < 5; i++) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${base}/index.html`);
  await page.waitForFunction(() => window.ckStats && window.ckStats.frames >= 1, null,
                             { timeout: 60000 });
  firsts.push(await page.evaluate(() => window.ckStats.firstFrameAt));
  await context.close();
}
firsts.sort((a, b) => a - b);
console.log(`launcher first frame: median ${firsts[2].toFixed(0)} ms ` +
            `(${firsts.map((t) => t.toFixed(0)).join(", ")})`);

// Road shooter: START, then frames over the measuring window while the car drives.
{
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  page.on("console", (m) => {
    if (/The frame rate is/.test(m.text())) console.log(`  governor: ${m.text()}`);
  });
  await page.goto(`${base}/index.html?scene=road_shooter`);
  await page.waitForFunction(() => window.ckStats && window.ckStats.frames >= 30, null,
                             { timeout: 60000 });
  await page.touchscreen.tap(520, 1165);
  await page.waitForTimeout(2000);
  const a = await page.evaluate(() => ({ ...window.ckStats }));
  const cpuA = cpuByProcess();
  await page.waitForTimeout(seconds * 1000);
  const b = await page.evaluate(() => ({ ...window.ckStats }));
  const cpuB = cpuByProcess();
  const frames = b.frames - a.frames;
  const fps = frames / ((b.lastFrameAt - a.lastFrameAt) / 1000);
  const perFrame = (kind) => ((cpuB[kind] || 0) - (cpuA[kind] || 0)) / Math.max(1, frames);
  console.log(`road shooter while driving: ${fps.toFixed(1)} fps over ${seconds} s; CPU a frame: ` +
              `GPU process ${perFrame("gpu-process").toFixed(1)} ms, ` +
              `renderer ${perFrame("renderer").toFixed(1)} ms`);
  await page.screenshot({ path: path.join(os.tmpdir(), "ck-measure-road-shooter.png") });
  await context.close();
}
await browser.close();
server.close();

const out = path.join(os.tmpdir(), "ck-measure-road_shooter.html");
const run = spawnSync(casualkit, ["export-playable", "road_shooter", "--out", out, "--web-build",
                                  appDir], { encoding: "utf8",
                                             env: { ...process.env, CASUALKIT_HEADLESS: "1" } });
if (run.status === 0) console.log(`road shooter playable: ${(fs.statSync(out).size / 1e6).toFixed(2)} MB`);
else console.log(`export-playable failed:\n${run.stdout}${run.stderr}`);
