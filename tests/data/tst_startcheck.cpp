/*
 * Opens schedule databases that are wrongly placed or wrongly built and compares the error text,
 * word for word, with the sentence the user should see; an empty text means the file opened. The
 * data slots supply the cases. Apart from the tests on file type and folder rights, each test
 * creates a database in a temporary folder, passes it through reshape to rebuild tables or insert
 * rows, and then gives the path to startUpError. The reshaping has to be finished before that
 * call, since the check looks at the file as it is found.
 */
#include "data/database.h"
#include "data/schema.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by all cases, so startUpError has to give the name free again before the next file is
// opened under it.
const QString Connection = QStringLiteral("start-check");

// The fields after the first of a table as SQL declarations, for tables built by hand.
QString columnsAfter(const QString& table) {
    // Statements declare the first field themselves, because its declaration is often what a case
    // varies.
    QStringList columns;
    // With the fields A, B and C this gives "B TEXT, C TEXT". TempName gets the case-blind
    // collation, so a rebuilt template table differs only in its key.
    for (const QString& field : TableFields(table).mid(1))
        columns << field + (field == "TempName" ? " TEXT COLLATE NOCASE" : " TEXT");
    // There is no comma at the end, so %1 can stand last before the closing bracket or be followed
    // by a table constraint.
    return columns.join(", ");
}

// Runs the statements on a fresh fixture; %1 stands for the fields after the first one.
void reshape(const QString& path, const QString& table, const QStringList& statements) {
    // A failing QVERIFY2 leaves only the lambda: the remaining statements are skipped and the test
    // is marked as failed, but the caller still goes on to its own comparison.
    ArrangeFixture(path, [&](QSqlDatabase& db) {
        for (const QString& statement : statements) {
            // The copy is needed because replace changes the string in place. Unlike arg, replace
            // also accepts statements without %1, such as a plain "Drop table".
            const QString sql = QString(statement).replace("%1", columnsAfter(table));
            QSqlQuery query(db);
            QVERIFY2(query.exec(sql), qPrintable(sql));
        }
    });
}

// The messages show paths with the separators of the platform, so expected texts take their paths
// through here.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Opens the file as the program does at start-up; the error text is empty when it opened.
QString startUpError(const QString& path) {
    // Stays empty unless OpenScheduleDb fills it in.
    QString error;
    if (OpenScheduleDb(path, &error, Connection)) {
        // The argument false keeps database() from opening the connection again. The handle is a
        // temporary that is gone at the end of the statement; one still alive at removeDatabase
        // would make Qt warn that the connection is in use.
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
        return {};
    }
    return error;
}

// The caller must have added the columns "table" and "statements", in this order, because the
// values are streamed into them by position.
void addShapes(const QString& table, const QList<QPair<const char*, QStringList>>& shapes) {
    for (const auto& [name, statements] : shapes)
        QTest::newRow(name) << table << statements;
}

} // namespace

// Each test slot is run once for each row of the _data slot named after it, and makes its own
// temporary folders, so no row meets files left by another.
class StartCheckTest : public QObject {
    Q_OBJECT
private slots:
    void specialFilesAreNamedForWhatTheyAre_data();
    void specialFilesAreNamedForWhatTheyAre();
    void folderThatCannotBeWrittenIsRefused_data();
    void folderThatCannotBeWrittenIsRefused();
    void templatesWithoutTheirNumberedKeyAreRefused_data();
    void templatesWithoutTheirNumberedKeyAreRefused();
    void weeksWithoutTheirUniqueIndexAreRefused_data();
    void weeksWithoutTheirUniqueIndexAreRefused();
    void keysDeclaredAnotherWayAreAccepted_data();
    void keysDeclaredAnotherWayAreAccepted();
    void namesEqualIgnoringCaseAreRefused_data();
    void namesEqualIgnoringCaseAreRefused();
};

void StartCheckTest::specialFilesAreNamedForWhatTheyAre_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // Reading a pipe that nobody writes to can block, so a start-up that read before looking at
    // the file type could hang here instead of reporting an error.
    QTest::newRow("named pipe") << "pipe"
                                << "%1 is not a regular file.";
    // The type is that of the target, but the message names the link, which is the path the
    // program was given.
    QTest::newRow("link to a device") << "device"
                                      << "%1 is not a regular file.";
    QTest::newRow("folder") << "folder"
                            << "%1 is not a database file but a folder.";
}

