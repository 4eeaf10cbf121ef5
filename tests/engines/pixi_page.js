// What the Pixi.js checks' pages share, loaded after Pixi itself.

// A Pixi application of `width` by `height` pixels on `background`, drawing
// with WebGL into a canvas of the page that can be read back.
window.zepPixiApp = async (width, height, background) => {
  const app = new PIXI.Application();
  await app.init({ width, height, background, antialias: false, preference: "webgl",
                   preserveDrawingBuffer: true, resolution: 1 });
  document.body.appendChild(app.canvas);
  return app;
};

// The RGBA bytes of what `app` draws now, row by row.
window.zepDrawnPixels = (app, width, height) => {
  app.render();
  const drawn = document.createElement("canvas");
  drawn.width = width;
  drawn.height = height;
  const context = drawn.getContext("2d");
  context.drawImage(app.canvas, 0, 0);
  return context.getImageData(0, 0, width, height).data;
};

// Loads the pages the font file at `directory`/font.fnt names as textures
// whose colour is not to be multiplied by alpha, so that Pixi's font loader,
// which would ask for that, uses them as they are.
window.zepLoadPagesAsStored = async (directory) => {
  const descriptor = await (await fetch(`${directory}/font.fnt`)).text();
  for (const [, file] of descriptor.matchAll(/file="([^"]+)"/g)) {
    await PIXI.Assets.load({ src: `${directory}/${file}`, data: { alphaMode: "premultiplied-alpha" } });
  }
};
