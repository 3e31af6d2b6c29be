#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// The folders under src/, lowest first: a file includes its own folder and those before it.
const QStringList Levels = {"core",    "data",      "export",  "reports", "widgets",
                            "dialogs", "shiftgrid", "session", "tabs",    "app"};
// The plan session stands on the data and what reads it, beside the widget levels below it in
// the order: it shows nothing, so it includes none of them.
const QStringList WidgetLevels = {"widgets", "dialogs", "shiftgrid"};

// A file's place under src/: its level and, for a file in a tab's folder, that folder.
struct Place {
    int level = -1;
    QString tab; // "day" for tabs/day/..., empty for a file directly in tabs/ or in another level
};

Place PlaceOf(const QString& path) {
    const QStringList parts = path.split('/');
    Place place;
    place.level = int(Levels.indexOf(parts.first()));
    if (parts.first() == "tabs" && parts.size() > 2)
        place.tab = parts.at(1);
    return place;
}

// The included file relative to src/: as written when it starts with one of our folders, else
// beside the including file, as the compiler looks first. Empty when it leaves src/.
QString IncludedPath(const QString& file, const QString& include) {
    if (Levels.contains(include.section('/', 0, 0)))
        return QDir::cleanPath(include);
    const QString beside = QDir::cleanPath(QFileInfo(file).path() + '/' + include);
    return beside.startsWith("../") ? QString() : beside;
}

// The files of data/, lowest first, by name without the suffix: a data file includes only its
// own header and the files before it. A file that implements a header ranks as that header.
const QStringList DataOrder = {"key",
                               "collation",
                               "schema",
                               "rowtypes",
                               "databaseerror",
                               "backend",
                               "filebackend_statement",
                               "filebackend",
                               "server",
                               "serverbackend",
                               "backends",
                               "database",
                               "employeeorder",
                               "records",
                               "rowversions",
                               "employeelist",
                               "schedulestore",
                               "templatestore",
                               "absencestore",
                               "employeestore",
                               "integritycheck"};
const QHash<QString, QString> ImplementedHeader = {
    {"filebackend_integritycheck", "integritycheck"}};

// The rank of a data file in DataOrder; -1 for a file of another folder or one not listed.
int DataRank(const QString& path) {
    if (!path.startsWith("data/"))
        return -1;
    const QString stem = QFileInfo(path).completeBaseName();
    return int(DataOrder.indexOf(ImplementedHeader.value(stem, stem)));
}

// Only the two backends reach an engine: nowhere else is it asked which engine a connection is
// on, called through SQLite's C API or queried through Qt's SQL module.
const QStringList EngineWords = {"IsServerDatabase", "sqlite3_", "sqlite3.h", "QSqlQuery",
                                 "driverName()"};

bool IsBackendFile(const QString& path) {
    return path.startsWith("data/filebackend") || path.startsWith("data/serverbackend");
}

// The engine word a line of `file` (relative to src/) uses outside the backends; empty when
// it uses none or is a backend's.
QString EngineFault(const QString& file, const QString& line) {
    if (IsBackendFile(file))
        return {};
    for (const QString& word : EngineWords)
        if (line.contains(word))
            return word;
    return {};
}

// Why `file` (relative to src/) may not include `include`, or an empty text when it may.
// Includes that name none of our folders (generated files, say) are left alone.
QString IncludeFault(const QString& file, const QString& include) {
    const QString target = IncludedPath(file, include);
    const Place from = PlaceOf(file);
    const Place to = PlaceOf(target);
    if (to.level < 0 || from.level < 0)
        return {};
    if (to.level > from.level)
        return QString("goes up from %1 to %2").arg(Levels[from.level], Levels[to.level]);
    const int fromRank = DataRank(file);
    const int toRank = DataRank(target);
    if (fromRank >= 0 && toRank < 0 && target.startsWith("data/"))
        return QString("includes %1, which has no place in the data order").arg(target);
    if (fromRank >= 0 && toRank > fromRank)
        return QString("goes up inside data from %1 to %2")
            .arg(DataOrder[fromRank], DataOrder[toRank]);
    if (fromRank < 0 && file.startsWith("data/"))
        return QString("%1 has no place in the data order").arg(file);
    if (Levels[from.level] == "session" && WidgetLevels.contains(Levels[to.level]))
        return QString("session includes the widget level %1").arg(Levels[to.level]);
    if (to.level == from.level && !to.tab.isEmpty() && to.tab != from.tab)
        return from.tab.isEmpty() ? QString("tabs/ includes the tab folder tabs/%1").arg(to.tab)
                                  : QString("tab %1 includes tab %2").arg(from.tab, to.tab);
    return {};
}

} // namespace

