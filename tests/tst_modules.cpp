/*
 * Exercises folder creation, temporary file names, path splitting, the folder picker, opening of
 * targets and the file check against a real file system. QTest runs a test once per row of its
 * _data() table, with init() and cleanup() around each run, so every run works in its own
 * temporary folder and may override TMPDIR. Expected paths are written relative to that folder,
 * often with "@" standing for it. Runs that need root, a mount or binding permission bits skip
 * themselves when the machine cannot provide them.
 */
#include "modMain.h"
#include "registry.h"

#include "TestFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// True when the permission bits bind this process (they do not for root).
bool PermissionsApply(const QString& folder) {
    // Call this after the write permission has been taken from the folder: it tries to create a
    // file there and inverts the outcome. A folder that is still writable gives false for an
    // ordinary user too.
    QFile probe(folder + QStringLiteral("/probe"));
    const bool created = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return !created;
}

} // namespace

// Lets the enum travel through the QVariant based table columns and QFETCH.
Q_DECLARE_METATYPE(modMain::FolderFault)

class TestModules : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by name, so it has to be a slot. It sits outside the private
    // slots because QTest would run those as tests.
    void recordUrl(const QUrl& url) { openedUrls.append(url); }

private slots:
    void init();
    void cleanup();

    void makeFolderPath_data();
    void makeFolderPath();
    void makeFolderPathUnwritableParent();
    void makeFolderPathSaysWhy_data();
    void makeFolderPathSaysWhy();

    void getTempFolder_data();
    void getTempFolder();

    void newTempFileName_data();
    void newTempFileName();
    void newTempFileNameDistinct();
    void newTempFileNameSkipsTakenNames_data();
    void newTempFileNameSkipsTakenNames();
    void newTempFileNameFailure_data();
    void newTempFileNameFailure();

    void fileNameFromPath_data();
    void fileNameFromPath();
    void fileNameFromEmptyPath();

    void browseForFolder_data();
    void browseForFolder();

    void shellOpen_data();
    void shellOpen();

    void fileExist_data();
    void fileExist();

private:
    // Points TMPDIR at folder (or unsets it for a null string).
    void setTempDir(const QString& folder);

    // Set only between init() and cleanup(), as is the override below.
    std::unique_ptr<QTemporaryDir> root;
    std::optional<TmpDirOverride> tmpDirOverride;
    // Filled by recordUrl() in the order the addresses arrive; shellOpen() empties it before use.
    QList<QUrl> openedUrls;
};

// Runs before every table row, not just once per test function, so no row sees files left by
// another.
void TestModules::init() {
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    tmpDirOverride.emplace();
}

