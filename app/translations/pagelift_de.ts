<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ChapterDialog</name>
    <message>
        <source>Tick Chapters</source>
        <translation>Kapitel ankreuzen</translation>
    </message>
    <message>
        <source>The pages of the chapters ticked here are ticked in the page list. A chapter runs up to the next chapter at its level or above.</source>
        <translation>Die Seiten der hier angekreuzten Kapitel werden in der Seitenliste angekreuzt. Ein Kapitel reicht bis zum nächsten Kapitel auf seiner Ebene oder darüber.</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
</context>
<context>
    <name>DocumentIntake</name>
    <message>
        <source>The password is not correct.

</source>
        <translation>Das Passwort ist nicht korrekt.

</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.
Password:</source>
        <translation>„%1“ ist durch ein Passwort geschützt.
Passwort:</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened.

%2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden.

%2</translation>
    </message>
    <message>
        <source>Reading Page... %1</source>
        <translation>Seite wird gelesen... %1</translation>
    </message>
    <message numerus="yes">
        <source>%n Pages Found</source>
        <translation>
            <numerusform>%n Seite gefunden</numerusform>
            <numerusform>%n Seiten gefunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DocumentSession</name>
    <message>
        <source>No document is open.</source>
        <translation>Es ist kein Dokument geöffnet.</translation>
    </message>
    <message>
        <source>No folder of its own can be made in the temporary folder %1.</source>
        <translation>Im temporären Ordner %1 kann kein eigener Ordner erstellt werden.</translation>
    </message>
    <message>
        <source>No folder can be created in the temporary folder %1: %2</source>
        <translation>Im temporären Ordner %1 kann kein Ordner erstellt werden: %2</translation>
    </message>
</context>
<context>
    <name>ExtractionRun</name>
    <message>
        <source>The folder %1 cannot be created: %2.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden: %2.</translation>
    </message>
</context>
<context>
    <name>LargePage</name>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Large page</source>
        <translation>Große Seite</translation>
    </message>
    <message>
        <source>The picture of the page cannot be read</source>
        <translation>Das Bild der Seite kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Page %1 cannot be shown: %2</source>
        <translation>Seite %1 kann nicht angezeigt werden: %2</translation>
    </message>
</context>
<context>
    <name>PageList</name>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>PDF Document Name</source>
        <translation>Name des PDF-Dokuments</translation>
    </message>
    <message>
        <source>&amp;Tick All Pages</source>
        <translation>&amp;Alle Seiten ankreuzen</translation>
    </message>
    <message>
        <source>&amp;Untick All Pages</source>
        <translation>Alle &amp;Kreuze entfernen</translation>
    </message>
    <message>
        <source>&amp;Invert Ticks</source>
        <translation>Kreuze &amp;umkehren</translation>
    </message>
    <message>
        <source>Tick &amp;Selected Rows</source>
        <translation>&amp;Markierte Zeilen ankreuzen</translation>
    </message>
    <message>
        <source>Tick &amp;Pages...</source>
        <translation>&amp;Seiten ankreuzen...</translation>
    </message>
    <message>
        <source>Tick &amp;Chapters...</source>
        <translation>Ka&amp;pitel ankreuzen...</translation>
    </message>
    <message>
        <source>Pages to tick, for example 1-5, 8, 10-, odd or even:</source>
        <translation>Anzukreuzende Seiten, zum Beispiel 1-5, 8, 10-, ungerade oder gerade:</translation>
    </message>
    <message>
        <source>No page was ticked.

%1</source>
        <translation>Es wurde keine Seite angekreuzt.

%1</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>Chapter: %1</source>
        <translation>Kapitel: %1</translation>
    </message>
    <message>
        <source>Tick &amp;Blank Pages</source>
        <translation>&amp;Leere Seiten ankreuzen</translation>
    </message>
    <message>
        <source>Untic&amp;k Blank Pages</source>
        <translation>Leere Seiten a&amp;bwählen</translation>
    </message>
    <message>
        <source>&amp;View Pages...</source>
        <translation>Seiten an&amp;zeigen...</translation>
    </message>
    <message>
        <source>Blank Pages</source>
        <translation>Leere Seiten</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>Looking for blank pages: %1 of %2</source>
        <translation>Leere Seiten werden gesucht: %1 von %2</translation>
    </message>
    <message>
        <source>Looking for blank pages...</source>
        <translation>Leere Seiten werden gesucht...</translation>
    </message>
</context>
<context>
    <name>PageListModel</name>
    <message>
        <source>Page %1, ticked</source>
        <translation>Seite %1, angekreuzt</translation>
    </message>
    <message>
        <source>Page %1, not ticked</source>
        <translation>Seite %1, nicht angekreuzt</translation>
    </message>
</context>
<context>
    <name>PagePreview</name>
    <message>
        <source>Preview, no page shown</source>
        <translation>Vorschau, keine Seite angezeigt</translation>
    </message>
    <message>
        <source>...Generating Page Preview...</source>
        <translation>...Vorschau wird erstellt...</translation>
    </message>
    <message>
        <source>The temporary folder is not usable</source>
        <translation>Der temporäre Ordner ist nicht nutzbar</translation>
    </message>
    <message>
        <source>Cannot read the page image</source>
        <translation>Das Seitenbild kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Preview of page %1</source>
        <translation>Vorschau der Seite %1</translation>
    </message>
