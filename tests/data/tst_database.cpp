#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "engines.h"
#include "testsupport.h"
#include "widgets/listroutines.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fieldNamesFollowTheStems();
    void createRefusesAnExistingFile();
    void fillListAddsEveryRecord_data();
    void fillListAddsEveryRecord();
    void fillingSelectsNothing();
    void selectListItemMatchesPrefixes_data();
    void selectListItemMatchesPrefixes();
    void selectionRaisesTheListsHandling();
    void selectListItemWorksOnComboBoxes();
    void apostrophesAreOrdinaryCharacters();
    void namesCompareIgnoringCase();
    void employeesWithEqualNamesKeepOneOrder();
    void namesSortAsAPersonReadsThem();
    void midnightEndsAreStoredAsMidnight();
    void weekRecordsAreFoundByTheirSundayOnly();
    void readErrorsGoToTheirConnectionsHandler();
    void engineErrorTextKeepsOnlyWhatTheEngineSaid_data();
    void engineErrorTextKeepsOnlyWhatTheEngineSaid();
    void failureTextIsNeverWithoutWords_data();
    void failureTextIsNeverWithoutWords();
    void readErrorsWithoutWordsSayWhatFailed();

private:
    // Every template's name in the order of its id, as the lists are filled from.
    QStringList templateNames();

    // Owned by hand: init allocates it and cleanup deletes it. It holds the second database file
    // of the read-error test.
    QTemporaryDir* dir = nullptr;
    std::unique_ptr<EngineDatabase> database;
    // A shared handle to the "under-test" connection. While it refers to the connection, Qt counts
    // that connection as in use.
    QSqlDatabase db;
};

void DatabaseTest::initTestCase() {
    SKIP_WITHOUT_ENGINE();
}

void DatabaseTest::init() {
    dir = new QTemporaryDir;
    database = std::make_unique<EngineDatabase>();
    QString error;
    // A failure here ends init, and Qt Test then leaves out the test function, so no test runs on
    // a connection that did not open.
    QVERIFY2(OpenScheduleDb(database->address(), &error, "under-test"), qPrintable(error));
    db = QSqlDatabase::database("under-test");
}

void DatabaseTest::cleanup() {
    // Assigning an empty handle gives up this reference. Without it removeDatabase would warn that
    // the connection is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("under-test");
    database.reset();
    delete dir;
}

QStringList DatabaseTest::templateNames() {
    QStringList names;
    QSqlQuery query = RunQuery(db, "Select TempName from ScheduleTemplate Order by SchedTempId");
    while (query.next())
        names << query.value(0).toString();
    return names;
}

void DatabaseTest::fieldNamesFollowTheStems() {
    // The first index is the end of the shift (0 in, 1 out), the second the weekday from Sunday 0
    // to Saturday 6.
    QString names[2][7];
    DayFieldNames(names);
    QCOMPARE(names[0][0], QString("SunIn"));
    QCOMPARE(names[1][6], QString("SatOut"));
    const QStringList& fields = ShiftFieldNames();
    // Seven days with two shifts of two ends each give 28 names. Within a day they run in1, out1,
    // in2, out2 before the next day starts.
    QCOMPARE(fields.size(), 28);
    QCOMPARE(fields.mid(0, 5), QStringList({"SunIn1", "SunOut1", "SunIn2", "SunOut2", "MonIn1"}));
    QCOMPARE(fields.last(), QString("SatOut2"));
    // The arguments are end, day and shift. End and day count from 0 but the shift from 1, so (0,
    // 2, 1) is Tuesday's first start.
    QCOMPARE(ShiftFieldName(0, 2, 1), QString("TueIn1"));
}

void DatabaseTest::createRefusesAnExistingFile() {
    QString error;
    QVERIFY(!CreateDatabaseFile(database->address(), &error, "create-again"));
    // init has already created a database at this address, so creating it again has to fail. The
    // wording depends on the engine: a file is found to exist, otherwise the table UserInfo is.
    const char* refusal =
        CurrentEngine() == Engine::File ? "already exists" : "already holds a table UserInfo";
    QVERIFY2(error.contains(refusal), qPrintable(error));
    QCOMPARE(CountRecords(db, UserInfoTable), 0);
}

void DatabaseTest::fillListAddsEveryRecord_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("none") << QStringList();
    QTest::newRow("one") << QStringList{"Early"};
    // A record whose field is empty still gets an item of its own, so the result here is 2 and not
    // 1.
    QTest::newRow("empty value") << QStringList{"Late", ""};
}

