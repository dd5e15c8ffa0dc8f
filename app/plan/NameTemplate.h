#pragma once

#include <QList>
#include <QString>

// The names pagelift split gives its files from a template such as
// "{name}-{page:04}.pdf": text, and fields in braces that stand for the
// document's name and the file's pages, number and chapter. Pure text and
// number handling; the sentences are translated in the context "plan".
namespace plan {

// What one file's name may be made of.
struct NameFields {
    QString name;      // the document's base name (DocumentBaseName)
    int first = 0;     // the file's first page ({page} and {first})
    int last = 0;      // its last page
    int pageCount = 0; // the document's pages: how wide page numbers are written
    int number = 0; // the file's number ({n}): 1 for the first chapter, 0 for the pages before it
    int lastNumber = 0; // the largest number of the document's files: how wide {n} is written
    QString chapter;    // the chapter's title, as SafeTitle makes it
};

class NameTemplate {
public:
    enum class Field { Name, Page, First, Last, Number, Chapter };

    // Reads text: literal text, "{field}" or "{field:W}" (W, 1 to 9, the
    // width a number is written with, filled with zeros, as in "{page:04}";
    // without it a page number is as wide as the document's page count, a
    // file number as wide as its largest), "{{" and "}}" for braces. The
    // fields: name, page, first, last, n, chapter.
    explicit NameTemplate(const QString& text);

    // Why the template cannot make names (an unknown field, a brace left
    // open, a "/", nothing at all), in the user's language; empty when it can.
    QString error() const { return m_error; }
    bool uses(Field field) const;

    QString expand(const NameFields& fields) const;

private:
    struct Part {
        QString text; // literal, when no field
        bool isField = false;
        Field field = Field::Name;
        int width = 0; // 0: the default width
    };
    QList<Part> m_parts;
    QString m_error;
};

// What is wrong with name as a file's name (empty; "." or ".."; longer than
// a file system takes, 255 bytes in UTF-8), in the user's language; empty
// when nothing is.
QString FileNameError(const QString& name);

// title as a part of a file name that every file system takes: control
// characters as blanks, / \ : * ? " < > | as "_", blanks run together and
// trimmed, no dot or blank at either end, at most 120 bytes in UTF-8 (cut
// at a character), and names Windows keeps for devices (CON, NUL, COM1,
// ...) with "_" behind. Empty when nothing of the title is left.
QString SafeTitle(const QString& title);

} // namespace plan
