// What both pages share: their language (the German texts are the pages'
// own; English from the dictionary the service serves), the live stream with
// its retries, the formatting of values and times, and the announcing of
// alarms to screen readers and, where allowed, as notifications.
"use strict";

const Board = (() => {
  let texts = {};
  const lang = () => document.documentElement.lang === "en" ? "en" : "de";

  function t(text, ...args) {
    let out = (lang() === "en" && texts[text]) || text;
    args.forEach((arg, i) => { out = out.split("%" + (i + 1)).join(String(arg)); });
    return out;
  }

  function translatePage() {
    document.querySelectorAll("[data-t]").forEach((el) => { el.textContent = t(el.dataset.t); });
    document.querySelectorAll("[data-p]").forEach((el) => { el.textContent = t("Phase %1", el.dataset.p); });
    const button = document.getElementById("language");
    if (button) {
      button.textContent = lang() === "en" ? "Deutsch" : "English";
      button.lang = lang() === "en" ? "de" : "en";
    }
  }

  async function loadTexts() {
    if (lang() !== "en") {
      texts = {};
      return;
    }
    try {
      const reply = await fetch("/api/texts/en");
      texts = reply.ok ? await reply.json() : {};
    } catch (e) {
      texts = {};
    }
  }

  let onLanguage = () => {};
  async function switchLanguage() {
    const next = lang() === "en" ? "de" : "en";
    document.cookie = "rmk40_lang=" + next + "; path=/; max-age=31536000; SameSite=Strict";
    document.documentElement.lang = next;
    await loadTexts();
    translatePage();
    onLanguage();
  }

  const dash = "—";
  function value(v, unit) {
    return v === null || v === undefined ? dash : v + (unit ? " " + unit : "");
  }
  function time(ms) {
    if (ms === null || ms === undefined) return dash;
    return new Date(ms).toLocaleString(lang() === "en" ? "en-GB" : "de-DE");
  }
  function clock(ms) {
    return new Date(ms).toLocaleTimeString(lang() === "en" ? "en-GB" : "de-DE", {hour: "2-digit", minute: "2-digit"});
  }

  // A lamp's state in words and a symbol, never by colour alone.
  function lampText(state) {
    switch (state) {
      case "alarm": return {symbol: "⚠", text: t("Alarm"), cls: "alarm"};
      case "ok": return {symbol: "✓", text: t("kein Alarm"), cls: "ok"};
      case "unused": return {symbol: "○", text: t("nicht verwendet"), cls: "unused"};
      default: return {symbol: dash, text: t("keine Antwort"), cls: "none"};
    }
  }

  function el(tag, attrs, ...children) {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (k === "class") node.className = v;
      else if (k === "text") node.textContent = v;
      else node.setAttribute(k, v);
    }
    children.forEach((c) => node.append(c));
    return node;
  }

  // Alarms that begin are said in the live region, and as a notification
  // where the operator allowed them.
  function announce(message) {
    const region = document.getElementById("announce");
    if (region) {
      region.textContent = "";
      setTimeout(() => { region.textContent = message; }, 50);
    }
    if ("Notification" in window && Notification.permission === "granted") {
      try { new Notification(message); } catch (e) { /* a browser without page notifications */ }
    }
  }

  function offerNotifications() {
    const button = document.getElementById("notify");
    if (!button || !("Notification" in window) || Notification.permission !== "default") return;
    button.hidden = false;
    button.addEventListener("click", async () => {
      await Notification.requestPermission();
      button.hidden = Notification.permission === "default";
    });
  }

  // Follows the service's stream: EventSource retries on its own after a
  // drop; a stream the server refused is opened anew after a pause. While
  // it is down, the page says so.
  function follow(url, handlers) {
    const offline = document.getElementById("offline");
    let source = null;
    const open = () => {
      source = new EventSource(url);
      source.addEventListener("open", () => { offline.hidden = true; document.body.dataset.live = "yes"; });
      source.addEventListener("error", () => {
        offline.hidden = false;
        document.body.dataset.live = "no";
        if (source.readyState === EventSource.CLOSED) setTimeout(open, 3000);
      });
      for (const [name, handler] of Object.entries(handlers))
        source.addEventListener(name, (e) => handler(JSON.parse(e.data)));
    };
    open();
  }

  async function start(render) {
    await loadTexts();
    translatePage();
    onLanguage = render;
    const button = document.getElementById("language");
    if (button) button.addEventListener("click", switchLanguage);
    offerNotifications();
  }

  // Applies a live update's keys to a cabinet's state.
  function merge(state, update) {
    const out = Object.assign({}, state || {});
    for (const [k, v] of Object.entries(update)) if (k !== "sample") out[k] = v;
    return out;
  }

  function eventKind(kind) {
    return {lost: t("Verbindung verloren"), regained: t("Verbindung wieder da"),
            begins: t("Alarm beginnt"), ends: t("Alarm endet")}[kind] || kind;
  }

  return {t, lang, value, time, clock, lampText, el, announce, follow, start, merge, eventKind, dash};
})();
