// The site overview: a card per cabinet, those with alarms first, filtered
// by name, following the live stream.
"use strict";

(() => {
  const states = new Map();
  const cards = document.getElementById("cards");
  const filter = document.getElementById("filter");
  const { t, value, time, el } = Board;

  function alarmCount(s) { return (s.alarms || []).length; }

  // Each cabinet keeps its card and heading link from render to render, so
  // that the keyboard's focus stays where it is while updates come in.
  const cardsByName = new Map();

  function cardBody(s) {
    const answering = s.answering;
    const alarms = s.alarms || [];
    const body = el("div", {class: "card-body"});
    if (s.description) body.append(el("p", {class: "description", text: s.description}));
    let state;
    if (!answering) {
      state = el("p", {class: "state none"}, el("span", {"aria-hidden": "true", text: "— "}),
                 s.lastAnswer ? t("keine Antwort seit %1", time(s.lastAnswer)) : t("noch keine Antwort"));
    } else if (alarms.length) {
      state = el("p", {class: "state alarm"}, el("span", {"aria-hidden": "true", text: "⚠ "}),
                 (alarms.length === 1 ? t("1 Alarm") : t("%1 Alarme", alarms.length)) + ": " + alarms.join(", "));
    } else {
      state = el("p", {class: "state ok"}, el("span", {"aria-hidden": "true", text: "✓ "}), t("keine Alarme"));
    }
    body.append(state);
    const dl = el("dl", {class: "values"});
    const row = (label, text, cls) => dl.append(el("dt", {text: label}), el("dd", {text, class: cls || ""}));
    row(t("Temperatur"), value(s.temperature, "°C"), "temperature");
    row(t("Luftfeuchtigkeit"), value(s.humidity, "%"), "humidity");
    (s.phases || []).forEach((p, i) => {
      if (p !== null || !answering) row(t("Phase %1", i + 1), value(p, "V"), "phase" + i);
    });
    const on = [];
    const names = {fan: t("Lüfter"), security: t("Sicherheitsalarm"), digital1: t("Digitalausgang 1")};
    for (const k of ["fan", "security", "digital1"]) if (s.outputs && s.outputs[k] && s.outputs[k].on) on.push(names[k]);
    row(t("Ausgänge"), answering ? (on.length ? on.join(", ") + " " + t("ein") : t("aus")) : Board.dash, "outputs");
    row(t("Letzte Antwort"), time(s.lastAnswer), "last");
    body.append(dl);
    return body;
  }

  function card(s) {
    let article = cardsByName.get(s.name);
    if (!article) {
      article = el("article", {"data-cabinet": s.name},
                   el("h2", {}, el("a", {href: "/cabinet/" + encodeURIComponent(s.name), text: s.name})),
                   el("div", {class: "card-body"}));
      cardsByName.set(s.name, article);
    }
    article.className = "card " + (!s.answering ? "none" : (s.alarms || []).length ? "alarm" : "ok");
    article.querySelector(".card-body").replaceWith(cardBody(s));
    return article;
  }

  function render() {
    const wanted = filter.value.trim().toLowerCase();
    const shown = [...states.values()]
      .filter((s) => !wanted || s.name.toLowerCase().includes(wanted))
      .sort((a, b) => (alarmCount(b) > 0) - (alarmCount(a) > 0) || (!a.answering) - (!b.answering)
             || a.name.localeCompare(b.name));
    const wantedCards = shown.map(card);
    // Moved only where the order changed: a moved element loses the focus.
    const now = [...cards.children];
    if (now.length !== wantedCards.length || now.some((c, i) => c !== wantedCards[i]))
      cards.replaceChildren(...wantedCards);
    document.getElementById("nomatch").hidden = shown.length > 0 || states.size === 0;
  }

  let pending = false;
  function renderSoon() {
    if (pending) return;
    pending = true;
    setTimeout(() => { pending = false; render(); }, 100);
  }

  function tell(before, after) {
    const had = new Set((before && before.alarms) || []);
    for (const name of after.alarms || []) if (before && !had.has(name)) Board.announce(t("Alarm in %1: %2", after.name, name));
  }

  filter.addEventListener("input", render);
  Board.start(render).then(() => {
    Board.follow("/api/live", {
      snapshot: (m) => { states.clear(); m.cabinets.forEach((s) => states.set(s.name, s)); render(); },
      cabinet: (u) => {
        const before = states.get(u.name);
        const after = Board.merge(before, u);
        states.set(u.name, after);
        tell(before, after);
        renderSoon();
      },
    });
  });
})();