// The order matters: the override ends while the folder still exists, then permissions come back,
// and only then is the folder removed.
void TestModules::cleanup() {
    tmpDirOverride.reset();
    // Give back any permission a test took away, so the folder can go.
    QFile::setPermissions(root->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The root's own permissions are restored first because listing it needs them. Only direct
    // subfolders are covered, such as "base" and "ro"; a test that locks a deeper folder has to
    // unlock it itself.
    for (const QString& name : QDir(root->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QFile::setPermissions(root->filePath(name),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Destroying the QTemporaryDir deletes the folder with its contents.
    root.reset();
}

// Null and empty are different here: an empty but non-null text sets TMPDIR to nothing instead of
// unsetting it. Works only after init(), since it dereferences the optional.
void TestModules::setTempDir(const QString& folder) {
    if (folder.isNull())
        tmpDirOverride->unset();
    else
        tmpDirOverride->set(folder);
}

// Paths are relative to a fresh temporary folder; "file" is made first as a
// plain file holding "keep", "folder" as a folder holding a file "inside".
void TestModules::makeFolderPath_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("result");
    // Folders that must exist afterwards, not a full listing: "whole path exists" names just
    // "Out/Report".
    QTest::addColumn<QStringList>("foldersAfter");
    QTest::addColumn<QString>("inTheWay"); // the file a failure names

    QTest::newRow("two new levels")
        << ""
        << ""
        << "Out/Report" << true << QStringList{"Out", "Out/Report"} << "";
    QTest::newRow("two new levels, trailing separator")
        << ""
        << ""
        << "Out/Report/" << true << QStringList{"Out", "Out/Report"} << "";
    QTest::newRow("doubled separator")
        << ""
        << ""
        << "Out//Report" << true << QStringList{"Out", "Out/Report"} << "";
    QTest::newRow("parent exists")
        << ""
        << "Out"
        << "Out/Report" << true << QStringList{"Out", "Out/Report"} << "";
    QTest::newRow("whole path exists") << ""
                                       << "Out/Report"
                                       << "Out/Report" << true << QStringList{"Out/Report"} << "";
    // The failure has to name the component in the way, "Out", and not the whole path that was
    // asked for.
    QTest::newRow("a component is a file") << "Out"
                                           << ""
                                           << "Out/Report" << false << QStringList{} << "Out";
    QTest::newRow("the last component is a file") << "Report"
                                                  << ""
                                                  << "Report" << false << QStringList{} << "Report";
}

void TestModules::makeFolderPath() {
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, result);
    QFETCH(QStringList, foldersAfter);
    QFETCH(QString, inTheWay);

    // An empty column means that nothing is prepared.
    if (!file.isEmpty())
        writeBytes(root->filePath(file), "keep");
    if (!folder.isEmpty()) {
        QVERIFY(QDir().mkpath(root->filePath(folder)));
        writeBytes(root->filePath(folder + "/inside"), "inside");
    }

    modMain::FolderFailure why;
    // The path is joined as plain text, so a trailing or doubled separator from the row reaches
    // MakeFolderPath() unchanged.
    QCOMPARE(modMain::MakeFolderPath(root->path() + "/" + path, &why), result);
    // The failing rows of this table all have a file in the way, so one expected fault serves
    // them. The other causes are covered by makeFolderPathSaysWhy().
    if (!result) {
        QCOMPARE(why.fault, modMain::FolderFault::NotAFolder);
        QCOMPARE(why.folder, root->filePath(inTheWay));
        QCOMPARE(modMain::FolderFailureText(why),
                 QStringLiteral("%1 is a file, not a folder").arg(root->filePath(inTheWay)));
    }

    for (const QString& made : foldersAfter)
        QVERIFY2(QFileInfo(root->filePath(made)).isDir(), qPrintable(made));
    // Nothing that was there is changed.
    if (!file.isEmpty())
        QCOMPARE(readBytes(root->filePath(file)), QByteArray("keep"));
    // The file within shows that an existing folder was kept and not made anew.
    if (!folder.isEmpty())
        QCOMPARE(readBytes(root->filePath(folder + "/inside")), QByteArray("inside"));
}

void TestModules::makeFolderPathUnwritableParent() {
    // Read and execute without write: the folder can be looked into, but nothing can be added to
    // it.
    QVERIFY(QFile::setPermissions(root->path(), QFile::ReadOwner | QFile::ExeOwner));
    if (!PermissionsApply(root->path()))
        QSKIP("running with permissions that ignore a read-only folder");
    // Called without the failure argument, which callers may leave out.
    QVERIFY(!modMain::MakeFolderPath(root->path() + "/Out/Report"));
    // Not even the first of the two levels may be left behind.
    QVERIFY(!QFileInfo::exists(root->filePath("Out")));
}

// Each cause of a folder that cannot be made is told apart, with the folder
// it is about: no permission (checked as another user where the test runs as
// root), a read-only file system, a full one, and a name that FAT refuses
// (where a FAT image can be made and mounted). Nothing is made.
void TestModules::makeFolderPathSaysWhy_data() {
    // Selects the branch that prepares the file system. A value starting with "fat:" also carries
    // the folder name to try.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<modMain::FolderFault>("fault");
    QTest::addColumn<QString>("folder"); // what the failure names, relative to the base
    QTest::addColumn<QString>("text");   // the reason, "@" standing for that folder
    // Here the failure names the existing folder that refuses the new entry, "base". The other
    // rows name the folder that could not be made, such as "base/Out".
    QTest::newRow("no permission")
        << "no permission" << modMain::FolderFault::NoPermission << "base"
        << "you have no permission to create a folder in @";
    QTest::newRow("read-only file system")
        << "read-only" << modMain::FolderFault::ReadOnly << "base/Out"
        << "the drive is read-only";
    QTest::newRow("full file system") << "full" << modMain::FolderFault::NoSpace << "base/Out"
                                      << "the disk is full";
    // One row per refused character or pair. For "a:b" the setup is "fat:a:b", the failure names
    // "base/a:b" and the text quotes "a:b".
    for (const char* name : {"a:b", "what?", "\"quoted\"", "a*b", "<less", "more>", "a|b"})
        QTest::addRow("FAT refuses %s", name)
            << QStringLiteral("fat:%1").arg(QLatin1String(name))
            << modMain::FolderFault::NameRefused
            << QStringLiteral("base/%1").arg(QLatin1String(name))
            << QStringLiteral("the drive does not allow the name \"%1\" (some drives, such as USB "
                              "sticks, refuse the characters : \" ? * < > |)")
                   .arg(QLatin1String(name));
}

void TestModules::makeFolderPathSaysWhy() {
    QFETCH(QString, setup);
    QFETCH(modMain::FolderFault, fault);
    QFETCH(QString, folder);
    QFETCH(QString, text);
    const QString base = root->filePath(QStringLiteral("base"));
    QVERIFY(QDir().mkpath(base));
    // Declared outside the branches because the object has to live on while MakeFolderPath() runs.
    ScratchMount mount;
    QString path = base + QStringLiteral("/Out/Report");
    // Stays empty unless the effective user is changed. Once set, it switches back on every way
    // out, including a QSKIP or a failed check; otherwise cleanup() and the following tests would
    // run as the other user.
    std::optional<QScopeGuard<std::function<void()>>> asRootAgain;
    if (setup == QLatin1String("no permission")) {
        // The group's bits as the others': another user keeps root's groups.
        const auto all = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // QTemporaryDir gives access to its owner alone, so the other user could not even reach
        // "base" without these bits.
        QVERIFY(QFile::setPermissions(root->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | all));
        // Nobody gets write permission, the owner included, so the row also works when the test is
        // not run as root.
        QVERIFY(QFile::setPermissions(base, QFile::ReadOwner | QFile::ExeOwner | all));
        if (::geteuid() == 0) {
            // As nobody, for the permissions to bind.
            if (::seteuid(65534) != 0)
                QSKIP("cannot act as another user here");
            // Only the effective user was changed, which is why the process may still return to
            // root.
            asRootAgain.emplace([] { QVERIFY(::seteuid(0) == 0); });
        }
        if (!PermissionsApply(base))
            QSKIP("running with permissions that ignore a read-only folder");
    } else if (setup == QLatin1String("read-only")) {
        // The mount itself refuses writing, so the cause differs from missing permission bits.
        if (!mount.mountTmpfs(base, QStringLiteral("ro,size=64k")))
            QSKIP("a read-only tmpfs cannot be mounted here (needs root)");
    } else if (setup == QLatin1String("full")) {
        // The root folder of the tmpfs takes up the single inode, so no further folder fits
        // although the 64k are still free.
        if (!mount.mountTmpfs(base, QStringLiteral("size=64k,nr_inodes=1")))
            QSKIP("a full tmpfs cannot be mounted here (needs root)");
    } else if (setup.startsWith(QLatin1String("fat:"))) {
        // The image lies beside "base" and not in it, because "base" is the mount point.
        if (!mount.mountVfat(base, root->filePath(QStringLiteral("fat.img"))))
            QSKIP("no FAT file system can be made and mounted here (mkfs.vfat, loop devices, "
                  "the kernel's vfat)");
        // Cuts off the four characters "fat:", so "fat:a:b" gives "base/a:b/Report". The refused
        // name is the first new level, and that is the one the failure must name.
        path = base + u'/' + setup.mid(4) + QStringLiteral("/Report");
    }

    modMain::FolderFailure why;
    // The result is kept and checked later, so that the user is switched back before any check can
    // end the function.
    const bool made = modMain::MakeFolderPath(path, &why);
    asRootAgain.reset();
    QVERIFY(!made);
    QCOMPARE(why.fault, fault);
    QCOMPARE(why.folder, root->filePath(folder));
    // For "no permission" the "@" becomes the full path of "base"; texts without "@" are compared
    // as they stand.
    QCOMPARE(modMain::FolderFailureText(why), QString(text).replace(u'@', root->filePath(folder)));
    QVERIFY(!QFileInfo::exists(base + QStringLiteral("/Out")));
}

void TestModules::getTempFolder_data() {
    // "@" stands for the test's own temporary folder.
    QTest::addColumn<QString>("tmpDir");
    // The expected answer, ending in exactly one separator, or empty when TMPDIR names no usable
    // folder.
    QTest::addColumn<QString>("folder");

    QTest::newRow("folder gets the separator") << "@/t"
                                               << "@/t/";
    QTest::newRow("trailing separator kept once") << "@/t/"
                                                  << "@/t/";
    QTest::newRow("path is cleaned") << "@/t/../t"
                                     << "@/t/";
    QTest::newRow("root") << "/"
                          << "/";
    // A null text unsets TMPDIR while the next row sets it to an empty value; both have to fall
    // back to the same folder.
    QTest::newRow("unset: the system default") << QString() << "/tmp/";
    QTest::newRow("empty: the system default") << ""
                                               << "/tmp/";
    QTest::newRow("missing folder") << "@/missing"
                                    << "";
    QTest::newRow("a file, not a folder") << "@/file"
                                          << "";
}

void TestModules::getTempFolder() {
    QFETCH(QString, tmpDir);
    QFETCH(QString, folder);

    // Both entries are made for every row; "missing" is deliberately left without one.
    QVERIFY(QDir().mkpath(root->filePath("t")));
    writeBytes(root->filePath("file"), "");
    // A null text is passed on as it is, since setTempDir() tells unset from empty by it.
    setTempDir(tmpDir.isNull() ? tmpDir : tmpDir.replace("@", root->path()));
    QCOMPARE(registry::GetTempFolder(), folder.replace("@", root->path()));
}

void TestModules::newTempFileName_data() {
    QTest::addColumn<QString>("prefix");
    // What the file name must begin with: at most the first three characters of the prefix.
    QTest::addColumn<QString>("lead");

    QTest::newRow("the prefix in use") << "cDg"
                                       << "cDg";
    QTest::newRow("longer prefix: first three") << "cDgPreview"
                                                << "cDg";
    QTest::newRow("shorter prefix: all of it") << "p"
                                               << "p";
    QTest::newRow("empty prefix") << ""
                                  << "";
    // The prefix has four characters in six UTF-16 units, as each emoji takes two. The first three
    // characters are four units long; a cut after three units would lose the "b".
    QTest::newRow("non-BMP character kept whole")
        << QStringLiteral("\U0001F600ab\U0001F600") << QStringLiteral("\U0001F600ab");
}

void TestModules::newTempFileName() {
    QFETCH(QString, prefix);
    QFETCH(QString, lead);

    setTempDir(root->path());
    const QString path = registry::NewTempFileName(prefix);

    QVERIFY(!path.isEmpty());
    // QFileInfo::path() gives no trailing separator here while GetTempFolder() does, so one is
    // added before comparing.
    QCOMPARE(QFileInfo(path).path() + "/", registry::GetTempFolder());
    // After the lead come one to four upper-case hex digits, as in "cDg1A.tmp". A prefix that was
    // not cut, "cDgPreview", would fail at its "P".
    const QRegularExpression name("^" + QRegularExpression::escape(lead) + "[0-9A-F]{1,4}\\.tmp$");
    QVERIFY2(name.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
    // The call creates the empty file as well as choosing its name, which keeps the name taken.
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
    // Neither the group nor others may read the file.
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    QCOMPARE(QDir(root->path()).entryList(QDir::Files).size(), 1);
}

// The files stay in place between calls, so every call has to avoid all the names given before it.
void TestModules::newTempFileNameDistinct() {
    setTempDir(root->path());
    QSet<QString> paths;
    for (int i = 0; i < 100; ++i) {
        const QString path = registry::NewTempFileName("cDg");
        QVERIFY(!path.isEmpty());
        QVERIFY2(!paths.contains(path), qPrintable(path));
        paths.insert(path);
    }
    QCOMPARE(QDir(root->path()).entryList(QDir::Files).size(), 100);
}

// Names already taken (a file, a dangling link, a folder) are skipped and left
// as they are; the numbers wrap from FFFF to 1.
void TestModules::newTempFileNameSkipsTakenNames_data() {
    // The number to try first, given directly so that the resulting name can be foretold.
    QTest::addColumn<int>("first");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free at once") << 0x10 << QStringList{} << "cDg10.tmp";
    QTest::newRow("file, link and folder skipped")
        << 0x10 << QStringList{"cDg10.tmp", "cDg11.tmp", "cDg12.tmp"} << "cDg13.tmp";
    // FFFF is the last number with four digits; the next one tried is 1, neither 0 nor 10000.
    QTest::newRow("wraps after FFFF") << 0xFFFF << QStringList{"cDgFFFF.tmp"} << "cDg1.tmp";
}

void TestModules::newTempFileNameSkipsTakenNames() {
    QFETCH(int, first);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);

    setTempDir(root->path());
    // The position decides the kind of entry: 0 a file, 1 a dangling link, 2 a folder. In the
    // second row cDg10 is thus a file, cDg11 a link and cDg12 a folder, which leaves cDg13.
    for (int i = 0; i < taken.size(); ++i) {
        const QString path = root->filePath(taken.at(i));
        if (i % 3 == 0)
            writeBytes(path, "keep");
        else if (i % 3 == 1)
            QVERIFY(QFile::link(root->filePath("nowhere"), path));
        else
            QVERIFY(QDir().mkdir(path));
    }

    QCOMPARE(registry::detail::NewTempFileNameFrom("cDg", first), root->filePath(expected));
    QCOMPARE(QFileInfo(root->filePath(expected)).size(), 0);
    // The first entry is a file in every row that has one, so its content can be checked.
    if (!taken.isEmpty())
        QCOMPARE(readBytes(root->filePath(taken.first())), QByteArray("keep"));
    // Creating a file through the dangling link would have made its target, so this shows that the
    // link was not followed.
    QVERIFY(!QFileInfo::exists(root->filePath("nowhere")));
}

void TestModules::newTempFileNameFailure_data() {
    QTest::addColumn<QString>("tmpDir");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("temporary folder missing") << "@/missing"
                                              << "cDg" << false;
    QTest::newRow("temporary folder is a file") << "@/file"
                                                << "cDg" << false;
    // The prefix is just three characters long, so shortening it to three would not remove the
    // separator.
    QTest::newRow("separator in the prefix") << "@"
                                             << "a/b" << false;
    QTest::newRow("temporary folder not writable") << "@/ro"
                                                   << "cDg" << true;
}

void TestModules::newTempFileNameFailure() {
    QFETCH(QString, tmpDir);
    QFETCH(QString, prefix);
    QFETCH(bool, readOnly);

    // Serves as the target of the "is a file" row and is the one file counted at the end of every
    // row.
    writeBytes(root->filePath("file"), "");
    QVERIFY(QDir().mkdir(root->filePath("ro")));
    if (readOnly) {
        QVERIFY(QFile::setPermissions(root->filePath("ro"), QFile::ReadOwner | QFile::ExeOwner));
        if (!PermissionsApply(root->filePath("ro")))
            QSKIP("running with permissions that ignore a read-only folder");
    }
    setTempDir(tmpDir.replace("@", root->path()));

    // Failure is reported as an empty text, not as an exception.
    QCOMPARE(registry::NewTempFileName(prefix), QString());
    // Only "file" may be there, so a failed call leaves nothing behind in the test's folder.
    QCOMPARE(QDir(root->path()).entryList(QDir::Files).size(), 1);
    QVERIFY(QDir(root->filePath("ro")).isEmpty());
}

void TestModules::fileNameFromPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("full path") << "/docs/Report.pdf"
                               << "Report.pdf";
    QTest::newRow("name only") << "Report.pdf"
                               << "Report.pdf";
    // The part after the last separator is returned even when it is empty; the folder name "docs"
    // is not used instead.
    QTest::newRow("ends with a separator") << "/docs/"
                                           << "";
    QTest::newRow("root") << "/"
                          << "";
    QTest::newRow("doubled separator") << "/docs//Report.pdf"
                                       << "Report.pdf";
    // Only "/" separates, so a Windows path comes back whole.
    QTest::newRow("backslash is an ordinary character") << "C:\\Docs\\Report.pdf"
                                                        << "C:\\Docs\\Report.pdf";
    QTest::newRow("blank name kept") << "/docs/ "
                                     << " ";
}

void TestModules::fileNameFromPath() {
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QCOMPARE(registry::FileNameFromPath(path), fileName);
}

// An empty path is an error for the caller, unlike "/docs/", which is accepted and gives an empty
// name.
void TestModules::fileNameFromEmptyPath() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, registry::FileNameFromPath(QString()));
}

