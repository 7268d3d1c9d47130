// The board in Debian's chromium, one scenario a run: node board-test.mjs
// SCENARIO. The harness (BoardBrowserTest.cpp) runs rmk40d and the
// simulators; this script asks it for what only it can do by printing
// "ACTION ..." lines, and says "PASS" or "FAIL <why>" at its end.
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const require = createRequire(import.meta.url);
const base = process.env.BOARD_URL;
const gallery = process.env.GALLERY_DIR;
const deadline = 30000;
const desktop = { width: 1920, height: 1080 };
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };

function action(...words) {
  process.stdout.write("ACTION " + words.join(" ") + "\n");
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

async function open(browser, pathName, { lang = "de", viewport = desktop } = {}) {
  const page = await browser.newPage();
  await page.setBypassCSP(true);  // for axe-core's script; the pages' own policy is checked by the unit tests
  await page.setViewport(viewport);
  await page.setExtraHTTPHeaders({ "Accept-Language": lang === "en" ? "en-GB,en;q=0.9" : "de-DE,de;q=0.9" });
  page.on("pageerror", (error) => process.stderr.write("page error: " + error.message + "\n"));
  await page.goto(base + pathName, { waitUntil: "load" });
  await page.waitForFunction(() => document.body.dataset.live === "yes", { timeout: deadline, polling: 100 });
  // Set once: still there later means the page was never reloaded.
  await page.evaluate(() => { window.notReloaded = true; });
  return page;
}

async function waitText(page, selector, wanted, what) {
  try {
    await page.waitForFunction((s, w) => {
      const el = document.querySelector(s);
      return el && el.textContent.includes(w);
    }, { timeout: deadline, polling: 100 }, selector, wanted);
  } catch (e) {
    const now = await page.$eval(selector, (el) => el.textContent).catch(() => "(missing)");
    throw new Error(`${what}: "${wanted}" not in ${selector}, which says "${now}"`);
  }
}

async function notReloaded(page) {
  check(await page.evaluate(() => window.notReloaded === true), "the page was reloaded");
}

const card = (name) => `article[data-cabinet="${name}"]`;

// The login page (it has no live stream to wait for), in its own browser
// context so that each login starts without a cookie.
async function loginPage(browser, { lang = "de", next = "/" } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setBypassCSP(true);
  await page.setExtraHTTPHeaders({ "Accept-Language": lang === "en" ? "en-GB,en;q=0.9" : "de-DE,de;q=0.9" });
  page.on("pageerror", (error) => process.stderr.write("page error: " + error.message + "\n"));
  await page.goto(base + "/login?next=" + encodeURIComponent(next), { waitUntil: "networkidle0" });
  return page;
}

// Submits the form; how long the answer took.
async function submitLogin(page, user, password) {
  await page.$eval("#user", (el) => { el.value = ""; });
  await page.type("#user", user);
  await page.type("#password", password);
  const asked = Date.now();
  await Promise.all([page.waitForNavigation({ timeout: deadline }), page.click("#login-form button[type=submit]")]);
  return Date.now() - asked;
}

// A write as the page's script makes it, from the page's own origin.
async function postWrite(page, fields) {
  return page.evaluate(async (f) => {
    const reply = await fetch("/api/write", { method: "POST", body: new URLSearchParams(f) });
    return reply.status;
  }, fields);
}

async function csrfOf(page) {
  return page.evaluate(async () => (await (await fetch("/api/session")).json()).csrf);
}

const scenarios = {
  // Every cabinet with the simulator's values; the filter; German and
  // English, desktop and phone, to the gallery.
  async overview(browser) {
    for (const lang of ["de", "en"]) {
      for (const [size, viewport] of [["desktop", desktop], ["phone", phone]]) {
        const page = await open(browser, "/", { lang, viewport });
        for (const [name, temperature, humidity] of [["cab1", 21, 41], ["cab2", 22, 42], ["cab3", 23, 43]]) {
          await waitText(page, card(name) + " .temperature", `${temperature} °C`, name);
          await waitText(page, card(name) + " .humidity", `${humidity} %`, name);
          await waitText(page, card(name) + " .phase0", "230 V", name);
        }
        check(await page.$eval("h1", (h) => h.textContent) === (lang === "en" ? "Cabinet overview" : "Schrankübersicht"),
              "the heading is not in " + lang);
        await waitText(page, card("cab1") + " .state", lang === "en" ? "no alarms" : "keine Alarme", "state in words");
        const width = await page.evaluate(() => document.documentElement.scrollWidth);
        check(width <= viewport.width, `${lang} ${size}: ${width} px wide in a ${viewport.width} px window`);
        await page.screenshot({ path: path.join(gallery, `web-overview-${lang}-${size}.png`) });
        await page.close();
      }
    }
    const page = await open(browser, "/");
    await page.type("#filter", "cab2");
    await page.waitForFunction(() => document.querySelectorAll("article.card").length === 1, { timeout: deadline, polling: 100 });
    check(await page.$(card("cab2")) !== null, "the filter kept another cabinet");
    // A keyboard user's focus stays on a card while its cabinet updates.
    await page.focus(card("cab2") + " h2 a");
    const last = await page.$eval(card("cab2") + " .last", (d) => d.textContent);
    await page.waitForFunction((s, was) => document.querySelector(s).textContent !== was,
                               { timeout: deadline, polling: 100 }, card("cab2") + " .last", last);
    check(await page.evaluate((s) => document.activeElement === document.querySelector(s), card("cab2") + " h2 a"),
          "an update took the focus away");
    await page.click("#language");
    await waitText(page, "h1", "Cabinet overview", "the switch to English");
    await notReloaded(page);
  },

  // An alarm raised on a simulator shows on both pages without reload, is
  // announced, sorts its cabinet first, and ends the same way.
  async alarm(browser) {
    const overview = await open(browser, "/");
    const board = await open(browser, "/cabinet/cab2");
    const raised = Date.now();
    action("sim", "cab2", "raise", "temperature");
    await waitText(overview, card("cab2") + " .state", "⚠", "overview");
    await waitText(overview, card("cab2") + " .state", "Temperatur", "overview");
    check(await overview.$eval("article.card", (a) => a.dataset.cabinet) === "cab2", "alarms do not come first");
    await waitText(board, '[data-source="temperature"] .lamp-state', "Alarm", "cabinet page");
    // Told, not asserted: the benchmarks measure speed.
    process.stdout.write(`INFO the alarm showed on both pages ${Date.now() - raised} ms after it was raised ` +
                         "(a tick every 1000 ms)\n");
    await waitText(board, "#announce", "Alarm in cab2: Temperatur", "the live region");
    await waitText(board, "#events", "Alarm beginnt", "event lines");
    action("sim", "cab2", "clear", "temperature");
    await waitText(overview, card("cab2") + " .state", "keine Alarme", "overview after the end");
    await waitText(board, '[data-source="temperature"] .lamp-state', "kein Alarm", "cabinet page after the end");
    await waitText(board, "#events li:first-child", "Alarm endet", "the newest line first");
    await notReloaded(overview);
    await notReloaded(board);
  },

  // A cabinet that stops answering shows no value and since when, comes
  // back, and its chart has the gap.
  async stopped(browser) {
    const overview = await open(browser, "/");
    const board = await open(browser, "/cabinet/cab3");
    await waitText(board, "#temperature", "23 °C", "before");
    action("stop", "cab3");
    await waitText(board, "#answer", "keine Antwort seit", "cabinet page");
    await waitText(board, "#temperature", "—", "cabinet page");
    await waitText(board, "#phase0", "—", "cabinet page");
    await waitText(board, '[data-source="temperature"] .lamp-state', "keine Antwort", "lamp");
    await waitText(overview, card("cab3") + " .state", "keine Antwort seit", "overview");
    await waitText(overview, card("cab3") + " .temperature", "—", "overview");
    action("start", "cab3");
    await waitText(board, "#temperature", "23 °C", "cabinet page again");
    await waitText(overview, card("cab3") + " .temperature", "23 °C", "overview again");
    await board.waitForFunction(() => {
      const svg = document.querySelector('[data-chart="temperature"] svg');
      return svg && Number(svg.dataset.gaps) >= 1 && Number(svg.dataset.segments) >= 2;
    }, { timeout: deadline, polling: 100 }).catch(() => { throw new Error("the temperature chart shows no gap"); });
    await board.screenshot({ path: path.join(gallery, "web-cabinet-gap-de-desktop.png") });
    await notReloaded(board);
  },

  // No serious or critical finding of axe-core on either page in either
  // language; the cabinet page to the gallery at both sizes.
  async accessible(browser) {
    for (const lang of ["de", "en"]) {
      for (const pathName of ["/", "/cabinet/cab1"]) {
        const page = await open(browser, pathName, { lang });
        await waitText(page, pathName === "/" ? card("cab1") : "#temperature", "21 °C", pathName);
        await page.addScriptTag({ path: require.resolve("axe-core/axe.min.js") });
        const found = await page.evaluate(async () => {
          const result = await window.axe.run(document);
          return result.violations.filter((v) => v.impact === "serious" || v.impact === "critical")
            .map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", "));
        });
        check(found.length === 0, `${lang} ${pathName}: ${found.join("; ")}`);
        check(await page.evaluate(() => document.documentElement.lang) === lang, "the page's language");
        await page.close();
      }
      for (const [size, viewport] of [["desktop", desktop], ["phone", phone]]) {
        const page = await open(browser, "/cabinet/cab1", { lang, viewport });
        await waitText(page, "#temperature", "21 °C", "cabinet page");
        await waitText(page, "#h-lamps", lang === "en" ? "Alarm table" : "Alarm-Tabelle", "heading");
        check(await page.$$eval(".lamp", (l) => l.length) === 13, "thirteen lamps");
        await waitText(page, '[data-source="phase3"] .lamp-state', lang === "en" ? "not in use" : "nicht verwendet",
                       "the unused input");
        await waitText(page, "#threshold-fan", "°C", "thresholds");
        const width = await page.evaluate(() => document.documentElement.scrollWidth);
        check(width <= viewport.width, `${lang} ${size}: ${width} px wide in a ${viewport.width} px window`);
        await page.screenshot({ path: path.join(gallery, `web-cabinet-${lang}-${size}.png`), fullPage: true });
        await page.close();
      }
    }
  },

  // A wrong password is answered after the NUT side's delay, 1 s and then
  // 2 s from the same address, saying so; the right one leads on to the
  // page asked for.
  async "login-delay"(browser) {
    const page = await loginPage(browser, { next: "/cabinet/cab1" });
    const first = await submitLogin(page, "board", "wrong");
    check(first >= 1000, `the first wrong password was answered after ${first} ms`);
    await waitText(page, "#said", "Benutzer oder Passwort falsch.", "the failure");
    const second = await submitLogin(page, "board", "wrong again");
    check(second >= 2000, `the second wrong password was answered after ${second} ms`);
    await submitLogin(page, "board", "secret");
    check(new URL(page.url()).pathname === "/cabinet/cab1", "the login led to " + page.url());
    await page.waitForSelector("#settings:not([hidden]) select", { timeout: deadline });
  },

  // From the page's control to the device: "wird gesetzt …" until the
  // service confirms, then the simulator holds the step and the board shows
  // it.
  async write(browser) {
    const page = await loginPage(browser, { next: "/cabinet/cab1" });
    await submitLogin(page, "board", "secret");
    await page.waitForFunction(() => document.body.dataset.live === "yes", { timeout: deadline, polling: 100 });
    await page.waitForSelector("#set-ambient-temperature-high", { timeout: deadline });
    await waitText(page, "#threshold-temperature_alarm", "35 °C", "before");
    await page.select("#set-ambient-temperature-high", "45");
    await page.click("#set-ambient-temperature-high ~ button");
    await waitText(page, "#set-ambient-temperature-high-status", "gesetzt", "the write's state");
    check(!(await page.$eval("#set-ambient-temperature-high-status", (el) => el.textContent)).includes("nicht"),
          "the write was refused");
    action("expect", "cab1", "threshold.2404", "113");
    await waitText(page, "#threshold-temperature_alarm", "45 °C", "the board after the write");
    await page.screenshot({ path: path.join(gallery, "web-cabinet-settings-de-desktop.png"), fullPage: true });
  },

  // Without a session, without the session's token, with another session's
  // token, or by a user without the right: refused, and the simulator's
  // threshold stays as it was. The user without the right gets no controls.
  async refused(browser) {
    const write = { cabinet: "cab1", variable: "ambient.temperature.high", value: "50" };
    const nobody = await loginPage(browser);
    check(await postWrite(nobody, { ...write, csrf: "0".repeat(64) }) === 401, "a write without a session");
    const board = await loginPage(browser, { next: "/cabinet/cab1" });
    await submitLogin(board, "board", "secret");
    const reader = await loginPage(browser, { next: "/cabinet/cab1" });
    await submitLogin(reader, "reader", "secret");
    const readerToken = await csrfOf(reader);
    check(await postWrite(board, write) === 403, "a write without the token");
    check(await postWrite(board, { ...write, csrf: readerToken }) === 403, "a write with another session's token");
    check(await postWrite(reader, { ...write, csrf: readerToken }) === 403, "a write without the right");
    await reader.waitForFunction(() => document.body.dataset.live === "yes", { timeout: deadline, polling: 100 });
    check(await reader.$("#settings select, #settings [data-command]") === null, "controls for a user without rights");
    action("expect", "cab1", "threshold.2404", "095");
  },

  // axe-core on the login page, German and English.
  async "login-accessible"(browser) {
    for (const lang of ["de", "en"]) {
      const page = await loginPage(browser, { lang });
      await waitText(page, "h1", lang === "en" ? "Log in" : "Anmeldung", "the heading");
      await page.addScriptTag({ path: require.resolve("axe-core/axe.min.js") });
      const found = await page.evaluate(async () => {
        const result = await window.axe.run(document);
        return result.violations.filter((v) => v.impact === "serious" || v.impact === "critical")
          .map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", "));
      });
      check(found.length === 0, `${lang} /login: ${found.join("; ")}`);
      check(await page.evaluate(() => document.documentElement.lang) === lang, "the page's language");
      await page.screenshot({ path: path.join(gallery, `web-login-${lang}.png`) });
    }
  },

  // While rmk40d restarts the page says the connection is down, retries,
  // and afterwards still has the event line and the history from before.
  async restart(browser) {
    const board = await open(browser, "/cabinet/cab1");
    action("sim", "cab1", "raise", "humidity");
    await waitText(board, "#events", "Alarm beginnt", "before the restart");
    action("sim", "cab1", "clear", "humidity");
    await waitText(board, "#events li:first-child", "Alarm endet", "before the restart");
    action("save-and-stop-daemon");
    await board.waitForSelector("#offline:not([hidden])", { timeout: deadline, polling: 100 });
    await waitText(board, "#offline", "Verbindung zum Dienst unterbrochen", "the banner");
    action("start-daemon");
    await board.waitForSelector("#offline[hidden]", { timeout: deadline, polling: 100 });
    await waitText(board, "#events", "Alarm beginnt", "after the restart");
    await waitText(board, "#events", "Alarm endet", "after the restart");
    await board.waitForFunction(() => {
      const svg = document.querySelector('[data-chart="temperature"] svg');
      return svg && Number(svg.dataset.gaps) >= 1 && Number(svg.dataset.segments) >= 2;
    }, { timeout: deadline, polling: 100 }).catch(() => { throw new Error("the chart lost its history or its gap"); });
    await notReloaded(board);
    const fresh = await open(browser, "/cabinet/cab1");
    await waitText(fresh, "#events", "Alarm endet", "a page opened after the restart");
  },
};

const name = process.argv[2];
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run"],
});
let failed = null;
try {
  if (!scenarios[name]) throw new Error("no scenario " + name);
  fs.mkdirSync(gallery, { recursive: true });
  await scenarios[name](browser);
} catch (error) {
  failed = error.message || String(error);
} finally {
  await browser.close();
}
process.stdout.write(failed ? "FAIL " + failed.replace(/\n/g, " ") + "\n" : "PASS\n");
process.exit(failed ? 1 : 0);
