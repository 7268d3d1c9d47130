// One cabinet's board: its values, the thirteen lamps with the names the
// cabinet stores, the outputs and thresholds, charts of the history with
// their gaps, and the event lines, newest first; all following the stream.
"use strict";

(() => {
  const { t, value, time, el } = Board;
  const name = decodeURIComponent(location.pathname.slice("/cabinet/".length));
  let state = null;
  let events = [];
  let span = "1h";
  let points = [];
  const spanMs = {"1h": 3600e3, "6h": 6 * 3600e3, "24h": 24 * 3600e3};
  const svgNs = "http://www.w3.org/2000/svg";

  function set(id, text) { document.getElementById(id).textContent = text; }

  function renderState() {
    if (!state) return;
    set("title", state.name);
    document.title = state.name + " – " + t("Schrank-Tafel");
    set("description", state.description || "");
    const answer = document.getElementById("answer");
    answer.className = "answer " + (state.answering ? "ok" : "none");
    answer.textContent = state.answering
      ? "✓ " + t("antwortet") + " · " + t("Letzte Antwort") + ": " + time(state.lastAnswer)
      : "— " + (state.lastAnswer ? t("keine Antwort seit %1", time(state.lastAnswer)) : t("noch keine Antwort"));
    set("temperature", value(state.temperature, "°C"));
    set("humidity", value(state.humidity, "%"));
    (state.phases || []).forEach((p, i) => set("phase" + i, value(p, "V")));

    const lamps = document.getElementById("lamps");
    lamps.replaceChildren(...(state.lamps || []).map((lamp) => {
      const s = Board.lampText(lamp.state);
      return el("li", {class: "lamp " + s.cls, "data-source": lamp.source},
                el("span", {class: "led", "aria-hidden": "true", text: s.symbol}),
                el("span", {class: "lamp-name", text: lamp.name}),
                el("span", {class: "lamp-state", text: s.text}));
    }));

    const outputs = document.getElementById("outputs");
    const outputNames = {fan: t("Lüfter"), security: t("Sicherheitsalarm"), digital1: t("Digitalausgang 1")};
    outputs.replaceChildren();
    for (const k of ["fan", "security", "digital1"]) {
      const o = (state.outputs || {})[k];
      if (!o) continue;
      let text = o.on === null ? Board.dash : (o.on ? "● " + t("ein") : "○ " + t("aus"));
      if (o.on !== null && o.forced !== null) text += " (" + (o.forced ? t("erzwungen") : t("automatisch")) + ")";
      outputs.append(el("dt", {text: outputNames[k] || k}), el("dd", {id: "output-" + k, text}));
    }
    const thresholds = document.getElementById("thresholds");
    const thresholdNames = {fan: t("Lüfterschwellwert"), temperature_alarm: t("Temperaturalarm"),
                            humidity_alarm: t("Feuchtealarm")};
    thresholds.replaceChildren();
    for (const k of ["fan", "temperature_alarm", "humidity_alarm"]) {
      const v = (state.thresholds || {})[k];
      if (v) thresholds.append(el("dt", {text: thresholdNames[k] || k}),
                        el("dd", {id: "threshold-" + k, text: value(v.value, v.unit)}));
    }
  }

  function renderEvents() {
    const list = document.getElementById("events");
    if (!events.length) {
      list.replaceChildren(el("li", {class: "empty", text: t("Keine Ereignisse")}));
      return;
    }
    list.replaceChildren(...events.map((line) => el("li", {class: "event " + line.kind},
      el("time", {datetime: new Date(line.when).toISOString(), text: time(line.when)}),
      el("span", {class: "kind", text: Board.eventKind(line.kind)}),
      el("span", {class: "text", text: [line.name, line.text ? t(line.text) : ""].filter(Boolean).join(" – ")}))));
  }

  // One chart: a line per series, broken where a point is a gap or a value
  // is missing, the gaps shaded and titled.
  function chart(title, unit, series, min, max) {
    const w = 600, h = 150, left = 44, right = 8, top = 10, bottom = 22;
    // A history shorter than the span fills the chart (a minute at least),
    // so that its first minutes and gaps can be seen.
    const now = Date.now();
    const first = points.find((p) => p[0] >= now - spanMs[span]);
    const from = first ? Math.min(Math.max(now - spanMs[span], first[0]), now - 60e3) : now - spanMs[span];
    const x = (ms) => left + (ms - from) / (now - from) * (w - left - right);
    const svg = document.createElementNS(svgNs, "svg");
    svg.setAttribute("viewBox", `0 0 ${w} ${h}`);
    svg.setAttribute("role", "img");
    svg.setAttribute("class", "chart");
    const titleNode = document.createElementNS(svgNs, "title");
    titleNode.textContent = title;
    svg.append(titleNode);
    const values = [];
    for (const p of points) for (const s of series) if (p.length > 1 && p[s.index] !== null) values.push(p[s.index]);
    let lo = Math.min(min, ...values), hi = Math.max(max, ...values);
    if (hi - lo < 1) hi = lo + 1;
    const y = (v) => top + (hi - v) / (hi - lo) * (h - top - bottom);
    const add = (tag, attrs, text) => {
      const node = document.createElementNS(svgNs, tag);
      for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
      if (text !== undefined) node.textContent = text;
      svg.append(node);
      return node;
    };
    add("line", {x1: left, x2: w - right, y1: h - bottom, y2: h - bottom, class: "axis"});
    for (const v of [lo, (lo + hi) / 2, hi]) {
      add("text", {x: left - 4, y: y(v) + 4, class: "tick", "text-anchor": "end"}, Math.round(v) + unit);
      add("line", {x1: left, x2: w - right, y1: y(v), y2: y(v), class: "grid"});
    }
    [["start", from], ["middle", (from + now) / 2], ["end", now]].forEach(([anchor, ms]) =>
      add("text", {x: x(ms), y: h - 6, class: "tick", "text-anchor": anchor}, Board.clock(ms)));
    let gaps = 0;
    points.forEach((p, i) => {
      if (p.length > 1) return;
      const next = points.slice(i + 1).find((q) => q.length > 1);
      const end = next ? next[0] : now;
      const rect = add("rect", {x: x(p[0]), y: top, width: Math.max(2, x(end) - x(p[0])), height: h - top - bottom,
                                class: "gap"});
      const tip = document.createElementNS(svgNs, "title");
      tip.textContent = t("Lücke: keine Antwort");
      rect.append(tip);
      ++gaps;
    });
    let segments = 0;
    for (const s of series) {
      let d = "";
      let pen = false;
      let lone = null;
      const dot = (at) => { if (at) add("circle", {cx: at[0], cy: at[1], r: 2.5, class: "dot " + s.cls}); };
      for (const p of points) {
        if (p[0] < from) continue;
        const v = p.length > 1 ? p[s.index] : null;
        if (v === null || v === undefined) {
          dot(lone);
          lone = null;
          pen = false;
          continue;
        }
        const at = [x(p[0]).toFixed(1), y(v).toFixed(1)];
        d += (pen ? "L" : "M") + at[0] + " " + at[1];
        if (!pen) { ++segments; lone = at; } else lone = null;
        pen = true;
      }
      dot(lone);
      if (d) add("path", {d, class: "series " + s.cls});
    }
    svg.dataset.gaps = gaps;
    svg.dataset.segments = segments;
    const figure = el("figure", {class: "chart-box"});
    figure.append(svg, el("figcaption", {text: title}));
    return figure;
  }

  function renderCharts() {
    const phases = [0, 1, 2].filter((i) => !state || (state.phases && state.phases[i] !== null) ||
                                        points.some((p) => p.length > 1 && p[3 + i] !== null));
    const charts = document.getElementById("charts");
    charts.replaceChildren(
      chart(t("Temperatur"), "°C", [{index: 1, cls: "temperature"}], 0, 50),
      chart(t("Luftfeuchtigkeit"), "%", [{index: 2, cls: "humidity"}], 0, 100),
      chart(t("Phasen"), "V", phases.map((i) => ({index: 3 + i, cls: "phase" + i})), 150, 250));
    charts.querySelectorAll("figure")[0].dataset.chart = "temperature";
    charts.querySelectorAll("figure")[1].dataset.chart = "humidity";
    charts.querySelectorAll("figure")[2].dataset.chart = "phases";
  }

  async function loadHistory() {
    try {
      const reply = await fetch("/api/history/" + encodeURIComponent(name) + "?span=" + span);
      if (reply.ok) points = (await reply.json()).points;
    } catch (e) { /* the stream's drop says it */ }
    renderCharts();
  }

  function render() { renderState(); renderEvents(); renderCharts(); }

  document.querySelectorAll("[data-span]").forEach((button) => button.addEventListener("click", () => {
    span = button.dataset.span;
    document.querySelectorAll("[data-span]").forEach((b) => b.setAttribute("aria-pressed", String(b === button)));
    loadHistory();
  }));

  Board.start(render).then(() => {
    loadHistory();
    Board.follow("/api/live?cabinet=" + encodeURIComponent(name), {
      snapshot: (m) => {
        state = m.cabinets[0] || null;
        events = m.events || [];
        renderState();
        renderEvents();
        loadHistory();
      },
      cabinet: (u) => {
        const before = state;
        state = Board.merge(state, u);
        const had = new Set((before && before.alarms) || []);
        for (const a of state.alarms || []) if (before && !had.has(a)) Board.announce(t("Alarm in %1: %2", state.name, a));
        if (u.sample) points.push(u.sample);
        else if (u.answering === false && points.length && points[points.length - 1].length > 1)
          points.push([Date.now()]);
        const from = Date.now() - spanMs[span];
        while (points.length && points[0][0] < from) points.shift();
        renderState();
        renderCharts();
      },
      event: (m) => {
        events.unshift(m.line);
        events = events.slice(0, 500);
        renderEvents();
      },
    });
  });
})();
