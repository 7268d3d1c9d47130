<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AlarmAnnouncer</name>
    <message>
        <source>Alarm: %1</source>
        <translation>Alarm: %1</translation>
    </message>
    <message>
        <source>Alarm beendet: %1</source>
        <translation>Alarm ended: %1</translation>
    </message>
</context>
<context>
    <name>ApplicationTitle</name>
    <message>
        <source>RMK40 - Serielle Steuerung</source>
        <translation>RMK40 - Serial Control</translation>
    </message>
</context>
<context>
    <name>BoardAccessibility</name>
    <message>
        <source>Schalten von Hand: Geräte-Setup, Steuerung Ausgänge direkt</source>
        <translation>Switch by hand: Device Setup, Direct Output Control</translation>
    </message>
    <message>
        <source>Phase %1</source>
        <translation>Phase %1</translation>
    </message>
    <message>
        <source>Lüfter-Ausgang eingeschaltet</source>
        <translation>Fan output switched on</translation>
    </message>
    <message>
        <source>Sicherheitsalarm-Ausgang eingeschaltet</source>
        <translation>Security alarm output switched on</translation>
    </message>
    <message>
        <source>Digitalausgang 1 eingeschaltet</source>
        <translation>Digital output 1 switched on</translation>
    </message>
</context>
<context>
    <name>BoardArt</name>
    <message>
        <source>Schrank-
überwachung</source>
        <translation>Cabinet
monitoring</translation>
    </message>
    <message>
        <source>Temperatur
Feuchte · Netz
USV · Kontakte</source>
        <translation>Temperature
Humidity · Mains
UPS · Contacts</translation>
    </message>
</context>
<context>
    <name>ComponentsAccessibility</name>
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
        <source>Ein</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>DBusNotifications</name>
    <message>
        <source>RMK40 - Alarm</source>
        <translation>RMK40 - Alarm</translation>
    </message>
    <message>
        <source>RMK40 - Alarm beendet</source>
        <translation>RMK40 - Alarm ended</translation>
    </message>
</context>
<context>
    <name>EventLogTexts</name>
    <message>
        <source>Löschen des LOG-Files im Demo-Modus nicht möglich ! </source>
        <translation>The LOG file cannot be cleared in demo mode! </translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>[noch nicht geschrieben] </source>
        <translation>[not written yet] </translation>
    </message>
    <message>
        <source>%1 Zeile(n) konnten nicht nach %2 geschrieben werden.
In eine andere Datei schreiben ?</source>
        <translation>%1 line(s) could not be written to %2.
Write them to another file?</translation>
    </message>
    <message>
        <source>LOG-Zeilen schreiben nach</source>
        <translation>Write LOG lines to</translation>
    </message>
    <message>
        <source>LOG-Dateien (*.LOG)</source>
        <translation>LOG files (*.LOG)</translation>
    </message>