void StartCheckTest::specialFilesAreNamedForWhatTheyAre() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // Nothing exists at this path yet; one of the branches below creates the pipe, the link or the
    // folder there.
    const QString path = QDir(dir.path()).filePath("kestrane.mdb");
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/null", path));
    else
        QVERIFY(QDir(dir.path()).mkdir("kestrane.mdb"));
    QCOMPARE(startUpError(path), expected.arg(native(path)));
}

void StartCheckTest::folderThatCannotBeWrittenIsRefused_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("throughLink");
    // The first two rows differ only in the file name, which shows that the message takes it from
    // the path and has no fixed name.
    QTest::newRow("the program's file") << "kestrane.mdb" << false;
    QTest::newRow("another name") << "spring.mdb" << false;
    // The journal goes beside the file the link leads to, so that folder is the one named.
    QTest::newRow("link into the folder") << "kestrane.mdb" << true;
}

void StartCheckTest::folderThatCannotBeWrittenIsRefused() {
    QFETCH(QString, fileName);
    QFETCH(bool, throughLink);
    // Permission bits do not hold root back, so the file would open and the comparison would fail
    // for no fault of the program.
    if (::geteuid() == 0)
        QSKIP("Running as root, which may write in any folder: a folder cannot be made "
              "read-only for this test.");
    // Two folders, so that in the link case the folder holding the link stays writable. A check
    // that looked only there would find nothing wrong.
    QTemporaryDir fileDir;
    QTemporaryDir linkDir;
    // The database must be created while the folder can still be written to.
    const QString target = CreateFixtureDatabase(fileDir, fileName);
    const QString path = throughLink ? QDir(linkDir.path()).filePath(fileName) : target;
    if (throughLink)
        QVERIFY(QFile::link(target, path));
    const QString fileFolder = fileDir.path();
    // The execute right stays because without it the file inside could not be reached at all. Only
    // the folder's rights change, not those of the file.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(fileFolder, readOnly));
    // Declared after fileDir and therefore run before its destructor, which needs the write right
    // to delete the file. It also runs when a comparison below returns early.
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(fileFolder, readOnly | QFile::WriteOwner); });

    QCOMPARE(startUpError(path),
             QString("The folder %1 cannot be written to, so %2 cannot be saved.")
                 .arg(native(fileFolder), fileName));
    // The refused start must leave nothing behind: the database is still the only entry, with no
    // journal or trial file beside it.
    QCOMPARE(QDir(fileFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{fileName});
}

void StartCheckTest::templatesWithoutTheirNumberedKeyAreRefused_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("statements");
    const QString drop = "Drop table ScheduleTemplate";
    // SQLite numbers rows by itself only through a field that stands for the row id, which takes
    // the exact type INTEGER, a single-field key and a table with row ids. INT, DESC, a key of two
    // fields and WITHOUT ROWID each break this. In the last shape Spare becomes the numbered field
    // and SchedTempId stays a plain one.
    addShapes(
        ScheduleTemplateTable,
        {
            {"plain field", {drop, "Create table ScheduleTemplate (SchedTempId INTEGER, %1)"}},
            {"key of another type",
             {drop, "Create table ScheduleTemplate (SchedTempId INT PRIMARY KEY, %1)"}},
            {"descending key",
             {drop, "Create table ScheduleTemplate (SchedTempId INTEGER PRIMARY KEY DESC, %1)"}},
            {"key of two fields",
             {drop, "Create table ScheduleTemplate (SchedTempId INTEGER, %1, "
                    "PRIMARY KEY (SchedTempId, TempName))"}},
            {"table without row ids",
             {drop, "Create table ScheduleTemplate (SchedTempId INTEGER PRIMARY KEY, %1) "
                    "WITHOUT ROWID"}},
            {"another field as key",
             {drop, "Create table ScheduleTemplate (SchedTempId INTEGER, "
                    "Spare INTEGER PRIMARY KEY, %1)"}},
        });
}