// Every include under src/ goes toward the core, and no tab includes another.
class IncludesTest : public QObject {
    Q_OBJECT
private slots:
    void ruleJudgesAnInclude_data();
    void ruleJudgesAnInclude();
    void sourceTreeIncludesOnlyDownward();
    void engineRuleJudgesALine_data();
    void engineRuleJudgesALine();
    void onlyTheBackendsReachAnEngine();
};

void IncludesTest::ruleJudgesAnInclude_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("include");
    QTest::addColumn<bool>("allowed");
    const auto row = [](const char* file, const char* include, bool allowed) {
        QTest::addRow("%s -> %s", file, include) << file << include << allowed;
    };
    row("core/shiftmap.cpp", "core/shiftmap.h", true);
    row("core/shiftmap.h", "widgets/twips.h", false);
    row("data/database.cpp", "core/calendar.h", true);
    row("data/schedulestore.cpp", "app/frmschedule.h", false);
    row("export/csvexport.cpp", "data/schedulestore.h", true);
    row("export/csvexport.cpp", "widgets/twips.h", false);
    row("data/records.cpp", "export/csvexport.h", false);
    row("tabs/reports/exportmenu.cpp", "export/exportfile.h", true);
    row("reports/dayreport.cpp", "widgets/twips.h", false);
    row("widgets/maskededit.cpp", "reports/reporttarget.h", true);
    row("dialogs/frmabout.cpp", "shiftgrid/shiftgrid.h", false);
    row("shiftgrid/shiftgrid.cpp", "dialogs/frmkmessage.h", true);
    row("shiftgrid/shiftgrid.cpp", "tabs/tab.h", false);
    row("tabs/day/daytab.cpp", "tabs/template/templatetab.h", false);
    row("tabs/day/daytab.cpp", "tabs/day/daytab.h", true);
    row("tabs/day/daytab.cpp", "tabs/tab.h", true);
    row("tabs/week/weektab.cpp", "tabs/templatelists.h", true);
    row("tabs/week/weektab.cpp", "shiftgrid/shiftgrid.h", true);
    row("tabs/day/daytab.cpp", "app/frmschedule.h", false);
    row("tabs/tab.h", "tabs/day/daytab.h", false);
    row("tabs/templatelists.cpp", "tabs/tab.h", true);
    row("app/frmschedule.cpp", "tabs/day/daytab.h", true);
    row("app/frmschedule.cpp", "session/plansession.h", true);
    row("session/plansession.cpp", "data/schedulestore.h", true);
    row("session/plansession.cpp", "reports/reporttext.h", true);
    row("session/plansession.cpp", "core/shiftmap.h", true);
    row("session/plansession.h", "tabs/tab.h", false);
    row("session/plansession.cpp", "app/frmschedule.h", false);
    row("session/plansession.cpp", "shiftgrid/shiftgrid.h", false);
    row("session/plansession.cpp", "widgets/twips.h", false);
    row("session/plansession.cpp", "dialogs/dialogsupport.h", false);
    row("shiftgrid/shiftgrid.cpp", "session/plansession.h", false);
    row("data/records.cpp", "session/viewmodels.h", false);
    // Inside data, toward the key.
    row("data/records.cpp", "data/database.h", true);
    row("data/records.cpp", "data/records.h", true);
    row("data/database.cpp", "data/records.h", false);
    row("data/filebackend.cpp", "data/backend.h", true);
    row("data/backend.h", "data/filebackend.h", false);
    row("data/key.cpp", "data/collation.h", false);
    row("data/filebackend_integritycheck.cpp", "data/integritycheck.h", true);
    row("data/filebackend_integritycheck.cpp", "data/filebackend.h", true);
    row("data/schema.cpp", "data/nosuchfile.h", false);
    row("tabs/day/daytab.cpp", "session/plansession.h", true);
    // Paths beside the including file count as much as paths from src/.
    row("tabs/day/daytab.cpp", "../../app/frmschedule.h", false);
    row("tabs/day/daytab.cpp", "../template/templatetab.h", false);
    row("tabs/day/daytab.cpp", "daytab.h", true);
    row("core/calendar.cpp", "../widgets/twips.h", false);
    // Generated and outside files are none of the rule's business.
    row("app/frmschedule.cpp", "frmschedule.moc", true);
    row("core/calendar.cpp", "../../build/config.h", true);
}

