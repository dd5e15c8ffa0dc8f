<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ChapterDialog</name>
    <message>
        <source>Tick Chapters</source>
        <translation>Cocher des chapitres</translation>
    </message>
    <message>
        <source>The pages of the chapters ticked here are ticked in the page list. A chapter runs up to the next chapter at its level or above.</source>
        <translation>Les pages des chapitres cochés ici sont cochées dans la liste des pages. Un chapitre s’étend jusqu’au chapitre suivant de son niveau ou d’un niveau supérieur.</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>Chapitre</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
</context>
<context>
    <name>DocumentIntake</name>
    <message>
        <source>The password is not correct.

</source>
        <translation>Le mot de passe est incorrect.

</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.
Password:</source>
        <translation>«&#xa0;%1&#xa0;» est protégé par un mot de passe.
Mot de passe&#xa0;:</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened.

%2</source>
        <translation>Impossible d&apos;ouvrir le fichier «&#xa0;%1&#xa0;».

%2</translation>
    </message>
    <message>
        <source>Reading Page... %1</source>
        <translation>Lecture de la page... %1</translation>
    </message>
    <message numerus="yes">
        <source>%n Pages Found</source>
        <translation>
            <numerusform>%n page trouvée</numerusform>
            <numerusform>%n pages trouvées</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DocumentSession</name>
    <message>
        <source>No document is open.</source>
        <translation>Aucun document n&apos;est ouvert.</translation>
    </message>
    <message>
        <source>No folder of its own can be made in the temporary folder %1.</source>
        <translation>Impossible de créer un dossier propre au programme dans le dossier temporaire %1.</translation>
    </message>
    <message>
        <source>No folder can be created in the temporary folder %1: %2</source>
        <translation>Impossible de créer un dossier dans le dossier temporaire %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ExtractionRun</name>
    <message>
        <source>The folder %1 cannot be created: %2.</source>
        <translation>Le dossier %1 ne peut pas être créé&#xa0;: %2.</translation>
    </message>
</context>
<context>
    <name>LargePage</name>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Large page</source>
        <translation>Grande page</translation>
    </message>
    <message>
        <source>The picture of the page cannot be read</source>
        <translation>L’image de la page ne peut pas être lue</translation>
    </message>
    <message>
        <source>Page %1 cannot be shown: %2</source>
        <translation>La page %1 ne peut pas être affichée : %2</translation>
    </message>
</context>
<context>
    <name>PageList</name>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>PDF Document Name</source>
        <translation>Nom du document PDF</translation>
    </message>
    <message>
        <source>&amp;Tick All Pages</source>
        <translation>&amp;Cocher toutes les pages</translation>
    </message>
    <message>
        <source>&amp;Untick All Pages</source>
        <translation>&amp;Décocher toutes les pages</translation>
    </message>
    <message>
        <source>&amp;Invert Ticks</source>
        <translation>&amp;Inverser les coches</translation>
    </message>
    <message>
        <source>Tick &amp;Selected Rows</source>
        <translation>Cocher les lignes &amp;sélectionnées</translation>
    </message>
    <message>
        <source>Tick &amp;Pages...</source>
        <translation>Cocher des &amp;pages...</translation>
    </message>
    <message>
        <source>Tick &amp;Chapters...</source>
        <translation>Cocher des c&amp;hapitres...</translation>
    </message>
    <message>
        <source>Pages to tick, for example 1-5, 8, 10-, odd or even:</source>
        <translation>Pages à cocher, par exemple 1-5, 8, 10-, impaires ou paires&#xa0;:</translation>
    </message>
    <message>
        <source>No page was ticked.

%1</source>
        <translation>Aucune page n&apos;a été cochée.

%1</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Chapter: %1</source>
        <translation>Chapitre&#xa0;: %1</translation>
    </message>
    <message>
        <source>Tick &amp;Blank Pages</source>
        <translation>Cocher les pages &amp;blanches</translation>
    </message>
    <message>
        <source>Untic&amp;k Blank Pages</source>
        <translation>Décocher les pages bla&amp;nches</translation>
    </message>
    <message>
        <source>&amp;View Pages...</source>
        <translation>&amp;Voir les pages...</translation>
    </message>
    <message>
        <source>Blank Pages</source>
        <translation>Pages blanches</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>Looking for blank pages: %1 of %2</source>
        <translation>Recherche des pages blanches : %1 sur %2</translation>
    </message>
    <message>
        <source>Looking for blank pages...</source>
        <translation>Recherche des pages blanches...</translation>
    </message>
</context>
<context>
    <name>PageListModel</name>
    <message>
        <source>Page %1, ticked</source>
        <translation>Page %1, cochée</translation>
    </message>
    <message>
        <source>Page %1, not ticked</source>
        <translation>Page %1, non cochée</translation>
    </message>
</context>
<context>
    <name>PagePreview</name>
    <message>
        <source>Preview, no page shown</source>
        <translation>Aperçu, aucune page affichée</translation>
    </message>
    <message>
        <source>...Generating Page Preview...</source>
        <translation>...Création de l&apos;aperçu...</translation>
    </message>
    <message>
        <source>The temporary folder is not usable</source>
        <translation>Le dossier temporaire est inutilisable</translation>
    </message>
    <message>
        <source>Cannot read the page image</source>
        <translation>Impossible de lire l&apos;image de la page</translation>
    </message>
    <message>
        <source>Preview of page %1</source>
        <translation>Aperçu de la page %1</translation>
    </message>