void DatabaseTest::fillListAddsEveryRecord() {
    QFETCH(QStringList, names);
    for (const QString& name : names)
        InsertTemplate(db, name, {});
    QListWidget list;
    list.addItem("kept");
    QCOMPARE(FillListFromField(templateNames(), &list), names.size());
    QCOMPARE(list.count(), names.size() + 1);
    QCOMPARE(list.item(0)->text(), QString("kept"));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(list.item(i + 1)->text(), names[i]);
}

void DatabaseTest::fillingSelectsNothing() {
    InsertTemplate(db, "Early", {});
    InsertTemplate(db, "Late", {});
    QComboBox combo;
    QListWidget list;
    QSignalSpy comboClicks(&combo, &QComboBox::currentIndexChanged);
    QSignalSpy listClicks(&list, &QListWidget::currentRowChanged);
    for (QWidget* target : {static_cast<QWidget*>(&combo), static_cast<QWidget*>(&list)}) {
        QCOMPARE(FillListFromField(templateNames(), target), 2);
    }
    QCOMPARE(ItemTexts(&combo), QStringList({"Early", "Late"}));
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(comboClicks.count(), 0);
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(listClicks.count(), 0);
}

void DatabaseTest::selectListItemMatchesPrefixes_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("selected"); // -1: nothing found, selection unchanged
    // The order matters: "Day shift" stands before "Day" and both start with "Day", so the search
    // for "Day" stops at index 1 although index 2 is equal to it. "Day " with its space is a
    // prefix of "Day shift" alone.
    const QStringList days = {"Early", "Day shift", "Day", "night"};
    QTest::newRow("earlier prefix wins") << days << "Day" << true << 1;
    QTest::newRow("exact later entry") << days << "Day " << true << 1;
    // Empty text is a prefix of every entry, so the first one is taken. In an empty list there is
    // no entry to take and the result is -1.
    QTest::newRow("empty text selects first") << days << "" << true << 0;
    QTest::newRow("case differs, sensitive") << days << "Night" << true << -1;
    QTest::newRow("case differs, insensitive") << days << "NIGHT" << false << 3;
    QTest::newRow("no match") << days << "Late" << false << -1;
    QTest::newRow("empty list") << QStringList() << "" << true << -1;
}

void DatabaseTest::selectListItemMatchesPrefixes() {
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(int, selected);
    QListWidget list;
    list.addItems(entries);
    // Starts with no selection, so a failed search that leaves the selection alone shows as -1.
    list.setCurrentRow(-1);
    QCOMPARE(SelectListItem(&list, text, caseSensitive), selected >= 0);
    QCOMPARE(list.currentRow(), selected);
}

void DatabaseTest::selectionRaisesTheListsHandling() {
    QListWidget list;
    list.addItems({"Early", "Late"});
    list.setCurrentRow(-1);
    // Attached after the row was reset, so it counts nothing but the change made by
    // SelectListItem.
    QSignalSpy clicks(&list, &QListWidget::currentRowChanged);
    QVERIFY(SelectListItem(&list, "Late"));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().toInt(), 1);
}

void DatabaseTest::selectListItemWorksOnComboBoxes() {
    QComboBox combo;
    combo.addItems({"All", "Early", "Late"});
    // addItems has already made index 0 current, so the spy starts here. Matching "lat" without
    // regard to case moves the index from 0 to 2, which is one signal.
    QSignalSpy clicks(&combo, &QComboBox::currentIndexChanged);
    QVERIFY(SelectListItem(&combo, "lat", false));
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(clicks.count(), 1);
}

void DatabaseTest::apostrophesAreOrdinaryCharacters() {
    const qint64 id = InsertTemplate(db, "O'Brien's late", {});
    // Stored as a name like any other. If quotes ended the text early, this insert or the lookups
    // below would fail or match other rows.
    InsertTemplate(db, "x' or '1'='1", {});
    const auto found = FindTemplateByName(db, "O'Brien's late");
    QVERIFY(found);
    QCOMPARE(found->id, id);
    // A lookup compares the whole name, so the start of a stored name finds nothing, unlike the
    // prefix match of SelectListItem.
    QVERIFY(!FindTemplateByName(db, "O'Brien"));
    QVERIFY(!FindTemplateByName(db, "' or 1=1 --"));
    QCOMPARE(QueryTemplates(db).size(), 2);
}

