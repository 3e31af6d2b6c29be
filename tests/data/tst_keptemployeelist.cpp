/*
 * Compares a list of employees held in memory with what SQLite returns for the same table. Changes
 * are made twice, once in SQL and once on the list, and the two orders must then agree, including
 * accents, case and equal names. Another group of tests writes to the file through the list's own
 * connection or a second one and asks whether the list still counts as current. Every test gets a
 * new database file in a temporary directory, which can go only after the connections to it are
 * closed.
 */
#include "data/database.h"
#include "data/employeelist.h"
#include "data/records.h"
#include "data/schema.h"
#include "testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The names must differ, since Qt replaces a connection when another is added under the same name.
const QString OwnConnection = QStringLiteral("keptlist-own");
const QString OtherConnection = QStringLiteral("keptlist-other");

// Row ids tell employees with equal names apart, so comparing them also checks the order within a
// tie.
QVector<qint64> rowIds(const QVector<EmployeeRecord>& employees) {
    QVector<qint64> ids;
    for (const EmployeeRecord& employee : employees)
        ids << employee.rowId;
    return ids;
}

// Null and empty names look the same once put into text, so the line also carries a 1 for null or
// a 0 for any other name.
QStringList described(const QVector<EmployeeRecord>& employees) {
    QStringList lines;
    for (const EmployeeRecord& employee : employees)
        lines << QString("%1 %2 %3 %4 %5 %6")
                     .arg(employee.rowId)
                     .arg(employee.userid, employee.name)
                     .arg(employee.name.isNull())
                     .arg(employee.week1)
                     .arg(employee.week2);
    return lines;
}

// The row ids as SQLite orders them with the collation, the order the list must keep.
QVector<qint64> orderedBySql(QSqlDatabase& db) {
    // A query that fails gives a warning and an empty list, which then fails the caller's
    // comparison. QVERIFY is no choice here, as its bare return needs a void function.
    QSqlQuery query(db);
    if (!query.exec("Select rowid from UserInfo" + EmployeeOrder))
        qWarning("%s", qPrintable(query.lastError().text()));
    QVector<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

} // namespace

// The kept list of all employees: read in the order SQL gives, changed in place by one entry
// in that same order, and current until UserInfo is written through its connection or the file
// by another.
class TestKeptEmployeeList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsAsTheQueryOrders();
    void changesKeepTheOrder_data();
    void changesKeepTheOrder();
    void placeInAPartOfTheList();
    void currentUntilWritten_data();
    void currentUntilWritten();

private:
    qint64 addEmployee(QSqlDatabase& db, const QString& userid, const QVariant& name);
    void exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

    // Owns the directory holding the file at path. Resetting it deletes the file.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QSqlDatabase db;
};

void TestKeptEmployeeList::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = CreateFixtureDatabase(*dir);
    QString error;
    QVERIFY2(OpenScheduleDb(path, &error, OwnConnection), qPrintable(error));
    db = QSqlDatabase::database(OwnConnection);
}

