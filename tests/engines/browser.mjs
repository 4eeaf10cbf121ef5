// What the engine checks share: headless Chromium drawing WebGL with
// SwiftShader, and a local server that hands it a page and the bakes' files.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const pixiBundle = path.join(here, "node_modules/pixi.js/dist/pixi.min.js");
// The helpers the Pixi checks' pages share (zepPixiApp, zepDrawnPixels, zepLoadPagesAsStored).
export const pixiPage = path.join(here, "pixi_page.js");

export function launchChromium(chromium) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"],
  });
}

// Listens on a free port of 127.0.0.1. `respond` is given each request's
// decoded path and answers { html }, { body, type }, { file, type } (a type
// left out sends none), or null; a file that is not there, or null, is
// answered 404.
export async function serve(respond) {
  const server = http.createServer((request, response) => {
    const answer = respond(decodeURIComponent(request.url));
    if (answer && answer.html !== undefined) {
      response.writeHead(200, { "Content-Type": "text/html" });
      response.end(answer.html);
      return;
    }
    if (answer && answer.body !== undefined) {
      response.writeHead(200, { "Content-Type": answer.type });
      response.end(answer.body);
      return;
    }
    if (!answer || !answer.file || !fs.existsSync(answer.file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, answer.type ? { "Content-Type": answer.type } : {});
    fs.createReadStream(answer.file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return server;
}

// Answers for a page that loads Pixi and the pages' helpers at "/", on
// `background` if given, and each bake's files as /bake/INDEX/FILE, INDEX
// counting `directories`.
export function pixiBakes(directories, background = null) {
  const page = `<!doctype html><html><body style="margin:0${background ? `;background:${background}` : ""}">
<script src="/pixi.js"></script><script src="/pixi_page.js"></script></body></html>`;
  return (url) => {
    if (url === "/") return { html: page };
    const match = url.match(/^\/bake\/(\d+)\/([^/]+)$/);
    const file = url === "/pixi.js"        ? pixiBundle
                 : url === "/pixi_page.js" ? pixiPage
                 : match                   ? path.join(directories[Number(match[1])], match[2])
                                           : null;
    if (!file) return null;
    return { file, type: file.endsWith(".png") ? "image/png" : file.endsWith(".js") ? "text/javascript" : "text/plain" };
  };
}

// A new tab at `address` of the server, its page errors reported under
// `name`; with VERBOSE set, its console and its responses too.
export async function openPage(browser, server, name, address = "/") {
  const page = await browser.newPage();
  page.on("pageerror", (error) => console.error(`${name}: page error: ${error.message}`));
  if (process.env.VERBOSE) {
    page.on("console", (message) => console.error(`${name}: ${message.text()}`));
    page.on("response", (response) => console.error(`${name}: ${response.status()} ${response.url()}`));
  }
  await page.goto(`http://127.0.0.1:${server.address().port}${address}`);
  return page;
}
