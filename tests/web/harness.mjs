// Shared by the browser tests: serves a built site on 127.0.0.1, starts the system's Chromium
// through playwright-core (no browser download), and reads and drives the game in a page.
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { before, after } from "node:test";
import { chromium } from "playwright-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const DESIGN_W = 720;
export const DESIGN_H = 1280;

export function findChromium() {
  if (process.env.VELUMI_CHROMIUM) return process.env.VELUMI_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (scripts/setup installs Debian's)");
}

// The site served by scripts/web/serve on a free port; resolves to { url, stop }.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(root, "scripts/web/serve"), [site, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    const timer = setTimeout(() => reject(new Error("the server did not start")), 10000);
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) {
        clearTimeout(timer);
        resolve({ url: m[0], stop: () => child.kill("SIGTERM") });
      }
    });
    child.on("exit", (code) => reject(new Error("the server ended: " + code)));
  });
}

export async function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    args: ["--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync",
           "--disable-quic", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
  });
}

// A phone-shaped page, touch on, at the device pixel ratio given.
export async function phone(browser, { scale = 1, width = 360, height = 640, init } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.velumiLog = [];
  page.on("console", (m) => page.velumiLog.push(m.text()));
  page.on("pageerror", (e) => page.velumiLog.push("pageerror: " + e));
  return { context, page };
}

export async function probe(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module._velumi_probe || !Module.calledRun) return null;
    return JSON.parse(Module.UTF8ToString(Module._velumi_probe()));
  });
}

// Waits, with a deadline, until `test(probe)` holds; returns the probe that passed.
export async function until(page, test, what, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < deadline) {
    last = await probe(page).catch(() => null);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(last)?.slice(0, 400)}\n${page.velumiLog.slice(-15).join("\n")}`);
}

// Design pixels (origin bottom left) to the page's CSS pixels on the canvas.
async function toPage(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + (x / DESIGN_W) * box.width, y: box.y + ((DESIGN_H - y) / DESIGN_H) * box.height };
}

export async function tap(page, x, y) {
  const p = await toPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

export async function click(page, x, y) {
  const p = await toPage(page, x, y);
  await page.mouse.click(p.x, p.y);
}

// Waits in game time as a player would, by the page's clock.
export const pause = (page, seconds) => page.waitForTimeout(seconds * 1000);

// The probe site the tests drive (build-web/site-probe, or VELUMI_WEB_SITE).
export const probeSite = process.env.VELUMI_WEB_SITE || path.join(root, "build-web/site-probe");

// Serves the probe site and starts Chromium around one test file; the object returned holds
// `server` and `browser` while the file's tests run.
export function useProbeSite() {
  const ctx = {};
  before(async () => {
    ctx.server = await serve(probeSite);
    ctx.browser = await launch();
  });
  after(async () => {
    await ctx.browser?.close();
    ctx.server?.stop();
  });
  return ctx;
}