void TestKeptEmployeeList::cleanup() {
    // The member handle is dropped before removeDatabase, which expects no handle in use.
    db = QSqlDatabase();
    for (const QString& name : {OwnConnection, OtherConnection}) {
        // The false argument keeps Qt from reopening a connection just to close it. In tests that
        // never opened the second connection the name is unknown, and closing and removing it do
        // nothing.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    dir.reset();
}

// Values are bound in the order of the question marks. A failure ends this helper and marks the
// test failed, but the calling test goes on.
void TestKeptEmployeeList::exec(QSqlDatabase& on, const QString& sql, const QVariantList& values) {
    QSqlQuery query(on);
    QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

qint64 TestKeptEmployeeList::addEmployee(QSqlDatabase& on, const QString& userid,
                                         const QVariant& name) {
    QSqlQuery query(on);
    query.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                  "values (?, ?, 0, 0)");
    query.addBindValue(userid);
    query.addBindValue(name);
    if (!query.exec())
        qWarning("%s", qPrintable(query.lastError().text()));
    // The new row id is what the tests later use to find the employee in the list.
    return query.lastInsertId().toLongLong();
}

void TestKeptEmployeeList::readsAsTheQueryOrders() {
    // The names mix accents, three spellings of Ann, digits, an empty string and a null. The typed
    // null variant is stored as NULL, unlike the empty string, and both must keep their nature
    // when read.
    const QVariantList names{"Zoë",
                             "Émile",
                             QString(""),
                             "Eve",
                             "ann",
                             "Ann",
                             QVariant(QMetaType(QMetaType::QString)),
                             "Ångström",
                             "ANN",
                             "9",
                             "10"};
    // Userids run from E0 to E10, so E0, renamed further down, is Zoë.
    for (int i = 0; i < names.size(); ++i)
        addEmployee(db, QString("E%1").arg(i), names[i]);
    EmployeeList list;
    QCOMPARE(list.Generation(), 0);
    list.Read(db);
    QCOMPARE(list.Generation(), 1);
    QCOMPARE(rowIds(list.Records()), orderedBySql(db));
    QCOMPARE(described(list.Records()), described(QueryEmployees(db, AllEmployeesQuery)));
    QCOMPARE(list.Records().size(), names.size());
    // A read that finds the list as it was kept leaves it; one that finds a change counts.
    list.Read(db);
    QCOMPARE(list.Generation(), 1);
    // Zoë becomes Bea, which changes both an entry and its place, so the next read must raise the
    // generation from 1 to 2.
    exec(db, "Update UserInfo set Name = 'Bea' where Userid = 'E0'");
    list.Read(db);
    QCOMPARE(list.Generation(), 2);
    QCOMPARE(rowIds(list.Records()), orderedBySql(db));
}

void TestKeptEmployeeList::changesKeepTheOrder_data() {
    QTest::addColumn<QStringList>("names");
    // "add Name", "rename row Name", "delete row": rows count from 1, as the row ids do.
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("accents beside their letters")
        << QStringList({"Zoe", "Eve", "Anders", "Otto"})
        << QStringList({"add Émile", "add Ångström", "add Örn", "rename 4 Ölaf", "add Çelik"});
    // With ties settled by row id, renaming row 2 to DEE puts it between rows 1 and 3, although it
    // was the first entry before. Row 1 renamed to ann then goes ahead of row 5, ANN.
    QTest::newRow("equal names by row id") << QStringList({"Dee", "Ann", "Dee"})
                                           << QStringList({"add dee", "add ANN", "rename 2 DEE",
                                                           "rename 1 ann", "delete 3", "add Dee"});
    // Bo, row 1, moves from index 0 to 2 as Zed, then Di, row 3, moves from 1 to 0 as Aa, and Zed
    // returns to the middle as Bz. The deletes empty the list, and Mo is added to an empty one.
    QTest::newRow("to the ends and back")
        << QStringList({"Bo", "Cy", "Di"})
        << QStringList({"rename 1 Zed", "rename 3 Aa", "rename 1 Bz", "delete 2", "delete 3",
                        "delete 1", "add Mo"});
    // Row 5 is the name 9, the second one added after the three at the start.
    QTest::newRow("digits and punctuation")
        << QStringList({"o'Brien", "Obrien", "de la Cruz"})
        << QStringList({"add 10", "add 9", "add O Brien", "rename 5 Delacroix"});
    QTest::newRow("into an empty list") << QStringList() << QStringList({"add Ann", "add ann"});
}

// Every change is made in SQL and on the kept list; the list then orders as SQL does, and the
// entry moved is where the change says.
void TestKeptEmployeeList::changesKeepTheOrder() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, changes);
    for (const QString& name : names)
        addEmployee(db, "E" + name, name);
    EmployeeList list;
    list.Read(db);
    for (const QString& change : changes) {
        const QStringList words = change.split(' ');
        EmployeeMove move;
        // For an add the second word is a name, so this number means nothing there and is replaced
        // by the inserted row's id.
        qint64 rowId = words.value(1).toLongLong();
        if (words[0] == "add") {
            rowId = addEmployee(db, "N" + words[1], words[1]);
            move = list.Store({rowId, "N" + words[1], words[1], 0, 0});
            // A from of -1 says that the employee was not in the list before.
            QCOMPARE(move.from, -1);
        } else if (words[0] == "rename") {
            exec(db, "Update UserInfo set Name = ? where rowid = ?", {words[2], rowId});
            const EmployeeRecord* known = list.Find(rowId);
            QVERIFY(known);
            // The entry is copied and its index worked out before Store, because known points into
            // the list's own storage, which a move can shift or reallocate.
            EmployeeRecord renamed = *known;
            renamed.name = words[2];
            const int before = int(known - list.Records().data());
            move = list.Store(renamed);
            QCOMPARE(move.from, before);
        } else {
            exec(db, "Delete from UserInfo where rowid = ?", {rowId});
            const EmployeeRecord* known = list.Find(rowId);
            QVERIFY(known);
            const int before = int(known - list.Records().data());
            move = list.Remove(rowId);
            QCOMPARE(move.from, before);
            QCOMPARE(move.to, -1);
            QVERIFY(!list.Find(rowId));
        }
        // After a removal to is -1, so there is no place to look at.
        if (move.to >= 0)
            QCOMPARE(list.Records().at(move.to).rowId, rowId);
        // Comparing after each change, not just at the end, stops the test at the first change
        // that breaks the order.
        QCOMPARE(rowIds(list.Records()), orderedBySql(db));
        QCOMPARE(described(list.Records()), described(QueryEmployees(db, AllEmployeesQuery)));
    }
    // Store and Remove leave the generation alone. It still stands at 1 from the single Read.
    QCOMPARE(list.Generation(), 1);
}

