#include "data/absencestore.h"
#include "data/database.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "data/rowversions.h"
#include "data/schema.h"
#include "engines.h"
#include "testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString Connection = QStringLiteral("absencestore");
const QString Other = QStringLiteral("absencestore-other");
const QDate July5(2027, 7, 5);

// The tables and indexes of the database, lower case, sorted.
QStringList schemaObjects(QSqlDatabase& db) {
    QSqlQuery query(db);
    const bool ok =
        CurrentEngine() == Engine::File
            ? query.exec("Select lower(name) from sqlite_master where name not like 'sqlite_%' "
                         "order by 1")
            : query.exec("Select lower(c.relname) from pg_class c join pg_namespace n on n.oid "
                         "= c.relnamespace where n.nspname = current_schema() and c.relkind in "
                         "('r', 'i') order by 1");
    QStringList names;
    while (ok && query.next())
        names << query.value(0).toString();
    return names;
}

// What a database of today's format holds, as a database the program made before the absences.
QStringList todaysSchema() {
    QStringList names{"scheduletemplate",  "scheduletemplatename", "userinfo",
                      "userinfoname",      "userinfouserid",       "userschedule",
                      "userschedulestart", "userscheduleweek"};
    if (CurrentEngine() == Engine::Server)
        names << "scheduletemplate_pkey"
              << "scheduletemplatenameunique"
              << "userinfo_pkey"
              << "userinfouseridunique";
    names.sort();
    return names;
}

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
}

// Absences as "userid@MM-dd-yyyy=code", sorted.
QStringList texts(const QVector<Absence>& absences) {
    QStringList rows;
    for (const Absence& absence : absences)
        rows << absence.userid + "@" + absence.date.toString("MM-dd-yyyy") + "=" +
                    AbsenceCode(absence.kind);
    rows.sort();
    return rows;
}

QStringList storedRows(QSqlDatabase& db) {
    QSqlQuery query("Select Userid, AbsenceDate, Kind from Absence", db);
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + "@" + query.value(1).toString() + "=" +
                    query.value(2).toString();
    rows.sort();
    return rows;
}

AbsenceChange mark(const QString& userid, const QDate& date, AbsenceKind kind) {
    return {userid, date, kind};
}

AbsenceChange present(const QString& userid, const QDate& date) {
    return {userid, date, std::nullopt};
}

} // namespace

class TestAbsenceStore : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineDatabase> database;
    QSqlDatabase db;

    qint64 rowIdOf(const QString& userid) {
        for (const EmployeeRecord& employee : QueryEmployees(db, AllEmployeesQuery))
            if (employee.userid == userid)
                return employee.rowId;
        return -1;
    }

    void save(const QVector<AbsenceChange>& changes) {
        QString error;
        QVERIFY2(SaveAbsences(db, changes, &error), qPrintable(error));
    }

