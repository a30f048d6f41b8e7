// The web build played in Debian's chromium, headless, as a phone: 390 x 844 CSS pixels at DPR 3,
// touch through the DevTools protocol, WebGL 2 on SwiftShader. Serves build/web on 127.0.0.1
// itself. Every wait is bounded; the whole run stops after PELLORA_WEB_TIMEOUT seconds (600).
//   node tests/web/run.mjs [build/web] [path/to/desktop/pellora]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const webDir = path.resolve(process.argv[2] || path.join(root, "build/web"));
const desktop = path.resolve(process.argv[3] || path.join(root, "build/release/pellora"));
const shots = path.join(path.dirname(webDir), "web-test");
const chromium = process.env.CHROMIUM || "/usr/lib/chromium/chromium";
const overall = Number(process.env.PELLORA_WEB_TIMEOUT || 600) * 1000;
const only = process.env.PELLORA_WEB_ONLY;  // a test name's part, to run fewer

setTimeout(() => { console.error("web tests: FAILED: over the time limit"); process.exit(1); }, overall).unref();

// A static server for build/web (with the types browsers insist on) and the recorded scenarios.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".png": "image/png", ".webmanifest": "application/manifest+json", ".rec": "text/plain" };
function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    let file = url.pathname.startsWith("/scenarios/")
      ? path.join(root, "tests", url.pathname) : path.join(webDir, url.pathname === "/" ? "index.html" : url.pathname);
    file = path.normalize(file);
    if (!file.startsWith(webDir) && !file.startsWith(path.join(root, "tests", "scenarios"))) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404).end(); return; }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pellora-chromium-"));
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
  "--disable-default-apps", "--autoplay-policy=user-gesture-required", "--disable-renderer-backgrounding",
  "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args,
  protocolTimeout: 120000 });

const userAgent = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126 Mobile Safari/537.36";
const phone = { viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent };
// A recording holds screen pixels and the bot steers in them: runs compared with the desktop's
// headless 1080 x 1920 screen use a phone whose canvas has that many pixels (540 x 960 at DPR 2).
const fullHd = { viewport: { width: 540, height: 960, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, userAgent };

class Tab {
  static async open(context, init, device = phone) {
    const t = new Tab();
    t.page = await context.newPage();
    await t.page.emulate(device);
    if (init) await t.page.evaluateOnNewDocument(init);
    t.lines = [];
    t.page.on("console", (m) => t.lines.push(m.text()));
    t.page.on("pageerror", (e) => t.lines.push("pageerror: " + e.message));
    t.cdp = await t.page.createCDPSession();
    return t;
  }
  async go(query) {
    this.lines.length = 0;
    this.navigatedAt = Date.now();
    await this.page.goto(base + query, { waitUntil: "load", timeout: 60000 });
  }
  async waitLine(pattern, seconds = 60) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const hit = this.lines.find((l) => pattern.test(l));
      if (hit) return hit;
      if (Date.now() > end) throw new Error(`no console line matching ${pattern} in ${seconds} s; last lines:\n  ` + this.lines.slice(-8).join("\n  "));
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  async ended(seconds = 180) {
    await this.page.waitForFunction("window.pelloraExitCode !== undefined", { timeout: seconds * 1000, polling: 100 });
    return this.page.evaluate("window.pelloraExitCode");
  }
  async touch(type, points) {
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  }
  async drag(x0, y0, dx, steps = 8) {
    await this.touch("touchStart", [[x0, y0]]);
    for (let i = 1; i <= steps; ++i) {
      await this.touch("touchMove", [[x0 + (dx * i) / steps, y0]]);
      await new Promise((r) => setTimeout(r, 30));
    }
    await this.touch("touchEnd", []);
  }
  levelLines() { return this.lines.filter((l) => /^level \d+:/.test(l)).map(stripWall); }
}

const stripWall = (l) => l.replace(/, wall [0-9.]+ ms.*$/, "");
function desktopLevelLines(extra) {
  if (!fs.existsSync(desktop)) return null;
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "pellora-web-desktop-"));
  const r = spawnSync(desktop, ["--headless", "--data-dir", data, "--content", path.join(root, "content"), ...extra], { encoding: "utf8" });
  fs.rmSync(data, { recursive: true, force: true });
  return r.stdout.split("\n").filter((l) => /^level \d+:/.test(l)).map(stripWall);
}
function expectEqual(a, b, what) {
  if (JSON.stringify(a) !== JSON.stringify(b)) throw new Error(`${what}:\n  web:     ${JSON.stringify(a)}\n  desktop: ${JSON.stringify(b)}`);
}
function expect(ok, what) { if (!ok) throw new Error(what); }
async function savedFile(tab, name) {
  return tab.page.evaluate((name) => new Promise((resolve) => {
    const open = indexedDB.open("/data");
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) { resolve(null); return; }
      const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/" + name);
      get.onsuccess = () => resolve(get.result ? { bytes: get.result.contents ? get.result.contents.length : 0, at: +get.result.timestamp } : null);
      get.onerror = () => resolve(null);
    };
  }), name);
}

