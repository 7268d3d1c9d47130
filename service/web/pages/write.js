// The write controls of a cabinet's board, for a logged-in user with the
// right: the thresholds from their steps, the input names the device holds,
// the outputs forced on or automatic. Each write says "wird gesetzt …" until
// the service answers that the device took it, or why not.
"use strict";

(() => {
  const { t, el } = Board;
  const cabinet = decodeURIComponent(location.pathname.slice("/cabinet/".length));
  const captions = {
    "rmk40.fan.temperature": ["Lüfterschwellwert", "°C"],
    "ambient.temperature.high": ["Temperaturalarm", "°C"],
    "ambient.humidity.high": ["Feuchtealarm", "%"],
  };
  const outputs = [["fan", "Lüfter"], ["security", "Sicherheitsalarm"], ["digital1", "Digitalausgang 1"]];
  const reasons = {
    login: "keine Anmeldung", csrf: "Token ungültig", forbidden: "keine Berechtigung",
    "invalid-value": "Wert nicht erlaubt", stale: "keine Antwort vom Schrank",
    "not-taken": "vom Gerät nicht übernommen", busy: "Schrank beschäftigt",
  };
  let session = null;

  function tr(text) { return el("span", {"data-t": text, text: t(text)}); }

  // One write; `status` shows how it stands.
  async function send(fields, status, controls) {
    status.className = "status pending";
    status.replaceChildren(tr("wird gesetzt …"));
    controls.forEach((c) => { c.disabled = true; });
    const body = new URLSearchParams(Object.assign({cabinet, csrf: session.csrf}, fields));
    let reason = null;
    try {
      const reply = await fetch("/api/write", {method: "POST", body, cache: "no-store"});
      if (!reply.ok) reason = ((await reply.json().catch(() => ({}))).error) || String(reply.status);
    } catch (e) {
      reason = "busy";
    }
    controls.forEach((c) => { c.disabled = false; });
    if (reason === null) {
      status.className = "status done";
      status.replaceChildren(tr("gesetzt"));
    } else {
      const text = reasons[reason] || reason;
      status.className = "status failed";
      status.replaceChildren(el("span", {"data-t": "nicht gesetzt: %1", text: t("nicht gesetzt: %1", t(text))}));
    }
  }

  function status(id) { return el("span", {id, class: "status", role: "status", "aria-live": "polite"}); }

  function threshold(entry) {
    const [caption, unit] = captions[entry.variable] || [entry.variable, ""];
    const id = "set-" + entry.variable.replace(/\./g, "-");
    const select = el("select", {id, "data-variable": entry.variable});
    for (const step of entry.steps) {
      const option = el("option", {value: step, text: step + unit});
      if (step === entry.value) option.selected = true;
      select.append(option);
    }
    const button = el("button", {type: "button", "data-t": "Setzen", text: t("Setzen")});
    const shown = status(id + "-status");
    button.addEventListener("click", () => send({variable: entry.variable, value: select.value}, shown, [select, button]));
    return el("div", {class: "setting"}, el("label", {for: id, "data-t": caption, text: t(caption)}), select, button,
              shown);
  }

  function name(entry) {
    const source = entry.variable.replace(/^rmk40\./, "").replace(/\.name$/, "").replace(/\./g, "_");
    const id = "set-" + entry.variable.replace(/\./g, "-");
    const lamp = document.querySelector(`[data-source="${source}"] .lamp-name`);
    const input = el("input", {id, value: entry.value, maxlength: String(entry.size), "data-variable": entry.variable});
    const button = el("button", {type: "button", "data-t": "Setzen", text: t("Setzen")});
    const shown = status(id + "-status");
    button.addEventListener("click", () => send({variable: entry.variable, value: input.value}, shown, [input, button]));
    return el("div", {class: "setting"}, el("label", {for: id, text: lamp ? lamp.textContent : source}), input, button,
              shown);
  }

  function output([key, caption]) {
    const stem = "rmk40.output." + key;
    const allowed = [".force", ".auto"].filter((mode) => session.commands.includes(stem + mode));
    if (!allowed.length) return null;
    const shown = status("set-output-" + key + "-status");
    const buttons = allowed.map((mode) => {
      const word = mode === ".force" ? "EIN" : "AUTO";
      return el("button", {type: "button", "data-command": stem + mode,
                           "aria-label": t(caption) + " " + t(word), text: t(word)});
    });
    buttons.forEach((b) => b.addEventListener("click", () => send({command: b.dataset.command}, shown, buttons)));
    return el("div", {class: "setting", role: "group", "aria-label": t(caption)},
              el("span", {class: "label", "data-t": caption, text: t(caption)}), ...buttons, shown);
  }

  function render(panel) {
    const rows = [];
    const writable = session.writable || [];
    writable.filter((e) => e.steps).forEach((e) => rows.push(threshold(e)));
    outputs.map(output).filter(Boolean).forEach((row) => rows.push(row));
    const names = writable.filter((e) => !e.steps);
    if (names.length) rows.push(el("h3", {"data-t": "Anschlußbezeichnungen", text: t("Anschlußbezeichnungen")}));
    names.forEach((e) => rows.push(name(e)));
    panel.replaceChildren(el("h2", {id: "h-settings", "data-t": "Einstellen", text: t("Einstellen")}),
                          el("p", {}, tr("Angemeldet als"), " ", el("strong", {text: session.user}), " · ",
                             el("a", {href: "/login", "data-t": "Abmelden", text: t("Abmelden")})),
                          el("div", {class: "settings"}, ...rows));
  }

  async function start() {
    const panel = document.getElementById("settings");
    if (!panel) return;
    try {
      const reply = await fetch("/api/session?cabinet=" + encodeURIComponent(cabinet), {cache: "no-store"});
      session = reply.ok ? await reply.json() : null;
    } catch (e) {
      session = null;
    }
    if (!session || !session.user) {
      panel.hidden = false;
      panel.replaceChildren(el("h2", {id: "h-settings", "data-t": "Einstellen", text: t("Einstellen")}),
                            el("a", {href: "/login?next=" + encodeURIComponent(location.pathname),
                                     "data-t": "Anmelden zum Einstellen", text: t("Anmelden zum Einstellen")}));
      return;
    }
    if (!session.maySet && !session.commands.length) return;
    panel.hidden = false;
    render(panel);
  }

  // After the board's own start, so that its lamps' names are there.
  window.addEventListener("load", () => setTimeout(start, 0));
})();
