// The web build played in Debian's chromium, headless, as a phone: 390 x 844 CSS pixels at DPR 3,
// touch through the DevTools protocol, WebGL 2 on SwiftShader. Serves build/web on 127.0.0.1
// itself. Every wait is bounded; the whole run stops after PELLORA_WEB_TIMEOUT seconds (600).
//   node tests/web/run.mjs [build/web] [path/to/desktop/pellora]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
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
    let file = url.pathname.startsWith("/scenarios/") ? path.join(root, "tests", url.pathname)
      : url.pathname.startsWith("/fixtures/") ? path.join(here, url.pathname.slice("/fixtures/".length))
      : path.join(webDir, url.pathname === "/" ? "index.html" : url.pathname);
    file = path.normalize(file);
    const allowed = [webDir, path.join(root, "tests", "scenarios")].some((d) => file.startsWith(d + path.sep))
      || (path.dirname(file) === here && file.endsWith(".rec"));
    if (!allowed) { res.writeHead(403).end(); return; }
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
    // Polled from here: one wait in the page may not outlast the protocol's own time limit.
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const code = await this.page.evaluate("window.pelloraExitCode");
      if (code !== undefined) return code;
      if (Date.now() > end) throw new Error(`the run did not end in ${seconds} s; last lines:\n  ` + this.lines.slice(-8).join("\n  "));
      await new Promise((r) => setTimeout(r, 200));
    }
  }
  async touch(type, points) {
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  }
  async tap(x, y) {
    await this.touch("touchStart", [[x, y]]);
    await new Promise((r) => setTimeout(r, 60));
    await this.touch("touchEnd", []);
  }
  /// Touches to set the runner off, as a person would: a touch that lands while the loading
  /// cover still fades out is not taken, so it is tried again. `hold` keeps the finger down.
  async startRun(x = 195, y = 600, hold = false) {
    const before = this.count(/FirstInputEvent/);
    for (let attempt = 0; attempt < 8; ++attempt) {
      await this.touch("touchStart", [[x, y]]);
      await new Promise((r) => setTimeout(r, 60));
      if (!hold) await this.touch("touchEnd", []);
      const end = Date.now() + 1500;
      while (Date.now() < end && this.count(/FirstInputEvent/) === before) await new Promise((r) => setTimeout(r, 50));
      if (this.count(/FirstInputEvent/) > before) return;
      if (hold) await this.touch("touchEnd", []);
    }
    throw new Error("no touch set the runner off; last lines:\n  " + this.lines.slice(-8).join("\n  "));
  }
  count(pattern) { return this.lines.filter((l) => pattern.test(l)).length; }
  async waitCount(pattern, n, seconds = 60) {
    const end = Date.now() + seconds * 1000;
    while (this.count(pattern) < n) {
      if (Date.now() > end) throw new Error(`${this.count(pattern)} of ${n} console lines matching ${pattern} in ${seconds} s; last lines:\n  ` + this.lines.slice(-8).join("\n  "));
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  probe(query) { return this.page.evaluate((q) => Module.pelloraProbe(q), query); }
  /// Polls the game until `ok` holds for what it says about `query`.
  async waitProbe(query, ok, what, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const answer = await this.probe(query);
      if (ok(answer)) return answer;
      if (Date.now() > end) throw new Error(`${what}: the game says ${JSON.stringify(answer)} to '${query}' after ${seconds} s`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  /// Taps the middle of a control once it is on screen and has stopped moving (popups and
  /// windows slide in).
  async tapOn(name, seconds = 30) {
    let last = null;
    const at = await this.waitProbe(`point ${name}`, (p) => {
      const still = p && last && Math.abs(p.x - last.x) < 0.5 && Math.abs(p.y - last.y) < 0.5;
      last = p;
      return still;
    }, `${name} on screen`, seconds);
    await this.tap(at.x, at.y);
  }
  /// Taps a control until the tap has done what it should (`done`, polled for 2 s after each):
  /// a tap that lands while a cover or a window still fades in is not taken, as for a person.
  async tapUntil(name, done, what) {
    for (let attempt = 0; attempt < 5; ++attempt) {
      await this.tapOn(name);
      const end = Date.now() + 2000;
      while (Date.now() < end) {
        if (await done()) return;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    throw new Error(`${what}: five taps on ${name} did not do it; last lines:\n  ` + this.lines.slice(-8).join("\n  "));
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

// Just enough PNG to compare pictures: 8-bit RGB or RGBA, not interlaced.
function readPng(file) {
  const data = fs.readFileSync(file);
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at), type = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error(`${file}: not an 8-bit RGB(A) PNG`);
    } else if (type === "IDAT") idat.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0, b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return { width, height, channels, pixels };
}
/// The mean difference (0 to 255) of two pictures seen as blocks of colour, `cols` across.
function pictureDistance(a, b, cols = 27) {
  const rows = Math.round((cols * a.height) / a.width);
  const blocks = (img) => {
    const out = new Float64Array(cols * rows * 3), n = new Float64Array(cols * rows);
    for (let y = 0; y < img.height; ++y)
      for (let x = 0; x < img.width; ++x) {
        const k = Math.min(rows - 1, Math.floor((y * rows) / img.height)) * cols + Math.min(cols - 1, Math.floor((x * cols) / img.width));
        for (let c = 0; c < 3; ++c) out[k * 3 + c] += img.pixels[(y * img.width + x) * img.channels + c];
        ++n[k];
      }
    return out.map((v, i) => v / n[Math.floor(i / 3)]);
  };
  const p = blocks(a), q = blocks(b);
  let sum = 0;
  for (let i = 0; i < p.length; ++i) sum += Math.abs(p[i] - q[i]);
  return sum / p.length;
}

const figures = {};
const tests = {
  async "the loading completes, a touch starts the level, drags steer the runner the right way, the audio runs after that touch, and hiding the page pauses"(context) {
    const tab = await Tab.open(context);
    await tab.go("?nosw&trace");
    await tab.waitLine(/GameReadyEvent/);
    figures.firstPlayableMs = Date.now() - tab.navigatedAt;
    fs.mkdirSync(shots, { recursive: true });
    await tab.page.screenshot({ path: path.join(shots, "ready.png") });
    expect(!(await tab.page.evaluate("Module.pelloraAudio.unlocked()")), "the audio was started before any touch");
    await tab.waitLine(/TutorialAppearingCompletedEvent/);
    await tab.startRun(195, 600, true);
    await tab.waitLine(/GamePlayingEvent/, 20);
    // The same finger steers: right on the screen is right on the track, and back.
    const start = await tab.waitProbe("runner", (r) => r && r.running, "the runner runs");
    for (let i = 1; i <= 8; ++i) { await tab.touch("touchMove", [[195 + 6 * i, 600]]); await new Promise((r) => setTimeout(r, 30)); }
    const right = await tab.waitProbe("runner", (r) => r.x > start.x + 0.3, "a drag to the right moves the runner right", 5);
    for (let i = 1; i <= 16; ++i) { await tab.touch("touchMove", [[243 - 6 * i, 600]]); await new Promise((r) => setTimeout(r, 30)); }
    await tab.waitProbe("runner", (r) => r.x < right.x - 0.6, "a drag to the left moves the runner left", 5);
    await tab.touch("touchEnd", []);
    // Browsers let sound start at the end of a touch; the music started before it sounds from then.
    await tab.page.waitForFunction("Module.pelloraAudio.unlocked() && Module.pelloraAudio.state() === 'running'", { timeout: 10000 });
    expect((await tab.page.evaluate("Module.pelloraAudio.loops()")) > 0, "no music once the audio runs");
    // The background silences and stops the frames; coming back restores both.
    const setHidden = (hidden) => tab.page.evaluate((hidden) => {
      Object.defineProperty(document, "visibilityState", { get: () => (hidden ? "hidden" : "visible"), configurable: true });
      Object.defineProperty(document, "hidden", { get: () => hidden, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await tab.page.waitForFunction("Module.pelloraAudio.state() === 'suspended'", { timeout: 5000 });
    const away = await tab.probe("runner");
    await new Promise((r) => setTimeout(r, 700));
    expect((await tab.probe("runner")).z === away.z, "the game went on while hidden");
    await setHidden(false);
    await tab.page.waitForFunction("Module.pelloraAudio.state() === 'running'", { timeout: 5000 });
    await tab.waitProbe("runner", (r) => r.z > away.z, "the game goes on when visible again", 5);
    await new Promise((r) => setTimeout(r, 1500));
    await tab.page.screenshot({ path: path.join(shots, "running.png") });
  },
  async "Next after a win and Retry after a failure work by touch"(context) {
    const tab = await Tab.open(context);
    await tab.go("?nosw&trace");
    await tab.waitLine(/TutorialAppearingCompletedEvent/);
    // The first level carries a runner that never steers to the finish.
    await tab.startRun();
    await tab.waitLine(/GameWonEvent/, 90);
    await tab.tapUntil("_NextButton", () => tab.count(/LevelLoadedEvent LevelData="level-2"/) > 0, "Next loads the next level");
    await tab.waitCount(/GameReadyEvent/, 2, 30);
    // On the second one it loses its hair at the first razor.
    await tab.startRun();
    await tab.waitLine(/GameFailedEvent/, 60);
    await tab.page.screenshot({ path: path.join(shots, "failed.png") });
    await tab.tapUntil("_RetryButton", () => tab.count(/LevelLoadedEvent LevelData="level-2"/) > 1, "Retry loads the level again");
    await tab.waitCount(/GameReadyEvent/, 3, 30);
    await tab.startRun();
    await tab.waitCount(/GamePlayingEvent/, 3, 20);
  },
  async "the settings popup toggles by touch, and a cut calls navigator.vibrate once vibration is on"(context) {
    const tab = await Tab.open(context, () => {
      window.vibrations = [];
      Object.defineProperty(navigator, "vibrate", { value: (p) => { window.vibrations.push(p); return true; }, configurable: true });
    });
    await tab.go("?nosw&trace");
    await tab.waitLine(/TutorialAppearingCompletedEvent/);
    await tab.tapUntil("_OpenSettingsPopUp", async () => (await tab.probe("point VibrationToggle")) !== null, "the gear opens the settings");
    expect((await tab.probe("toggle VibrationToggle")) === false, "vibration is on in a fresh install; it starts off");
    for (const want of [true, false, true])
      await tab.tapUntil("VibrationToggle", async () => (await tab.probe("toggle VibrationToggle")) === want,
        `the vibration switch turns ${want ? "on" : "off"}`);
    await tab.page.screenshot({ path: path.join(shots, "settings.png") });
    await tab.tapUntil("_CloseButton", async () => (await tab.probe("point _CloseButton")) === null, "the popup closes");
    await tab.waitProbe("point _OpenSettingsPopUp", (p) => p !== null, "the gear is back");
    const before = await tab.page.evaluate("window.vibrations.length");
    // A runner that never steers on the first level meets razors on its way.
    await tab.startRun();
    await tab.waitLine(/CutHairEvent|HitHorizontalObstacleEvent/, 60);
    await tab.page.waitForFunction((n) => window.vibrations.length > n, { timeout: 5000 }, before)
      .catch(() => { throw new Error("no navigator.vibrate call on a cut with vibration on"); });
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
  async "a picture of the 400th frame shows the desktop window's scene"(context) {
    // The desktop's window is 540 x 960; the phone here has a canvas of that size. A replay steps
    // at 1/60 s on both, so the 400th frame is the same moment of the same run: a tap that sets
    // the runner off straight ahead.
    const recording = path.join(here, "straight-540x960.rec");
    const tab = await Tab.open(context, null, { viewport: { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true }, userAgent });
    await tab.go("?nosw&replay=fixtures/straight-540x960.rec");
    await tab.ended();
    const web = path.join(shots, "frame-400.png");
    fs.mkdirSync(shots, { recursive: true });
    await tab.page.screenshot({ path: web });
    const xvfb = spawnSync("sh", ["-c", "command -v xvfb-run"]).status === 0;
    if (!fs.existsSync(desktop) || !xvfb) { console.log("web test: (no desktop build or xvfb-run: the picture is not compared)"); return; }
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "pellora-web-desktop-"));
    const shot = path.join(shots, "frame-400-desktop.png");
    const r = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", desktop, "--data-dir", data, "--content", path.join(root, "content"),
      "--replay", recording, "--screenshot", shot], { encoding: "utf8", env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: "1", GALLIUM_DRIVER: "llvmpipe", SDL_AUDIODRIVER: "dummy" } });
    fs.rmSync(data, { recursive: true, force: true });
    expect(r.status === 0 && fs.existsSync(shot), "the desktop run made no picture: " + r.stderr);
    const distance = pictureDistance(readPng(web), readPng(shot));
    figures.frame400DistanceToDesktop = distance.toFixed(1);
    // The same moment measures 0.1 here; the same run a second earlier, 7.7.
    expect(distance < 3, `the browser's picture is not the desktop's scene (mean block difference ${distance.toFixed(1)} of 255)`);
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
    await tab.startRun();
    await tab.waitLine(/GamePlayingEvent/, 20);
  },
  async "the safe-area insets of a notched phone reach the game, and a rotation resizes the canvas"(context) {
    // A notch of 47 CSS pixels above and a home bar of 34 below, as the page reads them from env().
    const notch = () => document.addEventListener("DOMContentLoaded", () => {
      const style = document.createElement("style");
      style.textContent = ":root { --pellora-safe-top: 47px !important; --pellora-safe-bottom: 34px !important; }";
      document.head.appendChild(style);
    });
    const gear = {};
    for (const [what, init] of [["plain", null], ["notched", notch]]) {
      const tab = await Tab.open(context, init);
      await tab.go("?nosw&trace");
      await tab.waitLine(/TutorialAppearingCompletedEvent/);
      const screen = await tab.probe("screen");
      expect(screen.width === 780 && screen.height === 1688, `${what}: the canvas is ${screen.width} x ${screen.height}, not 390 x 844 at the 2x cap`);
      const want = what === "plain" ? [0, 0, 780, 1688] : [0, 68, 780, 1688 - 68 - 94];
      expect(JSON.stringify(screen.safe) === JSON.stringify(want), `${what}: the safe area is ${screen.safe}, not ${want}`);
      gear[what] = (await tab.waitProbe("point _OpenSettingsPopUp", (p) => p !== null, "the gear on screen")).y;
      if (what === "notched") {
        await tab.page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
        await tab.waitProbe("screen", (s) => s.width === 1688 && s.height === 780, "the canvas follows the rotation", 10);
      }
      await tab.page.close();
    }
    expect(gear.notched > gear.plain + 30, `the gear does not move down out of the notch (${gear.plain} -> ${gear.notched} CSS px)`);
  },
  async "a browser without WebGL 2 gets a message on the page"(context) {
    const cases = [
      ["no WebGL 2 at all", () => {
        delete window.WebGL2RenderingContext;
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) { return type === "webgl2" ? null : get.call(this, type, ...rest); };
      }],
      ["WebGL 2 that makes no context", () => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) { return type === "webgl2" ? null : get.call(this, type, ...rest); };
      }],
    ];
    for (const [what, init] of cases) {
      const tab = await Tab.open(context, init);
      await tab.go("?nosw");
      await tab.page.waitForFunction("getComputedStyle(document.getElementById('message')).display !== 'none'", { timeout: 30000 })
        .catch(() => { throw new Error(`${what}: no message on the page`); });
      const text = await tab.page.$eval("#message", (m) => m.textContent);
      expect(/WebGL 2/.test(text), `${what}: the message does not say WebGL 2: ${text}`);
      await tab.waitLine(/WebGL 2/, 5);
      await tab.page.close();
    }
  },
  async "with storage blocked the game plays and says progress will not be kept"(context) {
    const cases = [
      ["no IndexedDB", () => { Object.defineProperty(window, "indexedDB", { get: () => undefined, configurable: true }); }],
      ["IndexedDB refusing to open", () => {
        IDBFactory.prototype.open = function () { throw new DOMException("The operation is insecure.", "SecurityError"); };
      }],
    ];
    for (const [what, init] of cases) {
      const tab = await Tab.open(context, init);
      await tab.go("?nosw&trace");
      await tab.waitLine(/TutorialAppearingCompletedEvent/).catch((e) => { throw new Error(`${what}: ${e.message}`); });
      const note = await tab.page.$eval("#note", (n) => getComputedStyle(n).display !== "none" ? n.textContent : "");
      expect(/progress will not be kept/.test(note), `${what}: no note on the page (${JSON.stringify(note)})`);
      await tab.startRun();
      await tab.waitLine(/GamePlayingEvent/, 20);
      await tab.page.close();
    }
  },
  async "a content file that cannot be loaded is named on the page and in the console"(context) {
    // The packed content with one file made unreadable (its bytes in place, so every other file
    // still reads), or not served at all.
    const packed = fs.readFileSync(path.join(webDir, "pellora.data"));
    const loader = fs.readFileSync(path.join(webDir, "pellora.js"), "utf8");
    const broken = (file) => {
      const m = new RegExp(`"filename":"/content/${file}","start":(\\d+),"end":(\\d+)`).exec(loader);
      if (!m) throw new Error(`${file} is not in pellora.data`);
      const copy = Buffer.from(packed);
      copy.fill(0x20, +m[1], +m[2]);
      copy.write('{"broken": ', +m[1]);
      return { status: 200, contentType: "application/octet-stream", body: copy };
    };
    const cases = [
      ["scenes/Main.json", broken("scenes/Main.json")],
      ["scenes/Game.json", broken("scenes/Game.json")],
      ["pellora.data", { status: 404, body: "" }],
    ];
    for (const [file, answer] of cases) {
      const tab = await Tab.open(context);
      await tab.page.setRequestInterception(true);
      tab.page.on("request", (r) => (new URL(r.url()).pathname.endsWith("/pellora.data") ? r.respond(answer) : r.continue()));
      await tab.go("?nosw");
      await tab.page.waitForFunction("getComputedStyle(document.getElementById('message')).display !== 'none'", { timeout: 30000 })
        .catch(() => { throw new Error(`${file}: no message on the page; last lines:\n  ${tab.lines.slice(-6).join("\n  ")}`); });
      const text = await tab.page.$eval("#message", (m) => m.textContent);
      expect(text.includes(file), `${file}: the page does not name it: ${text}`);
      expect(tab.lines.some((l) => l.includes(file)), `${file}: the console does not name it`);
      await tab.page.close();
    }
  },
};

// Figures for the notes, not checks: PELLORA_WEB_MEASURE=1 node tests/web/run.mjs
// (PELLORA_WEB_RATIOS="2" for the shipped cap only; PELLORA_WEB_TIMEOUT=1800 for all four caps).
// The phone is the tests' 390 x 844 at DPR 3.
const measures = {
  async "frame times and draw calls of a running level 1 and level 13 (?stats), by pixel-ratio cap"(context) {
    for (const ratio of (process.env.PELLORA_WEB_RATIOS || "1,1.5,2,3").split(","))
      for (const level of ["level-1", "level-13"]) {
        const tab = await Tab.open(context);
        await tab.go(`?nosw&autoplay&levels=1&stats&level=${level}&pixel-ratio=${ratio}`);
        await tab.ended(300);
        for (const l of tab.lines.filter((l) => /^pellora: (running level|ran |the wasm)/.test(l)))
          console.log(`web figure: cap ${ratio}, ${level}: ${l}`);
        await tab.page.close();
      }
  },
  async "from navigation to the first playable frame"(context) {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const tab = await Tab.open(context);
      await tab.go("?nosw&trace");
      await tab.waitLine(/GameReadyEvent/);
      times.push(Date.now() - tab.navigatedAt);
      // Where the time goes, on the page's clock from navigation: main called, first frame shown.
      const [main, frame] = await tab.page.evaluate("[window.pelloraStartedAt, window.pelloraFirstFrameAt]");
      console.log(`web figure: load ${i + 1}: main called at ${main.toFixed(0)} ms, first frame at ${frame.toFixed(0)} ms, level ready ${times[i]} ms`);
      await tab.page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`web figure: navigation to the first playable frame (GameReadyEvent), 5 loads: ${times.join(", ")} ms; median ${times[2]} ms`);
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
