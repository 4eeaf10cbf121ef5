// The page's code for three.js, bundled by esbuild: loads a bake with
// load-bmfont, lays its text out with three-bmfont-text and draws it with
// that package's shader for the bake (plain, distance field, several pages)
// through an orthographic camera of one unit a pixel, y downwards. Or, as a
// hand-written renderer does, lays the text out from the atlas layout
// (AtlasJSON) alone and draws it with the README's shader.
import "./three_global.js";
import * as THREE from "three";
import createTextGeometry from "three-bmfont-text";
import createBasicShader from "three-bmfont-text/shaders/basic.js";
import createSdfShader from "three-bmfont-text/shaders/sdf.js";
import createMultipageShader from "three-bmfont-text/shaders/multipage.js";
import loadBmfont from "load-bmfont";
import atlasVertex from "./atlas.vert";
import coverageFragment from "./coverage.frag";
import distanceFieldFragment from "./distance_field.frag";

function loadFont(url) {
  return new Promise((resolve, reject) => loadBmfont(url, (error, font) => (error ? reject(error) : resolve(font))));
}

function loadTexture(url) {
  return new Promise((resolve, reject) => new THREE.TextureLoader().load(url, resolve, undefined, reject));
}

function shaderFor(font, textures) {
  const options = { transparent: true, color: 0xffffff };
  if (font.distanceField) return createSdfShader({ ...options, map: textures[0] });
  if (textures.length > 1) return createMultipageShader({ ...options, textures });
  return createBasicShader({ ...options, map: textures[0] });
}

// Draws the text with the top of its line at (left, top) and returns the canvas.
window.drawThree = async ({ directory, metrics, text, left, top, width, height }) => {
  const font = await loadFont(`${directory}/${metrics}`);
  const textures = await Promise.all(font.pages.map((page) => loadTexture(`${directory}/${page}`)));
  for (const texture of textures) {
    texture.generateMipmaps = false;
    texture.minFilter = THREE.LinearFilter;
  }
  const geometry = createTextGeometry({ font, text, multipage: textures.length > 1 });
  const material = new THREE.RawShaderMaterial(shaderFor(font, textures));
  const mesh = new THREE.Mesh(geometry, material);
  // The layout puts the baseline of the first line at y = 0.
  mesh.position.set(left, top + font.common.base, 0);
  return { canvas: renderOnce(mesh, width, height), distanceField: font.distanceField ?? null, pages: textures.length };
};

function renderOnce(mesh, width, height) {
  const scene = new THREE.Scene();
  scene.add(mesh);
  const camera = new THREE.OrthographicCamera(0, width, 0, height, -1, 1);
  const renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.setClearColor(0x181820, 1);
  renderer.render(scene, camera);
  return renderer.domElement;
}

// The quads of a line from the atlas layout: each glyph's planeBounds (ems
// from the pen on the baseline, y up) at `size` pixels an em, its atlasBounds
// (pixels, y from the page's bottom) as the texture coordinates.
function atlasGeometry(layout, text, left, baseline) {
  const size = layout.atlas.size;
  const glyphs = new Map(layout.glyphs.map((glyph) => [glyph.unicode, glyph]));
  const kerning = new Map(layout.kerning.map((pair) => [`${pair.unicode1},${pair.unicode2}`, pair.advance]));
  const positions = [];
  const uvs = [];
  let pen = 0;
  let previous = null;
  for (const character of text) {
    const code = character.codePointAt(0);
    if (previous !== null) pen += kerning.get(`${previous},${code}`) ?? 0;
    previous = code;
    const glyph = glyphs.get(code);
    if (!glyph) continue;
    if (glyph.planeBounds) {
      const plane = glyph.planeBounds;
      const atlas = glyph.atlasBounds;
      const x0 = left + (pen + plane.left) * size;
      const x1 = left + (pen + plane.right) * size;
      const y0 = baseline - plane.top * size;
      const y1 = baseline - plane.bottom * size;
      const u0 = atlas.left / layout.atlas.width;
      const u1 = atlas.right / layout.atlas.width;
      const v0 = atlas.top / layout.atlas.height;
      const v1 = atlas.bottom / layout.atlas.height;
      positions.push(x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1);
      uvs.push(u0, v0, u1, v0, u1, v1, u0, v0, u1, v1, u0, v1);
    }
    pen += glyph.advance;
  }
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute("position", new THREE.BufferAttribute(new Float32Array(positions), 2));
  geometry.setAttribute("uv", new THREE.BufferAttribute(new Float32Array(uvs), 2));
  return geometry;
}

// Draws the text with the top of its line at (left, top) from the atlas
// layout and its one page, and returns the canvas.
window.drawAtlas = async ({ directory, metrics, text, left, top, width, height }) => {
  const layout = await (await fetch(`${directory}/${metrics}`)).json();
  const page = await loadTexture(`${directory}/font_00.png`);
  page.generateMipmaps = false;
  page.minFilter = THREE.LinearFilter;
  const field = layout.atlas.type === "sdf";
  const material = new THREE.RawShaderMaterial({
    glslVersion: THREE.GLSL3,
    vertexShader: atlasVertex,
    fragmentShader: field ? distanceFieldFragment : coverageFragment,
    uniforms: { u_page: { value: page }, u_color: { value: new THREE.Vector4(1, 1, 1, 1) },
                u_pxRange: { value: field ? layout.atlas.distanceRange : 0 } },
    transparent: true,
    side: THREE.DoubleSide,  // the camera's y runs down, which turns the quads over
  });
  const baseline = top + Math.round(layout.metrics.ascender * layout.atlas.size);
  const mesh = new THREE.Mesh(atlasGeometry(layout, text, left, baseline), material);
  return { canvas: renderOnce(mesh, width, height) };
};
