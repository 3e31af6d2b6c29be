#include "data/database.h"
#include "data/records.h"
#include "data/templatestore.h"
#include "engines.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// cleanup removes the connection of this name, so that the next init can open one under it again.
const QString Connection = QStringLiteral("templatestore");

// The record expected when writeEarly has been applied to a template without shifts.
ShiftRecord earlyShifts() {
    ShiftRecord shifts;
    shifts.in(1, 1) = QTime(6, 0);
    shifts.out(1, 1) = QTime(14, 0);
    return shifts;
}

// Sets just one shift in the record it is handed and leaves the rest alone, which lets a test see
// whether other shifts survive.
TemplateShiftWriter writeEarly() {
    return [](ShiftRecord& shifts) {
        shifts.in(1, 1) = QTime(6, 0);
        shifts.out(1, 1) = QTime(14, 0);
    };
}

// Template names in stored order.
QStringList templateNames(QSqlDatabase& db) {
    QStringList names;
    for (const TemplateRecord& stored : QueryTemplates(db))
        names << stored.name;
    return names;
}

// Employees as "userid:week1/week2", in the order of the table.
QStringList employeeSlots(QSqlDatabase& db) {
    QSqlQuery query("Select Userid, SchTempIdWeek1, SchTempIdWeek2 from UserInfo Order by rowid",
                    db);
    // A slot without a template reads as 0, as in "A1:0/0". A NULL would give an empty text,
    // "A1:/", so the two cannot be mistaken for each other.
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + ":" + query.value(1).toString() + "/" +
                    query.value(2).toString();
    return rows;
}

} // namespace

class TestTemplateStore : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineDatabase> database;
    // A handle on the shared connection, which has to be let go before the connection can be
    // removed.
    QSqlDatabase db;
    qint64 dayId = 0;
    qint64 nightId = 0;

