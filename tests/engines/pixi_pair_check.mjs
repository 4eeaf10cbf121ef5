// Draws the same text from two bakes in Pixi.js 8 in headless Chromium,
// scaled up with Pixi's linear filtering, and holds the two drawings against
// each other: the check of a glyph at the page's top or left edge, which a
// filtering engine that clamps at the edge draws with a hard edge unless a
// gap lies between the glyph and the edge.
//
//   node pixi_pair_check.mjs CHROMIUM NAME:DIRECTORY_A:DIRECTORY_B:SCALE:AT_MOST:AT_LEAST...
//
// Each DIRECTORY holds a bake from the XML form (font.fnt and its pages) and
// preview.txt, the text drawn. Fails when the mean absolute difference of
// the drawings (0..255 over the colour channels, where either has text) is
// above AT_MOST or below AT_LEAST. Writes each DIRECTORY's pair.png.
import fs from "node:fs";
import path from "node:path";
import { launchChromium, openPage, pixiBakes, serve } from "./browser.mjs";

// Runs in the page: draws the text of bake `index` and returns the drawing's
// red, green and blue. Each bake is drawn in a page of its own, as both name
// the same font family.
async function drawOne({ index, scale, text, width, height }) {
  const app = await zepPixiApp(width, height, 0x000000);
  const font = await PIXI.Assets.load(`/bake/${index}/font.fnt`);
  const label = new PIXI.BitmapText({ text,
    style: { fontFamily: font.fontFamily, fontSize: font.baseMeasurementFontSize * scale, fill: 0xffffff } });
  label.x = 8;
  label.y = 8;
  app.stage.addChild(label);
  const pixels = zepDrawnPixels(app, width, height);
  const colours = [];
  for (let at = 0; at < pixels.length; at += 4) colours.push(pixels[at], pixels[at + 1], pixels[at + 2]);
  return colours;
}

// The mean absolute difference where either drawing has text.
function meanDifference(first, second) {
  let sum = 0, count = 0;
  for (let at = 0; at < first.length; at += 3) {
    if (first[at] + first[at + 1] + first[at + 2] + second[at] + second[at + 1] + second[at + 2] === 0) continue;
    for (let c = 0; c < 3; ++c) sum += Math.abs(first[at + c] - second[at + c]);
    count += 3;
  }
  return count > 0 ? sum / count : 0;
}

async function main() {
  const [chromium, ...pairArguments] = process.argv.slice(2);
  const pairs = pairArguments.map((argument) => {
    const [name, first, second, scale, atMost, atLeast] = argument.split(":");
    return { name, directories: [first, second], scale: Number(scale), atMost: Number(atMost),
             atLeast: Number(atLeast) };
  });
  const browser = await launchChromium(chromium);
  let failed = false;
  try {
    for (const pair of pairs) {
      const server = await serve(pixiBakes(pair.directories, "#000000"));
      const text = fs.readFileSync(path.join(pair.directories[0], "preview.txt"), "utf8").replace(/\n$/, "");
      const drawings = [];
      for (const index of [0, 1]) {
        const page = await openPage(browser, server, pair.name);
        drawings.push(await page.evaluate(drawOne, { index, scale: pair.scale, text, width: 320, height: 160 }));
        const canvas = await page.$("canvas");
        await canvas.screenshot({ path: path.join(pair.directories[index], "pair.png") });
        await page.close();
      }
      const outcome = { mean: meanDifference(drawings[0], drawings[1]) };
      const ok = outcome.mean <= pair.atMost && outcome.mean >= pair.atLeast;
      failed = failed || !ok;
      console.log(`${pair.name} at ${pair.scale}x: mean difference ${outcome.mean.toFixed(2)} of 255 ` +
                  `(from ${pair.atLeast} to ${pair.atMost}) ${ok ? "ok" : "FAILED"}`);
      server.close();
    }
  } finally {
    await browser.close();
  }
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
