// Loads bakes in Pixi.js 8 in headless Chromium and holds what Pixi draws
// against a reference drawn by FreeType alone (colour_reference.cpp),
// glyph by glyph.
//
//   node pixi_reference_check.mjs CHROMIUM NAME:DIRECTORY:TOLERANCE[:moved]...
//
// Each DIRECTORY holds a bake from the XML form (font.fnt and its pages),
// preview.txt (one line of text), reference.png (the reference's drawing of
// that line, its size the canvas's) and boxes.txt (each reference glyph's
// "x y width height"). Pixi draws the line white at (8, 8), which puts each
// glyph lineHeight - base pixels below where the reference's TOP would put
// it; the reference is drawn with that offset applied, so the two are
// compared as they lie, with no search for a better offset. For each glyph's
// box the mean absolute difference (0..255, over the colour channels) is
// taken; a bake fails when the worst glyph's passes TOLERANCE. With "moved"
// the bake was changed by hand and must fail: it passes only when the worst
// glyph's difference passes TOLERANCE. Writes DIRECTORY/pixi.png, what Pixi
// drew, for looking at.
import fs from "node:fs";
import path from "node:path";
import { launchChromium, openPage, pixiBakes, serve } from "./browser.mjs";

// Runs in the page: draws the line with Pixi and compares it, glyph box by
// glyph box, with the reference.
async function drawAndCompare({ index, text, boxes }) {
  const image = new Image();
  image.src = `/bake/${index}/reference.png`;
  await image.decode();
  const width = image.width;
  const height = image.height;
  const reference = document.createElement("canvas");
  reference.width = width;
  reference.height = height;
  const referenceContext = reference.getContext("2d");
  referenceContext.drawImage(image, 0, 0);
  const expected = referenceContext.getImageData(0, 0, width, height).data;

  const font = await PIXI.Assets.load(`/bake/${index}/font.fnt`);
  const app = await zepPixiApp(width, height, 0x181820);
  const label = new PIXI.BitmapText({ text: text.replace(/\n$/, ""),
    style: { fontFamily: font.fontFamily, fontSize: font.baseMeasurementFontSize, fill: 0xffffff } });
  label.x = 8;
  label.y = 8;
  app.stage.addChild(label);
  const actual = zepDrawnPixels(app, width, height);

  const means = boxes.map(([left, top, boxWidth, boxHeight]) => {
    let sum = 0, count = 0;
    for (let y = Math.max(0, top); y < Math.min(height, top + boxHeight); ++y) {
      for (let x = Math.max(0, left); x < Math.min(width, left + boxWidth); ++x) {
        const at = (y * width + x) * 4;
        for (let c = 0; c < 3; ++c) sum += Math.abs(actual[at + c] - expected[at + c]);
        count += 3;
      }
    }
    return count > 0 ? sum / count : Infinity;
  });
  let sum = 0;
  for (let at = 0; at < expected.length; at += 4) {
    for (let c = 0; c < 3; ++c) sum += Math.abs(actual[at + c] - expected[at + c]);
  }
  return { means, whole: sum / (width * height * 3) };
}

async function main() {
  const [chromium, ...bakeArguments] = process.argv.slice(2);
  const bakes = bakeArguments.map((argument) => {
    const [name, directory, tolerance, options = ""] = argument.split(":");
    return { name, directory, tolerance: Number(tolerance), moved: options === "moved" };
  });
  const server = await serve(pixiBakes(bakes.map((bake) => bake.directory), "#181820"));
  const browser = await launchChromium(chromium);
  let failed = false;
  try {
    for (const [index, bake] of bakes.entries()) {
      const page = await openPage(browser, server, bake.name);
      const text = fs.readFileSync(path.join(bake.directory, "preview.txt"), "utf8");
      const boxes = fs.readFileSync(path.join(bake.directory, "boxes.txt"), "utf8").trim().split("\n")
        .map((line) => line.split(" ").map(Number));
      const outcome = await page.evaluate(drawAndCompare, { index, text, boxes });
      const canvas = await page.$("canvas");
      await canvas.screenshot({ path: path.join(bake.directory, "pixi.png") });
      const worst = outcome.means.reduce((best, mean, glyph) => (mean > best.mean ? { mean, glyph } : best),
                                         { mean: -1, glyph: -1 });
      const over = worst.mean > bake.tolerance;
      const ok = bake.moved ? over : !over;
      failed = failed || !ok;
      console.log(`${bake.name}: worst glyph (${worst.glyph + 1} of ${boxes.length}) differs by ` +
                  `${worst.mean.toFixed(2)} of 255 (tolerance ${bake.tolerance}${bake.moved ? ", must pass it" : ""}), ` +
                  `the whole line by ${outcome.whole.toFixed(3)}; ${ok ? "ok" : "FAILED"}`);
      if (process.env.VERBOSE) console.log(outcome.means.map((mean) => mean.toFixed(2)).join(" "));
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
