// The browser build's line breaking against the desktop's on every line of the 16 string tables:
// our Unicode rules in WebAssembly for every script, and the browser's word segmenter
// (Intl.Segmenter) for Thai against libthai's dictionary (no libthai for WebAssembly: its
// libdatrie source could not be fetched). The desktop's answers come from
// build/tests/engine/line_breaks_dump.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { root, useProbeSite, phone, until } from "./harness.mjs";

const dump = process.env.VELUMI_BREAKS_DUMP || path.join(root, "build/tests/engine/line_breaks_dump");
const site = useProbeSite();

const isThai = (t) => /[\u0e01-\u0e7f]/.test(t);

test("every line of the string tables breaks where the desktop breaks it", async () => {
  const lines = execFileSync(dump).toString().trim().split("\n").map((l) => JSON.parse(l));
  const { context, page } = await phone(site.browser);
  await page.goto(site.server.url + "?lang=en");
  await until(page, (p) => p.frames > 0, "the first picture", 40);
  const ours = await page.evaluate((texts) => texts.map((t) => JSON.parse(Module.ccall("velumi_breaks", "string", ["string"], [t]))),
                                   lines.map((l) => l.t));
  const differ = { thai: [], other: [] };
  let thaiLines = 0;
  lines.forEach((l, i) => {
    if (isThai(l.t)) ++thaiLines;
    if (JSON.stringify(l.b) !== JSON.stringify(ours[i]))
      differ[isThai(l.t) ? "thai" : "other"].push(`${l.t}: desktop ${JSON.stringify(l.b)}, browser ${JSON.stringify(ours[i])}`);
  });
  console.log(`${lines.length} lines; Thai ${thaiLines}, of which ${differ.thai.length} break differently ` +
              `(Intl.Segmenter against libthai)`);
  for (const d of differ.thai) console.log("  thai: " + d);
  assert.deepEqual(differ.other, [], "our rules against libunibreak");
  // Two dictionaries do not cut every compound alike (คู่แข่ง, "opponent", is one word to libthai
  // and two to the browser): the Thai lines are held to the agreement measured when this was
  // written, 53 of 63, so a browser whose segmenter got worse shows here.
  assert.ok(thaiLines > 50 && (thaiLines - differ.thai.length) / thaiLines >= 0.8,
            `${thaiLines - differ.thai.length} of ${thaiLines} Thai lines agree`);
  await context.close();
});