</context>
<context>
    <name>FileResult</name>
    <message>
        <source>Kann nicht nach %1 schreiben</source>
        <translation>Cannot write to %1</translation>
    </message>
    <message>
        <source>Kann Datei %1 nicht öffnen</source>
        <translation>Cannot open file %1</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>MessDiagramm</name>
    <message>
        <source>Diagramm</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Temperatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Feuchtigkeit</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Phase 1</source>
        <translation>Phase 1</translation>
    </message>
    <message>
        <source>Phase 2</source>
        <translation>Phase 2</translation>
    </message>
    <message>
        <source>Phase 3</source>
        <translation>Phase 3</translation>
    </message>
    <message>
        <source>Messwerte-Diagramm</source>
        <translation>Readings Chart</translation>
    </message>
    <message>
        <source>alles zeigen</source>
        <translation>show all</translation>
    </message>
    <message>
        <source>Aktualisieren</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Als Bild speichern</source>
        <translation>Save as Image</translation>
    </message>
    <message>
        <source>Exportieren…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>1 Zeile nicht lesbar</source>
        <translation>1 line unreadable</translation>
    </message>
    <message>
        <source>%1 Zeilen nicht lesbar</source>
        <translation>%1 lines unreadable</translation>
    </message>
    <message>
        <source>PNG-Bild (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>CSV-Datei (*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
</context>
<context>
    <name>OutputCommand</name>
    <message>
        <source>%1 EIN</source>
        <translation>%1 ON</translation>
    </message>
    <message>
        <source>%1 AUTO</source>
        <translation>%1 AUTO</translation>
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
        <source>Digitalausgang1</source>
        <translation>Digital output1</translation>
    </message>
    <message>
        <source>%1 (wird geschaltet …)</source>
        <translation>%1 (switching …)</translation>
    </message>
</context>
<context>
    <name>RecordingChart</name>
    <message>
        <source>Temperatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Feuchtigkeit</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Phase %1</source>
        <translation>Phase %1</translation>
    </message>
</context>
<context>
    <name>StartFailure</name>
    <message>
        <source>%1 (%2): die RMK40 antwortet nicht</source>
        <translation>%1 (%2): the RMK40 does not answer</translation>
    </message>
</context>
<context>
    <name>SystemReason</name>
    <message>
        <source>ist der Benutzer in der Gruppe dialout?</source>
        <translation>is the user in the group dialout?</translation>
    </message>
    <message>
        <source>ein anderes Programm hält die Schnittstelle</source>
        <translation>another program holds the port</translation>
    </message>
    <message>
        <source>kein Speicherplatz mehr auf dem Datenträger</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>Speicherkontingent des Benutzers erschöpft</source>
        <translation>the user&apos;s disk quota is used up</translation>
    </message>
    <message>
        <source>Keine Berechtigung</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Benutzer und Passwort prüfen (RMK40_NUT_PASSWORD oder ~/.config/rmk40/nut-credentials)</source>
        <translation>check user and password (RMK40_NUT_PASSWORD or ~/.config/rmk40/nut-credentials)</translation>
    </message>
    <message>
        <source>Vorgang nicht erlaubt</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>Datenträger ist schreibgeschützt</source>
        <translation>the disk is write-protected</translation>
    </message>
    <message>
        <source>Datei oder Ordner nicht gefunden</source>
        <translation>file or folder not found</translation>
    </message>
    <message>
        <source>ein Teil des Pfades ist kein Ordner</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>ist ein Ordner</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>Ein-/Ausgabefehler des Datenträgers</source>
        <translation>input/output error of the disk</translation>
    </message>
    <message>
        <source>zu viele offene Dateien</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>Dateiname zu lang</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>Datei zu groß</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>Datei wird gerade benutzt</source>
        <translation>file is in use</translation>
    </message>
    <message>
        <source>Gerät belegt</source>
        <translation>device busy</translation>
    </message>
    <message>
        <source>Keine serielle Schnittstelle</source>
        <translation>Not a serial port</translation>
    </message>
    <message>
        <source>nut://[Benutzer@]Host[:Port]/Schrank</source>
        <translation>nut://[user@]host[:port]/cabinet</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>RMK40 - serielle Steuerung</source>
        <translation>RMK40 - serial control</translation>
    </message>
    <message>
        <source>Talvorn</source>
        <translation>Talvorn</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>RMK40</source>
        <translation>RMK40</translation>
    </message>
    <message>
        <source>(Firmwareversion</source>
        <translation>(Firmware version</translation>
    </message>
    <message>
        <source>Temperatur:</source>
        <translation>Temperature:</translation>
    </message>
    <message>
        <source>Luftfeuchtigkeit:</source>
        <translation>Humidity:</translation>
    </message>
    <message>
        <source>Phasen:</source>
        <translation>Phases:</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Lüfter:</source>
        <translation>Fan:</translation>
    </message>
    <message>
        <source>Alarm:</source>
        <translation>Alarm:</translation>
    </message>
    <message>
        <source>Alarm-Tabelle</source>
        <translation>Alarm Table</translation>
    </message>
    <message>
        <source>23°C</source>
        <translation>23°C</translation>
    </message>
    <message>
        <source>35%</source>
        <translation>35%</translation>
    </message>
    <message>
        <source>n.a.</source>
        <translation>n/a</translation>
    </message>
    <message>
        <source>TrendTemp</source>
        <translation>TrendTemp</translation>
    </message>
    <message>
        <source>TrendHum</source>
        <translation>TrendHum</translation>
    </message>
    <message>
        <source>TrendP1</source>
        <translation>TrendP1</translation>
    </message>
    <message>
        <source>TrendP2</source>
        <translation>TrendP2</translation>
    </message>
    <message>
        <source>TrendP3</source>
        <translation>TrendP3</translation>
    </message>
    <message>
        <source>50°C</source>
        <translation>50°C</translation>
    </message>
    <message>
        <source>25°C</source>
        <translation>25°C</translation>
    </message>
    <message>
        <source>0°C</source>
        <translation>0°C</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>250V</source>
        <translation>250V</translation>
    </message>
    <message>
        <source>150V</source>
        <translation>150V</translation>
    </message>
    <message>
        <source>t-4min</source>
        <translation>t-4min</translation>
    </message>
    <message>
        <source>t-2min</source>
        <translation>t-2min</translation>
    </message>
    <message>
        <source>t</source>
        <translation>t</translation>
    </message>
    <message>
        <source>35°C</source>
        <translation>35°C</translation>
    </message>
    <message>
        <source>90%</source>
        <translation>90%</translation>
    </message>
    <message>
        <source>Temperatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Feuchtigkeit</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Sicherheit</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>Phase 1</source>
        <translation>Phase 1</translation>
    </message>
    <message>
        <source>Phase 2</source>
        <translation>Phase 2</translation>
    </message>
    <message>
        <source>Phase 3 nicht verwendet</source>
        <translation>Phase 3 not in use</translation>
    </message>
    <message>
        <source>Phase 1 mit Tr.-Schutz</source>
        <translation>Phase 1, surge prot.</translation>
    </message>
    <message>
        <source>APC-Battery</source>
        <translation>APC battery</translation>
    </message>
    <message>
        <source>Phase 2 mit FI-Schutz</source>
        <translation>Phase 2, RCD prot.</translation>
    </message>
    <message>
        <source>Talvorn-Battery</source>
        <translation>Talvorn battery</translation>
    </message>
    <message>
        <source>Rauchgas-Melder</source>
        <translation>Smoke detector</translation>
    </message>
    <message>
        <source>Bewegungsmelder</source>
        <translation>Motion detector</translation>
    </message>
    <message>
        <source>Containertür</source>
        <translation>Container door</translation>
    </message>
    <message>
        <source>USV1</source>
        <translation>UPS1</translation>
    </message>
    <message>
        <source>USV2</source>
        <translation>UPS2</translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Meßwertemitschnitt läuft...</source>
        <translation>Readings recording running...</translation>
    </message>
    <message>
        <source>Demo-Modus</source>
        <translation>Demo Mode</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Geräte-Setup</source>
        <translation>Device Setup</translation>
    </message>
    <message>
        <source>Steuerung Ausgänge direkt</source>
        <translation>Direct Output Control</translation>
    </message>
    <message>
        <source>LOG-Files</source>
        <translation>LOG Files</translation>
    </message>
    <message>
        <source>Error LOG-File</source>
        <translation>Error LOG File</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Anschlußbezeichnungen</source>
        <translation>Input Names</translation>
    </message>
    <message>
        <source>Grenz- und Alarmwerte</source>
        <translation>Limits and Alarm Values</translation>
    </message>
    <message>
        <source>Lüfter EIN</source>
        <translation>Fan ON</translation>
    </message>
    <message>
        <source>Sicherheitsalarm EIN</source>
        <translation>Security alarm ON</translation>
    </message>
    <message>
        <source>Digitalausgang1 EIN</source>
        <translation>Digital output1 ON</translation>
    </message>
    <message>
        <source>Meßwerte-Mitschnitt</source>
        <translation>Readings Recording</translation>
    </message>
    <message>
        <source>View </source>
        <translation>View </translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Alarm-Reaktionen</source>
        <translation>Alarm Reactions</translation>
    </message>
    <message>
        <source>Über...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>zu Hilfe</source>
        <translation>about Help</translation>
    </message>
    <message>
        <source>Initialisiere RMK40...</source>
        <translation>Initialising RMK40...</translation>
    </message>
    <message>
        <source>Demo-Modus ohne RMK40</source>
        <translation>Demo mode without RMK40</translation>
    </message>
    <message>
        <source>RMK40-Error</source>
        <translation>RMK40 Error</translation>
    </message>
    <message>
        <source>Kann RMK40 nicht initialisieren !</source>
        <translation>Cannot initialise RMK40!</translation>
    </message>
    <message>
        <source>RMK40 an COM%1 initialisiert</source>
        <translation>RMK40 on COM%1 initialised</translation>
    </message>
    <message>
        <source>Keine Antwort von der RMK40 an COM%1</source>
        <translation>No answer from the RMK40 on COM%1</translation>
    </message>
    <message>
        <source>wird gesetzt …</source>
        <translation>being set …</translation>
    </message>
    <message>
        <source>wird gesetzt</source>
        <translation>being set</translation>
    </message>
    <message>
        <source>%1 %2 nicht gesetzt: %3</source>
        <translation>%1 %2 not set: %3</translation>
    </message>
    <message>
        <source>Alle Dateien (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>%1 nicht geschaltet: %2</source>
        <translation>%1 not switched: %2</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Schnittstelle zur RMK40</source>
        <translation>Port to the RMK40</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Demo-&gt;</source>
        <translation>Demo-&gt;</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>Alarm-Reaktionen</source>
        <translation>Alarm Reactions</translation>
    </message>
    <message>
        <source>ext. Programme zur Ausführung im Alarmfalle:</source>
        <translation>External programs to run on an alarm:</translation>
    </message>
    <message>
        <source>Ausführung</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Temp.-Alarm</source>
        <translation>Temp. alarm</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Feuchte-Alarm</source>
        <translation>Humidity alarm</translation>
    </message>
    <message>
        <source>Phase1-Alarm:</source>
        <translation>Phase1 alarm:</translation>
    </message>
    <message>
        <source>Phase2-Alarm:</source>
        <translation>Phase2 alarm:</translation>
    </message>
    <message>
        <source>Phase3-Alarm:</source>
        <translation>Phase3 alarm:</translation>
    </message>
    <message>
        <source>Digital1-Alarm:</source>
        <translation>Digital1 alarm:</translation>
    </message>
    <message>
        <source>Digital2-Alarm:</source>
        <translation>Digital2 alarm:</translation>
    </message>
    <message>
        <source>Digital3-Alarm:</source>
        <translation>Digital3 alarm:</translation>
    </message>
    <message>
        <source>Sicherheits-Alarm</source>
        <translation>Security alarm</translation>
    </message>
    <message>
        <source>USV1_Main-Alarm:</source>
        <translation>UPS1_Main alarm:</translation>
    </message>
    <message>
        <source>USV1_Batt-Alarm:</source>
        <translation>UPS1_Batt alarm:</translation>
    </message>
    <message>
        <source>USV2_Main-Alarm:</source>
        <translation>UPS2_Main alarm:</translation>
    </message>
    <message>
        <source>USV2_Batt-Alarm:</source>
        <translation>UPS2_Batt alarm:</translation>
    </message>
    <message>
        <source>Die aufgeführten Programme werden bei
Aktivierung im Falle des Auftreten des entspr.
Alarms ausgeführt.</source>
        <translation>When switched on, the programs listed
are run when the corresponding
alarm occurs.</translation>
    </message>
    <message>
        <source>Setzen</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>ausführbare Dateien|*.BAT; *.EXE; *.COM</source>
        <translation>executable files|*.BAT; *.EXE; *.COM</translation>
    </message>
    <message>
        <source>Programme mit Ausführungsrecht (*)</source>
        <translation>Programs with execute permission (*)</translation>
    </message>
    <message>
        <source>Alle Dateien (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>%1 Ausführung</source>
        <translation>%1 run</translation>
    </message>
    <message>
        <source>Programm wählen: %1</source>
        <translation>Choose program: %1</translation>
    </message>
</context>
<context>
    <name>TForm5</name>
    <message>
        <source>RMK40.INI</source>
        <translation>RMK40.INI</translation>
    </message>
    <message>
        <source>geänderte Einstellungen speichern ?</source>
        <translation>Save changed settings?</translation>
    </message>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TLOGView</name>
    <message>
        <source>RMK40 - LOGView</source>
        <translation>RMK40 - LOGView</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TMessM</name>
    <message>
        <source>RMK40 Meßwerte-Mitschnitt</source>
        <translation>RMK40 Readings Recording</translation>
    </message>
    <message>
        <source>Temparatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>ständig</source>
        <translation>always</translation>
    </message>
    <message>
        <source>über Grenzwert</source>
        <translation>above limit</translation>
    </message>
    <message>
        <source>°C min</source>
        <translation>°C min</translation>
    </message>
    <message>
        <source>°C  max</source>
        <translation>°C  max</translation>
    </message>
    <message>
        <source>Feuchtigkeit</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>% min</source>
        <translation>% min</translation>
    </message>
    <message>
        <source>%  max</source>
        <translation>%  max</translation>
    </message>
    <message>
        <source>Phase 1</source>
        <translation>Phase 1</translation>
    </message>
    <message>
        <source>V  min</source>
        <translation>V  min</translation>
    </message>
    <message>
        <source>V  max</source>
        <translation>V  max</translation>
    </message>
    <message>
        <source>Phase 2</source>
        <translation>Phase 2</translation>
    </message>
    <message>
        <source>Phase 3</source>
        <translation>Phase 3</translation>
    </message>
    <message>
        <source>Meßintervall:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>Für die angegebenen Parameter</source>
        <translation>For the parameters given</translation>
    </message>
    <message>
        <source>wird ein Meßwertemitschnitt mit</source>
        <translation>a recording of the readings with</translation>
    </message>
    <message>
        <source>Datum und Uhrzeit erstellt.</source>
        <translation>date and time is made.</translation>
    </message>
    <message>
        <source>Bei nochmaligen Start wird an den bestehenden Mitschnitt angehängt.</source>
        <translation>Starting again appends to the existing recording.</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>Sto&amp;p</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Im Demo-Modus nur Anzeige existierenden Mitschnittes möglich.</source>
        <translation>In demo mode an existing recording can only be viewed.</translation>
    </message>
</context>
<context>
    <name>TMessTab</name>
    <message>
        <source>Messwerte-Mitschnitt</source>
        <translation>Readings Recording</translation>
    </message>
    <message>
        <source>Löschen des Mitschnittes im Demo-Modus nicht möglich !</source>
        <translation>The recording cannot be cleared in demo mode!</translation>
    </message>
    <message>
        <source>&amp;Diagramm</source>
        <translation>C&amp;hart</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Clear</translation>
    </message>
</context>
<context>
    <name>TPName</name>
    <message>
        <source>Anschlußbezeichnungen der RMK40</source>
        <translation>Input Names of the RMK40</translation>
    </message>
    <message>
        <source>Phasen:</source>
        <translation>Phases:</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Phase 1</source>
        <translation>Phase 1</translation>
    </message>
    <message>
        <source>Phasen 1</source>
        <translation>Phases 1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Phase 2</source>
        <translation>Phase 2</translation>
    </message>
    <message>
        <source>Phasen 2</source>
        <translation>Phases 2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Phase 3 nicht verwendet</source>
        <translation>Phase 3 not in use</translation>
    </message>
    <message>
        <source>Phasen 3</source>
        <translation>Phases 3</translation>
    </message>
    <message>
        <source>Digitaleingänge:</source>
        <translation>Digital inputs:</translation>
    </message>
    <message>
        <source>Rauchgas-Melder</source>
        <translation>Smoke detector</translation>
    </message>
    <message>
        <source>Digitaleingänge 1</source>
        <translation>Digital inputs 1</translation>
    </message>
    <message>
        <source>Bewegungsmelder</source>
        <translation>Motion detector</translation>
    </message>
    <message>
        <source>Digitaleingänge 2</source>
        <translation>Digital inputs 2</translation>
    </message>
    <message>
        <source>Containertür</source>
        <translation>Container door</translation>
    </message>
    <message>
        <source>Digitaleingänge 3</source>
        <translation>Digital inputs 3</translation>
    </message>
    <message>
        <source>Sicherheit:</source>
        <translation>Security:</translation>
    </message>
    <message>
        <source>Sicherheitskontakt:</source>
        <translation>Security contact:</translation>
    </message>
    <message>
        <source>Code-Schloß</source>
        <translation>Code lock</translation>
    </message>
    <message>
        <source>Sicherheitskontakt</source>
        <translation>Security contact</translation>
    </message>
    <message>
        <source>Türkontakt:</source>
        <translation>Door contact:</translation>
    </message>
    <message>
        <source>Front-Türkontakt</source>
        <translation>Front door contact</translation>
    </message>
    <message>
        <source>Türkontakt</source>
        <translation>Door contact</translation>
    </message>
    <message>
        <source>USV 1:</source>
        <translation>UPS 1:</translation>
    </message>
    <message>
        <source>Batterie:</source>
        <translation>Battery:</translation>
    </message>
    <message>
        <source>APC-Battery</source>
        <translation>APC battery</translation>
    </message>
    <message>
        <source>USV 1 Batterie</source>
        <translation>UPS 1 battery</translation>
    </message>
    <message>
        <source>Eingang:</source>
        <translation>Input:</translation>
    </message>
    <message>
        <source>Phase 1 mit Tr.-Schutz</source>
        <translation>Phase 1, surge prot.</translation>
    </message>
    <message>
        <source>USV 1 Eingang</source>
        <translation>UPS 1 input</translation>
    </message>
    <message>
        <source>USV 2:</source>
        <translation>UPS 2:</translation>
    </message>
    <message>
        <source>Talvorn-Battery</source>
        <translation>Talvorn battery</translation>
    </message>
    <message>
        <source>USV 2 Batterie</source>
        <translation>UPS 2 battery</translation>
    </message>
    <message>
        <source>Phase 2 mit FI-Schutz</source>
        <translation>Phase 2, RCD prot.</translation>
    </message>
    <message>
        <source>USV 2 Eingang</source>
        <translation>UPS 2 input</translation>
    </message>
    <message>
        <source>Diese Bezeichnungen werden
in die RMK40 eingetragen und
können für Klartextmeldungen
abgefragt werden.
Nicht verwendete Anschlüsse
lassen sich in der RMK40 nicht
ändern.</source>
        <translation>These names are
stored in the RMK40 and
can be queried for plain
text messages.
Inputs not in use
cannot be changed
in the RMK40.</translation>
    </message>
    <message>
        <source>&amp;Setzen</source>
        <translation>&amp;Set</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>wird gesetzt …</source>
        <translation>being set …</translation>
    </message>
</context>
<context>
    <name>TWerte</name>
    <message>
        <source>Grenz- und Alarmwerte</source>
        <translation>Limits and Alarm Values</translation>
    </message>
    <message>
        <source>Lüfterschwellwert:</source>
        <translation>Fan threshold:</translation>
    </message>
    <message>
        <source>Temperaturalarm:</source>
        <translation>Temperature alarm:</translation>
    </message>
    <message>
        <source>Feuchtealarm:</source>
        <translation>Humidity alarm:</translation>
    </message>
    <message>
        <source>&amp;Setzen</source>
        <translation>&amp;Set</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>wird gesetzt …</source>
        <translation>being set …</translation>
    </message>
</context>
<context>
    <name>ThresholdCommand</name>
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
</context>
<context>
    <name>Tueber</name>
    <message>
        <source>...Über</source>
        <translation>...About</translation>
    </message>
    <message>
        <source>Programm zur Steuerung der Talvorn-RMK40 Schranküberwachung</source>
        <translation>Program to control the Talvorn RMK40 cabinet monitoring unit</translation>
    </message>
    <message>
        <source>über eine serielle Schnittstelle unter Verwendung eines DLL-Treibers.</source>
        <translation>over a serial port using a DLL driver.</translation>
    </message>
    <message>
        <source>Dieser Treiber ist in jede Anwendung unter Win 95/98 und NT integrierbar.</source>
        <translation>This driver can be built into any application under Win 95/98 and NT.</translation>
    </message>
    <message>
        <source>Version 2.02</source>
        <translation>Version 2.02</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>Anmeldung abgelehnt: Passwort falsch oder keine Schreibberechtigung</source>
        <translation>Login refused: wrong password or no write permission</translation>
    </message>
    <message>
        <source>die RMK40 hat den Befehl nicht bestätigt</source>
        <translation>the RMK40 did not confirm the command</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>RMK40-Schranküberwachung läuft</source>
        <translation>RMK40 cabinet monitoring running</translation>
    </message>
</context>
</TS>
