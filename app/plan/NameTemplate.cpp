/*
 * Reads a file name template once into a list of literal and field parts, then writes one name
 * from that list for each set of values. The constructor does all the checking of the template, so
 * error() has to be asked before expand() is of use: after a failure there are no parts and
 * expand() gives an empty name. SafeTitle prepares a chapter's title before it goes into the
 * fields, and FileNameError judges a finished name, which can still be empty or too long although
 * the template is well formed.
 */
#include "NameTemplate.h"

#include <QCoreApplication>

#include <algorithm>

namespace plan {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(plan)
};

struct FieldName {
    const char* name;
    NameTemplate::Field field;
};
// Matched in exact letter case. "page" and "first" are separate fields for uses(), but expand()
// writes the same number for both.
constexpr FieldName Fields[] = {
    {"name", NameTemplate::Field::Name},   {"page", NameTemplate::Field::Page},
    {"first", NameTemplate::Field::First}, {"last", NameTemplate::Field::Last},
    {"n", NameTemplate::Field::Number},    {"chapter", NameTemplate::Field::Chapter},
};

int digitsOf(int number) {
    return int(QString::number(std::max(number, 0)).size());
}

// The width is a minimum: 7 at width 3 gives "007", while 123 at width 2 stays "123".
QString padded(int number, int width) {
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Reads the field of "{inside}" into field, and its width into width (left
// as it is when none is given): what is wrong with it, empty when nothing is.
QString readField(const QString& inside, NameTemplate::Field& field, int& width) {
    using Field = NameTemplate::Field;
    const QString name = inside.section(QLatin1Char(':'), 0, 0);
    const auto known =
        std::find_if(std::begin(Fields), std::end(Fields),
                     [&name](const FieldName& f) { return name == QLatin1String(f.name); });
    if (known == std::end(Fields))
        return Text::tr("\"{%1}\" is no field; the fields are {name}, {page}, {first}, "
                        "{last}, {n} and {chapter}.")
            .arg(inside);
    // Set before the width is looked at, since the check below depends on which field it is.
    field = known->field;
    if (!inside.contains(QLatin1Char(':')))
        return QString();
    const QString given = inside.section(QLatin1Char(':'), 1);
    bool ok = false;
    width = given.toInt(&ok);
    const bool number = field != Field::Name && field != Field::Chapter;
    // toInt alone would also take a sign, as in "+4". An empty width, as in "{page:}", passes this
    // test but fails ok.
    const bool digits = std::all_of(given.cbegin(), given.cend(), [](QChar d) {
        return d >= QLatin1Char('0') && d <= QLatin1Char('9');
    });
    if (!number || !ok || !digits || given.size() > 2 || width < 1 || width > 9)
        return Text::tr("\"{%1}\": only the numbers take a width, from 1 to 9, "
                        "as in {page:04}.")
            .arg(inside);
    return QString();
}

} // namespace

NameTemplate::NameTemplate(const QString& text) {
    // Parts read before the error are dropped, so a template has either an error or at least one
    // part.
    const auto fail = [this](const QString& error) {
        m_error = error;
        m_parts.clear();
    };
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A "}" that closes a field does not get here, because i jumps to it below. "{{{name}}}"
        // therefore reads as a literal "{", the field, and a literal "}".
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            fail(Text::tr("\"}\" without its \"{\" (a brace of the name is written "
                          "\"}}\")."));
            return;
        }
        if (c != QLatin1Char('{')) {
            // Checked only outside braces; inside them a "/" already fails in readField, as part
            // of an unknown name or a bad width.
            if (c == QLatin1Char('/')) {
                fail(Text::tr("a name cannot hold \"/\": the files go into one folder."));
                return;
            }
            if (c == QChar(0)) {
                fail(Text::tr("a name cannot hold a NUL character."));
                return;
            }
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        const qsizetype nextOpen = text.indexOf(QLatin1Char('{'), i + 1);
        // In "{na{me}" the second "{" comes before the "}", so the first one counts as left open.
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            fail(Text::tr("\"{\" without its \"}\"."));
            return;
        }
        Part part;
        part.isField = true;
        const QString error = readField(text.mid(i + 1, close - i - 1), part.field, part.width);
        if (!error.isEmpty()) {
            fail(error);
            return;
        }
        // The text collected so far has to go in ahead of the field to keep the template's order.
        if (!literal.isEmpty()) {
            m_parts.append(Part{literal});
            literal.clear();
        }
        m_parts.append(part);
        i = close;
    }
    if (!literal.isEmpty())
        m_parts.append(Part{literal});
    if (m_parts.isEmpty())
        fail(Text::tr("the name is empty."));
}