</context>
<context>
    <name>PageViewer</name>
    <message>
        <source>Pages ticked</source>
        <translation>Angekreuzte Seiten</translation>
    </message>
    <message>
        <source>Thumbnail &amp;size:</source>
        <translation>Vorschau&amp;größe:</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>Größe der Vorschaubilder</translation>
    </message>
    <message>
        <source>&amp;Large Page</source>
        <translation>&amp;Große Seite</translation>
    </message>
    <message>
        <source>Shows the current page large beside the thumbnails (F9)</source>
        <translation>Zeigt die aktuelle Seite groß neben den Vorschaubildern (F9)</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Zoom of the large page</source>
        <translation>Zoom der großen Seite</translation>
    </message>
    <message>
        <source>Fit &amp;Page</source>
        <translation>&amp;Ganze Seite</translation>
    </message>
    <message>
        <source>Fit &amp;Width</source>
        <translation>Seiten&amp;breite</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>Pages - %1</source>
        <translation>Seiten - %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n pages ticked</source>
        <translation>
            <numerusform>%1 von %n Seite angekreuzt</numerusform>
            <numerusform>%1 von %n Seiten angekreuzt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PdfEngine</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>is a folder, not a PDF file</source>
        <translation>ist ein Ordner, keine PDF-Datei</translation>
    </message>
    <message>
        <source>not a PDF file (not a regular file)</source>
        <translation>keine PDF-Datei (keine reguläre Datei)</translation>
    </message>
    <message>
        <source>not a PDF file</source>
        <translation>keine PDF-Datei</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>the password is wrong</source>
        <translation>das Passwort ist falsch</translation>
    </message>
    <message>
        <source>a password is required to open this document</source>
        <translation>zum Öffnen dieses Dokuments ist ein Passwort erforderlich</translation>
    </message>
    <message>
        <source>the file is damaged beyond repair</source>
        <translation>die Datei ist irreparabel beschädigt</translation>
    </message>
    <message>
        <source>uses a feature that is not supported</source>
        <translation>verwendet eine nicht unterstützte Funktion</translation>
    </message>
    <message>
        <source>no document is loaded</source>
        <translation>es ist kein Dokument geladen</translation>
    </message>
    <message>
        <source>page %1 is out of range (the document has no pages)</source>
        <translation>Seite %1 liegt außerhalb des Bereichs (das Dokument hat keine Seiten)</translation>
    </message>
    <message>
        <source>page %1 is out of range (1 to %2)</source>
        <translation>Seite %1 liegt außerhalb des Bereichs (1 bis %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of page numbers</source>
        <translation>„%1“ ist keine Liste von Seitenzahlen</translation>
    </message>
    <message>
        <source>image format %1 is not supported (only 1, JPEG)</source>
        <translation>Bildformat %1 wird nicht unterstützt (nur 1, JPEG)</translation>
    </message>
    <message>
        <source>%1 dots per inch is not a usable resolution</source>
        <translation>%1 dpi ist keine verwendbare Auflösung</translation>
    </message>
    <message>
        <source>page %1 took too long to render (more than %2 ms)</source>
        <translation>das Rendern von Seite %1 dauerte zu lange (mehr als %2 ms)</translation>
    </message>
    <message>
        <source>page %1 cannot be rendered</source>
        <translation>Seite %1 kann nicht gerendert werden</translation>
    </message>
    <message>
        <source>the document cannot be opened for rendering</source>
        <translation>das Dokument kann nicht zum Rendern geöffnet werden</translation>
    </message>
    <message>
        <source>the JPEG image could not be made</source>
        <translation>das JPEG-Bild konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation>es wurde kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>der Ordner %1 existiert nicht</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>the folder %1 cannot be used (%2)</source>
        <translation>der Ordner %1 kann nicht verwendet werden (%2)</translation>
    </message>
    <message>
        <source>a folder of that name is in the way</source>
        <translation>es gibt bereits einen Ordner mit diesem Namen</translation>
    </message>
    <message>
        <source>cannot be written (%1)</source>
        <translation>kann nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>the render of page %1 was stopped</source>
        <translation>das Zeichnen von Seite %1 wurde abgebrochen</translation>
    </message>
    <message>
        <source>page %1 could not be drawn: the page renderer ended unexpectedly</source>
        <translation>Seite %1 konnte nicht gezeichnet werden: das Programm, das die Seiten zeichnet, wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>the page renderer %1 cannot be started (%2)</source>
        <translation>das Programm %1, das die Seiten zeichnet, kann nicht gestartet werden (%2)</translation>
    </message>
    <message>
        <source>failed for a reason unknown</source>
        <translation>ist aus unbekanntem Grund fehlgeschlagen</translation>
    </message>
    <message>
        <source>page %1 is damaged and cannot be copied</source>
        <translation>Seite %1 ist beschädigt und kann nicht kopiert werden</translation>
    </message>
    <message>
        <source>the pages cannot be copied: one of them is damaged</source>
        <translation>die Seiten können nicht kopiert werden: eine von ihnen ist beschädigt</translation>
    </message>
    <message>
        <source>cannot be written: the disk quota is used up</source>
        <translation>kann nicht geschrieben werden: das Speicherkontingent ist aufgebraucht</translation>
    </message>
    <message>
        <source>cannot be written: the disk is full</source>
        <translation>kann nicht geschrieben werden: der Datenträger ist voll</translation>
    </message>
    <message>
        <source>cannot be processed: the PDF library failed on it</source>
        <translation>kann nicht verarbeitet werden: die PDF-Bibliothek ist daran gescheitert</translation>
    </message>
</context>
<context>
    <name>RunHost</name>
    <message>
        <source>There are no pages to extract: tick the pages to extract, or choose to extract all pages.</source>
        <translation>Es gibt keine Seiten zum Extrahieren: Kreuzen Sie die gewünschten Seiten an oder wählen Sie, alle Seiten zu extrahieren.</translation>
    </message>
    <message>
        <source>There are no pages to extract: the document has no pages.</source>
        <translation>Es gibt keine Seiten zum Extrahieren: Das Dokument hat keine Seiten.</translation>
    </message>
    <message>
        <source>Choose Folder to Save...</source>
        <translation>Ordner zum Speichern wählen...</translation>
    </message>
    <message>
        <source>Stop the extraction? The pages already written stay.</source>
        <translation>Extrahieren abbrechen? Die bereits geschriebenen Seiten bleiben erhalten.</translation>
    </message>
    <message>
        <source>The pages could not be extracted.
%1</source>
        <translation>Die Seiten konnten nicht extrahiert werden.
%1</translation>
    </message>
    <message>
        <source>Pages %1 could not be extracted into one file.
%2</source>
        <translation>Die Seiten %1 konnten nicht in eine Datei extrahiert werden.
%2</translation>
    </message>
    <message>
        <source>Page %1 could not be extracted.
%2</source>
        <translation>Seite %1 konnte nicht extrahiert werden.
%2</translation>
    </message>
    <message>
        <source>No page was extracted: the files already there were kept.</source>
        <translation>Es wurde keine Seite extrahiert: Die vorhandenen Dateien wurden behalten.</translation>
    </message>
    <message>
        <source>No page was extracted: no page was left ticked.</source>
        <translation>Es wurde keine Seite extrahiert: Es ist keine Seite mehr angekreuzt.</translation>
    </message>
    <message>
        <source>No page was extracted: the document has no pages.</source>
        <translation>Es wurde keine Seite extrahiert: Das Dokument hat keine Seiten.</translation>
    </message>
    <message>
        <source>Extraction stopped</source>
        <translation>Extraktion angehalten</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Fortschritt der Extraktion</translation>
    </message>
    <message>
        <source>Looking at the files in the folder...</source>
        <translation>Die Dateien im Ordner werden angesehen...</translation>
    </message>
</context>
<context>
    <name>SplitCommand</name>
    <message>
        <source>1 file in %1 would be replaced; nothing was written. Use --replace or --keep.</source>
        <translation>Eine Datei in %1 würde ersetzt; es wurde nichts geschrieben. Verwenden Sie --replace oder --keep.</translation>
    </message>
    <message>
        <source>%1 files in %2 would be replaced; nothing was written. Use --replace or --keep.</source>
        <translation>%1 Dateien in %2 würden ersetzt; es wurde nichts geschrieben. Verwenden Sie --replace oder --keep.</translation>
    </message>
    <message>
        <source>%1: %2 of %3 pages</source>
        <translation>%1: %2 von %3 Seiten</translation>
    </message>
    <message>
        <source>, %1 pages/s</source>
        <translation>, %1 Seiten/s</translation>
    </message>
    <message>
        <source>the password of --password-file does not open it</source>
        <translation>das Passwort aus --password-file öffnet es nicht</translation>
    </message>
    <message>
        <source>a password is required to open this document; give it with --password-file</source>
        <translation>zum Öffnen dieses Dokuments ist ein Passwort erforderlich; geben Sie es mit --password-file an</translation>
    </message>
    <message>
        <source>Password for %1: </source>
        <translation>Passwort für %1: </translation>
    </message>
    <message>
        <source>a password is required to open this document</source>
        <translation>zum Öffnen dieses Dokuments ist ein Passwort erforderlich</translation>
    </message>
    <message>
        <source>The password is not correct.
</source>
        <translation>Das Passwort ist nicht richtig.
</translation>
    </message>
    <message>
        <source>the document has no pages</source>
        <translation>das Dokument hat keine Seiten</translation>
    </message>
    <message>
        <source>no page was written</source>
        <translation>es wurde keine Seite geschrieben</translation>
    </message>
    <message>
        <source>%1: %2 written into %3</source>
        <translation>%1: %2 in %3 geschrieben</translation>
    </message>
    <message>
        <source>%1: %2 written into %3, %4 kept</source>
        <translation>%1: %2 in %3 geschrieben, %4 behalten</translation>
    </message>
    <message>
        <source>nothing was written: the files already there were kept</source>
        <translation>es wurde nichts geschrieben: die vorhandenen Dateien wurden behalten</translation>
    </message>
    <message>
        <source>page %1: %2</source>
        <translation>Seite %1: %2</translation>
    </message>
    <message>
        <source>pages %1: %2</source>
        <translation>Seiten %1: %2</translation>
    </message>
    <message>
        <source>The split was stopped</source>
        <translation>Das Aufteilen wurde angehalten</translation>
    </message>
    <message>
        <source>%1 of %2 documents could not be split</source>
        <translation>%1 von %2 Dokumenten konnten nicht aufgeteilt werden</translation>
    </message>
    <message>
        <source>%1 is split into one-page PDF files</source>
        <translation>%1 ist in einseitige PDF-Dateien aufgeteilt</translation>
    </message>
    <message>
        <source>%1 documents split into one-page PDF files</source>
        <translation>%1 Dokumente in einseitige PDF-Dateien aufgeteilt</translation>
    </message>
    <message>
        <source>%1: %2: cannot be read (%3)
</source>
        <translation>%1: %2: kann nicht gelesen werden (%3)
</translation>
    </message>
    <message>
        <source>%1 [y/N]</source>
        <comment>a question answered with the letters of yes or no</comment>
        <translation>%1 [j/N]</translation>
    </message>
    <message>
        <source>the document has no outline (bookmarks) to split it by chapters</source>
        <translation>das Dokument hat keine Gliederung (Lesezeichen), nach deren Kapiteln es aufgeteilt werden könnte</translation>
    </message>
    <message>
        <source>would write into the same folder as %1 (the same files); nothing was written</source>
        <translation>würde in denselben Ordner schreiben wie %1 (dieselben Dateien); nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created: %2.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation>%1 kB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>no folder of its own can be made in the temporary folder to measure the files in</source>
        <translation>im temporären Ordner lässt sich kein eigener Ordner anlegen, um die Dateien darin zu messen</translation>
    </message>
    <message>
        <source>page %1 alone is %2, more than --max-size (%3); it has a file of its own</source>
        <translation>Seite %1 allein ist %2 groß, mehr als --max-size (%3); sie bekommt eine eigene Datei</translation>
    </message>
    <message>
        <source>no folder can be made in %1 (%2)</source>
        <translation>in %1 lässt sich kein Ordner anlegen (%2)</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>noch etwa %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>noch etwa %1 min</translation>
    </message>
    <message>
        <source>%1: %2 of 1 page</source>
        <translation>%1: %2 von 1 Seite</translation>
    </message>
    <message>
        <source>%1 of %2 documents, %3 of %4 pages</source>
        <translation>%1 von %2 Dokumenten, %3 von %4 Seiten</translation>
    </message>
    <message>
        <source>%1 split: --jobs %2: this machine runs %3 threads at once; %3 are used.
</source>
        <translation>%1 split: --jobs %2: dieser Rechner führt %3 Threads zugleich aus; %3 werden genutzt.
</translation>
    </message>
    <message>
        <source>%1 split: %2: %3
</source>
        <translation>%1 split: %2: %3
</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>pages %1-%2</source>
        <translation>Seiten %1-%2</translation>
    </message>
    <message>
        <source>pages %1</source>
        <translation>Seiten %1</translation>
    </message>
    <message>
        <source>the file of %1: %2</source>
        <translation>die Datei von %1: %2</translation>
    </message>
    <message>
        <source>--name gives the files of %1 and of %2 one name, %3; nothing was written.</source>
        <translation>--name gibt den Dateien von %1 und von %2 denselben Namen, %3; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 Seite</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 Seiten</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>%1: would write %2 into one file in %3</source>
        <translation>%1: würde %2 in eine Datei in %3 schreiben</translation>
    </message>
    <message>
        <source>%1: would write %2 into %3 files in %4</source>
        <translation>%1: würde %2 in %3 Dateien in %4 schreiben</translation>
    </message>
    <message>
        <source>; 1 of them is there already</source>
        <translation>; 1 davon ist schon da</translation>
    </message>
    <message>
        <source>; %1 of them are there already</source>
        <translation>; %1 davon sind schon da</translation>
    </message>
    <message>
        <source>%1: nothing to write: the files of its %2 are in %3 already</source>
        <translation>%1: nichts zu schreiben: die Dateien seiner %2 sind schon in %3</translation>
    </message>
    <message>
        <source>%1 in one file</source>
        <translation>%1 in einer Datei</translation>
    </message>
    <message>
        <source>%1 in %2 files</source>
        <translation>%1 in %2 Dateien</translation>
    </message>
    <message>
        <source>stopped; %1 of %2 written, each file whole</source>
        <translation>angehalten; %1 von %2 geschrieben, jede Datei vollständig</translation>
    </message>
</context>
<context>
    <name>ThumbnailGrid</name>
    <message>
        <source>Not drawn: %1</source>
        <translation>Nicht gezeichnet: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>a page&apos;s number and its label</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Not drawn</source>
        <translation>Nicht gezeichnet</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Vorschaubilder</translation>
    </message>
    <message>
        <source>Every page of the document. Space ticks the chosen pages for extraction; the page chosen is shown large and in the preview.</source>
        <translation>Jede Seite des Dokuments. Die Leertaste kreuzt die gewählten Seiten zum Extrahieren an; die gewählte Seite wird groß und in der Vorschau gezeigt.</translation>
    </message>
</context>
<context>
    <name>Thumbnails</name>
    <message>
        <source>The picture of the page cannot be read</source>
        <translation>Das Bild der Seite kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>commandline</name>
    <message>
        <source>A window lists the pages of a PDF document and writes the chosen
pages as one-page PDF files, or as one combined file.
&quot;%1 split [options] PDF...&quot; does it without the window; see
&quot;%1 split --help&quot;.</source>
        <translation>Ein Fenster listet die Seiten eines PDF-Dokuments auf und schreibt die
gewählten Seiten als einseitige PDF-Dateien oder als eine gemeinsame Datei.
„%1 split [options] PDF...“ tut es ohne das Fenster; siehe
„%1 split --help“.</translation>
    </message>
    <message>
        <source>Show this help and quit.</source>
        <translation>Diese Hilfe anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and quit.</source>
        <translation>Die Version des Programms anzeigen und beenden.</translation>
    </message>
    <message>
        <source>A PDF document to open at start.</source>
        <translation>Ein PDF-Dokument, das beim Start geöffnet wird.</translation>
    </message>
    <message>
        <source>The pages to write, as &quot;Tick Pages...&quot; takes them: pages and ranges such as 1-5, 8, 10- (default: every page).</source>
        <translation>Die zu schreibenden Seiten, wie „Seiten ankreuzen...“ sie nimmt: Seiten und Bereiche wie 1-5, 8, 10- (Vorgabe: alle Seiten).</translation>
    </message>
    <message>
        <source>RANGES</source>
        <translation>BEREICHE</translation>
    </message>
    <message>
        <source>Write the pages into one file, Name_selected.pdf.</source>
        <translation>Die Seiten in eine Datei schreiben, Name_selected.pdf.</translation>
    </message>
    <message>
        <source>Write the pages into files of N pages each, in page order, named after their first and last page: Name1-10.pdf, Name11-20.pdf, ...</source>
        <translation>Die Seiten in Dateien von je N Seiten schreiben, in Seitenfolge, benannt nach ihrer ersten und letzten Seite: Name1-10.pdf, Name11-20.pdf, ...</translation>
    </message>
    <message>
        <source>Make the document folders in FOLDER (default: the current folder).</source>
        <translation>Die Dokumentordner in ORDNER anlegen (Vorgabe: der aktuelle Ordner).</translation>
    </message>
    <message>
        <source>FOLDER</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>Make each document folder beside its document.</source>
        <translation>Jeden Dokumentordner neben seinem Dokument anlegen.</translation>
    </message>
    <message>
        <source>Replace the files that are there already.</source>
        <translation>Die bereits vorhandenen Dateien ersetzen.</translation>
    </message>
    <message>
        <source>Keep the files that are there already and write the others. With neither option the terminal asks; without a terminal nothing is written for that document.</source>
        <translation>Die bereits vorhandenen Dateien behalten und die übrigen schreiben. Ohne beide Optionen fragt das Terminal; ohne Terminal wird für dieses Dokument nichts geschrieben.</translation>
    </message>
    <message>
        <source>Read the password of protected documents from the first line of FILE (&quot;-&quot;: standard input). Without it the terminal asks.</source>
        <translation>Das Passwort geschützter Dokumente aus der ersten Zeile von DATEI lesen („-“: Standardeingabe). Ohne diese Option fragt das Terminal.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Show no progress and no summary; failures are still told.</source>
        <translation>Keinen Fortschritt und keine Zusammenfassung zeigen; Fehler werden weiterhin gemeldet.</translation>
    </message>
    <message>
        <source>Tell the result in a desktop notification as well.</source>
        <translation>Das Ergebnis auch in einer Desktop-Benachrichtigung melden.</translation>
    </message>
    <message>
        <source>Splits each PDF document into one-page PDF files, in a folder named after the document, as the window does; without a display.
Exit status: 0 when every document was split, 1 when any failed, 2 for a wrong command line, 130 after Ctrl+C and 143 after SIGTERM.</source>
        <translation>Teilt jedes PDF-Dokument in einseitige PDF-Dateien auf, in einem nach dem Dokument benannten Ordner, wie es das Fenster tut; ohne Bildschirm.
Rückgabewert: 0, wenn jedes Dokument aufgeteilt wurde, 1, wenn eines scheiterte, 2 bei einer falschen Befehlszeile, 130 nach Strg+C und 143 nach SIGTERM.</translation>
    </message>
    <message>
        <source>The PDF documents to split.</source>
        <translation>Die aufzuteilenden PDF-Dokumente.</translation>
    </message>
    <message>
        <source>%1 split: %2 Try &apos;%1 split --help&apos;.</source>
        <translation>%1 split: %2 Versuchen Sie „%1 split --help“.</translation>
    </message>
    <message>
        <source>No PDF document given.</source>
        <translation>Kein PDF-Dokument angegeben.</translation>
    </message>
    <message>
        <source>--pages: %1</source>
        <translation>--pages: %1</translation>
    </message>
    <message>
        <source>--every takes a number of pages, 1 or more, not &quot;%1&quot;.</source>
        <translation>--every verlangt eine Seitenzahl ab 1, nicht „%1“.</translation>
    </message>
    <message>
        <source>--combined and --every cannot go together.</source>
        <translation>--combined und --every schließen einander aus.</translation>
    </message>
    <message>
        <source>--output and --beside cannot go together.</source>
        <translation>--output und --beside schließen einander aus.</translation>
    </message>
    <message>
        <source>--replace and --keep cannot go together.</source>
        <translation>--replace und --keep schließen einander aus.</translation>
    </message>
    <message>
        <source>--password-file takes a file, or &quot;-&quot; for standard input.</source>
        <translation>--password-file verlangt eine Datei oder „-“ für die Standardeingabe.</translation>
    </message>
    <message>
        <source>--jobs takes a number of threads, 1 or more, not &quot;%1&quot;.</source>
        <translation>--jobs verlangt eine Anzahl von Threads ab 1, nicht „%1“.</translation>
    </message>
    <message>
        <source>Usage: %1 split [options] PDF...</source>
        <translation>Aufruf: %1 split [options] PDF...</translation>
    </message>
    <message>
        <source>Copy the pages with N worker threads, shared by the documents split side by side (default, and at most: as many as the machine runs at once).</source>
        <translation>Die Seiten mit N Arbeits-Threads kopieren, die sich die nebeneinander geteilten Dokumente teilen (Vorgabe und höchstens: so viele, wie der Rechner zugleich ausführt).</translation>
    </message>
    <message>
        <source>Write one file per chapter: per entry of the outline at LEVEL (1, the default: the top level; --chapters=2 their sections), from its page to the page before the next entry (that page too where the next entry starts below its top), named &quot;Name NN Title.pdf&quot;; the pages before the first entry go into a file of their own.</source>
        <translation>Eine Datei je Kapitel schreiben: je Eintrag der Gliederung auf Ebene EBENE (1, die Vorgabe: die oberste Ebene; --chapters=2 deren Abschnitte), von seiner Seite bis zur Seite vor dem nächsten Eintrag (auch bis zu dieser, wenn der nächste Eintrag unterhalb ihres Anfangs beginnt), benannt „Name NN Titel.pdf“; die Seiten vor dem ersten Eintrag kommen in eine eigene Datei.</translation>
    </message>
    <message>
        <source>LEVEL</source>
        <translation>EBENE</translation>
    </message>
    <message>
        <source>Write files of as many pages in a row as fit in SIZE bytes (10M, 500k, 2G: 1024-based; 10MB: 1000-based), named as --every names them; a page larger than SIZE gets a file of its own, with a warning.</source>
        <translation>Dateien aus so vielen aufeinanderfolgenden Seiten schreiben, wie in GRÖSSE Bytes passen (10M, 500k, 2G: zur Basis 1024; 10MB: zur Basis 1000), benannt wie bei --every; eine Seite, die größer ist als GRÖSSE, bekommt eine eigene Datei und eine Warnung.</translation>
    </message>
    <message>
        <source>SIZE</source>
        <translation>GRÖSSE</translation>
    </message>
    <message>
        <source>Name the files by TEMPLATE: text and the fields {name} (the document&apos;s name), {page} (the page number, as wide as the page count, or {page:04} four digits), {first} and {last} (a file&apos;s first and last page), {n} (the file&apos;s number), {chapter} (its chapter&apos;s title); e.g. &apos;{name}-{page:04}.pdf&apos;.</source>
        <translation>Die Dateien nach VORLAGE benennen: Text und die Felder {name} (der Name des Dokuments), {page} (die Seitenzahl, so breit wie die Seitenanzahl, oder {page:04} mit vier Ziffern), {first} und {last} (erste und letzte Seite einer Datei), {n} (die Nummer der Datei), {chapter} (der Titel ihres Kapitels); z. B. &apos;{name}-{page:04}.pdf&apos;.</translation>
    </message>
    <message>
        <source>TEMPLATE</source>
        <translation>VORLAGE</translation>
    </message>
    <message>
        <source>Write the files straight into the output folder (or beside the document), with no document folder.</source>
        <translation>Die Dateien direkt in den Ausgabeordner schreiben (oder neben das Dokument), ohne Dokumentordner.</translation>
    </message>
    <message>
        <source>Print every file written or kept on standard output, one path a line.</source>
        <translation>Jede geschriebene oder behaltene Datei auf der Standardausgabe ausgeben, einen Pfad je Zeile.</translation>
    </message>
    <message>
        <source>As --list, each path ending with a NUL character (for xargs -0).</source>
        <translation>Wie --list, jeder Pfad endet mit einem NUL-Zeichen (für xargs -0).</translation>
    </message>
    <message>
        <source>Print one JSON document on standard output: for each document its folder, its files with their pages, the pages kept, and on failure the error&apos;s kind and message.</source>
        <translation>Ein JSON-Dokument auf der Standardausgabe ausgeben: für jedes Dokument seinen Ordner, seine Dateien mit ihren Seiten, die behaltenen Seiten und bei einem Fehler dessen Art und Meldung.</translation>
    </message>
    <message>
        <source>Say what would be written (as --list or --json show it), writing nothing.</source>
        <translation>Sagen, was geschrieben würde (wie --list oder --json es zeigen), ohne etwas zu schreiben.</translation>
    </message>
    <message>
        <source>%1: no display: the window cannot open. To split PDF documents from a terminal use &quot;%1 split&quot; (see &quot;%1 split --help&quot;).</source>
        <translation>%1: kein Bildschirm: das Fenster kann sich nicht öffnen. Um PDF-Dokumente in einem Terminal aufzuteilen, „%1 split“ verwenden (siehe „%1 split --help“).</translation>
    </message>
    <message>
        <source>--chapters takes a level of the outline, 1 or more, not &quot;%1&quot;.</source>
        <translation>--chapters erwartet eine Ebene der Gliederung, 1 oder mehr, nicht „%1“.</translation>
    </message>
    <message>
        <source>--max-size takes a size such as 10M, 500k or 2000000, not &quot;%1&quot;.</source>
        <translation>--max-size erwartet eine Größe wie 10M, 500k oder 2000000, nicht „%1“.</translation>
    </message>
    <message>
        <source>--combined, --every, --chapters and --max-size cannot go together.</source>
        <translation>--combined, --every, --chapters und --max-size können nicht zusammen verwendet werden.</translation>
    </message>
    <message>
        <source>--chapters and --pages cannot go together.</source>
        <translation>--chapters und --pages können nicht zusammen verwendet werden.</translation>
    </message>
    <message>
        <source>--name: %1</source>
        <translation>--name: %1</translation>
    </message>
    <message>
        <source>--name: {chapter} names chapters, which only --chapters writes.</source>
        <translation>--name: {chapter} benennt Kapitel, die nur --chapters schreibt.</translation>
    </message>
    <message>
        <source>--json and --list cannot go together.</source>
        <translation>--json und --list können nicht zusammen verwendet werden.</translation>
    </message>
</context>
<context>
    <name>frmStep1</name>
    <message>
        <source>© Brambleton Software. All rights reserved.</source>
        <translation>© Brambleton Software. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Select PDF File...</source>
        <translation>PDF auswählen...</translation>
    </message>
    <message>
        <source>0 files</source>
        <translation>0 Dateien</translation>
    </message>
    <message>
        <source>PREVIEW</source>
        <translation>VORSCHAU</translation>
    </message>
    <message>
        <source>Options to Extract Pages from PDF</source>
        <translation>Optionen zum Extrahieren von PDF-Seiten</translation>
    </message>
    <message>
        <source>Extract Selected Pages from PDF</source>
        <translation>Angekreuzte Seiten aus dem PDF extrahieren</translation>
    </message>
    <message>
        <source>Create Single PDF for All Extract Pages</source>
        <translation>Eine einzige PDF-Datei mit allen extrahierten Seiten erstellen</translation>
    </message>
    <message>
        <source>This option creates one PDF file with all selected pages</source>
        <translation>Diese Option erstellt eine PDF-Datei mit allen angekreuzten Seiten</translation>
    </message>
    <message>
        <source>Extract All Pages (1 PDF per Page)</source>
        <translation>Alle Seiten extrahieren (1 PDF pro Seite)</translation>
    </message>
    <message>
        <source>E&amp;xtract Pages</source>
        <translation>Seiten e&amp;xtrahieren</translation>
    </message>
    <message>
        <source>&amp;Help Manual</source>
        <translation>&amp;Handbuch</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Are you sure you want to exit now?</source>
        <translation>Möchten Sie das Programm jetzt wirklich beenden?</translation>
    </message>
    <message>
        <source>Adobe PDF Files (*.pdf)</source>
        <translation>Adobe-PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Opens a PDF document and lists its pages.</source>
        <translation>Öffnet ein PDF-Dokument und listet seine Seiten auf.</translation>
    </message>
    <message>
        <source>The path of the open document.</source>
        <translation>Der Pfad des geöffneten Dokuments.</translation>
    </message>
    <message>
        <source>How many pages the open document has.</source>
        <translation>Wie viele Seiten das geöffnete Dokument hat.</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>One row for each page of the document. Space ticks the chosen rows for extraction; the page of the chosen row is shown in the preview; the Menu key or Shift+F10 opens a menu that ticks many pages at once.</source>
        <translation>Eine Zeile für jede Seite des Dokuments. Die Leertaste kreuzt die gewählten Zeilen zum Extrahieren an; die Seite der gewählten Zeile zeigt die Vorschau; die Menütaste oder Umschalt+F10 öffnet ein Menü, das viele Seiten auf einmal ankreuzt.</translation>
    </message>
    <message>
        <source>Preview, no page shown</source>
        <translation>Vorschau, keine Seite angezeigt</translation>
    </message>
    <message>
        <source>The page of the row chosen in the list.</source>
        <translation>Die Seite der in der Liste gewählten Zeile.</translation>
    </message>
    <message>
        <source>Which pages are extracted, and into how many files.</source>
        <translation>Welche Seiten extrahiert werden, und in wie viele Dateien.</translation>
    </message>
    <message>
        <source>Extracts the pages ticked in the list, each into a file of its own.</source>
        <translation>Extrahiert die in der Liste angekreuzten Seiten, jede in eine eigene Datei.</translation>
    </message>
    <message>
        <source>Extracts every page of the document, each into a file of its own.</source>
        <translation>Extrahiert jede Seite des Dokuments, jede in eine eigene Datei.</translation>
    </message>
    <message>
        <source>How many pages the extraction has written so far.</source>
        <translation>Wie viele Seiten die Extraktion bisher geschrieben hat.</translation>
    </message>
    <message>
        <source>Writes the ticked pages, or every page, into a folder named after the document, inside a folder that you pick.</source>
        <translation>Schreibt die angekreuzten Seiten oder alle Seiten in einen nach dem Dokument benannten Ordner innerhalb eines Ordners, den Sie wählen.</translation>
    </message>
    <message>
        <source>Opens the help manual in the web browser.</source>
        <translation>Öffnet das Handbuch im Webbrowser.</translation>
    </message>
    <message>
        <source>Ends the program.</source>
        <translation>Beendet das Programm.</translation>
    </message>
    <message>
        <source>No web browser could be started. The help manual is at:

%1</source>
        <translation>Es konnte kein Webbrowser gestartet werden. Das Handbuch finden Sie unter:

%1</translation>
    </message>
    <message>
        <source>Reading the document...</source>
        <translation>Das Dokument wird gelesen...</translation>
    </message>
</context>
<context>
    <name>modMain</name>
    <message>
        <source>%1 is a file, not a folder</source>
        <translation>%1 ist eine Datei, kein Ordner</translation>
    </message>
    <message>
        <source>the drive does not allow the name &quot;%1&quot; (some drives, such as USB sticks, refuse the characters : &quot; ? * &lt; &gt; |)</source>
        <translation>das Laufwerk erlaubt den Namen „%1“ nicht (manche Laufwerke, etwa USB-Sticks, lehnen die Zeichen : &quot; ? * &lt; &gt; | ab)</translation>
    </message>
    <message>
        <source>the drive is read-only</source>
        <translation>das Laufwerk ist schreibgeschützt</translation>
    </message>
    <message>
        <source>you have no permission to create a folder in %1</source>
        <translation>Sie dürfen in %1 keinen Ordner anlegen</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
</context>
<context>
    <name>plan</name>
    <message>
        <source>Extracted Page(s) %1 (of %2)</source>
        <translation>Extrahierte Seite(n): %1 (von %2)</translation>
    </message>
    <message>
        <source>PDF Page(s) Extraction - Completed !</source>
        <translation>Extrahieren der PDF-Seite(n) abgeschlossen!</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 Seite</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 Seiten</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: pages are numbered from 1.</source>
        <translation>„%1“: Die Seiten sind ab 1 nummeriert.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the document has only %2.</source>
        <translation>„%1“: Das Dokument hat nur %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the range ends before it starts.</source>
        <translation>„%1“: Der Bereich endet, bevor er beginnt.</translation>
    </message>
    <message>
        <source>odd</source>
        <comment>page ranges: every odd page</comment>
        <translation>ungerade</translation>
    </message>
    <message>
        <source>even</source>
        <comment>page ranges: every even page</comment>
        <translation>gerade</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a page number, a range of pages such as 4-7, odd or even.</source>
        <translation>„%1“ ist weder eine Seitenzahl noch ein Seitenbereich wie 4-7, ungerade oder gerade.</translation>
    </message>
    <message>
        <source>No pages are given: type pages and ranges such as 1-5, 8, 10-, odd or even.</source>
        <translation>Es wurden keine Seiten angegeben: Geben Sie Seiten und Bereiche wie 1-5, 8, 10-, ungerade oder gerade ein.</translation>
    </message>
    <message>
        <source>1 file in %1 will be replaced. Replace it?</source>
        <translation>Eine Datei in %1 wird ersetzt. Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>%1 files in %2 will be replaced. Replace them?</source>
        <translation>%1 Dateien in %2 werden ersetzt. Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>%1 in %2 will be replaced. Replace it?</source>
        <translation>%1 in %2 wird ersetzt. Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>&quot;}&quot; without its &quot;{&quot; (a brace of the name is written &quot;}}&quot;).</source>
        <translation>„}“ ohne sein „{“ (eine geschweifte Klammer im Namen wird „}}“ geschrieben).</translation>
    </message>
    <message>
        <source>a name cannot hold &quot;/&quot;: the files go into one folder.</source>
        <translation>ein Name kann kein „/“ enthalten: die Dateien kommen in einen Ordner.</translation>
    </message>
    <message>
        <source>a name cannot hold a NUL character.</source>
        <translation>ein Name kann kein NUL-Zeichen enthalten.</translation>
    </message>
    <message>
        <source>&quot;{&quot; without its &quot;}&quot;.</source>
        <translation>„{“ ohne sein „}“.</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot; is no field; the fields are {name}, {page}, {first}, {last}, {n} and {chapter}.</source>
        <translation>„{%1}“ ist kein Feld; die Felder sind {name}, {page}, {first}, {last}, {n} und {chapter}.</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot;: only the numbers take a width, from 1 to 9, as in {page:04}.</source>
        <translation>„{%1}“: nur die Zahlen haben eine Breite, von 1 bis 9, wie in {page:04}.</translation>
    </message>
    <message>
        <source>the name is empty.</source>
        <translation>der Name ist leer.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no name for a file.</source>
        <translation>„%1“ ist kein Name für eine Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than a file system takes (255 bytes).</source>
        <translation>„%1“ ist länger, als ein Dateisystem zulässt (255 Bytes).</translation>
    </message>
</context>
<context>
    <name>terminal</name>
    <message>
        <source>y</source>
        <extracomment>The letter that answers yes to a question that ends in [y/N].</extracomment>
        <translation>j</translation>
    </message>
</context>
</TS>
