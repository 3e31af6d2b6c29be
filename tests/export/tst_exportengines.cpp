#include "data/absencestore.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "engines.h"
#include "export/csvexport.h"
#include "export/icsexport.h"
#include "export/resolvedshifts.h"
#include "testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString Connection = QStringLiteral("exportengines");
// An odd week of 1996.
const QDate Sunday(1996, 1, 14);

bool HasAbsenceTable(QSqlDatabase& db) {
    return db.tables().contains("absence", Qt::CaseInsensitive);
}

} // namespace

// The exports of absent days read from either engine.
class TestExportEngines : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineDatabase> database;
    QSqlDatabase db;

    QByteArray csv() {
        return CsvText(
            ResolveShifts(db, QueryEmployees(db, AllEmployeesQuery), Sunday, Sunday.addDays(6)));
    }

private slots:
    void initTestCase() { SKIP_WITHOUT_ENGINE(); }
    void init() {
        database = std::make_unique<EngineDatabase>();
        db = database->connect(Connection);
        // Both work Monday and Tuesday 09:00-17:00 in every week.
        ShiftRecord shifts;
        for (int day : {1, 2}) {
            shifts.in(day, 1) = QTime(9, 0);
            shifts.out(day, 1) = QTime(17, 0);
        }
        const qint64 early = InsertTemplate(db, "Early", shifts);
        AddFixtureEmployee(db, "ann", "Ann Berg", early, early);
        AddFixtureEmployee(db, "B1", "Bob Dahl", early, early);
    }
    void cleanup() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
        database.reset();
    }

    // Ids in another case than the employees' still find them; the absent days' hours are
    // those of their shifts, out of the Total.
    void csvOfAbsentDays() {
        QString error;
        QVERIFY2(SaveAbsences(db,
                              {{"ANN", Sunday.addDays(1), AbsenceKind::Leave},
                               {"b1", Sunday.addDays(2), AbsenceKind::Sick},
                               {"b1", Sunday.addDays(3), AbsenceKind::Sick}},
                              &error),
                 qPrintable(error));
        QCOMPARE(csv(), QByteArray("Userid,Name,Date,Start,End,Hours\r\n"
                                   "ann,Ann Berg,1996-01-15,Leave,,8.00\r\n"
                                   "ann,Ann Berg,1996-01-16,09:00,17:00,8.00\r\n"
                                   "ann,Ann Berg,1996-01-14,Total,,8.00\r\n"
                                   "ann,Ann Berg,1996-01-14,Absent,Leave,8.00\r\n"
                                   "B1,Bob Dahl,1996-01-15,09:00,17:00,8.00\r\n"
                                   "B1,Bob Dahl,1996-01-16,Sick,,8.00\r\n"
                                   "B1,Bob Dahl,1996-01-17,Sick,,0.00\r\n"
                                   "B1,Bob Dahl,1996-01-14,Total,,8.00\r\n"
                                   "B1,Bob Dahl,1996-01-14,Absent,Sick,8.00\r\n"));
        const ResolvedPlan plan =
            ResolveShifts(db, QueryEmployees(db, AllEmployeesQuery), Sunday, Sunday.addDays(6));
        QCOMPARE(IcsText(plan).count("BEGIN:VEVENT"), 2);
        QCOMPARE(IcsText(plan, QDateTime::currentDateTimeUtc(), AbsenceEvents::Included)
                     .count("BEGIN:VEVENT"),
                 5);
    }

    // A database made before the absences exports its shifts as before and gains nothing.
    void databaseWithoutTheTableExportsAsBefore() {
        QSqlQuery drop(db);
        QVERIFY2(drop.exec("Drop table Absence"), qPrintable(drop.lastError().text()));
        QVERIFY(!HasAbsenceTable(db));
        QCOMPARE(csv(), QByteArray("Userid,Name,Date,Start,End,Hours\r\n"
                                   "ann,Ann Berg,1996-01-15,09:00,17:00,8.00\r\n"
                                   "ann,Ann Berg,1996-01-16,09:00,17:00,8.00\r\n"
                                   "ann,Ann Berg,1996-01-14,Total,,16.00\r\n"
                                   "B1,Bob Dahl,1996-01-15,09:00,17:00,8.00\r\n"
                                   "B1,Bob Dahl,1996-01-16,09:00,17:00,8.00\r\n"
                                   "B1,Bob Dahl,1996-01-14,Total,,16.00\r\n"));
        QVERIFY(!HasAbsenceTable(db));
    }
};

KESTRANE_BOTH_ENGINES_MAIN(TestExportEngines, QCoreApplication)
#include "tst_exportengines.moc"