const figures = {};
const tests = {
  async "the loading completes and a touch starts the level; the audio context runs after that touch"(context) {
    const tab = await Tab.open(context);
    await tab.go("?nosw&trace");
    await tab.waitLine(/GameReadyEvent/);
    figures.firstPlayableMs = Date.now() - tab.navigatedAt;
    fs.mkdirSync(shots, { recursive: true });
    await tab.page.screenshot({ path: path.join(shots, "ready.png") });
    expect(!(await tab.page.evaluate("Module.pelloraAudio.unlocked()")), "the audio was started before any touch");
    await tab.waitLine(/TutorialAppearingCompletedEvent/);
    await tab.drag(195, 600, 60);
    await tab.waitLine(/FirstInputEvent/, 20);
    await tab.waitLine(/GamePlayingEvent/, 20);
    await tab.page.waitForFunction("Module.pelloraAudio.unlocked() && Module.pelloraAudio.state() === 'running'", { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 3000));
    await tab.page.screenshot({ path: path.join(shots, "running.png") });
  },
  async "?autoplay&levels=3 wins with the desktop's level lines"(context) {
    const tab = await Tab.open(context, null, fullHd);
    await tab.go("?nosw&fast&autoplay&levels=3");
    expect((await tab.ended()) === 0, "the run did not end with 0");
    const web = tab.levelLines();
    expect(web.length === 3 && web.every((l) => / won,/.test(l)), "not three won levels: " + web.join(" | "));
    const want = desktopLevelLines(["--autoplay", "--levels", "3"]);
    if (want) expectEqual(web, want, "level lines");
  },
  async "a recorded scenario replays through ?replay= to the desktop's level-end lines"(context) {
    const tab = await Tab.open(context, null, fullHd);
    await tab.go("?nosw&fast&replay=scenarios/win.rec");
    expect((await tab.ended()) === 0, "the replay did not end with 0");
    const want = desktopLevelLines(["--replay", path.join(root, "tests/scenarios/win.rec")]);
    const web = tab.levelLines();
    expect(web.length > 0, "no level line");
    if (want) expectEqual(web, want, "level lines");
  },
  async "a reload after a win starts at the next level, and going hidden writes Save.dat"(context) {
    const tab = await Tab.open(context);
    await tab.go("?nosw&fast&autoplay&levels=1");
    expect((await tab.ended()) === 0, "the win did not end with 0");
    await tab.go("?nosw&trace");
    await tab.waitLine(/LevelLoadedEvent LevelData="level-2"/);
    const before = await savedFile(tab, "Save.dat");
    expect(before, "no Save.dat in IndexedDB after the win");
    const syncs = await tab.page.evaluate("window.pelloraSyncs");
    await new Promise((r) => setTimeout(r, 50));
    await tab.page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { get: () => "hidden", configurable: true });
      Object.defineProperty(document, "hidden", { get: () => true, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await tab.page.waitForFunction((n) => window.pelloraSyncs > n, { timeout: 10000 }, syncs);
    const after = await savedFile(tab, "Save.dat");
    expect(after && after.at > before.at, "Save.dat was not written again on going hidden");
  },
  async "navigator.vibrate is not called on a cut while vibration is off (a fresh install's setting)"(context) {
    const tab = await Tab.open(context, () => {
      window.vibrations = [];
      Object.defineProperty(navigator, "vibrate", { value: (p) => { window.vibrations.push(p); return true; }, configurable: true });
    });
    // A runner that never steers runs into the first razor.
    await tab.go("?nosw&fast&autoplay&levels=1&bot-plan=still&trace");
    await tab.ended();
    const cuts = tab.lines.filter((l) => /CutHairEvent|HitHorizontalObstacleEvent/.test(l)).length;
    const calls = await tab.page.evaluate("window.vibrations.length");
    expect(cuts > 0, "the level had no cut");
    expect(await tab.page.evaluate("'vibrate' in navigator"), "the browser has no vibrate");
    expect(calls === 0, `${calls} vibrations with vibration off`);
  },
  async "after a first visit the game starts and plays with the network cut"(context) {
    const tab = await Tab.open(context);
    await tab.go("?trace");
    await tab.waitLine(/GameReadyEvent/);
    await tab.page.evaluate("navigator.serviceWorker.ready");
    await tab.page.setOfflineMode(true);
    await tab.go("?trace");
    await tab.waitLine(/TutorialAppearingCompletedEvent/);
    await tab.drag(195, 600, -40);
    await tab.waitLine(/GamePlayingEvent/, 20);
  },
};

// Figures for the notes, not checks: PELLORA_WEB_MEASURE=1 node tests/web/run.mjs
const measures = {
  async "frame times of a running level 1 and level 13 (?stats)"(context) {
    for (const level of ["level-1", "level-13"]) {
      const tab = await Tab.open(context);
      await tab.go(`?nosw&autoplay&levels=1&stats&level=${level}`);
      await tab.ended(240);
      for (const l of tab.lines.filter((l) => /^pellora: (running level|ran )/.test(l))) console.log(`web figure: ${level}: ${l}`);
      await tab.page.close();
    }
  },
};

let failed = 0;
const chosen = process.env.PELLORA_WEB_MEASURE === "1" ? measures : tests;
for (const [name, test] of Object.entries(chosen)) {
  if (only && !name.includes(only)) continue;
  const context = await browser.createBrowserContext();
  const started = Date.now();
  try {
    await test(context);
    console.log(`web test: ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`web test: FAIL ${name}\n  ${e.message}`);
  } finally {
    await context.close().catch(() => {});
  }
}
for (const [k, v] of Object.entries(figures)) console.log(`web figure: ${k} ${v}`);
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(failed ? `web tests: ${failed} FAILED` : "web tests: all passed");
process.exit(failed ? 1 : 0);