// The widget picker that the offscreen platform gives: it must ask for folders
// only, and a cancel gives the empty text.
void TestModules::browseForFolder_data() {
    QTest::addColumn<bool>("accept");
    // Both what the picker is told to choose and what the call must return, hence empty for a
    // cancel.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("start"); // empty: none given

    QTest::newRow("cancel") << false << ""
                            << "";
    QTest::newRow("a folder chosen") << true << "@/Out"
                                     << "";
    QTest::newRow("started in a folder") << true << "@/Out"
                                         << "@/Start";
}

// BrowseForFolder() does not return until the dialog is closed, so a timer started beforehand
// inspects and answers it from within the dialog's own event loop.
void TestModules::browseForFolder() {
    QFETCH(bool, accept);
    QFETCH(QString, chosen);
    QFETCH(QString, start);
    chosen.replace("@", root->path());
    start.replace("@", root->path());
    QVERIFY(QDir().mkpath(root->filePath("Out")));
    // "Inner" gives the starting folder an entry that could wrongly be preselected.
    QVERIFY(QDir().mkpath(root->filePath("Start/Inner")));

    bool foldersOnly = false;
    QString startedIn;
    bool anySelected = false;
    // Answers the picker as soon as it is up.
    QTimer answer;
    answer.setInterval(10);
    // Fires every 10 ms and does nothing until a file dialog is the active modal widget. It then
    // stops itself, so the dialog is answered once.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        foldersOnly = dialog->fileMode() == QFileDialog::Directory &&
                      dialog->testOption(QFileDialog::ShowDirsOnly);
        // Has to be read before setDirectory() below changes it.
        startedIn = dialog->directory().absolutePath();
        // The folder's contents, as a list or as details: nothing chosen in them.
        for (const char* view : {"listView", "treeView"})
            if (auto* shown = dialog->findChild<QAbstractItemView*>(QLatin1String(view)))
                anySelected = anySelected || shown->selectionModel()->hasSelection();
        if (accept) {
            dialog->setDirectory(chosen);
            // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the
            // file dialog's own version still runs and takes the current folder as the choice.
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
        } else {
            dialog->reject();
        }
    });
    answer.start();

    QCOMPARE(registry::BrowseForFolder(nullptr, "Select a destination folder", start), chosen);
    // Also fails if the timer never met a dialog, since the flag starts as false.
    QVERIFY(foldersOnly);
    // With no start given, the folder the dialog opens in is left unchecked.
    if (!start.isEmpty())
        QCOMPARE(startedIn, start);
    QVERIFY(!anySelected);
}

