// Draws the README's picture of a distance field: the same two characters
// from a plain bake and from a distance field bake, each drawn 8 times their
// baked size by Pixi.js 8 in headless Chromium.
//
//   node pictures.mjs CHROMIUM PLAIN_DIRECTORY SDF_DIRECTORY OUT.png
//
// Each directory holds an XML-form bake (font.fnt and its pages).
import { launchChromium, openPage, pixiBakes, serve } from "./browser.mjs";

// Pixi knows a bitmap font by its family name, which both bakes share: each
// is drawn by an application of its own, unloaded after, and the two
// drawings are put side by side on one canvas.
async function draw() {
  const width = 520;
  const height = 300;
  const sheet = document.createElement("canvas");
  sheet.width = 2 * width;
  sheet.height = height;
  document.body.appendChild(sheet);
  const context = sheet.getContext("2d");
  const bakes = [["/bake/0/font.fnt", "plain bake, drawn 8x"], ["/bake/1/font.fnt", "DistanceField = SDF, drawn 8x"]];
  for (const [index, [url, words]] of bakes.entries()) {
    const font = await PIXI.Assets.load(url);
    const app = new PIXI.Application();
    await app.init({ width, height, background: 0x181820, antialias: true, preference: "webgl",
                     preserveDrawingBuffer: true, resolution: 1 });
    const text = new PIXI.BitmapText({ text: "Ag",
      style: { fontFamily: font.fontFamily, fontSize: font.baseMeasurementFontSize * 8, fill: 0xffffff } });
    text.x = 30;
    text.y = -10;
    app.stage.addChild(text);
    const label = new PIXI.Text({ text: words, style: { fontFamily: "DejaVu Sans", fontSize: 20, fill: 0xb0b0c0 } });
    label.x = 30;
    label.y = height - 32;
    app.stage.addChild(label);
    app.render();
    context.drawImage(app.canvas, index * width, 0);
    app.destroy();
    await PIXI.Assets.unload(url);
  }
}

const [chromium, plainDirectory, fieldDirectory, out] = process.argv.slice(2);
const server = await serve(pixiBakes([plainDirectory, fieldDirectory]));
const browser = await launchChromium(chromium);
try {
  const page = await openPage(browser, server, "pictures");
  await page.evaluate(draw);
  await (await page.$("canvas")).screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
