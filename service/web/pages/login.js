// The login page: the form, or who is logged in with the logout button, or
// why no login is taken here (without TLS, from another machine).
"use strict";

(() => {
  const { t } = Board;

  async function show() {
    let session = {user: null, loginAllowed: true};
    try {
      const reply = await fetch("/api/session", {cache: "no-store"});
      if (reply.ok) session = await reply.json();
    } catch (e) { /* the form stays */ }
    const login = document.getElementById("login-form");
    const logout = document.getElementById("logout-form");
    const said = document.getElementById("said");
    if (session.user) {
      login.hidden = true;
      logout.hidden = false;
      logout.elements.csrf.value = session.csrf;
      document.getElementById("who").textContent = session.user;
    } else if (!session.loginAllowed) {
      login.hidden = true;
      const text = "Anmelden geht nur über eine verschlüsselte Verbindung (https) oder an diesem Rechner selbst.";
      said.replaceChildren(Board.el("span", {"data-t": text, text: t(text)}));
    } else {
      const next = new URLSearchParams(location.search).get("next");
      if (next && next.startsWith("/") && !next.startsWith("//")) login.elements.next.value = next;
    }
  }

  Board.start(() => {}).then(show);
})();
