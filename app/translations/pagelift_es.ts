<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ChapterDialog</name>
    <message>
        <source>Tick Chapters</source>
        <translation>Marcar capítulos</translation>
    </message>
    <message>
        <source>The pages of the chapters ticked here are ticked in the page list. A chapter runs up to the next chapter at its level or above.</source>
        <translation>Las páginas de los capítulos marcados aquí se marcan en la lista de páginas. Un capítulo llega hasta el siguiente capítulo de su nivel o de uno superior.</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>Capítulo</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
</context>
<context>
    <name>DocumentIntake</name>
    <message>
        <source>The password is not correct.

</source>
        <translation>La contraseña no es correcta.

</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.
Password:</source>
        <translation>«%1» está protegido con contraseña.
Contraseña:</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened.

%2</source>
        <translation>No se puede abrir el archivo «%1».

%2</translation>
    </message>
    <message>
        <source>Reading Page... %1</source>
        <translation>Leyendo página... %1</translation>
    </message>
    <message numerus="yes">
        <source>%n Pages Found</source>
        <translation>
            <numerusform>%n página encontrada</numerusform>
            <numerusform>%n páginas encontradas</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DocumentSession</name>
    <message>
        <source>No document is open.</source>
        <translation>No hay ningún documento abierto.</translation>
    </message>
    <message>
        <source>No folder of its own can be made in the temporary folder %1.</source>
        <translation>No se puede crear una carpeta propia en la carpeta temporal %1.</translation>
    </message>
    <message>
        <source>No folder can be created in the temporary folder %1: %2</source>
        <translation>No se puede crear una carpeta en la carpeta temporal %1: %2</translation>
    </message>
</context>
<context>
    <name>ExtractionRun</name>
    <message>
        <source>The folder %1 cannot be created: %2.</source>
        <translation>No se puede crear la carpeta %1: %2.</translation>
    </message>
</context>
<context>
    <name>LargePage</name>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Large page</source>
        <translation>Página grande</translation>
    </message>
    <message>
        <source>The picture of the page cannot be read</source>
        <translation>No se puede leer la imagen de la página</translation>
    </message>
    <message>
        <source>Page %1 cannot be shown: %2</source>
        <translation>No se puede mostrar la página %1: %2</translation>
    </message>
</context>
<context>
    <name>PageList</name>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>PDF Document Name</source>
        <translation>Nombre del documento PDF</translation>
    </message>
    <message>
        <source>&amp;Tick All Pages</source>
        <translation>&amp;Marcar todas las páginas</translation>
    </message>
    <message>
        <source>&amp;Untick All Pages</source>
        <translation>&amp;Desmarcar todas las páginas</translation>
    </message>
    <message>
        <source>&amp;Invert Ticks</source>
        <translation>&amp;Invertir las marcas</translation>
    </message>
    <message>
        <source>Tick &amp;Selected Rows</source>
        <translation>Marcar las filas &amp;seleccionadas</translation>
    </message>
    <message>
        <source>Tick &amp;Pages...</source>
        <translation>Marcar &amp;páginas...</translation>
    </message>
    <message>
        <source>Tick &amp;Chapters...</source>
        <translation>Marcar &amp;capítulos...</translation>
    </message>
    <message>
        <source>Pages to tick, for example 1-5, 8, 10-, odd or even:</source>
        <translation>Páginas que marcar, por ejemplo 1-5, 8, 10-, impares o pares:</translation>
    </message>
    <message>
        <source>No page was ticked.

%1</source>
        <translation>No se ha marcado ninguna página.

%1</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Página %1</translation>
    </message>
    <message>
        <source>Chapter: %1</source>
        <translation>Capítulo: %1</translation>
    </message>
    <message>
        <source>Tick &amp;Blank Pages</source>
        <translation>Marcar páginas en &amp;blanco</translation>
    </message>
    <message>
        <source>Untic&amp;k Blank Pages</source>
        <translation>Desmarcar páginas en blanc&amp;o</translation>
    </message>
    <message>
        <source>&amp;View Pages...</source>
        <translation>&amp;Ver páginas...</translation>
    </message>
    <message>
        <source>Blank Pages</source>
        <translation>Páginas en blanco</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Detener</translation>
    </message>
    <message>
        <source>Looking for blank pages: %1 of %2</source>
        <translation>Buscando páginas en blanco: %1 de %2</translation>
    </message>
    <message>
        <source>Looking for blank pages...</source>
        <translation>Buscando páginas en blanco...</translation>
    </message>
</context>
<context>
    <name>PageListModel</name>
    <message>
        <source>Page %1, ticked</source>
        <translation>Página %1, marcada</translation>
    </message>
    <message>
        <source>Page %1, not ticked</source>
        <translation>Página %1, sin marcar</translation>
    </message>
