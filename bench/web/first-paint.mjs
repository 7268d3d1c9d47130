// The overview's first paint in Debian's headless chromium, with the
// browser tests' puppeteer-core: node first-paint.mjs URL [loads]. Prints
// the first contentful paint of each load in ms, one line.
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../../tests/web/package.json"));
const puppeteer = require("puppeteer-core");

const [url, loads = "5"] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run"],
});
const paints = [];
for (let i = 0; i < Number(loads); ++i) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("article.card", { timeout: 30000 });
  paints.push(await page.evaluate(() => {
    const paint = performance.getEntriesByName("first-contentful-paint")[0];
    return paint ? paint.startTime : -1;
  }));
  await page.close();
}
await browser.close();
process.stdout.write(paints.map((p) => p.toFixed(0)).join(" ") + "\n");
