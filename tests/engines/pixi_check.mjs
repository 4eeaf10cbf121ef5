// Loads bakes in Pixi.js 8 in headless Chromium and holds what Pixi draws
// against the tool's own preview of the same text.
//
//   node pixi_check.mjs CHROMIUM NAME:DIRECTORY:SCALES:TOLERANCES[:premultiplied]...
//
// Each DIRECTORY holds a bake from the XML form (font.fnt, its pages,
// font_preview.png) and preview.txt, the preview's text. SCALES is "1" or
// "1,4": the text is drawn at the baked size and, for a distance field
// bake, 4 times larger, where the preview draws its second copy. The
// drawing and the preview are compared where the text lies (the preview's
// non-background box of each copy); Pixi puts each glyph lineHeight - base
// pixels lower than the preview does, so the drawing is compared at the
// offset within a few pixels of that where it matches best. Fails when the
// mean absolute difference (0..255, over the colour channels) passes the
// TOLERANCES given for each scale, in the order of SCALES. With
// "premultiplied" the pages are premultiplied (AlphaMode = Premultiplied) and
// Pixi is told so, as an application would. Writes DIRECTORY/pixi.png, what
// Pixi drew, for looking at.
import fs from "node:fs";
import path from "node:path";
import { launchChromium, openPage, pixiBakes, serve } from "./browser.mjs";

// Runs in the page: draws the text with Pixi and compares it with the preview.
async function drawAndCompare({ index, scales, text, premultiplied }) {
  const image = new Image();
  image.src = `/bake/${index}/font_preview.png`;
  await image.decode();
  const width = image.width;
  const height = image.height;
  const preview = document.createElement("canvas");
  preview.width = width;
  preview.height = height;
  const previewContext = preview.getContext("2d");
  previewContext.drawImage(image, 0, 0);
  const expected = previewContext.getImageData(0, 0, width, height).data;

  if (premultiplied) {
    // Pixi premultiplies straight pages as it decodes them; these are
    // already. Loaded first, so the font's loader finds them loaded.
    await zepLoadPagesAsStored(`/bake/${index}`);
  }
  const font = await PIXI.Assets.load(`/bake/${index}/font.fnt`);
  const app = await zepPixiApp(width, height, 0x181820);
  const lines = text.replace(/\n$/, "").split("\n");
  const firstHeight = scales.length > 1 ? Math.round(height / 5) : height;
  const copies = [];
  for (const scale of scales) {
    const top = scale === 1 ? 0 : firstHeight;
    const label = new PIXI.BitmapText({ text: lines.join("\n"),
      style: { fontFamily: font.fontFamily, fontSize: font.baseMeasurementFontSize * scale, fill: 0xffffff } });
    label.x = 8 * scale;
    label.y = top + 8 * scale;
    app.stage.addChild(label);
    copies.push({ scale, top, bottom: scale === 1 ? firstHeight : height });
  }
  const actual = zepDrawnPixels(app, width, height);

  const background = [24, 24, 32];
  const results = [];
  for (const copy of copies) {
    // The preview's text box within this copy.
    let left = width, right = -1, top = height, bottom = -1;
    for (let y = copy.top; y < copy.bottom; ++y) {
      for (let x = 0; x < width; ++x) {
        const at = (y * width + x) * 4;
        if (expected[at] !== background[0] || expected[at + 1] !== background[1] || expected[at + 2] !== background[2]) {
          left = Math.min(left, x); right = Math.max(right, x);
          top = Math.min(top, y); bottom = Math.max(bottom, y);
        }
      }
    }
    const shift = (font.lineHeight - font.baseLineOffset >= 0 ? font.baseLineOffset : 0) * copy.scale;
    const reach = 2 * copy.scale;
    let best = { mean: Infinity };
    for (let dy = shift - reach; dy <= shift + reach; ++dy) {
      for (let dx = -reach; dx <= reach; ++dx) {
        let sum = 0, count = 0;
        for (let y = top; y <= bottom; ++y) {
          for (let x = left; x <= right; ++x) {
            const ax = x + dx, ay = y + dy;
            const at = (y * width + x) * 4;
            let a = background;
            if (ax >= 0 && ay >= 0 && ax < width && ay < height) {
              const bt = (ay * width + ax) * 4;
              a = [actual[bt], actual[bt + 1], actual[bt + 2]];
            }
            for (let c = 0; c < 3; ++c) sum += Math.abs(a[c] - expected[at + c]);
            count += 3;
          }
        }
        if (sum / count < best.mean) best = { mean: sum / count, dx, dy };
      }
    }
    results.push({ scale: copy.scale, box: [left, top, right - left + 1, bottom - top + 1], ...best });
  }
  return { distanceField: font.distanceField, results };
}

async function main() {
  const [chromium, ...bakeArguments] = process.argv.slice(2);
  const bakes = bakeArguments.map((argument) => {
    const [name, directory, scales, tolerances, options = ""] = argument.split(":");
    return { name, directory, scales: scales.split(",").map(Number), tolerances: tolerances.split(",").map(Number),
             premultiplied: options === "premultiplied" };
  });
  const server = await serve(pixiBakes(bakes.map((bake) => bake.directory), "#181820"));
  const browser = await launchChromium(chromium);
  let failed = false;
  try {
    for (const [index, bake] of bakes.entries()) {
      const page = await openPage(browser, server, bake.name);
      const text = fs.readFileSync(path.join(bake.directory, "preview.txt"), "utf8");
      const outcome = await page.evaluate(drawAndCompare,
                                          { index, scales: bake.scales, text, premultiplied: bake.premultiplied });
      const canvas = await page.$("canvas");
      await canvas.screenshot({ path: path.join(bake.directory, "pixi.png") });
      for (const [copy, result] of outcome.results.entries()) {
        const tolerance = bake.tolerances[copy];
        const ok = result.mean <= tolerance;
        failed = failed || !ok;
        console.log(`${bake.name} at ${result.scale}x: mean difference ${result.mean.toFixed(2)} of 255 ` +
                    `(tolerance ${tolerance}) at offset ${result.dx},${result.dy}; field ` +
                    `${JSON.stringify(outcome.distanceField)} ${ok ? "ok" : "FAILED"}`);
      }
      await page.close();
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
