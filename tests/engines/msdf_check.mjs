// Loads multi-channel distance field bakes in Pixi.js 8 in headless Chromium
// and holds what Pixi draws against FreeType's own rendering of the same
// text at the drawn size (freetype_text.c), not against the tool's preview.
//
//   node msdf_check.mjs CHROMIUM FREETYPE_TEXT NAME:DIRECTORY:FONT:SIZE:SCALES:TOLERANCES[:straight]...
//
// Each DIRECTORY holds a bake in the XML form (font.fnt, its pages) and
// text.txt, one line of text. At each of SCALES ("1,4,8") the text is drawn
// black on white with its origin at (8, 8) times the scale, and the
// reference put where Pixi puts each glyph: its origin at the rounded
// advances times the scale, its baseline lineHeight times the scale below
// the top (Pixi moves every glyph down by lineHeight - base), with no search
// for a better offset. Fails when the mean absolute difference (0..255) over
// the reference's text box, grown by two baked pixels, passes the tolerance
// given for that scale. Each bake is then drawn twice more from a damaged
// font file, one glyph moved 2 pixels right and the distance range halved
// (a field half as steep): each must fail at every scale, or the check is
// too loose to trust. Writes DIRECTORY/pixi-SCALE.png and reference-SCALE.pgm.
// With "straight", the pages are loaded first as textures whose colour is
// not to be multiplied by alpha (alphaMode "premultiplied-alpha"), as a user
// must for MTSDF: Pixi's font loader asks every distance field page to be
// multiplied by its alpha on upload, which for MTSDF is the true field.
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { launchChromium, openPage, pixiBundle, pixiPage, serve } from "./browser.mjs";

const PAGE = `<!doctype html><html><body style="margin:0;background:#fff">
<script src="/pixi.js"></script><script src="/pixi_page.js"></script></body></html>`;

// The font file as served: as baked, or damaged.
function fontFile(directory, damage) {
  let text = fs.readFileSync(path.join(directory, "font.fnt"), "utf8");
  if (damage === "moved") {
    const first = fs.readFileSync(path.join(directory, "text.txt"), "utf8").codePointAt(0);
    text = text.replace(new RegExp(`(<char id="${first}"[^>]*xoffset=")(-?\\d+)`), (all, head, value) =>
      head + (Number(value) + 2));
  } else if (damage === "flat") {
    text = text.replace(/distanceRange="(\d+)"/, (all, value) => `distanceRange="${Number(value) / 2}"`);
  }
  return text;
}

// Answers for the page, Pixi and the bake in `state.directory`, as
// /bake/KEY/FILE, its font file damaged as `state.damage` says.
function bakeFiles(state) {
  return (url) => {
    if (url === "/") return { html: PAGE };
    if (url.startsWith("/pixi.js")) return { file: pixiBundle, type: "text/javascript" };
    if (url === "/pixi_page.js") return { file: pixiPage, type: "text/javascript" };
    const match = url.match(/^\/bake\/[^/]+\/([^/]+)$/);
    const file = match ? path.join(state.directory, match[1]) : null;
    if (!file || !fs.existsSync(file)) return null;
    if (match[1] === "font.fnt") return { body: fontFile(state.directory, state.damage), type: "text/plain" };
    return { file, type: "image/png" };
  };
}

// Runs in the page: draws the text with Pixi and returns the grey levels.
async function draw({ key, text, scale, width, height, straight }) {
  if (straight) await zepLoadPagesAsStored(`/bake/${key}`);
  const font = await PIXI.Assets.load(`/bake/${key}/font.fnt`);
  const app = await zepPixiApp(width, height, 0xffffff);
  // Black text: Pixi's gamma correction of coverage is 1 for it.
  const label = new PIXI.BitmapText({ text,
    style: { fontFamily: font.fontFamily, fontSize: font.baseMeasurementFontSize * scale, fill: 0x000000 } });
  label.x = 8 * scale;
  label.y = 8 * scale;
  app.stage.addChild(label);
  const pixels = zepDrawnPixels(app, width, height);
  const grey = new Array(width * height);
  for (let i = 0; i < width * height; ++i) grey[i] = 255 - pixels[i * 4];
  return { grey, fieldType: font.distanceField && font.distanceField.type };
}

function readPgm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString("latin1", 0, 64).match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
  return bytes.subarray(header[0].length);
}

function meanDifference(reference, drawn, width, height, margin) {
  let left = width, right = -1, top = height, bottom = -1;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if (reference[y * width + x] === 0) continue;
      left = Math.min(left, x); right = Math.max(right, x);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  }
  left = Math.max(0, left - margin); right = Math.min(width - 1, right + margin);
  top = Math.max(0, top - margin); bottom = Math.min(height - 1, bottom + margin);
  let sum = 0, count = 0;
  for (let y = top; y <= bottom; ++y) {
    for (let x = left; x <= right; ++x) {
      sum += Math.abs(reference[y * width + x] - drawn[y * width + x]);
      ++count;
    }
  }
  return sum / count;
}

async function main() {
  const [chromium, freetypeText, ...bakeArguments] = process.argv.slice(2);
  const state = { directory: null, damage: null };
  const server = await serve(bakeFiles(state));
  const browser = await launchChromium(chromium);
  let failed = false;
  let visit = 0;
  try {
    for (const argument of bakeArguments) {
      const [name, directory, font, size, scales, tolerances, pages] = argument.split(":");
      const straight = pages === "straight";
      const text = fs.readFileSync(path.join(directory, "text.txt"), "utf8").replace(/\n$/, "");
      const fnt = fs.readFileSync(path.join(directory, "font.fnt"), "utf8");
      const lineHeight = Number(fnt.match(/lineHeight="(\d+)"/)[1]);
      let advances = 0;
      for (const character of text) {
        const found = fnt.match(new RegExp(`<char id="${character.codePointAt(0)}"[^>]*xadvance="(\\d+)"`));
        advances += found ? Number(found[1]) : 0;
      }
      const limits = tolerances.split(",").map(Number);
      for (const [index, scale] of scales.split(",").map(Number).entries()) {
        const width = (advances + 16) * scale;
        const height = (lineHeight + 16) * scale;
        const referenceFile = path.join(directory, `reference-${scale}.pgm`);
        execFileSync(freetypeText, [font, size, String(scale), String(8 * scale), String((8 + lineHeight) * scale),
                                    String(width), String(height), text, referenceFile]);
        const reference = readPgm(referenceFile);
        for (const damage of [null, "moved", "flat"]) {
          state.directory = directory;
          state.damage = damage;
          const page = await openPage(browser, server, name);
          // A new key each time: Pixi keeps a loaded font by its address.
          const outcome = await page.evaluate(draw, { key: `v${visit++}`, text, scale, width, height, straight });
          if (damage === null) {
            await (await page.$("canvas")).screenshot({ path: path.join(directory, `pixi-${scale}.png`) });
          }
          await page.close();
          const mean = meanDifference(reference, outcome.grey, width, height, 2 * scale);
          const passes = mean <= limits[index];
          const ok = damage === null ? passes : !passes;
          failed = failed || !ok;
          const what = damage === null ? "as baked" : damage === "moved" ? "one glyph 2 px off" : "range halved";
          console.log(`${name} (${outcome.fieldType}) at ${scale}x, ${what}: mean difference ${mean.toFixed(2)} of 255 ` +
                      `(tolerance ${limits[index]}) ${ok ? "ok" : "FAILED"}`);
        }
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
