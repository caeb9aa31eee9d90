// The page around the game: picks the language, fits the canvas to the window at 9:16, mounts the
// player's storage before the game starts, loads the asset packages in stages, and shows a plain
// error page with a retry when a download or the program fails.
"use strict";
(function () {
  const LANGS = { en: "en", ko: "kor", ja: "ja", zh_CN: "zh_cn", zh_TW: "zh_tw", es: "es", ru: "ru", pt: "pt",
                  de: "de", fr: "fr", it: "it", th: "th", in: "in", vi: "vi", hi: "hi", tr: "tr" };
  const DATA_DIR = "/velumi-data";
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  let failed = false;

  // ?lang=CODE first, then the browser's languages; the game's codes as --lang takes them.
  function chooseLanguage() {
    const asked = new URLSearchParams(location.search).get("lang");
    if (asked && LANGS[asked]) return asked;
    for (const tag of navigator.languages || [navigator.language || "en"]) {
      const t = String(tag).replace("-", "_");
      const base = t.split("_")[0].toLowerCase();
      if (base === "zh") return /TW|HK|MO|Hant/i.test(t) ? "zh_TW" : "zh_CN";
      if (base === "id") return "in";
      if (LANGS[base]) return base;
    }
    return "en";
  }

  function fail(text) {
    if (failed) return;
    failed = true;
    document.getElementById("failure-text").textContent = text;
    document.getElementById("failure").style.display = "block";
    document.getElementById("stage").style.display = "none";
    status.style.display = "none";
  }
  document.getElementById("retry").addEventListener("click", () => location.reload());

  // 9:16, as large as the window allows; the drawing buffer follows at the device's pixel ratio
  // (SDL reads the CSS size on resize and sets the buffer from it).
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    const scale = Math.min(w / 9, h / 16);
    canvas.style.width = Math.floor(9 * scale) + "px";
    canvas.style.height = Math.floor(16 * scale) + "px";
  }
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  fit();

  const lang = chooseLanguage();
  const dir = LANGS[lang];
  const first = ["base"];
  if (dir !== "en") first.push("lang-" + dir);
  const needsScripts = dir === "th" || dir === "hi";
  if (needsScripts) first.push("extra");

  // Storage: one sync at a time; a write that comes in meanwhile asks for one more.
  let syncing = false, again = false;
  function sync() {
    if (Module.velumiStorageRefused) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        Module.velumiStorageRefused = true;
        console.warn("velumi: storage refused or full:", err);
        return;
      }
      if (again) { again = false; sync(); }
    });
  }

  window.Module = {
    canvas: canvas,
    velumiLanguage: lang,
    velumiStorageRefused: false,
    velumiSyncStorage: sync,
    locateFile: (path) => path,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    preRun: [function () {
      // The program downloads beside the packages; it waits here until they are in place.
      if (!packagesIn) {
        addRunDependency("velumi-packages");
        Module.velumiPackagesIn = () => removeRunDependency("velumi-packages");
      }
      // The player's save and settings, read back from the browser before the game starts.
      FS.mkdir(DATA_DIR);
      try {
        FS.mount(IDBFS, {}, DATA_DIR);
      } catch (e) {
        Module.velumiStorageRefused = true;
        return;
      }
      addRunDependency("velumi-storage");
      let done = false;
      const finish = (err) => {
        if (done) return;
        done = true;
        if (err) {
          Module.velumiStorageRefused = true;
          console.warn("velumi: storage not available:", err);
        }
        removeRunDependency("velumi-storage");
      };
      try {
        FS.syncfs(true, finish);
      } catch (e) {
        finish(e);
      }
      // A browser that never answers must not hold the game back.
      setTimeout(() => finish("no answer from the browser's storage"), 5000);
    }],
    postRun: [function () {
      status.style.display = "none";
      canvas.focus();
      if (!needsScripts) Module.velumiLoadPackage("extra").catch((e) => console.warn("velumi: extra:", e));
    }],
    onAbort: (what) => fail("The game stopped: " + what),
    monitorRunDependencies: (left) => {
      if (!failed) status.textContent = left ? "Loading…" : "";
    },
  };

  function loadScript(src, then) {
    const s = document.createElement("script");
    s.src = src;
    s.onload = then;
    s.onerror = () => fail("A part of the game (" + src + ") did not download.");
    document.body.appendChild(s);
  }

  // Sound may start only after a gesture: the first touch, click or key resumes it.
  const resume = () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  };
  for (const ev of ["pointerdown", "touchend", "keydown"]) window.addEventListener(ev, resume, true);

  // Until the game runs, any uncaught failure (a script cut short, a wasm that does not compile)
  // means it will not start: say so instead of leaving a blank canvas.
  let started = false;
  Module.postRun.push(() => { started = true; });
  window.addEventListener("error", (e) => {
    if (!started) fail("The game could not start: " + (e.message || "a script failed"));
  });
  window.addEventListener("unhandledrejection", (e) => {
    if (!started) fail("The game could not start: " + String(e.reason || "a download failed"));
  });

  // Each package's data is fetched here and checked against the digest the build wrote, so a
  // truncated or damaged download stops with the error page; the package script then takes the
  // checked bytes instead of downloading them again.
  const checked = {};
  Module.getPreloadedPackage = (name) => {
    const bytes = checked[name];
    delete checked[name];
    return bytes;
  };
  async function fetchChecked(name, expect) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ": " + response.status);
    const bytes = await response.arrayBuffer();
    if (!expect || bytes.byteLength !== expect.bytes) throw new Error(name + " arrived incomplete");
    if (crypto.subtle) {
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
      const hex = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
      if (hex !== expect.sha256) throw new Error(name + " arrived damaged");
    }
    checked[name] = bytes;
  }
  let manifest = null;
  Module.velumiLoadPackage = async (pkg) => {
    await fetchChecked(pkg + ".data", manifest[pkg]);
    await new Promise((resolve) => loadScript(pkg + ".js", resolve));
  };

  // The program and the first packages download together; the program starts once the packages
  // are in place (preRun holds it); the rest comes after the first picture (postRun).
  let packagesIn = false;
  loadScript("velumi.js", () => {});
  (async () => {
    try {
      const r = await fetch("packages.json", { cache: "no-cache" });
      if (!r.ok) throw new Error("packages.json: " + r.status);
      manifest = await r.json();
      await Promise.all(first.map((pkg) => fetchChecked(pkg + ".data", manifest[pkg])));
      for (const pkg of first) await new Promise((resolve) => loadScript(pkg + ".js", resolve));
      packagesIn = true;
      if (Module.velumiPackagesIn) Module.velumiPackagesIn();
    } catch (e) {
      fail("A part of the game did not download completely (" + e.message + ").");
    }
  })();
})();
