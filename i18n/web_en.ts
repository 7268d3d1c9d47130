<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>web</name>
    <message>
        <source>Schrankübersicht</source>
        <translation>Cabinet overview</translation>
    </message>
    <message>
        <source>Schränke filtern nach Name</source>
        <translation>Filter cabinets by name</translation>
    </message>
    <message>
        <source>Schrank</source>
        <translation>Cabinet</translation>
    </message>
    <message>
        <source>Temperatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Luftfeuchtigkeit</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Phasen</source>
        <translation>Phases</translation>
    </message>
    <message>
        <source>Phase %1</source>
        <translation>Phase %1</translation>
    </message>
    <message>
        <source>Alarme</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Letzte Antwort</source>
        <translation>Last answer</translation>
    </message>
    <message>
        <source>keine Antwort seit %1</source>
        <translation>no answer since %1</translation>
    </message>
    <message>
        <source>keine Antwort</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>noch keine Antwort</source>
        <translation>no answer yet</translation>
    </message>
    <message>
        <source>Verbindung zum Dienst unterbrochen</source>
        <translation>Connection to the service interrupted</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>kein Alarm</source>
        <translation>no alarm</translation>
    </message>
    <message>
        <source>nicht verwendet</source>
        <translation>not in use</translation>
    </message>
    <message>
        <source>Lüfter</source>
        <translation>Fan</translation>
    </message>
    <message>
        <source>Sicherheitsalarm</source>
        <translation>Security alarm</translation>
    </message>
    <message>
        <source>Digitalausgang 1</source>
        <translation>Digital output 1</translation>
    </message>
    <message>
        <source>ein</source>
        <translation>on</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>erzwungen</source>
        <translation>forced</translation>
    </message>
    <message>
        <source>automatisch</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>Lüfterschwellwert</source>
        <translation>Fan threshold</translation>
    </message>
    <message>
        <source>Temperaturalarm</source>
        <translation>Temperature alarm</translation>
    </message>
    <message>
        <source>Feuchtealarm</source>
        <translation>Humidity alarm</translation>
    </message>
    <message>
        <source>Alarm-Tabelle</source>
        <translation>Alarm table</translation>
    </message>
    <message>
        <source>Schwellwerte</source>
        <translation>Thresholds</translation>
    </message>
    <message>
        <source>Messwerte</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>Verlauf</source>
        <translation>History</translation>
    </message>
    <message>
        <source>1 Stunde</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>6 Stunden</source>
        <translation>6 hours</translation>
    </message>
    <message>
        <source>24 Stunden</source>
        <translation>24 hours</translation>
    </message>
    <message>
        <source>Ereignisse</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>Keine Ereignisse</source>
        <translation>No events</translation>
    </message>
    <message>
        <source>Verbindung verloren</source>
        <translation>Connection lost</translation>
    </message>
    <message>
        <source>Verbindung wieder da</source>
        <translation>Connection regained</translation>
    </message>
    <message>
        <source>Alarm beginnt</source>
        <translation>Alarm begins</translation>
    </message>
    <message>
        <source>Alarm endet</source>
        <translation>Alarm ends</translation>
    </message>
    <message>
        <source>keine Alarme</source>
        <translation>no alarms</translation>
    </message>
    <message>
        <source>Alarm in %1: %2</source>
        <translation>Alarm in %1: %2</translation>
    </message>
    <message>
        <source>Alarm vorbei in %1: %2</source>
        <translation>Alarm over in %1: %2</translation>
    </message>
    <message>
        <source>Benachrichtigungen erlauben</source>
        <translation>Allow notifications</translation>
    </message>
    <message>
        <source>Zur Übersicht</source>
        <translation>Back to overview</translation>
    </message>
    <message>
        <source>Keine Schränke passen zum Filter</source>
        <translation>No cabinet matches the filter</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Seriennummer</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>%1 Alarme</source>
        <translation>%1 alarms</translation>
    </message>
    <message>
        <source>1 Alarm</source>
        <translation>1 alarm</translation>
    </message>
    <message>
        <source>Werte</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Schrank-Tafel</source>
        <translation>Cabinet board</translation>
    </message>
    <message>
        <source>antwortet</source>
        <translation>answering</translation>
    </message>
    <message>
        <source>Verlauf von Temperatur, Luftfeuchtigkeit und Phasen</source>
        <translation>History of temperature, humidity and phases</translation>
    </message>
    <message>
        <source>Lücke: keine Antwort</source>
        <translation>Gap: no answer</translation>
    </message>
    <message>
        <source>Zeitraum</source>
        <translation>Span</translation>
    </message>
    <message>
        <source>Ein Alarm beginnt: Meldung erlaubt</source>
        <translation>An alarm begins: notifications allowed</translation>
    </message>
    <message>
        <source>Anmeldung</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Benutzer</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Anmelden</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Abmelden</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Angemeldet als</source>
        <translation>Logged in as</translation>
    </message>
    <message>
        <source>Benutzer oder Passwort falsch.</source>
        <translation>Wrong user or password.</translation>
    </message>
    <message>
        <source>Zu viele Anmeldeversuche von dieser Adresse; bitte später noch einmal.</source>
        <translation>Too many login attempts from this address; please try again later.</translation>
    </message>
    <message>
        <source>Anmelden geht nur über eine verschlüsselte Verbindung (https) oder an diesem Rechner selbst.</source>
        <translation>Logging in works only over an encrypted connection (https) or at this machine itself.</translation>
    </message>
    <message>
        <source>Einstellen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Setzen</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>EIN</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>AUTO</source>
        <translation>AUTO</translation>
    </message>
    <message>
        <source>wird gesetzt …</source>
        <translation>being set …</translation>
    </message>
    <message>
        <source>gesetzt</source>
        <translation>set</translation>
    </message>
    <message>
        <source>nicht gesetzt: %1</source>
        <translation>not set: %1</translation>
    </message>
    <message>
        <source>Anschlußbezeichnungen</source>
        <translation>Input names</translation>
    </message>
    <message>
        <source>keine Anmeldung</source>
        <translation>not logged in</translation>
    </message>
    <message>
        <source>Token ungültig</source>
        <translation>invalid token</translation>
    </message>
    <message>
        <source>keine Berechtigung</source>
        <translation>no right</translation>
    </message>
    <message>
        <source>Wert nicht erlaubt</source>
        <translation>value not allowed</translation>
    </message>
    <message>
        <source>keine Antwort vom Schrank</source>
        <translation>no answer from the cabinet</translation>
    </message>
    <message>
        <source>vom Gerät nicht übernommen</source>
        <translation>not taken by the device</translation>
    </message>
    <message>
        <source>Schrank beschäftigt</source>
        <translation>cabinet busy</translation>
    </message>
    <message>
        <source>Anmelden zum Einstellen</source>
        <translation>Log in to change settings</translation>
    </message>
</context>
</TS>
