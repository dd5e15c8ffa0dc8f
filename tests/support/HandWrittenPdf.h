#pragma once

#include <QByteArray>
#include <QList>

// A PDF file written by hand from object bodies (object n is bodies[n-1]),
// with a correct cross-reference table, so that a test file shows exactly the
// one fault it is about. trailerExtra goes into the trailer dictionary;
// version is what the header declares.
inline QByteArray buildPdf(const QList<QByteArray>& bodies,
                           const QByteArray& trailerExtra = QByteArray(),
                           const QByteArray& version = "1.4") {
    QByteArray out = "%PDF-" + version + "\n%\xe2\xe3\xcf\xd3\n";
    QList<qint64> offsets;
    for (int i = 0; i < bodies.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qint64 xref = out.size();
    out += "xref\n0 " + QByteArray::number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(bodies.size() + 1) + " /Root 1 0 R " +
           trailerExtra + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The body of a stream object holding data, its dictionary holding dict
// besides /Length.
inline QByteArray pdfStream(const QByteArray& data, const QByteArray& dict = QByteArray()) {
    return "<< /Length " + QByteArray::number(data.size()) + ' ' + dict + " >>\nstream\n" + data +
           "\nendstream";
}
