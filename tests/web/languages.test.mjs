// The title and stage 1's board in all 16 languages, in the browser against the desktop
// program's headless screenshots of the same screens. The two draw with different renderers
// (WebGL in the page, the software renderer on the desktop) and the title moves, so the check is
// a tolerance: at most 3 % of the pixels may differ by more than 48 in a channel.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { root, useProbeSite, until, tap, pause } from "./harness.mjs";

const LANGS = process.env.VELUMI_LANGS ? process.env.VELUMI_LANGS.split(",") : ["en", "ko", "ja", "zh_CN", "zh_TW", "es", "ru", "pt", "de", "fr", "it", "th", "in", "vi", "hi", "tr"];
const MAX_DIFFERING = 0.03;
const desktop = process.env.VELUMI_DESKTOP || path.join(root, "build/src/velumi");
const site = useProbeSite();
let work;

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "velumi-langs-"));
});
after(() => {
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// The desktop's pictures of the same two moments, from a headless script.
function desktopShots(lang) {
  const title = path.join(work, lang + "-desktop-title.png");
  const board = path.join(work, lang + "-desktop-board.png");
  const script = path.join(work, lang + ".script");
  // Korean players first agree to the terms: both boxes, then the button.
  const terms = lang === "ko" ? "expect-scene AgreeScene\ntap 109 722\ntap 109 624\ntap 360 140\nwait 1.3\n" : "";
  fs.writeFileSync(script, terms + `wait 3.6\nexpect-scene TitleScene\nwait 1\nshot ${title}\ntap 194 777\nwait 1.2\n` +
                           `expect-scene StageScene\nwait 2.5\ntap 140 140\nwait 1.0\nexpect-scene PlayScene\nwait 4\nshot ${board}\n`);
  execFileSync(desktop, ["--headless", "--lang", lang, "--country", "us", "--script", script], {
    env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "offscreen", SDL_RENDER_DRIVER: "software" },
    stdio: "ignore",
  });
  return { title: fs.readFileSync(title), board: fs.readFileSync(board) };
}

// Share of pixels that differ by more than 48 in any channel, decoded and compared in the page.
async function differing(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const load = async (b64) => {
      const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const c = new OffscreenCanvas(720, 1280);
      const g = c.getContext("2d");
      g.drawImage(bitmap, 0, 0, 720, 1280);
      return g.getImageData(0, 0, 720, 1280).data;
    };
    const [x, y] = [await load(a), await load(b)];
    let off = 0;
    for (let i = 0; i < x.length; i += 4)
      if (Math.abs(x[i] - y[i]) > 48 || Math.abs(x[i + 1] - y[i + 1]) > 48 || Math.abs(x[i + 2] - y[i + 2]) > 48) ++off;
    return off / (x.length / 4);
  }, [a.toString("base64"), b.toString("base64")]);
}

test("the title and a board look as on the desktop in every language", async () => {
  const results = [];
  for (const lang of LANGS) {
    const want = desktopShots(lang);
    const context = await site.browser.newContext({ viewport: { width: 720, height: 1280 }, deviceScaleFactor: 1, hasTouch: true });
    const page = await context.newPage();
    page.velumiLog = [];
    await page.goto(site.server.url + "?lang=" + lang);
    if (lang === "ko") {
      await until(page, (p) => p.scene === "AgreeScene", "ko: the terms", 40);
      for (const [x, y] of [[109, 722], [109, 624], [360, 140]]) await tap(page, x, y);
    }
    await until(page, (p) => p.scene === "TitleScene", lang + ": the title", 40);
    await pause(page, 1);
    const title = await page.locator("#canvas").screenshot();
    await tap(page, 194, 777);
    await until(page, (p) => p.scene === "StageScene", lang + ": the stage select", 10);
    await pause(page, 2.5);
    await tap(page, 140, 140);
    await until(page, (p) => p.scene === "PlayScene" && p.cards.length > 0, lang + ": the board", 10);
    await pause(page, 4);
    const board = await page.locator("#canvas").screenshot();
    const t = await differing(page, title, want.title);
    const b = await differing(page, board, want.board);
    results.push(`${lang}: title ${(t * 100).toFixed(2)} %, board ${(b * 100).toFixed(2)} %`);
    if (t > MAX_DIFFERING || b > MAX_DIFFERING) {
      fs.writeFileSync(path.join(os.tmpdir(), `velumi-${lang}-web-title.png`), title);
      fs.writeFileSync(path.join(os.tmpdir(), `velumi-${lang}-web-board.png`), board);
    }
    await context.close();
  }
  console.log(results.join("\n"));
  for (const line of results) {
    const [, t, b] = line.match(/title ([\d.]+) %, board ([\d.]+) %/);
    assert.ok(Number(t) <= MAX_DIFFERING * 100 && Number(b) <= MAX_DIFFERING * 100, line);
  }
});
