#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// The command-line peers the tests check the engine's files with (qpdf,
// pdftoppm), and comparisons of page renders.

// The path of the program name on PATH; empty when it is not installed.
QString tool(const char* name);

// Runs program with arguments; false, with the reason in *error, unless it
// exits with 0 within two minutes. output (when given) receives its standard
// output.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output,
             QString* error);

// pdf as qpdf writes it decrypted, in its plain QDF form without its ID
// (opened with password): equal for two files of the same objects, pages
// and content, whatever their encryption salts, IDs and writing times; empty
// when qpdf cannot read it.
QByteArray normalizedPdf(const QString& pdf, const QString& password = QString());

// qpdf --check's exit code for pdf (0 clean, 2 errors, 3 warnings); -1 when
// it could not run.
int qpdfCheck(const QString& pdf);

// page of pdf as pdftoppm draws it at dpi (opened with password); null on
// failure. Renders are kept for the rest of the program while the file stays
// as it was.
QImage renderWithPdftoppm(const QString& pdf, int page, int dpi,
                          const QString& password = QString());

// Share of the pixels of two renders of the same size where a colour channel
// differs by more than tolerance; 1 when their sizes differ.
double differingShare(const QImage& a, const QImage& b, int tolerance);

// True when two renders show the same picture (a few stray pixels allowed).
bool looksAlike(const QImage& a, const QImage& b);

// Mean absolute difference of two renders in grey levels (0..255), after
// scaling the second to the first's size; -1 when their shapes differ by more
// than a pixel of rounding.
double meanGreyDifference(const QImage& a, const QImage& b);
