// three-bmfont-text reads three.js from the global THREE.
import * as THREE from "three";

window.THREE = THREE;
