// The window as a screen reader sees it over AT-SPI: the program is started
// as main() runs it, with its accessibility bridge on
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1), and its tree of accessible objects is
// read from the accessibility bus, as Orca reads it. Skips where there is no
// session bus or no accessibility bus on it.

#include "PdfFixtures.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An accessible object as AT-SPI names it: the bus name of its application
// and its object path.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};

// Qt derives the D-Bus signature of the type from what this writes, here a structure of a string
// and an object path. The reading operator must take the fields in the same order.
QDBusArgument& operator<<(QDBusArgument& out, const AccessibleRef& ref) {
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, AccessibleRef& ref) {
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

} // namespace

// The macro specializes a Qt template and so has to stand at global scope, between the two unnamed
// namespaces, ahead of the replies that carry the type.
Q_DECLARE_METATYPE(AccessibleRef)

namespace {

const QString Accessible = QStringLiteral("org.a11y.atspi.Accessible");

// What was read of one object, kept as plain strings so that it can be searched and printed after
// the walk without further calls to the program.
struct Seen {
    QString role;
    QString name;
    QString description;
};

// Reads accessible objects through blocking D-Bus calls. A call that fails gives an empty string
// or list, so an object that disappears during a walk leaves a blank entry or a shorter branch and
// does not stop the test.
class Reader {
public:
    explicit Reader(const QDBusConnection& bus) : m_bus(bus) {}

    QString property(const AccessibleRef& ref, const QString& name) const {
        QDBusInterface properties(ref.service, ref.path.path(),
                                  QStringLiteral("org.freedesktop.DBus.Properties"), m_bus);
        const QDBusReply<QDBusVariant> reply =
            properties.call(QStringLiteral("Get"), Accessible, name);
        // Get wraps the value in a D-Bus variant, so it is unwrapped twice: the reply to a
        // QDBusVariant, and that to the QVariant inside.
        return reply.isValid() ? reply.value().variant().toString() : QString();
    }

    QList<AccessibleRef> children(const AccessibleRef& ref) const {
        QDBusInterface accessible(ref.service, ref.path.path(), Accessible, m_bus);
        const QDBusReply<QList<AccessibleRef>> reply =
            accessible.call(QStringLiteral("GetChildren"));
        return reply.isValid() ? reply.value() : QList<AccessibleRef>();
    }

    QString role(const AccessibleRef& ref) const {
        QDBusInterface accessible(ref.service, ref.path.path(), Accessible, m_bus);
        const QDBusReply<QString> reply = accessible.call(QStringLiteral("GetRoleName"));
        return reply.isValid() ? reply.value() : QString();
    }

    // Every object below ref, depth first, up to limit of them.
    void walk(const AccessibleRef& ref, QList<Seen>& seen, int limit = 400) const {
        // The list is shared by the whole recursion, so the limit counts all objects read and not
        // those of one branch. It also ends the walk should the tree lead back into itself.
        if (seen.size() >= limit)
            return;
        // The object itself is recorded before its children, so ref comes first in the list.
        seen << Seen{role(ref), property(ref, QStringLiteral("Name")),
                     property(ref, QStringLiteral("Description"))};
        for (const AccessibleRef& child : children(ref))
            walk(child, seen, limit);
    }

private:
    // A QDBusConnection is a handle: this copy shares the connection that the test opened.
    QDBusConnection m_bus;
};

} // namespace

class tst_atspi : public QObject {
    Q_OBJECT

private slots:
    void screenReaderSeesTheControls();
};