private slots:
    void initTestCase() { SKIP_WITHOUT_ENGINE(); }
    // Two templates, "Day" and "Night", both with no shifts.
    void init() {
        // Qt Test calls init before each test function and also before each data row, so a rename
        // in one row is not seen by the next.
        database = std::make_unique<EngineDatabase>();
        db = database->connect(Connection);
        // Day goes in before Night, and the expected name lists rely on that stored order.
        dayId = InsertTemplate(db, "Day", ShiftRecord());
        nightId = InsertTemplate(db, "Night", ShiftRecord());
    }
    void cleanup() {
        db.close();
        // Replacing the member by an empty handle drops its hold on the connection; removeDatabase
        // would otherwise warn that it is still in use. The database object goes last, once
        // nothing is connected to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
        database.reset();
    }

    void nameTakenIgnoresCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("same") << "Night" << true;
        QTest::newRow("other case") << "nIGHT" << true;
        QTest::newRow("beginning only") << "Nig" << false;
        // An apostrophe pasted unescaped into the SQL text would end the string early and make the
        // query fail.
        QTest::newRow("apostrophe") << "Night's" << false;
    }
    void nameTakenIgnoresCase() {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        QCOMPARE(TemplateNameTaken(db, name), taken);
    }

    // Both engines find the same template names equal.
    void namesCompareAsInAFile_data() { AddCaseComparisonRows(); }
    void namesCompareAsInAFile() {
        QFETCH(QString, stored);
        QFETCH(QString, other);
        QFETCH(bool, equal);
        InsertTemplate(db, stored, ShiftRecord());
        QCOMPARE(TemplateNameTaken(db, other), equal);
        if (!equal)
            QCOMPARE(AddTemplate(db, other, writeEarly()).outcome, TemplateChange::Stored);
        QCOMPARE(FindTemplateByName(db, other)->name, equal ? stored : other);
    }

    void nameWithANulIsRefused_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("add") << "add";
        QTest::newRow("rename") << "rename";
    }
    void nameWithANulIsRefused() {
        QFETCH(QString, change);
        const QString name = QStringLiteral("Ni") + QChar(u'\0') + QStringLiteral("ght");
        const TemplateChangeResult result = change == "add"
                                                ? AddTemplate(db, name, writeEarly())
                                                : RenameTemplateNamed(db, "Night", name);
        QCOMPARE(result.outcome, TemplateChange::Failed);
        QCOMPARE(result.error, QString("A template name may not hold the character NUL."));
        QCOMPARE(TemplateNamesByName(db), QStringList({"Day", "Night"}));
    }

    // The lists show the names by name, not in stored order, whatever their letter case.
    void namesByNameAreInListOrder() {
        // Stored order would be Day, Night, early, Afternoon, and byte order would put "early"
        // last, after "Night". The expected list matches neither.
        InsertTemplate(db, "early", ShiftRecord());
        InsertTemplate(db, "Afternoon", ShiftRecord());
        QCOMPARE(TemplateNamesByName(db), QStringList({"Afternoon", "Day", "early", "Night"}));
    }

    void addStoresTheNameAndTheShifts() {
        const TemplateChangeResult result = AddTemplate(db, "O'Brien's", writeEarly());
        QCOMPARE(result.outcome, TemplateChange::Stored);
        // The result is empty when no template has the name, so it is checked before its fields
        // are read.
        const std::optional<TemplateRecord> stored = FindTemplateByName(db, "O'Brien's");
        QVERIFY(stored);
        QVERIFY(stored->id != dayId && stored->id != nightId);
        QCOMPARE(stored->shifts, earlyShifts());
    }

    void storeWritesOverTheStoredShifts() {
        // This shift is on another day than the one writeEarly sets. If the store began from an
        // empty record, it would be lost and the comparison would show it.
        ShiftRecord before;
        before.in(3, 2) = QTime(18, 0);
        before.out(3, 2) = QTime(22, 0);
        UpdateTemplateShifts(db, nightId, before);
        // The writer gets the stored record, so what it leaves alone stays.
        const TemplateChangeResult result = StoreTemplateShifts(db, "night", writeEarly());
        QCOMPARE(result.outcome, TemplateChange::Stored);
        ShiftRecord expected = before;
        expected.in(1, 1) = QTime(6, 0);
        expected.out(1, 1) = QTime(14, 0);
        QCOMPARE(FindTemplateById(db, nightId)->shifts, expected);
        // The other template must not be touched.
        QCOMPARE(FindTemplateById(db, dayId)->shifts, ShiftRecord());
    }

    void storeOfAMissingTemplateFailsNamingIt() {
        const TemplateChangeResult result = StoreTemplateShifts(db, "Evening", writeEarly());
        // Storing into a missing template counts as Failed and carries a message, while rename and
        // delete report Missing.
        QCOMPARE(result.outcome, TemplateChange::Failed);
        QCOMPARE(result.error, QString("The template Evening no longer exists."));
        QCOMPARE(templateNames(db), (QStringList{"Day", "Night"}));
    }

    void rename_data() {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<TemplateChange>("outcome");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("free name")
            << "Night"
            << "Late" << TemplateChange::Stored << QStringList{"Day", "Late"};
        QTest::newRow("old name in other case")
            << "night"
            << "Late" << TemplateChange::Stored << QStringList{"Day", "Late"};
        QTest::newRow("taken name")
            << "Night"
            << "Day" << TemplateChange::NameTaken << QStringList{"Day", "Night"};
        QTest::newRow("taken in other case")
            << "Night"
            << "DAY" << TemplateChange::NameTaken << QStringList{"Day", "Night"};
        // The template's own name counts as taken too, so a rename that changes only the letter
        // case is refused.
        QTest::newRow("own name in other case")
            << "Night"
            << "NIGHT" << TemplateChange::NameTaken << QStringList{"Day", "Night"};
        QTest::newRow("template gone")
            << "Evening"
            << "Late" << TemplateChange::Missing << QStringList{"Day", "Night"};
    }
    void rename() {
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(TemplateChange, outcome);
        QFETCH(QStringList, names);
        QCOMPARE(RenameTemplateNamed(db, oldName, newName).outcome, outcome);
        // The renamed template keeps its place in the list. Night was added second, so the last
        // entry is its current name in each row.
        QCOMPARE(templateNames(db), names);
        // The template keeps its key, so the employees that use it still do.
        QCOMPARE(FindTemplateById(db, nightId)->name, names.last());
    }

    void deleteReleasesTheEmployeesOfThatTemplateOnly() {
        // The employees use Night in both slots, only in the second and only in the first.
        AddFixtureEmployee(db, "A1", "Ann", nightId, nightId);
        AddFixtureEmployee(db, "B2", "Bob", dayId, nightId);
        AddFixtureEmployee(db, "C3", "Cid", nightId, dayId);
        QCOMPARE(DeleteTemplateNamed(db, "NIGHT").outcome, TemplateChange::Stored);
        QCOMPARE(templateNames(db), QStringList{"Day"});
        const QString day = QString::number(dayId);
        // Each slot is released by itself: B2 goes from Day/Night to Day/0 and C3 from Night/Day
        // to 0/Day. Clearing both slots of an employee who uses Night would lose Day.
        QCOMPARE(employeeSlots(db), (QStringList{"A1:0/0", "B2:" + day + "/0", "C3:0/" + day}));
    }

    void deleteOfAMissingTemplateChangesNothing() {
        AddFixtureEmployee(db, "A1", "Ann", nightId, dayId);
        const QStringList slotsBefore = employeeSlots(db);
        QCOMPARE(DeleteTemplateNamed(db, "Evening").outcome, TemplateChange::Missing);
        QCOMPARE(templateNames(db), (QStringList{"Day", "Night"}));
        QCOMPARE(employeeSlots(db), slotsBefore);
    }

    // A change the engine refuses half-way leaves everything as it was, and the connection
    // writes again afterwards.
    void refusedChangeWritesNothing_data() {
        // The event is the kind of statement the engine refuses on ScheduleTemplate; the change
        // selects the store function that sends it.
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("change");
        QTest::newRow("add") << "insert"
                             << "add";
        QTest::newRow("store") << "update"
                               << "store";
        QTest::newRow("rename") << "update"
                                << "rename";
        // The refusal covers ScheduleTemplate only, so the employees' slots can already have been
        // cleared when the delete fails. The later comparison of the slots shows that this is
        // undone.
        QTest::newRow("delete after the employees") << "delete"
                                                    << "delete";
    }
    void refusedChangeWritesNothing() {
        QFETCH(QString, event);
        QFETCH(QString, change);
        AddFixtureEmployee(db, "A1", "Ann", nightId, nightId);
        const QStringList slotsBefore = employeeSlots(db);
        RefuseChanges(db, "ScheduleTemplate", event, "templates are kept");
        // Kept in a lambda because the same change is made twice, first refused and then allowed.
        // Whatever is not add, store or rename is the delete.
        const auto run = [&] {
            if (change == "add")
                return AddTemplate(db, "Late", writeEarly());
            if (change == "store")
                return StoreTemplateShifts(db, "Night", writeEarly());
            if (change == "rename")
                return RenameTemplateNamed(db, "Night", "Late");
            return DeleteTemplateNamed(db, "Night");
        };
        const TemplateChangeResult result = run();
        QCOMPARE(result.outcome, TemplateChange::Failed);
        // Only part of the text is compared, which leaves room for words around the engine's
        // message.
        QVERIFY2(result.error.contains("templates are kept"), qPrintable(result.error));
        QCOMPARE(templateNames(db), (QStringList{"Day", "Night"}));
        QCOMPARE(FindTemplateById(db, nightId)->shifts, ShiftRecord());
        QCOMPARE(employeeSlots(db), slotsBefore);
        StopRefusing(db, "ScheduleTemplate");
        // The same call now succeeds, which also shows that the failed attempt left nothing in its
        // way, such as the name "Late" already being taken.
        QCOMPARE(run().outcome, TemplateChange::Stored);
    }
};

KESTRANE_BOTH_ENGINES_MAIN(TestTemplateStore, QCoreApplication)
#include "tst_templatestore.moc"