</context>
<context>
    <name>PageViewer</name>
    <message>
        <source>Pages ticked</source>
        <translation>Pages cochées</translation>
    </message>
    <message>
        <source>Thumbnail &amp;size:</source>
        <translation>&amp;Taille des miniatures :</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>Taille des miniatures</translation>
    </message>
    <message>
        <source>&amp;Large Page</source>
        <translation>&amp;Grande page</translation>
    </message>
    <message>
        <source>Shows the current page large beside the thumbnails (F9)</source>
        <translation>Affiche la page en cours en grand à côté des miniatures (F9)</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Zoom of the large page</source>
        <translation>Zoom de la grande page</translation>
    </message>
    <message>
        <source>Fit &amp;Page</source>
        <translation>&amp;Page entière</translation>
    </message>
    <message>
        <source>Fit &amp;Width</source>
        <translation>&amp;Largeur de la page</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Zoom &amp;avant</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Zoom a&amp;rrière</translation>
    </message>
    <message>
        <source>Pages - %1</source>
        <translation>Pages - %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n pages ticked</source>
        <translation>
            <numerusform>%1 sur %n page cochée</numerusform>
            <numerusform>%1 sur %n pages cochées</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PdfEngine</name>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>fichier introuvable</translation>
    </message>
    <message>
        <source>is a folder, not a PDF file</source>
        <translation>c&apos;est un dossier, pas un fichier PDF</translation>
    </message>
    <message>
        <source>not a PDF file (not a regular file)</source>
        <translation>ce n&apos;est pas un fichier PDF (pas un fichier ordinaire)</translation>
    </message>
    <message>
        <source>not a PDF file</source>
        <translation>ce n&apos;est pas un fichier PDF</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>lecture impossible</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>lecture impossible (%1)</translation>
    </message>
    <message>
        <source>the password is wrong</source>
        <translation>le mot de passe est incorrect</translation>
    </message>
    <message>
        <source>a password is required to open this document</source>
        <translation>un mot de passe est nécessaire pour ouvrir ce document</translation>
    </message>
    <message>
        <source>the file is damaged beyond repair</source>
        <translation>le fichier est endommagé et ne peut pas être réparé</translation>
    </message>
    <message>
        <source>uses a feature that is not supported</source>
        <translation>utilise une fonctionnalité non prise en charge</translation>
    </message>
    <message>
        <source>no document is loaded</source>
        <translation>aucun document n&apos;est chargé</translation>
    </message>
    <message>
        <source>page %1 is out of range (the document has no pages)</source>
        <translation>la page %1 est hors limites (le document n&apos;a aucune page)</translation>
    </message>
    <message>
        <source>page %1 is out of range (1 to %2)</source>
        <translation>la page %1 est hors limites (1 à %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of page numbers</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est pas une liste de numéros de page</translation>
    </message>
    <message>
        <source>image format %1 is not supported (only 1, JPEG)</source>
        <translation>le format d&apos;image %1 n&apos;est pas pris en charge (seulement 1, JPEG)</translation>
    </message>
    <message>
        <source>%1 dots per inch is not a usable resolution</source>
        <translation>%1 points par pouce n&apos;est pas une résolution utilisable</translation>
    </message>
    <message>
        <source>page %1 took too long to render (more than %2 ms)</source>
        <translation>le rendu de la page %1 a pris trop de temps (plus de %2 ms)</translation>
    </message>
    <message>
        <source>page %1 cannot be rendered</source>
        <translation>la page %1 ne peut pas être rendue</translation>
    </message>
    <message>
        <source>the document cannot be opened for rendering</source>
        <translation>le document ne peut pas être ouvert pour le rendu</translation>
    </message>
    <message>
        <source>the JPEG image could not be made</source>
        <translation>l&apos;image JPEG n&apos;a pas pu être créée</translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation>aucun nom de fichier n&apos;a été indiqué</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>le dossier %1 n&apos;existe pas</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>the folder %1 cannot be used (%2)</source>
        <translation>le dossier %1 est inutilisable (%2)</translation>
    </message>
    <message>
        <source>a folder of that name is in the way</source>
        <translation>un dossier du même nom existe déjà</translation>
    </message>
    <message>
        <source>cannot be written (%1)</source>
        <translation>écriture impossible (%1)</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
    <message>
        <source>the render of page %1 was stopped</source>
        <translation>le rendu de la page %1 a été interrompu</translation>
    </message>
    <message>
        <source>page %1 could not be drawn: the page renderer ended unexpectedly</source>
        <translation>la page %1 n’a pas pu être dessinée&#xa0;: le moteur de rendu s’est arrêté de façon inattendue</translation>
    </message>
    <message>
        <source>the page renderer %1 cannot be started (%2)</source>
        <translation>le moteur de rendu %1 ne peut pas être démarré (%2)</translation>
    </message>
    <message>
        <source>failed for a reason unknown</source>
        <translation>a échoué pour une raison inconnue</translation>
    </message>
    <message>
        <source>page %1 is damaged and cannot be copied</source>
        <translation>la page %1 est endommagée et ne peut pas être copiée</translation>
    </message>
    <message>
        <source>the pages cannot be copied: one of them is damaged</source>
        <translation>les pages ne peuvent pas être copiées&#xa0;: l’une d’elles est endommagée</translation>
    </message>
    <message>
        <source>cannot be written: the disk quota is used up</source>
        <translation>écriture impossible&#xa0;: le quota de disque est épuisé</translation>
    </message>
    <message>
        <source>cannot be written: the disk is full</source>
        <translation>écriture impossible&#xa0;: le disque est plein</translation>
    </message>
    <message>
        <source>cannot be processed: the PDF library failed on it</source>
        <translation>traitement impossible&#xa0;: la bibliothèque PDF a échoué sur ce fichier</translation>
    </message>
</context>
<context>
    <name>RunHost</name>
    <message>
        <source>There are no pages to extract: tick the pages to extract, or choose to extract all pages.</source>
        <translation>Aucune page à extraire&#xa0;: cochez les pages à extraire ou choisissez d&apos;extraire toutes les pages.</translation>
    </message>
    <message>
        <source>There are no pages to extract: the document has no pages.</source>
        <translation>Aucune page à extraire&#xa0;: le document n&apos;a aucune page.</translation>
    </message>
    <message>
        <source>Choose Folder to Save...</source>
        <translation>Choisir le dossier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>Stop the extraction? The pages already written stay.</source>
        <translation>Arrêter l&apos;extraction&#xa0;? Les pages déjà écrites sont conservées.</translation>
    </message>
    <message>
        <source>The pages could not be extracted.
%1</source>
        <translation>Impossible d&apos;extraire les pages.
%1</translation>
    </message>
    <message>
        <source>Pages %1 could not be extracted into one file.
%2</source>
        <translation>Impossible d&apos;extraire les pages %1 dans un seul fichier.
%2</translation>
    </message>
    <message>
        <source>Page %1 could not be extracted.
%2</source>
        <translation>Impossible d&apos;extraire la page %1.
%2</translation>
    </message>
    <message>
        <source>No page was extracted: the files already there were kept.</source>
        <translation>Aucune page n&apos;a été extraite&#xa0;: les fichiers existants ont été conservés.</translation>
    </message>
    <message>
        <source>No page was extracted: no page was left ticked.</source>
        <translation>Aucune page n&apos;a été extraite&#xa0;: plus aucune page n&apos;est cochée.</translation>
    </message>
    <message>
        <source>No page was extracted: the document has no pages.</source>
        <translation>Aucune page n&apos;a été extraite&#xa0;: le document n&apos;a aucune page.</translation>
    </message>
    <message>
        <source>Extraction stopped</source>
        <translation>Extraction arrêtée</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Progression de l&apos;extraction</translation>
    </message>
    <message>
        <source>Looking at the files in the folder...</source>
        <translation>Examen des fichiers du dossier...</translation>
    </message>
</context>
<context>
    <name>SplitCommand</name>
    <message>
        <source>1 file in %1 would be replaced; nothing was written. Use --replace or --keep.</source>
        <translation>Un fichier de %1 serait remplacé&#xa0;; rien n’a été écrit. Utilisez --replace ou --keep.</translation>
    </message>
    <message>
        <source>%1 files in %2 would be replaced; nothing was written. Use --replace or --keep.</source>
        <translation>%1 fichiers de %2 seraient remplacés&#xa0;; rien n’a été écrit. Utilisez --replace ou --keep.</translation>
    </message>
    <message>
        <source>%1: %2 of %3 pages</source>
        <translation>%1&#xa0;: %2 pages sur %3</translation>
    </message>
    <message>
        <source>, %1 pages/s</source>
        <translation>, %1 pages/s</translation>
    </message>
    <message>
        <source>the password of --password-file does not open it</source>
        <translation>le mot de passe de --password-file ne l’ouvre pas</translation>
    </message>
    <message>
        <source>a password is required to open this document; give it with --password-file</source>
        <translation>un mot de passe est nécessaire pour ouvrir ce document&#xa0;; donnez-le avec --password-file</translation>
    </message>
    <message>
        <source>Password for %1: </source>
        <translation>Mot de passe de %1&#xa0;: </translation>
    </message>
    <message>
        <source>a password is required to open this document</source>
        <translation>un mot de passe est nécessaire pour ouvrir ce document</translation>
    </message>
    <message>
        <source>The password is not correct.
</source>
        <translation>Le mot de passe n’est pas correct.
</translation>
    </message>
    <message>
        <source>the document has no pages</source>
        <translation>le document n’a aucune page</translation>
    </message>
    <message>
        <source>no page was written</source>
        <translation>aucune page n’a été écrite</translation>
    </message>
    <message>
        <source>%1: %2 written into %3</source>
        <translation>%1&#xa0;: %2 écrites dans %3</translation>
    </message>
    <message>
        <source>%1: %2 written into %3, %4 kept</source>
        <translation>%1&#xa0;: %2 écrites dans %3, %4 conservées</translation>
    </message>
    <message>
        <source>nothing was written: the files already there were kept</source>
        <translation>rien n’a été écrit&#xa0;: les fichiers déjà présents ont été conservés</translation>
    </message>
    <message>
        <source>page %1: %2</source>
        <translation>page %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>pages %1: %2</source>
        <translation>pages %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The split was stopped</source>
        <translation>Le découpage a été arrêté</translation>
    </message>
    <message>
        <source>%1 of %2 documents could not be split</source>
        <translation>%1 documents sur %2 n’ont pas pu être découpés</translation>
    </message>
    <message>
        <source>%1 is split into one-page PDF files</source>
        <translation>%1 est découpé en fichiers PDF d’une page</translation>
    </message>
    <message>
        <source>%1 documents split into one-page PDF files</source>
        <translation>%1 documents découpés en fichiers PDF d’une page</translation>
    </message>
    <message>
        <source>%1: %2: cannot be read (%3)
</source>
        <translation>%1&#xa0;: %2&#xa0;: illisible (%3)
</translation>
    </message>
    <message>
        <source>%1 [y/N]</source>
        <comment>a question answered with the letters of yes or no</comment>
        <translation>%1 [o/N]</translation>
    </message>
    <message>
        <source>the document has no outline (bookmarks) to split it by chapters</source>
        <translation>le document n’a pas de plan (signets) selon les chapitres duquel le découper</translation>
    </message>
    <message>
        <source>would write into the same folder as %1 (the same files); nothing was written</source>
        <translation>écrirait dans le même dossier que %1 (les mêmes fichiers)&#xa0;; rien n’a été écrit</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created: %2.</source>
        <translation>Le dossier %1 ne peut pas être créé&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation>%1 ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>no folder of its own can be made in the temporary folder to measure the files in</source>
        <translation>aucun dossier propre ne peut être créé dans le dossier temporaire pour y mesurer les fichiers</translation>
    </message>
    <message>
        <source>page %1 alone is %2, more than --max-size (%3); it has a file of its own</source>
        <translation>la page %1 seule fait %2, plus que --max-size (%3)&#xa0;; elle a son propre fichier</translation>
    </message>
    <message>
        <source>no folder can be made in %1 (%2)</source>
        <translation>aucun dossier ne peut être créé dans %1 (%2)</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>environ %1 s restantes</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>environ %1 min restantes</translation>
    </message>
    <message>
        <source>%1: %2 of 1 page</source>
        <translation>%1&#xa0;: %2 sur 1 page</translation>
    </message>
    <message>
        <source>%1 of %2 documents, %3 of %4 pages</source>
        <translation>%1 documents sur %2, %3 pages sur %4</translation>
    </message>
    <message>
        <source>%1 split: --jobs %2: this machine runs %3 threads at once; %3 are used.
</source>
        <translation>%1 split&#xa0;: --jobs %2&#xa0;: cette machine exécute %3 threads à la fois&#xa0;; %3 sont utilisés.
</translation>
    </message>
    <message>
        <source>%1 split: %2: %3
</source>
        <translation>%1 split&#xa0;: %2&#xa0;: %3
</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>page %1</translation>
    </message>
    <message>
        <source>pages %1-%2</source>
        <translation>pages %1-%2</translation>
    </message>
    <message>
        <source>pages %1</source>
        <translation>pages %1</translation>
    </message>
    <message>
        <source>the file of %1: %2</source>
        <translation>le fichier de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>--name gives the files of %1 and of %2 one name, %3; nothing was written.</source>
        <translation>--name donne aux fichiers de %1 et de %2 un même nom, %3&#xa0;; rien n’a été écrit.</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 page</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 pages</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>avertissement&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1: would write %2 into one file in %3</source>
        <translation>%1&#xa0;: écrirait %2 dans un fichier dans %3</translation>
    </message>
    <message>
        <source>%1: would write %2 into %3 files in %4</source>
        <translation>%1&#xa0;: écrirait %2 dans %3 fichiers dans %4</translation>
    </message>
    <message>
        <source>; 1 of them is there already</source>
        <translation>&#xa0;; 1 d’entre eux existe déjà</translation>
    </message>
    <message>
        <source>; %1 of them are there already</source>
        <translation>&#xa0;; %1 d’entre eux existent déjà</translation>
    </message>
    <message>
        <source>%1: nothing to write: the files of its %2 are in %3 already</source>
        <translation>%1&#xa0;: rien à écrire&#xa0;: les fichiers de ses %2 sont déjà dans %3</translation>
    </message>
    <message>
        <source>%1 in one file</source>
        <translation>%1 dans un fichier</translation>
    </message>
    <message>
        <source>%1 in %2 files</source>
        <translation>%1 dans %2 fichiers</translation>
    </message>
    <message>
        <source>stopped; %1 of %2 written, each file whole</source>
        <translation>arrêté&#xa0;; %1 sur %2 écrites, chaque fichier complet</translation>
    </message>
</context>
<context>
    <name>ThumbnailGrid</name>
    <message>
        <source>Not drawn: %1</source>
        <translation>Non dessinée : %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>a page&apos;s number and its label</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Not drawn</source>
        <translation>Non dessinée</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniatures</translation>
    </message>
    <message>
        <source>Every page of the document. Space ticks the chosen pages for extraction; the page chosen is shown large and in the preview.</source>
        <translation>Chaque page du document. Espace coche les pages choisies pour l’extraction ; la page choisie est affichée en grand et dans l’aperçu.</translation>
    </message>
</context>
<context>
    <name>Thumbnails</name>
    <message>
        <source>The picture of the page cannot be read</source>
        <translation>L’image de la page ne peut pas être lue</translation>
    </message>
</context>
<context>
    <name>commandline</name>
    <message>
        <source>A window lists the pages of a PDF document and writes the chosen
pages as one-page PDF files, or as one combined file.
&quot;%1 split [options] PDF...&quot; does it without the window; see
&quot;%1 split --help&quot;.</source>
        <translation>Une fenêtre liste les pages d’un document PDF et écrit les pages
choisies en fichiers PDF d’une page, ou en un seul fichier combiné.
«&#xa0;%1 split [options] PDF...&#xa0;» le fait sans la fenêtre&#xa0;; voir
«&#xa0;%1 split --help&#xa0;».</translation>
    </message>
    <message>
        <source>Show this help and quit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and quit.</source>
        <translation>Afficher la version du programme et quitter.</translation>
    </message>
    <message>
        <source>A PDF document to open at start.</source>
        <translation>Un document PDF à ouvrir au démarrage.</translation>
    </message>
    <message>
        <source>The pages to write, as &quot;Tick Pages...&quot; takes them: pages and ranges such as 1-5, 8, 10- (default: every page).</source>
        <translation>Les pages à écrire, comme «&#xa0;Cocher des pages...&#xa0;» les prend&#xa0;: pages et plages telles que 1-5, 8, 10- (par défaut&#xa0;: toutes les pages).</translation>
    </message>
    <message>
        <source>RANGES</source>
        <translation>PLAGES</translation>
    </message>
    <message>
        <source>Write the pages into one file, Name_selected.pdf.</source>
        <translation>Écrire les pages dans un seul fichier, Nom_selected.pdf.</translation>
    </message>
    <message>
        <source>Write the pages into files of N pages each, in page order, named after their first and last page: Name1-10.pdf, Name11-20.pdf, ...</source>
        <translation>Écrire les pages dans des fichiers de N pages chacun, dans l’ordre des pages, nommés d’après leur première et leur dernière page&#xa0;: Nom1-10.pdf, Nom11-20.pdf, ...</translation>
    </message>
    <message>
        <source>Make the document folders in FOLDER (default: the current folder).</source>
        <translation>Créer les dossiers des documents dans DOSSIER (par défaut&#xa0;: le dossier courant).</translation>
    </message>
    <message>
        <source>FOLDER</source>
        <translation>DOSSIER</translation>
    </message>
    <message>
        <source>Make each document folder beside its document.</source>
        <translation>Créer chaque dossier de document à côté de son document.</translation>
    </message>
    <message>
        <source>Replace the files that are there already.</source>
        <translation>Remplacer les fichiers déjà présents.</translation>
    </message>
    <message>
        <source>Keep the files that are there already and write the others. With neither option the terminal asks; without a terminal nothing is written for that document.</source>
        <translation>Conserver les fichiers déjà présents et écrire les autres. Sans l’une ni l’autre option, le terminal pose la question&#xa0;; sans terminal, rien n’est écrit pour ce document.</translation>
    </message>
    <message>
        <source>Read the password of protected documents from the first line of FILE (&quot;-&quot;: standard input). Without it the terminal asks.</source>
        <translation>Lire le mot de passe des documents protégés sur la première ligne de FICHIER («&#xa0;-&#xa0;»&#xa0;: l’entrée standard). Sans elle, le terminal le demande.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FICHIER</translation>
    </message>
    <message>
        <source>Show no progress and no summary; failures are still told.</source>
        <translation>N’afficher ni progression ni résumé&#xa0;; les échecs sont toujours signalés.</translation>
    </message>
    <message>
        <source>Tell the result in a desktop notification as well.</source>
        <translation>Annoncer aussi le résultat dans une notification du bureau.</translation>
    </message>
    <message>
        <source>Splits each PDF document into one-page PDF files, in a folder named after the document, as the window does; without a display.
Exit status: 0 when every document was split, 1 when any failed, 2 for a wrong command line, 130 after Ctrl+C and 143 after SIGTERM.</source>
        <translation>Découpe chaque document PDF en fichiers PDF d’une page, dans un dossier nommé d’après le document, comme le fait la fenêtre&#xa0;; sans affichage.
Code de sortie&#xa0;: 0 si chaque document a été découpé, 1 si l’un d’eux a échoué, 2 pour une ligne de commande erronée, 130 après Ctrl+C et 143 après SIGTERM.</translation>
    </message>
    <message>
        <source>The PDF documents to split.</source>
        <translation>Les documents PDF à découper.</translation>
    </message>
    <message>
        <source>%1 split: %2 Try &apos;%1 split --help&apos;.</source>
        <translation>%1 split&#xa0;: %2 Essayez «&#xa0;%1 split --help&#xa0;».</translation>
    </message>
    <message>
        <source>No PDF document given.</source>
        <translation>Aucun document PDF indiqué.</translation>
    </message>
    <message>
        <source>--pages: %1</source>
        <translation>--pages&#xa0;: %1</translation>
    </message>
    <message>
        <source>--every takes a number of pages, 1 or more, not &quot;%1&quot;.</source>
        <translation>--every prend un nombre de pages, 1 ou plus, et non «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>--combined and --every cannot go together.</source>
        <translation>--combined et --every ne vont pas ensemble.</translation>
    </message>
    <message>
        <source>--output and --beside cannot go together.</source>
        <translation>--output et --beside ne vont pas ensemble.</translation>
    </message>
    <message>
        <source>--replace and --keep cannot go together.</source>
        <translation>--replace et --keep ne vont pas ensemble.</translation>
    </message>
    <message>
        <source>--password-file takes a file, or &quot;-&quot; for standard input.</source>
        <translation>--password-file prend un fichier, ou «&#xa0;-&#xa0;» pour l’entrée standard.</translation>
    </message>
    <message>
        <source>--jobs takes a number of threads, 1 or more, not &quot;%1&quot;.</source>
        <translation>--jobs prend un nombre de fils, 1 ou plus, et non «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Usage: %1 split [options] PDF...</source>
        <translation>Utilisation&#xa0;: %1 split [options] PDF...</translation>
    </message>
    <message>
        <source>Copy the pages with N worker threads, shared by the documents split side by side (default, and at most: as many as the machine runs at once).</source>
        <translation>Copier les pages avec N threads de travail, partagés par les documents découpés côte à côte (par défaut, et au plus&#xa0;: autant que la machine en exécute à la fois).</translation>
    </message>
    <message>
        <source>Write one file per chapter: per entry of the outline at LEVEL (1, the default: the top level; --chapters=2 their sections), from its page to the page before the next entry (that page too where the next entry starts below its top), named &quot;Name NN Title.pdf&quot;; the pages before the first entry go into a file of their own.</source>
        <translation>Écrire un fichier par chapitre&#xa0;: par entrée du plan au niveau NIVEAU (1, par défaut&#xa0;: le niveau supérieur&#xa0;; --chapters=2 leurs sections), de sa page à la page précédant l’entrée suivante (celle-ci aussi lorsque l’entrée suivante commence sous son haut), nommé «&#xa0;Nom NN Titre.pdf&#xa0;»&#xa0;; les pages avant la première entrée vont dans un fichier à part.</translation>
    </message>
    <message>
        <source>LEVEL</source>
        <translation>NIVEAU</translation>
    </message>
    <message>
        <source>Write files of as many pages in a row as fit in SIZE bytes (10M, 500k, 2G: 1024-based; 10MB: 1000-based), named as --every names them; a page larger than SIZE gets a file of its own, with a warning.</source>
        <translation>Écrire des fichiers d’autant de pages consécutives qu’il en tient dans TAILLE octets (10M, 500k, 2G&#xa0;: en base 1024&#xa0;; 10MB&#xa0;: en base 1000), nommés comme --every les nomme&#xa0;; une page plus grande que TAILLE a son propre fichier, avec un avertissement.</translation>
    </message>
    <message>
        <source>SIZE</source>
        <translation>TAILLE</translation>
    </message>
    <message>
        <source>Name the files by TEMPLATE: text and the fields {name} (the document&apos;s name), {page} (the page number, as wide as the page count, or {page:04} four digits), {first} and {last} (a file&apos;s first and last page), {n} (the file&apos;s number), {chapter} (its chapter&apos;s title); e.g. &apos;{name}-{page:04}.pdf&apos;.</source>
        <translation>Nommer les fichiers selon MODÈLE&#xa0;: du texte et les champs {name} (le nom du document), {page} (le numéro de page, aussi large que le nombre de pages, ou {page:04} sur quatre chiffres), {first} et {last} (première et dernière page d’un fichier), {n} (le numéro du fichier), {chapter} (le titre de son chapitre)&#xa0;; p. ex. ’{name}-{page:04}.pdf’.</translation>
    </message>
    <message>
        <source>TEMPLATE</source>
        <translation>MODÈLE</translation>
    </message>
    <message>
        <source>Write the files straight into the output folder (or beside the document), with no document folder.</source>
        <translation>Écrire les fichiers directement dans le dossier de sortie (ou à côté du document), sans dossier du document.</translation>
    </message>
    <message>
        <source>Print every file written or kept on standard output, one path a line.</source>
        <translation>Afficher chaque fichier écrit ou conservé sur la sortie standard, un chemin par ligne.</translation>
    </message>
    <message>
        <source>As --list, each path ending with a NUL character (for xargs -0).</source>
        <translation>Comme --list, chaque chemin se terminant par un caractère NUL (pour xargs -0).</translation>
    </message>
    <message>
        <source>Print one JSON document on standard output: for each document its folder, its files with their pages, the pages kept, and on failure the error&apos;s kind and message.</source>
        <translation>Afficher un document JSON sur la sortie standard&#xa0;: pour chaque document son dossier, ses fichiers avec leurs pages, les pages conservées, et en cas d’échec le type et le message de l’erreur.</translation>
    </message>
    <message>
        <source>Say what would be written (as --list or --json show it), writing nothing.</source>
        <translation>Dire ce qui serait écrit (comme --list ou --json le montrent), sans rien écrire.</translation>
    </message>
    <message>
        <source>%1: no display: the window cannot open. To split PDF documents from a terminal use &quot;%1 split&quot; (see &quot;%1 split --help&quot;).</source>
        <translation>%1&#xa0;: pas d’affichage&#xa0;: la fenêtre ne peut pas s’ouvrir. Pour découper des documents PDF depuis un terminal, utilisez «&#xa0;%1 split&#xa0;» (voir «&#xa0;%1 split --help&#xa0;»).</translation>
    </message>
    <message>
        <source>--chapters takes a level of the outline, 1 or more, not &quot;%1&quot;.</source>
        <translation>--chapters attend un niveau du plan, 1 ou plus, pas «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>--max-size takes a size such as 10M, 500k or 2000000, not &quot;%1&quot;.</source>
        <translation>--max-size attend une taille comme 10M, 500k ou 2000000, pas «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>--combined, --every, --chapters and --max-size cannot go together.</source>
        <translation>--combined, --every, --chapters et --max-size ne peuvent pas aller ensemble.</translation>
    </message>
    <message>
        <source>--chapters and --pages cannot go together.</source>
        <translation>--chapters et --pages ne peuvent pas aller ensemble.</translation>
    </message>
    <message>
        <source>--name: %1</source>
        <translation>--name&#xa0;: %1</translation>
    </message>
    <message>
        <source>--name: {chapter} names chapters, which only --chapters writes.</source>
        <translation>--name&#xa0;: {chapter} nomme des chapitres, que seul --chapters écrit.</translation>
    </message>
    <message>
        <source>--json and --list cannot go together.</source>
        <translation>--json et --list ne peuvent pas aller ensemble.</translation>
    </message>
</context>
<context>
    <name>frmStep1</name>
    <message>
        <source>© Brambleton Software. All rights reserved.</source>
        <translation>© Brambleton Software. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Select PDF File...</source>
        <translation>Choisir un PDF...</translation>
    </message>
    <message>
        <source>0 files</source>
        <translation>0 fichier</translation>
    </message>
    <message>
        <source>PREVIEW</source>
        <translation>APERÇU</translation>
    </message>
    <message>
        <source>Options to Extract Pages from PDF</source>
        <translation>Options d&apos;extraction des pages du PDF</translation>
    </message>
    <message>
        <source>Extract Selected Pages from PDF</source>
        <translation>Extraire les pages cochées du PDF</translation>
    </message>
    <message>
        <source>Create Single PDF for All Extract Pages</source>
        <translation>Créer un seul PDF avec toutes les pages extraites</translation>
    </message>
    <message>
        <source>This option creates one PDF file with all selected pages</source>
        <translation>Cette option crée un seul fichier PDF contenant toutes les pages cochées</translation>
    </message>
    <message>
        <source>Extract All Pages (1 PDF per Page)</source>
        <translation>Extraire toutes les pages (1 PDF par page)</translation>
    </message>
    <message>
        <source>E&amp;xtract Pages</source>
        <translation>E&amp;xtraire les pages</translation>
    </message>
    <message>
        <source>&amp;Help Manual</source>
        <translation>&amp;Manuel d&apos;aide</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Are you sure you want to exit now?</source>
        <translation>Voulez-vous vraiment quitter maintenant&#xa0;?</translation>
    </message>
    <message>
        <source>Adobe PDF Files (*.pdf)</source>
        <translation>Fichiers PDF Adobe (*.pdf)</translation>
    </message>
    <message>
        <source>Opens a PDF document and lists its pages.</source>
        <translation>Ouvre un document PDF et en liste les pages.</translation>
    </message>
    <message>
        <source>The path of the open document.</source>
        <translation>Le chemin du document ouvert.</translation>
    </message>
    <message>
        <source>How many pages the open document has.</source>
        <translation>Le nombre de pages du document ouvert.</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>One row for each page of the document. Space ticks the chosen rows for extraction; the page of the chosen row is shown in the preview; the Menu key or Shift+F10 opens a menu that ticks many pages at once.</source>
        <translation>Une ligne pour chaque page du document. La barre d&apos;espace coche les lignes choisies pour l&apos;extraction&#xa0;; l&apos;aperçu montre la page de la ligne choisie&#xa0;; la touche Menu ou Maj+F10 ouvre un menu qui coche de nombreuses pages à la fois.</translation>
    </message>
    <message>
        <source>Preview, no page shown</source>
        <translation>Aperçu, aucune page affichée</translation>
    </message>
    <message>
        <source>The page of the row chosen in the list.</source>
        <translation>La page de la ligne choisie dans la liste.</translation>
    </message>
    <message>
        <source>Which pages are extracted, and into how many files.</source>
        <translation>Quelles pages sont extraites, et dans combien de fichiers.</translation>
    </message>
    <message>
        <source>Extracts the pages ticked in the list, each into a file of its own.</source>
        <translation>Extrait les pages cochées dans la liste, chacune dans son propre fichier.</translation>
    </message>
    <message>
        <source>Extracts every page of the document, each into a file of its own.</source>
        <translation>Extrait chaque page du document, chacune dans son propre fichier.</translation>
    </message>
    <message>
        <source>How many pages the extraction has written so far.</source>
        <translation>Le nombre de pages que l&apos;extraction a écrites jusqu&apos;ici.</translation>
    </message>
    <message>
        <source>Writes the ticked pages, or every page, into a folder named after the document, inside a folder that you pick.</source>
        <translation>Écrit les pages cochées, ou toutes les pages, dans un dossier portant le nom du document, à l&apos;intérieur d&apos;un dossier que vous choisissez.</translation>
    </message>
    <message>
        <source>Opens the help manual in the web browser.</source>
        <translation>Ouvre le manuel d&apos;aide dans le navigateur web.</translation>
    </message>
    <message>
        <source>Ends the program.</source>
        <translation>Quitte le programme.</translation>
    </message>
    <message>
        <source>No web browser could be started. The help manual is at:

%1</source>
        <translation>Aucun navigateur web n&apos;a pu être lancé. Le manuel d&apos;aide se trouve à l&apos;adresse&#xa0;:

%1</translation>
    </message>
    <message>
        <source>Reading the document...</source>
        <translation>Lecture du document...</translation>
    </message>
</context>
<context>
    <name>modMain</name>
    <message>
        <source>%1 is a file, not a folder</source>
        <translation>%1 est un fichier, pas un dossier</translation>
    </message>
    <message>
        <source>the drive does not allow the name &quot;%1&quot; (some drives, such as USB sticks, refuse the characters : &quot; ? * &lt; &gt; |)</source>
        <translation>le lecteur n’accepte pas le nom «&#xa0;%1&#xa0;» (certains lecteurs, comme les clés USB, refusent les caractères&#xa0;: &quot; ? * &lt; &gt; |)</translation>
    </message>
    <message>
        <source>the drive is read-only</source>
        <translation>le lecteur est en lecture seule</translation>
    </message>
    <message>
        <source>you have no permission to create a folder in %1</source>
        <translation>vous n’avez pas le droit de créer un dossier dans %1</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
</context>
<context>
    <name>plan</name>
    <message>
        <source>Extracted Page(s) %1 (of %2)</source>
        <translation>Page(s) extraite(s)&#xa0;: %1 (sur %2)</translation>
    </message>
    <message>
        <source>PDF Page(s) Extraction - Completed !</source>
        <translation>Extraction des pages PDF terminée&#xa0;!</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 page</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 pages</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: pages are numbered from 1.</source>
        <translation>«&#xa0;%1&#xa0;»&#xa0;: les pages sont numérotées à partir de 1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the document has only %2.</source>
        <translation>«&#xa0;%1&#xa0;»&#xa0;: le document n&apos;a que %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the range ends before it starts.</source>
        <translation>«&#xa0;%1&#xa0;»&#xa0;: la plage se termine avant de commencer.</translation>
    </message>
    <message>
        <source>odd</source>
        <comment>page ranges: every odd page</comment>
        <translation>impaires</translation>
    </message>
    <message>
        <source>even</source>
        <comment>page ranges: every even page</comment>
        <translation>paires</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a page number, a range of pages such as 4-7, odd or even.</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est ni un numéro de page, ni une plage de pages comme 4-7, ni impaires ou paires.</translation>
    </message>
    <message>
        <source>No pages are given: type pages and ranges such as 1-5, 8, 10-, odd or even.</source>
        <translation>Aucune page n&apos;est indiquée&#xa0;: saisissez des pages et des plages comme 1-5, 8, 10-, impaires ou paires.</translation>
    </message>
    <message>
        <source>1 file in %1 will be replaced. Replace it?</source>
        <translation>Un fichier de %1 va être remplacé. Le remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>%1 files in %2 will be replaced. Replace them?</source>
        <translation>%1 fichiers de %2 vont être remplacés. Les remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>%1 in %2 will be replaced. Replace it?</source>
        <translation>%1 dans %2 va être remplacé. Le remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>&quot;}&quot; without its &quot;{&quot; (a brace of the name is written &quot;}}&quot;).</source>
        <translation>«&#xa0;}&#xa0;» sans son «&#xa0;{&#xa0;» (une accolade du nom s’écrit «&#xa0;}}&#xa0;»).</translation>
    </message>
    <message>
        <source>a name cannot hold &quot;/&quot;: the files go into one folder.</source>
        <translation>un nom ne peut pas contenir «&#xa0;/&#xa0;»&#xa0;: les fichiers vont dans un seul dossier.</translation>
    </message>
    <message>
        <source>a name cannot hold a NUL character.</source>
        <translation>un nom ne peut pas contenir de caractère NUL.</translation>
    </message>
    <message>
        <source>&quot;{&quot; without its &quot;}&quot;.</source>
        <translation>«&#xa0;{&#xa0;» sans son «&#xa0;}&#xa0;».</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot; is no field; the fields are {name}, {page}, {first}, {last}, {n} and {chapter}.</source>
        <translation>«&#xa0;{%1}&#xa0;» n’est pas un champ&#xa0;; les champs sont {name}, {page}, {first}, {last}, {n} et {chapter}.</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot;: only the numbers take a width, from 1 to 9, as in {page:04}.</source>
        <translation>«&#xa0;{%1}&#xa0;»&#xa0;: seuls les nombres prennent une largeur, de 1 à 9, comme dans {page:04}.</translation>
    </message>
    <message>
        <source>the name is empty.</source>
        <translation>le nom est vide.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no name for a file.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un nom de fichier.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than a file system takes (255 bytes).</source>
        <translation>«&#xa0;%1&#xa0;» est plus long que ce qu’accepte un système de fichiers (255 octets).</translation>
    </message>
</context>
<context>
    <name>terminal</name>
    <message>
        <source>y</source>
        <extracomment>The letter that answers yes to a question that ends in [y/N].</extracomment>
        <translation>o</translation>
    </message>
</context>
</TS>