</context>
<context>
    <name>PagePreview</name>
    <message>
        <source>Preview, no page shown</source>
        <translation>Vista previa, ninguna página mostrada</translation>
    </message>
    <message>
        <source>...Generating Page Preview...</source>
        <translation>...Generando vista previa...</translation>
    </message>
    <message>
        <source>The temporary folder is not usable</source>
        <translation>No se puede usar la carpeta temporal</translation>
    </message>
    <message>
        <source>Cannot read the page image</source>
        <translation>No se puede leer la imagen de la página</translation>
    </message>
    <message>
        <source>Preview of page %1</source>
        <translation>Vista previa de la página %1</translation>
    </message>
</context>
<context>
    <name>PageViewer</name>
    <message>
        <source>Pages ticked</source>
        <translation>Páginas marcadas</translation>
    </message>
    <message>
        <source>Thumbnail &amp;size:</source>
        <translation>&amp;Tamaño de las miniaturas:</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>Tamaño de las miniaturas</translation>
    </message>
    <message>
        <source>&amp;Large Page</source>
        <translation>Página &amp;grande</translation>
    </message>
    <message>
        <source>Shows the current page large beside the thumbnails (F9)</source>
        <translation>Muestra la página actual en grande junto a las miniaturas (F9)</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Zoom of the large page</source>
        <translation>Zoom de la página grande</translation>
    </message>
    <message>
        <source>Fit &amp;Page</source>
        <translation>&amp;Página completa</translation>
    </message>
    <message>
        <source>Fit &amp;Width</source>
        <translation>&amp;Ancho de página</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Acercar</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>A&amp;lejar</translation>
    </message>
    <message>
        <source>Pages - %1</source>
        <translation>Páginas - %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n pages ticked</source>
        <translation>
            <numerusform>%1 de %n página marcada</numerusform>
            <numerusform>%1 de %n páginas marcadas</numerusform>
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
        <translation>el archivo no existe</translation>
    </message>
    <message>
        <source>is a folder, not a PDF file</source>
        <translation>es una carpeta, no un archivo PDF</translation>
    </message>
    <message>
        <source>not a PDF file (not a regular file)</source>
        <translation>no es un archivo PDF (no es un archivo normal)</translation>
    </message>
    <message>
        <source>not a PDF file</source>
        <translation>no es un archivo PDF</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>no se puede leer</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>no se puede leer (%1)</translation>
    </message>
    <message>
        <source>the password is wrong</source>
        <translation>la contraseña es incorrecta</translation>
    </message>
    <message>
        <source>a password is required to open this document</source>
        <translation>se necesita una contraseña para abrir este documento</translation>
    </message>
    <message>
        <source>the file is damaged beyond repair</source>
        <translation>el archivo está dañado y no se puede reparar</translation>
    </message>
    <message>
        <source>uses a feature that is not supported</source>
        <translation>usa una función no compatible</translation>
    </message>
    <message>
        <source>no document is loaded</source>
        <translation>no hay ningún documento cargado</translation>
    </message>
    <message>
        <source>page %1 is out of range (the document has no pages)</source>
        <translation>la página %1 está fuera de rango (el documento no tiene páginas)</translation>
    </message>
    <message>
        <source>page %1 is out of range (1 to %2)</source>
        <translation>la página %1 está fuera de rango (1 a %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of page numbers</source>
        <translation>«%1» no es una lista de números de página</translation>
    </message>
    <message>
        <source>image format %1 is not supported (only 1, JPEG)</source>
        <translation>el formato de imagen %1 no es compatible (solo 1, JPEG)</translation>
    </message>
    <message>
        <source>%1 dots per inch is not a usable resolution</source>
        <translation>%1 puntos por pulgada no es una resolución válida</translation>
    </message>
    <message>
        <source>page %1 took too long to render (more than %2 ms)</source>
        <translation>la página %1 ha tardado demasiado en renderizarse (más de %2 ms)</translation>
    </message>
    <message>
        <source>page %1 cannot be rendered</source>
        <translation>no se puede renderizar la página %1</translation>
    </message>
    <message>
        <source>the document cannot be opened for rendering</source>
        <translation>no se puede abrir el documento para renderizarlo</translation>
    </message>
    <message>
        <source>the JPEG image could not be made</source>
        <translation>no se ha podido crear la imagen JPEG</translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation>no se ha indicado ningún nombre de archivo</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>la carpeta %1 no existe</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 no es una carpeta</translation>
    </message>
    <message>
        <source>the folder %1 cannot be used (%2)</source>
        <translation>no se puede usar la carpeta %1 (%2)</translation>
    </message>
    <message>
        <source>a folder of that name is in the way</source>
        <translation>ya existe una carpeta con ese nombre</translation>
    </message>
    <message>
        <source>cannot be written (%1)</source>
        <translation>no se puede escribir (%1)</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>no hay memoria suficiente</translation>
    </message>
    <message>
        <source>the render of page %1 was stopped</source>
        <translation>se detuvo el renderizado de la página %1</translation>
    </message>
    <message>
        <source>page %1 could not be drawn: the page renderer ended unexpectedly</source>
        <translation>no se pudo dibujar la página %1: el renderizador de páginas terminó de forma inesperada</translation>
    </message>
    <message>
        <source>the page renderer %1 cannot be started (%2)</source>
        <translation>no se puede iniciar el renderizador de páginas %1 (%2)</translation>
    </message>
    <message>
        <source>failed for a reason unknown</source>
        <translation>ha fallado por un motivo desconocido</translation>
    </message>
    <message>
        <source>page %1 is damaged and cannot be copied</source>
        <translation>la página %1 está dañada y no se puede copiar</translation>
    </message>
    <message>
        <source>the pages cannot be copied: one of them is damaged</source>
        <translation>las páginas no se pueden copiar: una de ellas está dañada</translation>
    </message>
    <message>
        <source>cannot be written: the disk quota is used up</source>
        <translation>no se puede escribir: se ha agotado la cuota de disco</translation>
    </message>
    <message>
        <source>cannot be written: the disk is full</source>
        <translation>no se puede escribir: el disco está lleno</translation>
    </message>
    <message>
        <source>cannot be processed: the PDF library failed on it</source>
        <translation>no se puede procesar: la biblioteca PDF ha fallado con él</translation>
    </message>
</context>
<context>
    <name>RunHost</name>
    <message>
        <source>There are no pages to extract: tick the pages to extract, or choose to extract all pages.</source>
        <translation>No hay páginas que extraer: marque las páginas que quiere extraer o elija extraer todas las páginas.</translation>
    </message>
    <message>
        <source>There are no pages to extract: the document has no pages.</source>
        <translation>No hay páginas que extraer: el documento no tiene páginas.</translation>
    </message>
    <message>
        <source>Choose Folder to Save...</source>
        <translation>Elegir la carpeta donde guardar...</translation>
    </message>
    <message>
        <source>Stop the extraction? The pages already written stay.</source>
        <translation>¿Detener la extracción? Las páginas ya escritas se conservan.</translation>
    </message>
    <message>
        <source>The pages could not be extracted.
%1</source>
        <translation>No se han podido extraer las páginas.
%1</translation>
    </message>
    <message>
        <source>Pages %1 could not be extracted into one file.
%2</source>
        <translation>No se han podido extraer las páginas %1 en un solo archivo.
%2</translation>
    </message>
    <message>
        <source>Page %1 could not be extracted.
%2</source>
        <translation>No se ha podido extraer la página %1.
%2</translation>
    </message>
    <message>
        <source>No page was extracted: the files already there were kept.</source>
        <translation>No se ha extraído ninguna página: se han conservado los archivos existentes.</translation>
    </message>
    <message>
        <source>No page was extracted: no page was left ticked.</source>
        <translation>No se ha extraído ninguna página: ya no queda ninguna página marcada.</translation>
    </message>
    <message>
        <source>No page was extracted: the document has no pages.</source>
        <translation>No se ha extraído ninguna página: el documento no tiene páginas.</translation>
    </message>
    <message>
        <source>Extraction stopped</source>
        <translation>Extracción detenida</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Progreso de la extracción</translation>
    </message>
    <message>
        <source>Looking at the files in the folder...</source>
        <translation>Revisando los archivos de la carpeta...</translation>
    </message>
</context>
<context>
    <name>SplitCommand</name>
    <message>
        <source>1 file in %1 would be replaced; nothing was written. Use --replace or --keep.</source>
        <translation>Se reemplazaría un archivo en %1; no se ha escrito nada. Use --replace o --keep.</translation>
    </message>
    <message>
        <source>%1 files in %2 would be replaced; nothing was written. Use --replace or --keep.</source>
        <translation>Se reemplazarían %1 archivos en %2; no se ha escrito nada. Use --replace o --keep.</translation>
    </message>
    <message>
        <source>%1: %2 of %3 pages</source>
        <translation>%1: %2 de %3 páginas</translation>
    </message>
    <message>
        <source>, %1 pages/s</source>
        <translation>, %1 páginas/s</translation>
    </message>
    <message>
        <source>the password of --password-file does not open it</source>
        <translation>la contraseña de --password-file no lo abre</translation>
    </message>
    <message>
        <source>a password is required to open this document; give it with --password-file</source>
        <translation>se necesita una contraseña para abrir este documento; indíquela con --password-file</translation>
    </message>
    <message>
        <source>Password for %1: </source>
        <translation>Contraseña de %1: </translation>
    </message>
    <message>
        <source>a password is required to open this document</source>
        <translation>se necesita una contraseña para abrir este documento</translation>
    </message>
    <message>
        <source>The password is not correct.
</source>
        <translation>La contraseña no es correcta.
</translation>
    </message>
    <message>
        <source>the document has no pages</source>
        <translation>el documento no tiene páginas</translation>
    </message>
    <message>
        <source>no page was written</source>
        <translation>no se ha escrito ninguna página</translation>
    </message>
    <message>
        <source>%1: %2 written into %3</source>
        <translation>%1: %2 escritas en %3</translation>
    </message>
    <message>
        <source>%1: %2 written into %3, %4 kept</source>
        <translation>%1: %2 escritas en %3, %4 conservadas</translation>
    </message>
    <message>
        <source>nothing was written: the files already there were kept</source>
        <translation>no se ha escrito nada: se han conservado los archivos que ya había</translation>
    </message>
    <message>
        <source>page %1: %2</source>
        <translation>página %1: %2</translation>
    </message>
    <message>
        <source>pages %1: %2</source>
        <translation>páginas %1: %2</translation>
    </message>
    <message>
        <source>The split was stopped</source>
        <translation>Se ha detenido la división</translation>
    </message>
    <message>
        <source>%1 of %2 documents could not be split</source>
        <translation>No se han podido dividir %1 de %2 documentos</translation>
    </message>
    <message>
        <source>%1 is split into one-page PDF files</source>
        <translation>%1 se ha dividido en archivos PDF de una página</translation>
    </message>
    <message>
        <source>%1 documents split into one-page PDF files</source>
        <translation>%1 documentos divididos en archivos PDF de una página</translation>
    </message>
    <message>
        <source>%1: %2: cannot be read (%3)
</source>
        <translation>%1: %2: no se puede leer (%3)
</translation>
    </message>
    <message>
        <source>%1 [y/N]</source>
        <comment>a question answered with the letters of yes or no</comment>
        <translation>%1 [s/N]</translation>
    </message>
    <message>
        <source>the document has no outline (bookmarks) to split it by chapters</source>
        <translation>el documento no tiene esquema (marcadores) por cuyos capítulos dividirlo</translation>
    </message>
    <message>
        <source>would write into the same folder as %1 (the same files); nothing was written</source>
        <translation>escribiría en la misma carpeta que %1 (los mismos archivos); no se escribió nada</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created: %2.</source>
        <translation>No se puede crear la carpeta %1: %2.</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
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
        <translation>no se puede crear una carpeta propia en la carpeta temporal para medir en ella los archivos</translation>
    </message>
    <message>
        <source>page %1 alone is %2, more than --max-size (%3); it has a file of its own</source>
        <translation>la página %1 sola ocupa %2, más que --max-size (%3); tiene un archivo propio</translation>
    </message>
    <message>
        <source>no folder can be made in %1 (%2)</source>
        <translation>no se puede crear ninguna carpeta en %1 (%2)</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>faltan unos %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>faltan unos %1 min</translation>
    </message>
    <message>
        <source>%1: %2 of 1 page</source>
        <translation>%1: %2 de 1 página</translation>
    </message>
    <message>
        <source>%1 of %2 documents, %3 of %4 pages</source>
        <translation>%1 de %2 documentos, %3 de %4 páginas</translation>
    </message>
    <message>
        <source>%1 split: --jobs %2: this machine runs %3 threads at once; %3 are used.
</source>
        <translation>%1 split: --jobs %2: esta máquina ejecuta %3 hilos a la vez; se usan %3.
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
        <translation>página %1</translation>
    </message>
    <message>
        <source>pages %1-%2</source>
        <translation>páginas %1-%2</translation>
    </message>
    <message>
        <source>pages %1</source>
        <translation>páginas %1</translation>
    </message>
    <message>
        <source>the file of %1: %2</source>
        <translation>el archivo de %1: %2</translation>
    </message>
    <message>
        <source>--name gives the files of %1 and of %2 one name, %3; nothing was written.</source>
        <translation>--name da a los archivos de %1 y de %2 un mismo nombre, %3; no se escribió nada.</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 página</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 páginas</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>aviso: %1</translation>
    </message>
    <message>
        <source>%1: would write %2 into one file in %3</source>
        <translation>%1: escribiría %2 en un archivo en %3</translation>
    </message>
    <message>
        <source>%1: would write %2 into %3 files in %4</source>
        <translation>%1: escribiría %2 en %3 archivos en %4</translation>
    </message>
    <message>
        <source>; 1 of them is there already</source>
        <translation>; 1 de ellos ya existe</translation>
    </message>
    <message>
        <source>; %1 of them are there already</source>
        <translation>; %1 de ellos ya existen</translation>
    </message>
    <message>
        <source>%1: nothing to write: the files of its %2 are in %3 already</source>
        <translation>%1: nada que escribir: los archivos de sus %2 ya están en %3</translation>
    </message>
    <message>
        <source>%1 in one file</source>
        <translation>%1 en un archivo</translation>
    </message>
    <message>
        <source>%1 in %2 files</source>
        <translation>%1 en %2 archivos</translation>
    </message>
    <message>
        <source>stopped; %1 of %2 written, each file whole</source>
        <translation>detenido; %1 de %2 escritas, cada archivo completo</translation>
    </message>
</context>
<context>
    <name>ThumbnailGrid</name>
    <message>
        <source>Not drawn: %1</source>
        <translation>No dibujada: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>a page&apos;s number and its label</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Not drawn</source>
        <translation>No dibujada</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniaturas</translation>
    </message>
    <message>
        <source>Every page of the document. Space ticks the chosen pages for extraction; the page chosen is shown large and in the preview.</source>
        <translation>Cada página del documento. Espacio marca las páginas elegidas para extraer; la página elegida se muestra en grande y en la vista previa.</translation>
    </message>
</context>
<context>
    <name>Thumbnails</name>
    <message>
        <source>The picture of the page cannot be read</source>
        <translation>No se puede leer la imagen de la página</translation>
    </message>
</context>
<context>
    <name>commandline</name>
    <message>
        <source>A window lists the pages of a PDF document and writes the chosen
pages as one-page PDF files, or as one combined file.
&quot;%1 split [options] PDF...&quot; does it without the window; see
&quot;%1 split --help&quot;.</source>
        <translation>Una ventana muestra las páginas de un documento PDF y escribe las
páginas elegidas como archivos PDF de una página, o en un único archivo.
«%1 split [options] PDF...» lo hace sin la ventana; véase
«%1 split --help».</translation>
    </message>
    <message>
        <source>Show this help and quit.</source>
        <translation>Mostrar esta ayuda y salir.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and quit.</source>
        <translation>Mostrar la versión del programa y salir.</translation>
    </message>
    <message>
        <source>A PDF document to open at start.</source>
        <translation>Un documento PDF que abrir al inicio.</translation>
    </message>
    <message>
        <source>The pages to write, as &quot;Tick Pages...&quot; takes them: pages and ranges such as 1-5, 8, 10- (default: every page).</source>
        <translation>Las páginas que escribir, como las toma «Marcar páginas...»: páginas e intervalos como 1-5, 8, 10- (por omisión: todas las páginas).</translation>
    </message>
    <message>
        <source>RANGES</source>
        <translation>INTERVALOS</translation>
    </message>
    <message>
        <source>Write the pages into one file, Name_selected.pdf.</source>
        <translation>Escribir las páginas en un solo archivo, Nombre_selected.pdf.</translation>
    </message>
    <message>
        <source>Write the pages into files of N pages each, in page order, named after their first and last page: Name1-10.pdf, Name11-20.pdf, ...</source>
        <translation>Escribir las páginas en archivos de N páginas cada uno, en orden, con el nombre de su primera y última página: Nombre1-10.pdf, Nombre11-20.pdf, ...</translation>
    </message>
    <message>
        <source>Make the document folders in FOLDER (default: the current folder).</source>
        <translation>Crear las carpetas de los documentos en CARPETA (por omisión: la carpeta actual).</translation>
    </message>
    <message>
        <source>FOLDER</source>
        <translation>CARPETA</translation>
    </message>
    <message>
        <source>Make each document folder beside its document.</source>
        <translation>Crear la carpeta de cada documento junto al documento.</translation>
    </message>
    <message>
        <source>Replace the files that are there already.</source>
        <translation>Reemplazar los archivos que ya existen.</translation>
    </message>
    <message>
        <source>Keep the files that are there already and write the others. With neither option the terminal asks; without a terminal nothing is written for that document.</source>
        <translation>Conservar los archivos que ya existen y escribir los demás. Sin ninguna de las dos opciones pregunta el terminal; sin terminal no se escribe nada de ese documento.</translation>
    </message>
    <message>
        <source>Read the password of protected documents from the first line of FILE (&quot;-&quot;: standard input). Without it the terminal asks.</source>
        <translation>Leer la contraseña de los documentos protegidos de la primera línea de ARCHIVO («-»: la entrada estándar). Sin ella la pide el terminal.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARCHIVO</translation>
    </message>
    <message>
        <source>Show no progress and no summary; failures are still told.</source>
        <translation>No mostrar el progreso ni el resumen; los fallos se siguen indicando.</translation>
    </message>
    <message>
        <source>Tell the result in a desktop notification as well.</source>
        <translation>Indicar también el resultado en una notificación del escritorio.</translation>
    </message>
    <message>
        <source>Splits each PDF document into one-page PDF files, in a folder named after the document, as the window does; without a display.
Exit status: 0 when every document was split, 1 when any failed, 2 for a wrong command line, 130 after Ctrl+C and 143 after SIGTERM.</source>
        <translation>Divide cada documento PDF en archivos PDF de una página, en una carpeta con el nombre del documento, como hace la ventana; sin pantalla.
Estado de salida: 0 si se dividieron todos los documentos, 1 si alguno falló, 2 si la línea de órdenes es errónea, 130 tras Ctrl+C y 143 tras SIGTERM.</translation>
    </message>
    <message>
        <source>The PDF documents to split.</source>
        <translation>Los documentos PDF que dividir.</translation>
    </message>
    <message>
        <source>%1 split: %2 Try &apos;%1 split --help&apos;.</source>
        <translation>%1 split: %2 Pruebe «%1 split --help».</translation>
    </message>
    <message>
        <source>No PDF document given.</source>
        <translation>No se ha indicado ningún documento PDF.</translation>
    </message>
    <message>
        <source>--pages: %1</source>
        <translation>--pages: %1</translation>
    </message>
    <message>
        <source>--every takes a number of pages, 1 or more, not &quot;%1&quot;.</source>
        <translation>--every requiere un número de páginas, 1 o más, no «%1».</translation>
    </message>
    <message>
        <source>--combined and --every cannot go together.</source>
        <translation>--combined y --every no pueden ir juntas.</translation>
    </message>
    <message>
        <source>--output and --beside cannot go together.</source>
        <translation>--output y --beside no pueden ir juntas.</translation>
    </message>
    <message>
        <source>--replace and --keep cannot go together.</source>
        <translation>--replace y --keep no pueden ir juntas.</translation>
    </message>
    <message>
        <source>--password-file takes a file, or &quot;-&quot; for standard input.</source>
        <translation>--password-file requiere un archivo, o «-» para la entrada estándar.</translation>
    </message>
    <message>
        <source>--jobs takes a number of threads, 1 or more, not &quot;%1&quot;.</source>
        <translation>--jobs requiere un número de hilos, 1 o más, no «%1».</translation>
    </message>
    <message>
        <source>Usage: %1 split [options] PDF...</source>
        <translation>Uso: %1 split [options] PDF...</translation>
    </message>
    <message>
        <source>Copy the pages with N worker threads, shared by the documents split side by side (default, and at most: as many as the machine runs at once).</source>
        <translation>Copiar las páginas con N hilos de trabajo, compartidos por los documentos divididos a la vez (por omisión, y como máximo: tantos como la máquina ejecuta a la vez).</translation>
    </message>
    <message>
        <source>Write one file per chapter: per entry of the outline at LEVEL (1, the default: the top level; --chapters=2 their sections), from its page to the page before the next entry (that page too where the next entry starts below its top), named &quot;Name NN Title.pdf&quot;; the pages before the first entry go into a file of their own.</source>
        <translation>Escribir un archivo por capítulo: por entrada del esquema en el nivel NIVEL (1, por omisión: el nivel superior; --chapters=2 sus secciones), desde su página hasta la página anterior a la entrada siguiente (también esa, si la entrada siguiente empieza por debajo de su comienzo), con el nombre «Nombre NN Título.pdf»; las páginas anteriores a la primera entrada van a un archivo propio.</translation>
    </message>
    <message>
        <source>LEVEL</source>
        <translation>NIVEL</translation>
    </message>
    <message>
        <source>Write files of as many pages in a row as fit in SIZE bytes (10M, 500k, 2G: 1024-based; 10MB: 1000-based), named as --every names them; a page larger than SIZE gets a file of its own, with a warning.</source>
        <translation>Escribir archivos de tantas páginas seguidas como quepan en TAMAÑO bytes (10M, 500k, 2G: en base 1024; 10MB: en base 1000), con los nombres que da --every; una página mayor que TAMAÑO tiene un archivo propio, con un aviso.</translation>
    </message>
    <message>
        <source>SIZE</source>
        <translation>TAMAÑO</translation>
    </message>
    <message>
        <source>Name the files by TEMPLATE: text and the fields {name} (the document&apos;s name), {page} (the page number, as wide as the page count, or {page:04} four digits), {first} and {last} (a file&apos;s first and last page), {n} (the file&apos;s number), {chapter} (its chapter&apos;s title); e.g. &apos;{name}-{page:04}.pdf&apos;.</source>
        <translation>Nombrar los archivos según PLANTILLA: texto y los campos {name} (el nombre del documento), {page} (el número de página, tan ancho como el número de páginas, o {page:04} con cuatro cifras), {first} y {last} (la primera y la última página de un archivo), {n} (el número del archivo), {chapter} (el título de su capítulo); p. ej. &apos;{name}-{page:04}.pdf&apos;.</translation>
    </message>
    <message>
        <source>TEMPLATE</source>
        <translation>PLANTILLA</translation>
    </message>
    <message>
        <source>Write the files straight into the output folder (or beside the document), with no document folder.</source>
        <translation>Escribir los archivos directamente en la carpeta de salida (o junto al documento), sin carpeta del documento.</translation>
    </message>
    <message>
        <source>Print every file written or kept on standard output, one path a line.</source>
        <translation>Mostrar cada archivo escrito o conservado en la salida estándar, una ruta por línea.</translation>
    </message>
    <message>
        <source>As --list, each path ending with a NUL character (for xargs -0).</source>
        <translation>Como --list, cada ruta termina con un carácter NUL (para xargs -0).</translation>
    </message>
    <message>
        <source>Print one JSON document on standard output: for each document its folder, its files with their pages, the pages kept, and on failure the error&apos;s kind and message.</source>
        <translation>Mostrar un documento JSON en la salida estándar: para cada documento su carpeta, sus archivos con sus páginas, las páginas conservadas y, si falla, el tipo y el mensaje del error.</translation>
    </message>
    <message>
        <source>Say what would be written (as --list or --json show it), writing nothing.</source>
        <translation>Decir lo que se escribiría (como lo muestran --list o --json), sin escribir nada.</translation>
    </message>
    <message>
        <source>%1: no display: the window cannot open. To split PDF documents from a terminal use &quot;%1 split&quot; (see &quot;%1 split --help&quot;).</source>
        <translation>%1: sin pantalla: la ventana no puede abrirse. Para dividir documentos PDF desde un terminal use «%1 split» (véase «%1 split --help»).</translation>
    </message>
    <message>
        <source>--chapters takes a level of the outline, 1 or more, not &quot;%1&quot;.</source>
        <translation>--chapters necesita un nivel del esquema, 1 o más, no «%1».</translation>
    </message>
    <message>
        <source>--max-size takes a size such as 10M, 500k or 2000000, not &quot;%1&quot;.</source>
        <translation>--max-size necesita un tamaño como 10M, 500k o 2000000, no «%1».</translation>
    </message>
    <message>
        <source>--combined, --every, --chapters and --max-size cannot go together.</source>
        <translation>--combined, --every, --chapters y --max-size no pueden ir juntas.</translation>
    </message>
    <message>
        <source>--chapters and --pages cannot go together.</source>
        <translation>--chapters y --pages no pueden ir juntas.</translation>
    </message>
    <message>
        <source>--name: %1</source>
        <translation>--name: %1</translation>
    </message>
    <message>
        <source>--name: {chapter} names chapters, which only --chapters writes.</source>
        <translation>--name: {chapter} nombra capítulos, que solo escribe --chapters.</translation>
    </message>
    <message>
        <source>--json and --list cannot go together.</source>
        <translation>--json y --list no pueden ir juntas.</translation>
    </message>
</context>
<context>
    <name>frmStep1</name>
    <message>
        <source>© Brambleton Software. All rights reserved.</source>
        <translation>© Brambleton Software. Todos los derechos reservados.</translation>
    </message>
    <message>
        <source>Select PDF File...</source>
        <translation>Seleccionar PDF...</translation>
    </message>
    <message>
        <source>0 files</source>
        <translation>0 archivos</translation>
    </message>
    <message>
        <source>PREVIEW</source>
        <translation>VISTA</translation>
    </message>
    <message>
        <source>Options to Extract Pages from PDF</source>
        <translation>Opciones para extraer páginas del PDF</translation>
    </message>
    <message>
        <source>Extract Selected Pages from PDF</source>
        <translation>Extraer del PDF las páginas marcadas</translation>
    </message>
    <message>
        <source>Create Single PDF for All Extract Pages</source>
        <translation>Crear un único PDF con todas las páginas extraídas</translation>
    </message>
    <message>
        <source>This option creates one PDF file with all selected pages</source>
        <translation>Esta opción crea un solo archivo PDF con todas las páginas marcadas</translation>
    </message>
    <message>
        <source>Extract All Pages (1 PDF per Page)</source>
        <translation>Extraer todas las páginas (1 PDF por página)</translation>
    </message>
    <message>
        <source>E&amp;xtract Pages</source>
        <translation>E&amp;xtraer páginas</translation>
    </message>
    <message>
        <source>&amp;Help Manual</source>
        <translation>&amp;Ayuda</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Are you sure you want to exit now?</source>
        <translation>¿Está seguro de que quiere salir ahora?</translation>
    </message>
    <message>
        <source>Adobe PDF Files (*.pdf)</source>
        <translation>Archivos PDF de Adobe (*.pdf)</translation>
    </message>
    <message>
        <source>Opens a PDF document and lists its pages.</source>
        <translation>Abre un documento PDF y muestra sus páginas.</translation>
    </message>
    <message>
        <source>The path of the open document.</source>
        <translation>La ruta del documento abierto.</translation>
    </message>
    <message>
        <source>How many pages the open document has.</source>
        <translation>Cuántas páginas tiene el documento abierto.</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>One row for each page of the document. Space ticks the chosen rows for extraction; the page of the chosen row is shown in the preview; the Menu key or Shift+F10 opens a menu that ticks many pages at once.</source>
        <translation>Una fila por cada página del documento. La barra espaciadora marca las filas elegidas para extraerlas; la vista previa muestra la página de la fila elegida; la tecla Menú o Mayús+F10 abre un menú que marca muchas páginas a la vez.</translation>
    </message>
    <message>
        <source>Preview, no page shown</source>
        <translation>Vista previa, ninguna página mostrada</translation>
    </message>
    <message>
        <source>The page of the row chosen in the list.</source>
        <translation>La página de la fila elegida en la lista.</translation>
    </message>
    <message>
        <source>Which pages are extracted, and into how many files.</source>
        <translation>Qué páginas se extraen, y en cuántos archivos.</translation>
    </message>
    <message>
        <source>Extracts the pages ticked in the list, each into a file of its own.</source>
        <translation>Extrae las páginas marcadas en la lista, cada una en su propio archivo.</translation>
    </message>
    <message>
        <source>Extracts every page of the document, each into a file of its own.</source>
        <translation>Extrae cada página del documento, cada una en su propio archivo.</translation>
    </message>
    <message>
        <source>How many pages the extraction has written so far.</source>
        <translation>Cuántas páginas ha escrito la extracción hasta ahora.</translation>
    </message>
    <message>
        <source>Writes the ticked pages, or every page, into a folder named after the document, inside a folder that you pick.</source>
        <translation>Escribe las páginas marcadas, o todas las páginas, en una carpeta con el nombre del documento, dentro de una carpeta que usted elige.</translation>
    </message>
    <message>
        <source>Opens the help manual in the web browser.</source>
        <translation>Abre el manual de ayuda en el navegador web.</translation>
    </message>
    <message>
        <source>Ends the program.</source>
        <translation>Cierra el programa.</translation>
    </message>
    <message>
        <source>No web browser could be started. The help manual is at:

%1</source>
        <translation>No se pudo iniciar ningún navegador web. El manual de ayuda está en:

%1</translation>
    </message>
    <message>
        <source>Reading the document...</source>
        <translation>Leyendo el documento...</translation>
    </message>
</context>
<context>
    <name>modMain</name>
    <message>
        <source>%1 is a file, not a folder</source>
        <translation>%1 es un archivo, no una carpeta</translation>
    </message>
    <message>
        <source>the drive does not allow the name &quot;%1&quot; (some drives, such as USB sticks, refuse the characters : &quot; ? * &lt; &gt; |)</source>
        <translation>la unidad no admite el nombre «%1» (algunas unidades, como las memorias USB, rechazan los caracteres : &quot; ? * &lt; &gt; |)</translation>
    </message>
    <message>
        <source>the drive is read-only</source>
        <translation>la unidad es de solo lectura</translation>
    </message>
    <message>
        <source>you have no permission to create a folder in %1</source>
        <translation>no tiene permiso para crear una carpeta en %1</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
</context>
<context>
    <name>plan</name>
    <message>
        <source>Extracted Page(s) %1 (of %2)</source>
        <translation>Página(s) extraída(s): %1 (de %2)</translation>
    </message>
    <message>
        <source>PDF Page(s) Extraction - Completed !</source>
        <translation>¡Extracción de las páginas PDF completada!</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 página</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 páginas</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: pages are numbered from 1.</source>
        <translation>«%1»: las páginas se numeran a partir de 1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the document has only %2.</source>
        <translation>«%1»: el documento solo tiene %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the range ends before it starts.</source>
        <translation>«%1»: el intervalo termina antes de empezar.</translation>
    </message>
    <message>
        <source>odd</source>
        <comment>page ranges: every odd page</comment>
        <translation>impares</translation>
    </message>
    <message>
        <source>even</source>
        <comment>page ranges: every even page</comment>
        <translation>pares</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a page number, a range of pages such as 4-7, odd or even.</source>
        <translation>«%1» no es un número de página, ni un intervalo de páginas como 4-7, ni impares o pares.</translation>
    </message>
    <message>
        <source>No pages are given: type pages and ranges such as 1-5, 8, 10-, odd or even.</source>
        <translation>No se indicó ninguna página: escriba páginas e intervalos como 1-5, 8, 10-, impares o pares.</translation>
    </message>
    <message>
        <source>1 file in %1 will be replaced. Replace it?</source>
        <translation>Se va a reemplazar un archivo en %1. ¿Reemplazarlo?</translation>
    </message>
    <message>
        <source>%1 files in %2 will be replaced. Replace them?</source>
        <translation>Se van a reemplazar %1 archivos en %2. ¿Reemplazarlos?</translation>
    </message>
    <message>
        <source>%1 in %2 will be replaced. Replace it?</source>
        <translation>Se va a reemplazar %1 en %2. ¿Reemplazarlo?</translation>
    </message>
    <message>
        <source>&quot;}&quot; without its &quot;{&quot; (a brace of the name is written &quot;}}&quot;).</source>
        <translation>«}» sin su «{» (una llave del nombre se escribe «}}»).</translation>
    </message>
    <message>
        <source>a name cannot hold &quot;/&quot;: the files go into one folder.</source>
        <translation>un nombre no puede contener «/»: los archivos van a una sola carpeta.</translation>
    </message>
    <message>
        <source>a name cannot hold a NUL character.</source>
        <translation>un nombre no puede contener un carácter NUL.</translation>
    </message>
    <message>
        <source>&quot;{&quot; without its &quot;}&quot;.</source>
        <translation>«{» sin su «}».</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot; is no field; the fields are {name}, {page}, {first}, {last}, {n} and {chapter}.</source>
        <translation>«{%1}» no es un campo; los campos son {name}, {page}, {first}, {last}, {n} y {chapter}.</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot;: only the numbers take a width, from 1 to 9, as in {page:04}.</source>
        <translation>«{%1}»: solo los números admiten un ancho, de 1 a 9, como en {page:04}.</translation>
    </message>
    <message>
        <source>the name is empty.</source>
        <translation>el nombre está vacío.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no name for a file.</source>
        <translation>«%1» no es un nombre de archivo.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than a file system takes (255 bytes).</source>
        <translation>«%1» es más largo de lo que admite un sistema de archivos (255 bytes).</translation>
    </message>
</context>
<context>
    <name>terminal</name>
    <message>
        <source>y</source>
        <extracomment>The letter that answers yes to a question that ends in [y/N].</extracomment>
        <translation>s</translation>
    </message>
</context>
</TS>