void DatabaseTest::namesCompareIgnoringCase() {
    InsertTemplate(db, "Night", {});
    QVERIFY(FindTemplateByName(db, "night"));
    QVERIFY(FindTemplateByName(db, "NIGHT"));
    InsertTemplate(db, "early", {});
    const auto byName = QueryTemplatesByName(db);
    // By character code "Night" would come before "early", as capitals precede small letters.
    // Ignoring case, e comes before n.
    QCOMPARE(byName.first().name, QString("early"));
}

void DatabaseTest::employeesWithEqualNamesKeepOneOrder() {
    AddFixtureEmployee(db, "B2", "Smith");
    AddFixtureEmployee(db, "A1", "adams");
    AddFixtureEmployee(db, "B1", "Smith");
    const auto first = QueryEmployees(db, AllEmployeesQuery);
    QCOMPARE(first.size(), 3);
    QCOMPARE(first[0].userid, QString("A1"));
    // B2 was added before B1, so employees of equal name stay in the order they were added and are
    // not sorted by Userid.
    QCOMPARE(first[1].userid, QString("B2"));
    QCOMPARE(first[2].userid, QString("B1"));
    const auto again = QueryEmployees(db, AllEmployeesQuery);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(again[i].rowId, first[i].rowId);
}

void DatabaseTest::namesSortAsAPersonReadsThem() {
    const QStringList stored = {"Zoe", "\u00c4rger", "adams",    "\u00c9mile",
                                "ben", "Oscar",      "\u00d6zil"};
    for (int i = 0; i < stored.size(); ++i) {
        AddFixtureEmployee(db, QString("E%1").arg(i), stored[i]);
        InsertTemplate(db, stored[i], {});
    }
    // Accented letters sort beside their base letter: "Ärger" follows "adams" because r comes
    // after d, and "Özil" follows "Oscar" because z comes after s. By character code all three
    // accented names would come after "Zoe".
    const QStringList expected = {"adams", "\u00c4rger", "ben", "\u00c9mile",
                                  "Oscar", "\u00d6zil",  "Zoe"};
    QStringList employees;
    for (const EmployeeRecord& employee : QueryEmployees(db, AllEmployeesQuery))
        employees << employee.name;
    QCOMPARE(employees, expected);
    QStringList templates;
    for (const TemplateRecord& record : QueryTemplatesByName(db))
        templates << record.name;
    QCOMPARE(templates, expected);
}

void DatabaseTest::midnightEndsAreStoredAsMidnight() {
    ShiftRecord shifts;
    shifts.in(0, 1) = QTime(22, 0);
    shifts.out(0, 1) = QTime(0, 0);
    const qint64 id = InsertTemplate(db, "Night", shifts);
    QSqlQuery query = RunQuery(db, "Select SunIn1, SunOut1, SunIn2 from ScheduleTemplate");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("22:00:00"));
    QCOMPARE(query.value(1).toString(), QString("00:00:00"));
    QVERIFY(query.value(2).isNull());
    QCOMPARE(FindTemplateById(db, id)->shifts, shifts);
}

void DatabaseTest::weekRecordsAreFoundByTheirSundayOnly() {
    WeekRecord week{"E1", QDate(1996, 6, 2), {}};
    week.shifts.in(2, 1) = QTime(9, 0);
    week.shifts.out(2, 1) = QTime(17, 0);
    StoreWeekRecord(db, week);
    week.shifts.out(2, 1) = QTime(18, 0);
    StoreWeekRecord(db, week); // updates, never a second row
    QCOMPARE(CountRecords(db, UserScheduleTable), 1);
    QCOMPARE(FindWeekRecord(db, "e1", QDate(1996, 6, 2))->shifts.out(2, 1), QTime(18, 0));
    QVERIFY(!FindWeekRecord(db, "E1", QDate(1996, 6, 3)));
    QCOMPARE(QueryWeekRecords(db, QDate(1996, 6, 2)).size(), 1);
    QCOMPARE(QueryWeekRecords(db, QDate(1996, 6, 2), QStringList{"e1"}).size(), 1);
    // Nobody asked for is nobody read, on either engine (an empty plan's export).
    QCOMPARE(QueryWeekRecords(db, QDate(1996, 6, 2), QStringList{}).size(), 0);
}