void IncludesTest::ruleJudgesAnInclude() {
    QFETCH(QString, file);
    QFETCH(QString, include);
    QFETCH(bool, allowed);
    const QString fault = IncludeFault(file, include);
    QVERIFY2(fault.isEmpty() == allowed, qPrintable(fault.isEmpty() ? "allowed" : fault));
}

void IncludesTest::sourceTreeIncludesOnlyDownward() {
    const QDir src(QStringLiteral(KESTRANE_SOURCE_DIR "/src"));
    QVERIFY2(src.exists(), qPrintable(src.path()));
    static const QRegularExpression includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    QStringList faults;
    int files = 0;
    int includes = 0;
    QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = src.relativeFilePath(path);
        QFile source(path);
        QVERIFY2(source.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
        ++files;
        int lineNumber = 0;
        while (!source.atEnd()) {
            const QString line = QString::fromUtf8(source.readLine());
            ++lineNumber;
            const QRegularExpressionMatch match = includeLine.match(line);
            if (!match.hasMatch())
                continue;
            ++includes;
            const QString fault = IncludeFault(file, match.captured(1));
            if (!fault.isEmpty())
                faults << QString("src/%1:%2: #include \"%3\" %4")
                              .arg(file)
                              .arg(lineNumber)
                              .arg(match.captured(1), fault);
        }
    }
    // An empty or unread tree would pass for the wrong reason.
    QVERIFY(files > 0 && includes > 0);
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

void IncludesTest::engineRuleJudgesALine_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("query in a store") << "data/records.cpp"
                                      << "QSqlQuery query(db);" << false;
    QTest::newRow("engine question in the window") << "app/frmschedule.cpp"
                                                   << "if (IsServerDatabase(db))" << false;
    QTest::newRow("C API in the session") << "session/plansession.cpp"
                                          << "sqlite3_exec(h)" << false;
    QTest::newRow("driver name in a tab") << "tabs/day/daytab.cpp"
                                          << "db.driverName() ==" << false;
    QTest::newRow("C API in the file backend") << "data/filebackend_statement.cpp"
                                               << "sqlite3_step(statement)" << true;
    QTest::newRow("query in the server backend") << "data/serverbackend.cpp"
                                                 << "QSqlQuery query(db);" << true;
    QTest::newRow("a plain line") << "data/records.cpp"
                                  << "Statement query(db, sql);" << true;
}

void IncludesTest::engineRuleJudgesALine() {
    QFETCH(QString, file);
    QFETCH(QString, line);
    QFETCH(bool, allowed);
    QCOMPARE(EngineFault(file, line).isEmpty(), allowed);
}

void IncludesTest::onlyTheBackendsReachAnEngine() {
    const QDir src(QStringLiteral(KESTRANE_SOURCE_DIR "/src"));
    QStringList faults;
    int backendLines = 0;
    QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = src.relativeFilePath(path);
        QFile source(path);
        QVERIFY2(source.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
        int lineNumber = 0;
        while (!source.atEnd()) {
            const QString line = QString::fromUtf8(source.readLine());
            ++lineNumber;
            if (IsBackendFile(file) && line.contains("sqlite3_"))
                ++backendLines;
            const QString word = EngineFault(file, line);
            if (!word.isEmpty())
                faults << QString("src/%1:%2: %3 outside the backends")
                              .arg(file)
                              .arg(lineNumber)
                              .arg(word);
        }
    }
    // The backends are where the rule expects them: a renamed backend would pass for the wrong
    // reason.
    QVERIFY(backendLines > 0);
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

QTEST_GUILESS_MAIN(IncludesTest)
#include "tst_includes.moc"