void TestModules::shellOpen_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QList<QUrl>>("opened");

    QTest::newRow("empty text opens nothing") << "" << QList<QUrl>{};
    QTest::newRow("folder") << "/srv/Out/Report/"
                            << QList<QUrl>{QUrl::fromLocalFile("/srv/Out/Report/")};
    // "#", "?" and "%20" have to stay part of the file name; read as an address they would become
    // a fragment, a query and a space.
    QTest::newRow("characters that mean something in an address")
        << "/srv/a b#1?x%20" << QList<QUrl>{QUrl::fromLocalFile("/srv/a b#1?x%20")};
    // The expected address depends on the folder the test is run from, so it is worked out here.
    QTest::newRow("relative path made absolute")
        << "Out" << QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath("Out"))};
    QTest::newRow("web address") << "https://example.org/help?page=1#top"
                                 << QList<QUrl>{QUrl("https://example.org/help?page=1#top")};
    // QUrl turns the scheme into lower case, so the expected address has "http".
    QTest::newRow("plain http, any case")
        << "HTTP://example.org/" << QList<QUrl>{QUrl("http://example.org/")};
    QTest::newRow("other schemes stay paths")
        << "/srv/file:x" << QList<QUrl>{QUrl::fromLocalFile("/srv/file:x")};
}