void StartCheckTest::templatesWithoutTheirNumberedKeyAreRefused() {
    QFETCH(QString, table);
    QFETCH(QStringList, statements);
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir);
    reshape(path, table, statements);
    // All shapes lead to the same sentence, since what counts is the missing numbering and not its
    // cause.
    QCOMPARE(startUpError(path),
             native(path) + ": The table ScheduleTemplate has no auto-numbered key SchedTempId.");
}

void StartCheckTest::weeksWithoutTheirUniqueIndexAreRefused_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("statements");
    const QString drop = "Drop index UserScheduleWeek";
    // What is needed is one row for each pair of Userid and StartDate. With SunIn1 added, two rows
    // for one employee and week pass if that field differs; the partial index ignores weeks up to
    // 2000-01-01; and an index on Userid alone would allow an employee a single week.
    addShapes(
        UserScheduleTable,
        {
            {"no index", {drop}},
            {"index not unique", {drop, "Create index W on UserSchedule (Userid, StartDate)"}},
            {"unique on one field", {drop, "Create unique index W on UserSchedule (Userid)"}},
            {"unique with a third field",
             {drop, "Create unique index W on UserSchedule (Userid, StartDate, SunIn1)"}},
            {"unique on part of the rows",
             {drop, "Create unique index W on UserSchedule (Userid, StartDate) "
                    "where StartDate > '2000-01-01'"}},
        });
}

void StartCheckTest::weeksWithoutTheirUniqueIndexAreRefused() {
    QFETCH(QString, table);
    QFETCH(QStringList, statements);
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir);
    reshape(path, table, statements);
    QCOMPARE(startUpError(path),
             native(path) +
                 ": The table UserSchedule has no unique index on Userid and StartDate.");
}

void StartCheckTest::keysDeclaredAnotherWayAreAccepted_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("statements");
    // With no statements the file stays as created. That it opens shows that the refusals in the
    // other tests come from the reshaping.
    QTest::newRow("as created") << UserInfoTable << QStringList();
    addShapes(ScheduleTemplateTable,
              {
                  {"key without AUTOINCREMENT",
                   {"Drop table ScheduleTemplate",
                    "Create table ScheduleTemplate (SchedTempId INTEGER PRIMARY KEY, %1)"}},
                  {"key in lower case",
                   {"Drop table ScheduleTemplate",
                    "Create table ScheduleTemplate "
                    "(SchedTempId integer primary key autoincrement, %1)"}},
              });
    // Uniqueness of a pair does not depend on the order of its fields, and a UNIQUE constraint
    // makes SQLite build an index under a name of its own. The check therefore cannot go by the
    // name UserScheduleWeek or by the field order.
    addShapes(UserScheduleTable,
              {
                  {"index in the other order",
                   {"Drop index UserScheduleWeek",
                    "Create unique index W on UserSchedule (StartDate, Userid)"}},
                  {"unique constraint of the table",
                   {"Drop table UserSchedule",
                    "Create table UserSchedule (Userid TEXT COLLATE NOCASE, %1, "
                    "UNIQUE (Userid, StartDate))"}},
              });
}

void StartCheckTest::keysDeclaredAnotherWayAreAccepted() {
    QFETCH(QString, table);
    QFETCH(QStringList, statements);
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir);
    reshape(path, table, statements);
    QCOMPARE(startUpError(path), QString());
}