// A template's part of the list takes an employee where SQL would list it.
void TestKeptEmployeeList::placeInAPartOfTheList() {
    const QStringList names{"Åsa", "ann", "Bob", "Ann", "Émile", "Zoë"};
    for (const QString& name : names)
        addEmployee(db, "E" + name, name);
    const QVector<EmployeeRecord> all = QueryEmployees(db, AllEmployeesQuery);
    QCOMPARE(rowIds(all), orderedBySql(db));
    // Each employee is taken out and must be placed back at the index it left. With six names the
    // answers run from 0 to 5, where 5 is one past the end of the remaining five. Removing ann or
    // Ann tests the tie between them.
    for (int left = 0; left < all.size(); ++left) {
        QVector<EmployeeRecord> part = all;
        const EmployeeRecord employee = part.takeAt(left);
        QCOMPARE(PlaceByName(part, employee), left);
    }
}

void TestKeptEmployeeList::currentUntilWritten_data() {
    QTest::addColumn<bool>("other");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("current");
    const QString rename = "Update UserInfo set Name = 'Cy' where Userid = 'E1'";
    const QString add = "Insert into UserInfo (Userid, Name) values ('E9', 'Dee')";
    const QString remove = "Delete from UserInfo";
    // No name changes here, yet the list is out of date, because its records also hold the
    // template slots.
    const QString release = "Update UserInfo set SchTempIdWeek1 = 0";
    // This and the template insert write to other tables, so the list stays current even though
    // its own connection did the writing.
    const QString week = "Insert into UserSchedule (Userid, StartDate, MonIn1, MonOut1) "
                         "values ('E1', '1996-06-02', '08:00:00', '12:00:00')";
    const QString templateRow = "Insert into ScheduleTemplate (TempName) values ('Early')";
    QTest::newRow("nothing written") << false << QString() << true;
    QTest::newRow("own rename") << false << rename << false;
    QTest::newRow("own add") << false << add << false;
    QTest::newRow("own delete of every row") << false << remove << false;
    QTest::newRow("own template slots") << false << release << false;
    QTest::newRow("own week row") << false << week << true;
    QTest::newRow("own template") << false << templateRow << true;
    QTest::newRow("another's rename") << true << rename << false;
    QTest::newRow("another's add") << true << add << false;
}

// Which writes make the kept list one to read again; MarkCurrent takes a write as the list's
// own.
void TestKeptEmployeeList::currentUntilWritten() {
    QFETCH(bool, other);
    QFETCH(QString, sql);
    QFETCH(bool, current);
    addEmployee(db, "E1", "Ann");
    addEmployee(db, "E2", "Bob");
    // Without a second connection the writer is the list's own handle. Being local, it is gone
    // before cleanup removes the connections.
    QSqlDatabase writer = other ? FixtureConnection(path, OtherConnection) : db;
    EmployeeList list;
    // A list that was never read is not current, even with nothing written since.
    QVERIFY(!list.IsCurrent(db));
    list.Read(db);
    QVERIFY(list.IsCurrent(db));
    if (!sql.isEmpty())
        exec(writer, sql);
    QCOMPARE(list.IsCurrent(db), current);
    list.MarkCurrent(db);
    QVERIFY(list.IsCurrent(db));
    // A second read finds the counting in place and is current as the first was.
    list.Read(db);
    QVERIFY(list.IsCurrent(db));
    // A write after the mark and the second read must be noticed again: neither may switch the
    // watching off.
    addEmployee(db, "E3", "Cy");
    QVERIFY(!list.IsCurrent(db));
}

QTEST_MAIN(TestKeptEmployeeList)
#include "tst_keptemployeelist.moc"