bool NameTemplate::uses(Field field) const {
    return std::any_of(m_parts.cbegin(), m_parts.cend(),
                       [field](const Part& part) { return part.isField && part.field == field; });
}

QString NameTemplate::expand(const NameFields& fields) const {
    QString name;
    for (const Part& part : m_parts) {
        if (!part.isField) {
            name += part.text;
            continue;
        }
        // In a document of 120 pages, page 7 becomes "007" without a width and "07" with a width
        // of 2. Names and titles ignore it and go in as they are; braces in them are not read as
        // fields.
        const int pageWidth = part.width > 0 ? part.width : digitsOf(fields.pageCount);
        switch (part.field) {
        case Field::Name:
            name += fields.name;
            break;
        case Field::Page:
        case Field::First:
            name += padded(fields.first, pageWidth);
            break;
        case Field::Last:
            name += padded(fields.last, pageWidth);
            break;
        case Field::Number:
            name +=
                padded(fields.number, part.width > 0 ? part.width : digitsOf(fields.lastNumber));
            break;
        case Field::Chapter:
            name += fields.chapter;
            break;
        }
    }
    return name;
}

QString FileNameError(const QString& name) {
    if (name.isEmpty())
        return Text::tr("the name is empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Text::tr("\"%1\" is no name for a file.").arg(name);
    // Counted in UTF-8 bytes, not characters: 128 times "é" is 256 bytes and is refused.
    if (name.toUtf8().size() > 255)
        return Text::tr("\"%1\" is longer than a file system takes (255 bytes).").arg(name);
    return QString();
}

QString SafeTitle(const QString& title) {
    QString safe;
    safe.reserve(title.size());
    for (const QChar c : title) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSpace())
            safe += QLatin1Char(' ');
        else if (QStringLiteral("/\\:*?\"<>|").contains(c))
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    safe = safe.simplified();
    // Dots and blanks are taken off in one loop because removing one can bare the other: ". a"
    // becomes " a", then "a".
    const auto trimEnds = [&safe] {
        while (!safe.isEmpty() && (safe.front() == QLatin1Char('.') || safe.front().isSpace()))
            safe.remove(0, 1);
        while (!safe.isEmpty() && (safe.back() == QLatin1Char('.') || safe.back().isSpace()))
            safe.chop(1);
    };
    trimEnds();
    // Cut at a character (a pair of surrogates stays whole).
    while (safe.toUtf8().size() > 120) {
        // Characters go from the end until the rest fits, so 61 times "é", 122 bytes, loses one.
        // Each cut can leave a dot or blank last, hence the new trim.
        safe.chop(safe.size() >= 2 && safe.back().isLowSurrogate() ? 2 : 1);
        trimEnds();
    }
    static const QStringList devices = [] {
        QStringList names{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                          QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i)
            names << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        return names;
    }();
    // Done last, since trimming can leave a device name behind: "con." becomes "con", then "con_".
    // These names are so short that the "_" cannot pass the 120 bytes.
    if (devices.contains(safe, Qt::CaseInsensitive))
        safe += QLatin1Char('_');
    return safe;
}

} // namespace plan