void StartCheckTest::namesEqualIgnoringCaseAreRefused_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected"); // empty: the file opens
    // The whole pair of quoted ids goes in for %1. The expected pairs are in byte order, capitals
    // before small letters, whatever the order of insertion.
    const QString ids =
        ": The table UserInfo holds the ids %1, which are equal ignoring letter case.";
    const QString names = ": The table ScheduleTemplate holds the template names %1, which are "
                          "equal ignoring letter case.";
    const QString addIds = "Insert into UserInfo (Userid, Name) values ";
    // SchedTempId is left out, so the numbered key fills itself.
    const QString addNames = "Insert into ScheduleTemplate (TempName) values ";
    // A file made by another tool: no case-blind collation on the columns.
    const QString plainUsers = "Create table UserInfo (Userid TEXT, %1)";
    // %1 would bring the collation back for TempName, so the fields are spelled out. The join puts
    // the type between the names and the last piece adds it to the final one: A and B give "A
    // TEXT, B TEXT)".
    const QString plainTemplates =
        "Create table ScheduleTemplate (SchedTempId INTEGER PRIMARY KEY, TempName TEXT, " +
        ShiftFieldNames().join(" TEXT, ") + " TEXT)";
    QTest::newRow("ids in a table as created")
        << UserInfoTable << QStringList{addIds + "('E010', 'Ann'), ('x', 'Bo'), ('e010', 'Cy')"}
        << ids.arg("\"E010\" and \"e010\"");
    QTest::newRow("ids in a column without the collation")
        << UserInfoTable
        << QStringList{"Drop table UserInfo", plainUsers,
                       addIds + "('ab1', 'Ann'), ('AB2', 'Bo'), ('aB1', 'Cy')"}
        << ids.arg("\"aB1\" and \"ab1\"");
    // By bytes the order is Ab, B1, ab. B1 stands between the two equal ids, so comparing
    // neighbours in that order would miss them.
    QTest::newRow("ids apart in the order of their bytes")
        << UserInfoTable
        << QStringList{"Drop table UserInfo", plainUsers,
                       addIds + "('ab', 'Ann'), ('B1', 'Bo'), ('Ab', 'Cy')"}
        << ids.arg("\"Ab\" and \"ab\"");
    QTest::newRow("the same id twice")
        << UserInfoTable
        << QStringList{"Drop table UserInfo", plainUsers, addIds + "('E1', 'Ann'), ('E1', 'Bo')"}
        << ids.arg("\"E1\" and \"E1\"");
    QTest::newRow("template names without the collation")
        << ScheduleTemplateTable
        << QStringList{"Drop table ScheduleTemplate", plainTemplates,
                       addNames + "('Early'), ('Late'), ('EARLY')"}
        << names.arg("\"EARLY\" and \"Early\"");
    QTest::newRow("template names as created")
        << ScheduleTemplateTable << QStringList{addNames + "('Day'), ('dAY')"}
        << names.arg("\"Day\" and \"dAY\"");
    // Only ASCII letters are folded, as the program compares ids and names everywhere (NOCASE):
    // these stand for two employees and two templates, and are kept apart.
    QTest::newRow("letters beyond ASCII")
        << UserInfoTable
        << QStringList{"Drop table UserInfo", plainUsers,
                       addIds + "('\u00fc1', 'Ann'), ('\u00dc1', 'Bo'), ('E1', 'Cy'), ('E2', 'Di')",
                       addNames + "('\u00c9t\u00e9'), ('\u00e9t\u00e9')"}
        << QString();
    QTest::newRow("ids without any")
        << UserInfoTable << QStringList{addIds + "(NULL, 'Ann'), (NULL, 'Bo')"} << QString();
    // Whole ids are compared: e1, e10 and e100 share a beginning but are three ids.
    QTest::newRow("ids that only begin alike")
        << UserInfoTable << QStringList{addIds + "('E1', 'Ann'), ('e10', 'Bo'), ('E100', 'Cy')"}
        << QString();
    QTest::newRow("empty ids") << UserInfoTable
                               << QStringList{addIds + "('', 'Ann'), ('x', 'Bo'), ('', 'Cy')"}
                               << ids.arg("\"\" and \"\"");
    // A column of no type keeps numbers as numbers: the number 5 and the text 5 are two ids,
    // the number 5 twice is one.
    const QString untypedUsers = "Create table UserInfo (Userid, %1)";
    QTest::newRow("a number and a text alike")
        << UserInfoTable
        << QStringList{"Drop table UserInfo", untypedUsers,
                       addIds + "(5, 'Ann'), ('5', 'Bo'), ('E1', 'Cy')"}
        << QString();
    QTest::newRow("the same number twice")
        << UserInfoTable
        << QStringList{"Drop table UserInfo", untypedUsers,
                       addIds + "('E1', 'Ann'), (5, 'Bo'), (5, 'Cy')"}
        << ids.arg("\"5\" and \"5\"");
}

void StartCheckTest::namesEqualIgnoringCaseAreRefused() {
    QFETCH(QString, table);
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir);
    reshape(path, table, statements);
    // The path is put in front only when an error is expected; otherwise a file that opens would
    // be compared with the bare path.
    QCOMPARE(startUpError(path), expected.isEmpty() ? QString() : native(path) + expected);
}

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(StartCheckTest)
#include "tst_startcheck.moc"
