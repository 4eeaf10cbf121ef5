// load-bmfont reads binary files through Node's Buffer; the page gets the
// npm package's one.
export { Buffer } from "buffer";
