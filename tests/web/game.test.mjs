// The browser build played as a player would: by taps on the canvas of a phone-shaped page in
// headless Chromium, with the page's own storage. Needs the probe site (build-web/site-probe).
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { root, useProbeSite, phone, until, probe, tap, click, pause } from "./harness.mjs";

const site = useProbeSite();

const STAGE1_CARDS = [[246, 700], [474, 700], [246, 472], [474, 472], [246, 244], [474, 244]];
const atTitle = (p) => p.scene === "TitleScene";

test("stage 1 played by taps is saved; a reload keeps the progress and the options", async () => {
  const { context, page } = await phone(site.browser, { scale: 2 });
  await page.goto(site.server.url + "?lang=en");
  const title = await until(page, atTitle, "the title", 40);
  assert.ok(title.frames > 0, "a picture was drawn");
  // The canvas keeps 9:16 inside the 360 x 640 page and draws at the device's pixel ratio.
  const size = await page.evaluate(() => [canvas.clientWidth, canvas.clientHeight, canvas.width, canvas.height]);
  assert.deepEqual(size, [360, 640, 720, 1280]);

  // Sound off in the options.
  await tap(page, 665, 1101);
  await pause(page, 0.5);
  await tap(page, 360, 637); // the sound row of the options panel
  await until(page, (p) => !p.soundOn, "the sound switched off", 5);
  await page.keyboard.press("Escape"); // the keyboard's back closes the options
  await pause(page, 0.5);

  await tap(page, 194, 777);
  await until(page, (p) => p.scene === "StageScene", "the stage select", 10);
  await pause(page, 2.5);
  await tap(page, 140, 140);
  await until(page, (p) => p.scene === "PlayScene" && p.cards.length === 6, "stage 1's board", 10);
  await pause(page, 4);
  // Every two cards in turn: pairs burst, the rest turn back, the board ends cleared.
  for (let i = 0; i < 6; ++i)
    for (let j = i + 1; j < 6; ++j) {
      await tap(page, ...STAGE1_CARDS[i]);
      await pause(page, 0.4);
      await tap(page, ...STAGE1_CARDS[j]);
      await pause(page, 1.5);
    }
  // A tap that fell into a card's turn on a loaded machine leaves a pair: finish it as a player
  // who remembers the faces would.
  for (let round = 0; round < 3; ++round) {
    const left = await probe(page);
    if (!left || left.cards.length === 0) break;
    const byKind = new Map();
    for (const c of left.cards) byKind.set(c.kind, [...(byKind.get(c.kind) || []), c]);
    for (const [, pair] of byKind) {
      if (pair.length < 2) continue;
      await tap(page, pair[0].x, pair[0].y);
      await pause(page, 0.4);
      await tap(page, pair[1].x, pair[1].y);
      await pause(page, 1.5);
    }
  }
  await until(page, (p) => p.cards.length === 0, "the cleared board", 10);
  await pause(page, 4);

  await page.reload();
  const back = await until(page, atTitle, "the title after the reload", 40);
  assert.equal(back.soundOn, false, "the option survived the reload");
  await tap(page, 194, 777);
  await until(page, (p) => p.scene === "StageScene", "the stage select", 10);
  await pause(page, 2.5);
  await tap(page, 360, 140); // stage 2: locked unless stage 1's clear was kept
  await until(page, (p) => p.scene === "PlayScene", "stage 2 opening", 10);
  await context.close();
});

test("M mutes and unmutes; an arcade board is cleared with the mouse and the next one is dealt", async () => {
  const { context, page } = await phone(site.browser);
  await page.goto(site.server.url + "?lang=en");
  await until(page, atTitle, "the title", 40);
  await page.locator("#canvas").focus();
  await page.keyboard.press("m");
  await until(page, (p) => !p.soundOn, "muted", 5);
  await page.keyboard.press("m");
  await until(page, (p) => p.soundOn, "sound back", 5);
  await click(page, 542, 777);
  const board = await until(page, (p) => p.scene === "PlayScene" && p.cards.length > 0, "the arcade board", 10);
  await pause(page, 4);
  const byKind = new Map();
  for (const c of board.cards) byKind.set(c.kind, [...(byKind.get(c.kind) || []), c]);
  for (const [, cards] of byKind) {
    await click(page, cards[0].x, cards[0].y);
    await pause(page, 0.3);
    await click(page, cards[1].x, cards[1].y);
    await pause(page, 0.6);
  }
  await until(page, (p) => p.cards.length > 0 && p.cards.some((c, i) => !board.cards[i] || c.kind !== board.cards[i].kind || p.cards.length !== board.cards.length),
              "the next board", 15);
  await context.close();
});

test("with the browser's storage refused the game goes on and says progress is not kept", async () => {
  const refuse = () => {
    Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("storage denied", "SecurityError"); } });
  };
  const { context, page } = await phone(site.browser, { init: refuse });
  await page.goto(site.server.url + "?lang=en");
  // Told once, as soon as the first screen shows; then the game goes on to the title.
  await until(page, (p) => p.texts.some((t) => t.includes("progress will not be kept")), "the storage notice", 40);
  await until(page, atTitle, "the title", 40);
  await context.close();
});

test("two fingers: the first drives the buttons, a second one does not press another", async () => {
  const { context, page } = await phone(site.browser);
  await page.goto(site.server.url + "?lang=en");
  await until(page, atTitle, "the title", 40);
  const cdp = await context.newCDPSession(page);
  const box = await page.locator("#canvas").boundingBox();
  const at = (x, y) => ({ x: box.x + (x / 720) * box.width, y: box.y + ((1280 - y) / 1280) * box.height });
  const stages = { ...at(194, 777), id: 1 };
  const arcade = { ...at(542, 777), id: 2 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [stages] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [stages, arcade] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [stages] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await until(page, (p) => p.scene === "StageScene", "the stage select from the first finger", 10);
  await context.close();
});

test("a damaged download shows the error page with a retry, not a blank canvas", async () => {
  for (const [file, cut] of [["base.data", 1000], ["velumi.wasm", 5000]]) {
    const { context, page } = await phone(site.browser);
    await page.route("**/" + file, async (route) => {
      const response = await route.fetch();
      const body = (await response.body()).subarray(0, cut);
      await route.fulfill({ response, body, headers: { ...response.headers(), "content-length": String(cut) } });
    });
    await page.goto(site.server.url);
    await page.locator("#failure").waitFor({ state: "visible", timeout: 20000 });
    assert.ok(await page.locator("#retry").isVisible(), file);
    assert.equal(await probe(page), null, file + ": the game did not start");
    await context.close();
  }
});

test("turned to landscape the canvas keeps 9:16 at the pixel ratio and taps still land", async () => {
  const { context, page } = await phone(site.browser, { scale: 2 });
  await page.goto(site.server.url + "?lang=en");
  await until(page, atTitle, "the title", 40);
  await page.setViewportSize({ width: 640, height: 360 });
  await page.waitForFunction(() => canvas.clientHeight === 360 && canvas.height === 720, null, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => [canvas.clientWidth, canvas.width]), [202, 404]);
  await tap(page, 194, 777);
  await until(page, (p) => p.scene === "StageScene", "the stage select after the turn", 10);
  await context.close();
});
