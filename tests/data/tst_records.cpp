#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>
#include <stdexcept>

namespace {

const QString UnderTest = QStringLiteral("under-test");
const QString Other = QStringLiteral("other");

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void transactionEndsWhateverLeavesTheWork_data();
    void transactionEndsWhateverLeavesTheWork();

private:
    QTemporaryDir* dir = nullptr;
    QString path;
    QSqlDatabase db;
};

void RecordsTest::init() {
    dir = new QTemporaryDir;
    path = CreateFixtureDatabase(*dir);
    QString error;
    QVERIFY2(OpenScheduleDb(path, &error, UnderTest), qPrintable(error));
    db = QSqlDatabase::database(UnderTest);
}

void RecordsTest::cleanup() {
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(UnderTest);
    QSqlDatabase::removeDatabase(Other);
    delete dir;
}

void RecordsTest::transactionEndsWhateverLeavesTheWork_data() {
    QTest::addColumn<bool>("engineError");
    QTest::newRow("engine error") << true;
    QTest::newRow("other exception") << false;
}

void RecordsTest::transactionEndsWhateverLeavesTheWork() {
    QFETCH(bool, engineError);
    const auto work = [&] {
        InsertTemplate(db, "Lost", {});
        if (engineError)
            throw DatabaseError("disk I/O error");
        throw std::logic_error("a fault of the caller");
    };
    QString error;
    if (engineError) {
        QVERIFY(!RunInTransaction(db, work, &error));
        QCOMPARE(error, QString("disk I/O error"));
    } else {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RunInTransaction(db, work, &error));
    }
    QCOMPARE(CountRecords(db, ScheduleTemplateTable), 0);

    // The next save opens its own transaction, and its commit reaches the file.
    QVERIFY2(RunInTransaction(
                 db, [&] { InsertTemplate(db, "Kept", {}); }, &error),
             qPrintable(error));
    QSqlDatabase other = FixtureConnection(path, Other);
    QCOMPARE(CountRecords(other, ScheduleTemplateTable), 1);
    other.close();
}

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"
