// The page's code for three.js, bundled by esbuild: loads a bake with
// load-bmfont, lays its text out with three-bmfont-text and draws it with
// that package's shader for the bake (plain, distance field, several pages)
// through an orthographic camera of one unit a pixel, y downwards.
import "./three_global.js";
import * as THREE from "three";
import createTextGeometry from "three-bmfont-text";
import createBasicShader from "three-bmfont-text/shaders/basic.js";
import createSdfShader from "three-bmfont-text/shaders/sdf.js";
import createMultipageShader from "three-bmfont-text/shaders/multipage.js";
import loadBmfont from "load-bmfont";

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
  const scene = new THREE.Scene();
  scene.add(mesh);
  const camera = new THREE.OrthographicCamera(0, width, 0, height, -1, 1);
  const renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.setClearColor(0x181820, 1);
  renderer.render(scene, camera);
  return { canvas: renderer.domElement, distanceField: font.distanceField ?? null, pages: textures.length };
};
