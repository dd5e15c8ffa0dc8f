#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>

// The replay programs' main(): every file of the folders (or the files)
// named by argv[1..], in name order and READMEs left out, handed to take
// with its name. Answers main()'s status: 1 when a file cannot be read.
template <typename Take> int replayInputs(int argc, char** argv, Take take) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            for (const QString& name : QDir(arg).entryList(QDir::Files, QDir::Name))
                files << arg + u'/' + name;
        } else {
            files << arg;
        }
        for (const QString& file : files) {
            if (file.endsWith(QLatin1String(".md")))
                continue;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            std::fprintf(stderr, "replay %s (%lld bytes)\n", qPrintable(file),
                         qlonglong(bytes.size()));
            take(bytes, QFileInfo(file).fileName());
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return 0;
}