void TestModules::shellOpen() {
    QFETCH(QString, target);
    QFETCH(QList<QUrl>, opened);

    openedUrls.clear();
    // The handlers catch the addresses, so no browser or file manager is started.
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(scheme, this, "recordUrl");
    registry::ShellOpen(target);
    // Removed before the comparison, because a failing QCOMPARE returns at once and would leave
    // the handlers pointing to this object.
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(scheme);

    QCOMPARE(openedUrls, opened);
}

void TestModules::fileExist_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    // The names say what the test makes under them.
    QTest::newRow("empty file") << "empty" << true;
    QTest::newRow("file with data") << "data" << true;
    // Links are followed: the answer depends on the target, which is why the dangling link below
    // counts as missing.
    QTest::newRow("link to a file") << "link-to-data" << true;
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("dangling link") << "dangling" << false;
    // A file that is there but cannot be opened for reading counts as not existing.
    QTest::newRow("unreadable file") << "unreadable" << false;
    QTest::newRow("empty text") << "" << false;
}

void TestModules::fileExist() {
    QFETCH(QString, name);
    QFETCH(bool, exists);

    writeBytes(root->filePath("empty"), "");
    writeBytes(root->filePath("data"), "data");
    writeBytes(root->filePath("unreadable"), "data");
    // Write permission alone: the file stays in the folder but cannot be read.
    QVERIFY(QFile::setPermissions(root->filePath("unreadable"), QFile::WriteOwner));
    QVERIFY(QFile::link(root->filePath("data"), root->filePath("link-to-data")));
    QVERIFY(QFile::link(root->filePath("missing"), root->filePath("dangling")));
    QVERIFY(QDir().mkdir(root->filePath("folder")));
    // Tries the real file, because root can read it whatever its bits say; other rows do not
    // depend on this.
    if (name == "unreadable" && QFile(root->filePath(name)).open(QIODevice::ReadOnly))
        QSKIP("running with permissions that ignore an unreadable file");

    // An empty name is passed on as it is, since filePath() would turn it into the path of the
    // temporary folder.
    QCOMPARE(registry::FileExist(name.isEmpty() ? name : root->filePath(name)), exists);
}

// Supplies the QApplication that the folder picker's widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestModules)
#include "tst_modules.moc"