private slots:
    void initTestCase() { SKIP_WITHOUT_ENGINE(); }
    void init() {
        database = std::make_unique<EngineDatabase>();
        db = database->connect(Connection);
        AddFixtureEmployee(db, "AB1", "Ann");
        AddFixtureEmployee(db, "CD2", "Carl");
    }
    void cleanup() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
        if (QSqlDatabase::contains(Other)) {
            QSqlDatabase::database(Other, false).close();
            QSqlDatabase::removeDatabase(Other);
        }
        database.reset();
    }

    // A new database has the table; one of today's format gains it only with a saved absence.
    void todaysFormatGainsTheTableOnlyWithTheFirstAbsence() {
        QVERIFY(schemaObjects(db).contains("absence"));
        exec(db, "Drop table Absence");
        QCOMPARE(schemaObjects(db), todaysSchema());

        QString error;
        QVERIFY2(OpenScheduleDb(database->address(), &error, Other), qPrintable(error));
        QSqlDatabase other = QSqlDatabase::database(Other, false);
        QVERIFY(LoadAbsences(other, {"AB1", "CD2"}, July5, July5.addDays(14)).isEmpty());
        // A save that changes no day writes nothing, and an employee's change adds nothing.
        QVERIFY2(SaveAbsences(other, {}, &error), qPrintable(error));
        QCOMPARE(EditEmployee(other, rowIdOf("CD2"), "CD3", "Carl").outcome,
                 EmployeeChange::Stored);
        QCOMPARE(DeleteEmployee(other, rowIdOf("CD3")).outcome, EmployeeChange::Stored);
        QCOMPARE(schemaObjects(db), todaysSchema());

        QVERIFY2(SaveAbsences(other, {mark("AB1", July5, AbsenceKind::Leave)}, &error),
                 qPrintable(error));
        QStringList gained = todaysSchema() << "absence"
                                            << "absencebydate"
                                            << "absenceday";
        gained.sort();
        QCOMPARE(schemaObjects(db), gained);
        QCOMPARE(texts(LoadAbsences(db, {"ab1"}, July5, July5)), QStringList{"AB1@07-05-2027=L"});
    }

    void markAndRemove_data() {
        QTest::addColumn<QVector<AbsenceChange>>("changes");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("range of one kind")
            << QVector<AbsenceChange>{mark("AB1", July5, AbsenceKind::Leave),
                                      mark("AB1", July5.addDays(1), AbsenceKind::Leave)}
            << QStringList{"AB1@07-05-2027=L", "AB1@07-06-2027=L"};
        QTest::newRow("each kind stored by its code")
            << QVector<AbsenceChange>{mark("AB1", July5, AbsenceKind::Sick),
                                      mark("AB1", July5.addDays(1), AbsenceKind::Training),
                                      mark("CD2", July5, AbsenceKind::Other)}
            << QStringList{"AB1@07-05-2027=S", "AB1@07-06-2027=T", "CD2@07-05-2027=O"};
        QTest::newRow("last change of a day counts")
            << QVector<AbsenceChange>{mark("AB1", July5, AbsenceKind::Sick),
                                      mark("AB1", July5, AbsenceKind::Leave)}
            << QStringList{"AB1@07-05-2027=L"};
        QTest::newRow("marked then present")
            << QVector<AbsenceChange>{mark("AB1", July5, AbsenceKind::Sick), present("ab1", July5)}
            << QStringList{};
        QTest::newRow("id in another case is the same day")
            << QVector<AbsenceChange>{mark("ab1", July5, AbsenceKind::Sick),
                                      mark("AB1", July5, AbsenceKind::Training)}
            << QStringList{"AB1@07-05-2027=T"};
        QTest::newRow("present where none is")
            << QVector<AbsenceChange>{present("AB1", July5)} << QStringList{};
    }
    void markAndRemove() {
        QFETCH(QVector<AbsenceChange>, changes);
        QFETCH(QStringList, loaded);
        save(changes);
        QCOMPARE(texts(LoadAbsences(db, {"AB1", "cd2"}, July5, July5.addDays(6))), loaded);
        // One row per employee and day, whatever the case of the ids saved.
        QCOMPARE(storedRows(db).size(), loaded.size());
    }

    void loadReadsTheRangeAndTheIdsOnly() {
        save({mark("AB1", July5.addDays(-1), AbsenceKind::Leave),
              mark("AB1", July5, AbsenceKind::Leave),
              mark("AB1", July5.addDays(2), AbsenceKind::Sick),
              mark("AB1", July5.addDays(3), AbsenceKind::Sick),
              mark("CD2", July5, AbsenceKind::Other)});
        QCOMPARE(texts(LoadAbsences(db, {"ab1"}, July5, July5.addDays(2))),
                 (QStringList{"AB1@07-05-2027=L", "AB1@07-07-2027=S"}));
        QVERIFY(LoadAbsences(db, {}, July5, July5).isEmpty());
        // Removing one day leaves the others.
        save({present("AB1", July5)});
        QCOMPARE(texts(LoadAbsences(db, {"AB1"}, July5, July5.addDays(2))),
                 QStringList{"AB1@07-07-2027=S"});
    }

    void refusedSaveWritesNothing() {
        save({mark("AB1", July5, AbsenceKind::Leave)});
        RefuseChanges(db, AbsenceTable, "INSERT", "no absences today");
        QString error;
        QVERIFY(!SaveAbsences(db, {present("AB1", July5), mark("CD2", July5, AbsenceKind::Sick)},
                              &error));
        QVERIFY2(error.contains("no absences today"), qPrintable(error));
        StopRefusing(db, AbsenceTable);
        QCOMPARE(storedRows(db), QStringList{"AB1@2027-07-05=L"});
    }

    void idChangeCarriesTheAbsences_data() {
        QTest::addColumn<QString>("newId");
        QTest::newRow("new id") << "AB9";
        QTest::newRow("case of the id only") << "ab1";
    }
    void idChangeCarriesTheAbsences() {
        QFETCH(QString, newId);
        save({mark("AB1", July5, AbsenceKind::Leave), mark("CD2", July5, AbsenceKind::Sick)});
        QCOMPARE(EditEmployee(db, rowIdOf("AB1"), newId, "Ann").outcome, EmployeeChange::Stored);
        QStringList stored{newId + "@2027-07-05=L", "CD2@2027-07-05=S"};
        stored.sort();
        QCOMPARE(storedRows(db), stored);
        QCOMPARE(texts(LoadAbsences(db, {newId}, July5, July5)),
                 QStringList{newId + "@07-05-2027=L"});
    }

    void deleteRemovesTheEmployeesAbsencesOnly() {
        save({mark("AB1", July5, AbsenceKind::Leave),
              mark("ab1", July5.addDays(1), AbsenceKind::Sick),
              mark("CD2", July5, AbsenceKind::Sick)});
        QCOMPARE(DeleteEmployee(db, rowIdOf("AB1")).outcome, EmployeeChange::Stored);
        QCOMPARE(storedRows(db), QStringList{"CD2@2027-07-05=S"});
    }

    void damagedTableIsRefusedAtStart_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing field") << "Create table Absence (Userid text, AbsenceDate text)"
                                       << "The table Absence has no field Kind.";
        QTest::newRow("missing unique index")
            << "Create table Absence (Userid text, AbsenceDate text, Kind text)"
            << "The table Absence has no unique index on Userid and AbsenceDate.";
        QTest::newRow("index on the date alone")
            << "Create table Absence (Userid text, AbsenceDate text, Kind text); "
               "Create unique index AbsenceOne on Absence (AbsenceDate)"
            << "The table Absence has no unique index on Userid and AbsenceDate.";
    }
    void damagedTableIsRefusedAtStart() {
        QFETCH(QString, table);
        QFETCH(QString, message);
        exec(db, "Drop table Absence");
        for (const QString& statement : table.split("; "))
            exec(db, statement);
        QString error;
        QVERIFY(!OpenScheduleDb(database->address(), &error, Other));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void plainUniqueIndexIsAccepted() {
        exec(db, "Drop table Absence");
        exec(db, "Create table Absence (Userid text, AbsenceDate text, Kind text)");
        exec(db, "Create unique index AbsenceOne on Absence (AbsenceDate, Userid)");
        QString error;
        QVERIFY2(OpenScheduleDb(database->address(), &error, Other), qPrintable(error));
    }

    // Another planner's save of a day this one loaded refuses this one's save of it, once.
    void conflictingSaveIsRefusedOnAServer() {
        if (CurrentEngine() != Engine::Server)
            QSKIP("one planner at a time uses a file");
        QString error;
        QVERIFY2(OpenScheduleDb(database->address(), &error, Other), qPrintable(error));
        QSqlDatabase other = QSqlDatabase::database(Other, false);
        const QVector<EmployeeRecord> staff = QueryEmployees(db, AllEmployeesQuery);
        save({mark("CD2", July5, AbsenceKind::Sick)});

        LoadAbsences(db, {"AB1", "CD2"}, July5, July5.addDays(6));
        LoadAbsences(other, {"AB1", "CD2"}, July5, July5.addDays(6));
        QVERIFY2(SaveAbsences(other, {mark("AB1", July5, AbsenceKind::Training)}, &error),
                 qPrintable(error));
        // A day the other planner did not touch saves.
        save({present("CD2", July5)});
        QVERIFY(!SaveAbsences(db, {mark("AB1", July5, AbsenceKind::Leave)}, &error, staff));
        QCOMPARE(error, QString("The absence of Ann on 07-05-2027 was changed by someone else; "
                                "reload it to see their changes, or save again to replace "
                                "them."));
        QCOMPARE(storedRows(db), QStringList{"AB1@2027-07-05=T"});
        // Seen now: the second try replaces it.
        save({mark("AB1", July5, AbsenceKind::Leave)});
        QCOMPARE(storedRows(db), QStringList{"AB1@2027-07-05=L"});
        // The other planner removing it back is refused in turn, its own save being older.
        QVERIFY(!SaveAbsences(other, {present("AB1", July5)}, &error));
        QVERIFY2(error.contains("changed by someone else"), qPrintable(error));
    }

    // A saved absence is announced to the other planners as every save is, the first one
    // (which adds the table) too.
    void savesAreHeardByTheOtherPlanners() {
        if (CurrentEngine() != Engine::Server)
            QSKIP("one planner at a time uses a file");
        exec(db, "Drop table Absence");
        QString error;
        QVERIFY2(OpenScheduleDb(database->address(), &error, Other), qPrintable(error));
        QSqlDatabase other = QSqlDatabase::database(Other, false);
        int heard = 0;
        QObject context;
        FollowOtherSaves(other, &context, [&] { ++heard; });
        save({mark("AB1", July5, AbsenceKind::Sick)});
        QTRY_COMPARE(heard, 1);
        LoadAbsences(other, {"AB1"}, July5, July5);
        save({mark("AB1", July5, AbsenceKind::Leave)});
        QTRY_COMPARE(heard, 2);
        QVERIFY(!SaveAbsences(other, {present("AB1", July5)}, &error));
        save({present("AB1", July5)});
        QTRY_COMPARE(heard, 3);
        QVERIFY(storedRows(db).isEmpty());
    }
};

KESTRANE_BOTH_ENGINES_MAIN(TestAbsenceStore, QCoreApplication)
#include "tst_absencestore.moc"