void tst_atspi::screenReaderSeesTheControls() {
    // Both types have to be registered before GetChildren is first called, or its reply could not
    // be turned into a list of references.
    qDBusRegisterMetaType<AccessibleRef>();
    qDBusRegisterMetaType<QList<AccessibleRef>>();
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    // A missing bus belongs to the machine and skips the test. Once an address has been handed
    // out, failing to connect to it counts as a failure.
    if (!address.isValid() || address.value().isEmpty())
        QSKIP("no accessibility bus on the session bus (at-spi2-core)");
    // Accessible objects live on a bus of their own; the session bus serves only to ask for its
    // address. The name given here is how Qt keeps this connection apart from others in the
    // process.
    const QDBusConnection bus =
        QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(pdf, 3);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The program's temporary files land in the test's folder and are removed along with it.
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    // A sanitizer build's program: the X keyboard library reads its keymap's
    // names with strndup past their end, which strict string checks report.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                       QStringLiteral(":strict_string_checks=0"));
    program.setProcessEnvironment(env);
    // The program's error output goes straight to the test's own, where its messages can be read
    // beside a failure.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(PAGELIFT_PROGRAM), {pdf});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    // Runs on every way out, failed checks included, since those return early. It is declared
    // after dir and so runs before the folder is removed, and waiting after the kill leaves no
    // process behind.
    const auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    // The program's application object among those the registry lists, and
    // its window filled: the document's pages listed.
    const Reader reader(bus);
    // The registry's root object has the running applications as its children, so the search for
    // the program starts there.
    const AccessibleRef root{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QList<Seen> seen;
    // The program registers itself and lists its pages in its own time, so each attempt asks for
    // the applications afresh and reads the whole tree again.
    const bool found = QTest::qWaitFor(
        [&] {
            for (const AccessibleRef& app : reader.children(root)) {
                if (reader.property(app, QStringLiteral("Name")) !=
                    QLatin1String("Brambleton Pagelift"))
                    continue;
                // Dropping the earlier attempt leaves the latest reading for the checks and
                // failure messages below.
                seen.clear();
                reader.walk(app, seen);
                // The fixture has three pages, so this label shows that the document has been
                // listed and not merely that the window is open.
                for (const Seen& s : seen)
                    if (s.name == QLatin1String("3 Pages Found"))
                        return true;
            }
            return false;
        },
        60000);
    // Gathered before the result is checked, so that a timeout reports the roles and names that
    // were seen.
    QStringList all;
    for (const Seen& s : seen)
        all << s.role + QLatin1Char(':') + s.name;
    QVERIFY2(found, qPrintable(all.join(QStringLiteral(" | "))));
    qInfo("%d accessible objects read", int(seen.size()));

    // Answers the first object with exactly this name, or null. The pointer leads into seen, which
    // must not change while it is used.
    const auto find = [&](const QString& name) -> const Seen* {
        for (const Seen& s : seen)
            if (s.name == name)
                return &s;
        return nullptr;
    };
    const QStringList names{QStringLiteral("Select PDF File..."),
                            QStringLiteral("Extract Pages"),
                            QStringLiteral("Help Manual"),
                            QStringLiteral("Exit"),
                            QStringLiteral("Pages"),
                            QStringLiteral("Extract Selected Pages from PDF"),
                            QStringLiteral("Create Single PDF for All Extract Pages"),
                            QStringLiteral("Extract All Pages (1 PDF per Page)"),
                            QStringLiteral("Preview, no page shown"),
                            QStringLiteral("Extraction progress")};
    // This must come before the comparisons below, which use what find returns without testing it
    // for null. A missing name is reported with all that was read.
    for (const QString& name : names)
        QVERIFY2(find(name),
                 qPrintable(name + QStringLiteral(" not in: ") + all.join(QStringLiteral(" | "))));
    // Only the presence of a role is asked for, not its wording.
    QCOMPARE(find(QStringLiteral("Pages"))->role.isEmpty(), false);
    // The descriptions have to carry what the names do not say, such as the keys that open a menu
    // on the list.
    QVERIFY(find(QStringLiteral("Pages"))->description.contains(QLatin1String("Shift+F10")));
    QVERIFY(find(QStringLiteral("Extract Pages"))->description.contains(QLatin1String("folder")));
    QCOMPARE(find(QStringLiteral("Create Single PDF for All Extract Pages"))->description,
             QStringLiteral("This option creates one PDF file with all selected pages"));
}

// The window belongs to the started program, so the test itself makes do with an application
// object that needs no display.
QTEST_GUILESS_MAIN(tst_atspi)
#include "tst_atspi.moc"