// Two windows (or a window and a test) each hear only of the reads of their own connection.
void DatabaseTest::readErrorsGoToTheirConnectionsHandler() {
    QString error;
    QVERIFY2(OpenScheduleDb(CreateFixtureDatabase(*dir, "other.mdb"), &error, "other"),
             qPrintable(error));
    QSqlDatabase other = QSqlDatabase::database("other");
    QStringList heard, otherHeard;
    SetReadErrorHandler(db, [&](const QString& text) {
        heard << text;
        // A failure while this one is being shown is not shown again.
        TryRead(db, [&] { return ExecOrThrow(db, "SELECT * FROM NoSuchTable") >= 0; });
    });
    SetReadErrorHandler(other, [&](const QString& text) { otherHeard << text; });
    const auto failingRead = [](QSqlDatabase& on) {
        return TryRead(on, [&] { return ExecOrThrow(on, "SELECT * FROM NoSuchTable") >= 0; });
    };
    QVERIFY(!failingRead(db));
    QCOMPARE(heard.size(), 1);
    QVERIFY(otherHeard.isEmpty());
    QVERIFY(!failingRead(other));
    QCOMPARE(heard.size(), 1);
    QCOMPARE(otherHeard.size(), 1);
    QVERIFY(otherHeard[0].contains("NoSuchTable"));
    // Removing one connection's handler leaves the other's in place.
    SetReadErrorHandler(db, {});
    QVERIFY(!failingRead(db));
    QCOMPARE(heard.size(), 1);
    QVERIFY(!failingRead(other));
    QCOMPARE(otherHeard.size(), 2);
    SetReadErrorHandler(other, {});
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");
}

void DatabaseTest::engineErrorTextKeepsOnlyWhatTheEngineSaid_data() {
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("databaseText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both") << "Unable to fetch row"
                          << "disk I/O error"
                          << "disk I/O error Unable to fetch row";
    QTest::newRow("the engine's only") << ""
                                       << "no such table: Week"
                                       << "no such table: Week";
    QTest::newRow("the driver's only") << "Unable to fetch row"
                                       << ""
                                       << "";
    QTest::newRow("the engine's blank") << "Unable to commit transaction"
                                        << "  "
                                        << "";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void DatabaseTest::engineErrorTextKeepsOnlyWhatTheEngineSaid() {
    QFETCH(QString, driverText);
    QFETCH(QString, databaseText);
    QFETCH(QString, expected);
    QCOMPARE(EngineErrorText(QSqlError(driverText, databaseText, QSqlError::StatementError, "1")),
             expected);
}

void DatabaseTest::failureTextIsNeverWithoutWords_data() {
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("expected"); // %1 the file; "busy" the busy file's sentence
    const QString failed = "The employee could not be saved.";
    const QString busy = CurrentEngine() == Engine::File ? "busy" : "";
    QTest::newRow("the engine's text") << "the disk is full Unable to fetch row"
                                       << "the disk is full Unable to fetch row";
    QTest::newRow("no text") << "" << failed;
    QTest::newRow("blanks") << " \n " << failed;
    // The texts SQLite and Qt give a file another connection holds, for a statement and for a
    // BEGIN or COMMIT; a server gives no such text, so there it is kept as it is.
    QTest::newRow("held lock") << "database is locked Unable to fetch row"
                               << (busy.isEmpty() ? "database is locked Unable to fetch row"
                                                  : busy);
    QTest::newRow("held lock at commit")
        << "database is locked Unable to commit transaction"
        << (busy.isEmpty() ? "database is locked Unable to commit transaction" : busy);
    QTest::newRow("held lock, the engine's text alone")
        << "database is locked" << (busy.isEmpty() ? "database is locked" : busy);
    QTest::newRow("a table locked by this connection")
        << "database table is locked Unable to fetch row"
        << "database table is locked Unable to fetch row";
    QTest::newRow("the program's own text")
        << "The week of 12-20-2026 of Ann was changed by someone else; reload it to see their "
           "changes, or save again to replace them."
        << "The week of 12-20-2026 of Ann was changed by someone else; reload it to see their "
           "changes, or save again to replace them.";
}

void DatabaseTest::failureTextIsNeverWithoutWords() {
    QFETCH(QString, engineText);
    QFETCH(QString, expected);
    if (expected == "busy")
        expected = LockedFileMessage(database->address());
    QCOMPARE(FailureText(db, "The employee could not be saved.", engineText), expected);
}

// A read the engine refuses without a word of its own says what could not be done.
void DatabaseTest::readErrorsWithoutWordsSayWhatFailed() {
    QStringList heard;
    SetReadErrorHandler(db, [&](const QString& text) { heard << text; });
    QVERIFY(!TryRead(db, []() -> bool { throw DatabaseError(QString()); }));
    SetReadErrorHandler(db, {});
    QCOMPARE(heard, QStringList{"The database could not be read."});
}

// The tests create widgets, which need a QApplication.
KESTRANE_BOTH_ENGINES_MAIN(DatabaseTest, QApplication)
#include "tst_database.moc"
