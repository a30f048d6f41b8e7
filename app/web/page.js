// The page around the wasm: the URL's query as the app's command line, the data folder on
// IndexedDB, Web Audio, the loading state until the first frame, and what goes wrong shown on the
// page. What the app prints goes to the console line for line.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const page = {
    message(text) {
      $("loading").style.display = "none";
      $("note").style.display = "none";
      $("message").textContent = text;
      $("message").style.display = "flex";
    },
    note(text) {
      const n = $("note");
      n.textContent = n.style.display === "block" ? n.textContent + "\n" + text : text;
      n.style.display = "block";
    },
    firstFrame() {
      firstFrameSeen = true;
      $("fill").style.width = "100%";
      $("loading").style.display = "none";
      window.pelloraFirstFrameAt = performance.now();
    },
    ended(code) {
      window.pelloraExitCode = code;
      if (code !== 0 && problems.length) page.message("The game stopped:\n" + problems.join("\n"));
    },
  };
  // What went wrong, as the app said it on its error stream, to be shown if the game stops.
  const problems = [];
  // Before the wasm runs: a file of the build that does not arrive (the packed content, the wasm)
  // is named on the page; the loader throws from its download callbacks, so it is caught here.
  let firstFrameSeen = false;
  window.addEventListener("error", (e) => {
    const text = String((e.error && e.error.message) || e.message || "");
    if (firstFrameSeen || !/NetworkError for|pellora\.(data|wasm)| : http/i.test(text)) return;
    const file = (/pellora\.(data|wasm)/.exec(text) || ["one of the game's files"])[0];
    console.error("pellora: " + file + " could not be downloaded (" + text + ")");
    page.message("The game's file " + file + " could not be downloaded. Check the connection and reload the page.");
  });

  // ?autoplay&levels=3 is `--autoplay --levels 3`; only the options that make sense in a page.
  const switches = ["autoplay", "trace", "stats", "dev"];
  const valued = ["levels", "level", "bot-plan", "fps", "frames"];
  const query = new URLSearchParams(location.search);
  const args = ["--content", "/content", "--data-dir", "/data"];
  let replayUrl = null;
  for (const [key, value] of query) {
    if (switches.includes(key)) args.push("--" + key);
    else if (valued.includes(key)) args.push("--" + key, value);
    else if (key === "replay") replayUrl = value;
    else if (key === "fast") window.pelloraFast = true;
    else if (key === "pixel-ratio") window.pelloraPixelRatioCap = Number(value) || 0;
    else if (key !== "nosw") console.warn("pellora: the query parameter '" + key + "' is not an option here");
  }

  let storageBlocked = false;
  let syncing = false, syncAgain = false;
  window.pelloraSyncs = 0;
  // After the frame that wrote: a save is several calls (write, flush, rename) in one go.
  let syncQueued = false;
  function sync() {
    if (storageBlocked || syncQueued) return;
    syncQueued = true;
    setTimeout(() => { syncQueued = false; syncNow(); }, 0);
  }
  function syncNow() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("pellora: the data folder could not be stored: " + err);
      else window.pelloraSyncs++;
      if (syncAgain) { syncAgain = false; syncNow(); }
    });
  }
  const inData = (path) => typeof path === "string" && path.startsWith("/data/");
  // Every write that reaches a file of the data folder (a close after writing, a rename, a
  // removal) is followed by a sync to IndexedDB.
  function watchDataFolder() {
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      const r = close.apply(this, arguments);
      if (stream && inData(stream.path) && (stream.flags & 3) !== 0) sync();
      return r;
    };
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      if (inData(to)) sync();
      return r;
    };
    FS.unlink = function (path) {
      const r = unlink.apply(this, arguments);
      if (inData(path)) sync();
      return r;
    };
  }

  function blocked(why) {
    storageBlocked = true;
    console.warn("pellora: storage is blocked (" + why + "); progress will not be kept");
    page.note("This browser does not let the game store data here: progress will not be kept.");
  }

  function audio() {
    let ctx = null;
    try { ctx = new (window.AudioContext || window.webkitAudioContext)(); } catch (e) { ctx = null; }
    const buffers = new Map(), voices = new Map();
    let unlocked = false, background = false;
    function unlock() {
      if (unlocked || !ctx) return;
      unlocked = true;
      // One-shots that started before the first touch are over by now; loops (music) sound on.
      for (const [id, v] of voices) if (!v.src.loop) { try { v.src.stop(); } catch (e) {} voices.delete(id); }
      if (!background) ctx.resume();
    }
    for (const type of ["touchend", "mousedown", "keydown", "pointerup"])
      window.addEventListener(type, unlock, { capture: true, passive: true });
    return {
      buffer(id, samples, frames, channels, frequency) {
        if (!ctx || frames <= 0) return;
        const b = ctx.createBuffer(channels, frames, frequency);
        for (let c = 0; c < channels; ++c) {
          const out = b.getChannelData(c);
          for (let i = 0; i < frames; ++i) out[i] = samples[i * channels + c] / 32768;
        }
        buffers.set(id, b);
      },
      release(id) { buffers.delete(id); },
      play(voice, id, gain, pan, pitch, loop) {
        const b = buffers.get(id);
        if (!ctx || !b) return;
        const src = ctx.createBufferSource(), g = ctx.createGain();
        const p = ctx.createStereoPanner ? ctx.createStereoPanner() : null;
        src.buffer = b;
        src.loop = loop;
        src.playbackRate.value = pitch;
        g.gain.value = gain;
        src.connect(g);
        if (p) { p.pan.value = pan; g.connect(p); p.connect(ctx.destination); } else g.connect(ctx.destination);
        src.onended = () => { if (voices.get(voice) && voices.get(voice).src === src) voices.delete(voice); };
        voices.set(voice, { src, g, p, gain, paused: false });
        src.start();
      },
      params(voice, gain, pan, pitch, loop) {
        const v = voices.get(voice);
        if (!v) return;
        v.gain = gain;
        if (!v.paused) v.g.gain.value = gain;
        if (v.p) v.p.pan.value = pan;
        v.src.playbackRate.value = pitch;
        v.src.loop = loop;
      },
      pause(voice, paused) {
        const v = voices.get(voice);
        if (!v) return;
        v.paused = paused;
        v.g.gain.value = paused ? 0 : v.gain;
      },
      stop(voice) {
        const v = voices.get(voice);
        if (!v) return;
        try { v.src.stop(); } catch (e) {}
        voices.delete(voice);
      },
      background(paused) {
        background = paused;
        if (!ctx) return;
        if (paused) ctx.suspend();
        else if (unlocked) ctx.resume();
      },
      running() { return !!ctx && ctx.state === "running"; },
      unlocked() { return unlocked; },
      /// Looping voices (music) that sound now or will once the context runs.
      loops() { let n = 0; for (const v of voices.values()) if (v.src.loop && !v.paused) ++n; return n; },
      state() { return ctx ? ctx.state : "none"; },
    };
  }

  // A browser that has no WebGL 2 at all is told before the wasm starts; one that has it but
  // cannot make a context (a blocked GPU) is told by the wasm when the canvas opens.
  const webgl2 = typeof WebGL2RenderingContext !== "undefined";
  window.Module = {
    canvas: $("canvas"),
    pelloraPage: page,
    print(line) { console.log(line); },
    printErr(line) {
      console.warn(line);
      // A content file that fails to load, or the app stopping, is said on the page too.
      if (/^\[(Error|Exception)\]/.test(line) || /^pellora: /.test(line)) {
        const text = line.replace(/^\[\w+\] /, "");
        problems.push(text);
        page.note(text);
      }
    },
    setStatus(text) {
      const m = /\((\d+)\/(\d+)\)/.exec(text || "");
      if (m && +m[2] > 0) $("fill").style.width = Math.round((90 * m[1]) / m[2]) + "%";
    },
    preRun: [function () {
      FS.mkdir("/data");
      try {
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("pellora-data");
        FS.syncfs(true, (err) => {
          if (err) blocked(String(err));
          removeRunDependency("pellora-data");
        });
      } catch (e) {
        blocked(String(e && e.message ? e.message : e));
      }
      watchDataFolder();
      if (replayUrl) {
        addRunDependency("pellora-replay");
        fetch(replayUrl).then((r) => {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.arrayBuffer();
        }).then((bytes) => {
          FS.writeFile("/replay.rec", new Uint8Array(bytes));
          args.push("--replay", "/replay.rec");
        }).catch((e) => {
          page.message("The recording " + replayUrl + " could not be read: " + e.message);
          replayUrl = "failed";
        }).finally(() => removeRunDependency("pellora-replay"));
      }
    }],
    onAbort(what) {
      console.error("pellora: the game stopped: " + what);
      page.message("The game stopped: " + what);
    },
    onRuntimeInitialized() {
      if (!webgl2) {
        console.error("pellora: this browser has no WebGL 2; the game cannot be shown");
        page.message("This browser has no WebGL 2, which the game needs to draw. Try a recent Chrome, Firefox or Safari.");
        return;
      }
      if (replayUrl === "failed") return;
      window.pelloraStartedAt = performance.now();
      // main returns at once when the frames have been handed to the browser; anything else is a
      // start that failed (a content file, an option), said on the error stream just before.
      const code = Module.callMain(args);
      if (code !== 0) {
        window.pelloraExitCode = code;
        if ($("message").style.display !== "flex") page.message("The game could not start:\n" + (problems.join("\n") || "exit code " + code));
      }
    },
  };
  Module.pelloraAudio = audio();
  // ?pixel-ratio=N: the canvas's device pixels per CSS pixel at most N (measuring the cap).
  Module.pelloraPixelRatioCap = window.pelloraPixelRatioCap || 0;
  // For tests: what the game says about itself (app/WebProbe.cpp); a point comes back in the
  // page's CSS pixels, where a touch lands.
  Module.pelloraProbe = function (query) {
    if (!Module.ccall) return null;
    const answer = JSON.parse(Module.ccall("pellora_web_probe", "string", ["string"], [query]));
    if (answer && query.startsWith("point ")) {
      const c = $("canvas"), r = c.getBoundingClientRect();
      return { x: r.left + (answer.x * r.width) / c.width, y: r.top + ((c.height - answer.y) * r.height) / c.height };
    }
    return answer;
  };
  // ?fast (with a bot or a replay): several fixed steps per animation frame, for tests.
  if (window.pelloraFast) Module.pelloraTicksPerFrame = 32;
  window.addEventListener("pagehide", () => Module._pellora_web_pause && Module._pellora_web_pause(1));
  window.addEventListener("pageshow", (e) => e.persisted && Module._pellora_web_pause && Module._pellora_web_pause(0));

  // Offline after the first visit; ?nosw leaves the service worker out (development).
  if ("serviceWorker" in navigator && !query.has("nosw"))
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("pellora: no service worker: " + e));
})();
