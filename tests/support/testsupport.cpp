#include "testsupport.h"

#include "app/frmschedule.h"
#include "core/shiftmap.h"
#include "data/database.h"
#include "data/filebackend.h"
#include "data/records.h"
#include "data/schema.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The tests that hold a lock wait it out in a fraction of the program's time.
const bool shortBusyTimeout = [] {
    SetBusyTimeout(std::chrono::milliseconds(250));
    return true;
}();

} // namespace

QSqlQuery RunQuery(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(query.lastError().text());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
    return query;
}

ShiftRecord ShiftsFromSqlRecord(const QSqlRecord& record) {
    ShiftRecord shifts;
    const QStringList& names = ShiftFieldNames();
    for (int i = 0; i < names.size(); ++i)
        shifts.fields[i] = TimeFromStored(record.value(names[i]));
    return shifts;
}

QString CreateFixtureDatabase(const QTemporaryDir& dir, const QString& fileName) {
    const QString path = QDir(dir.path()).filePath(fileName);
    QString error;
    if (!CreateDatabaseFile(path, &error, "fixture-create"))
        qFatal("cannot create fixture database: %s", qPrintable(error));
    return path;
}

QSqlDatabase FixtureConnection(const QString& path, const QString& connectionName) {
    // A name already in use returns its open connection and ignores path, so a test with two files
    // needs two names.
    if (QSqlDatabase::contains(connectionName))
        return QSqlDatabase::database(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    db.setDatabaseName(path);
    // A statement that meets a lock of another connection, such as the window's, waits up to 1000
    // ms before it fails.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=1000");
    if (!db.open())
        qFatal("cannot open fixture connection");
    // The program's queries order names by the collation every connection registers.
    if (!RegisterNameCollation(db))
        qFatal("cannot register the name collation");
    return db;
}

QString LockedFileMessage(const QString& path) {
    return "The database file " + QDir::toNativeSeparators(path) +
           " is locked by another program. Try again when it is done.";
}

void AddFixtureEmployee(QSqlDatabase& db, const QString& id, const QString& name, qint64 week1,
                        qint64 week2) {
    QSqlQuery query(db);
    query.prepare(
        "Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2, "
        "UseFingerprint, Password, LunchDuration, LunchPunchOut, TemplateId, Street, "
        "State, Zip, Phone1, Phone2) values (?, ?, ?, ?, 0, '', 0, 0, 0, '', '', '', '', '')");
    query.addBindValue(id);
    query.addBindValue(name);
    query.addBindValue(week1);
    query.addBindValue(week2);
    if (!query.exec())
        qFatal("cannot add fixture employee: %s", qPrintable(query.lastError().text()));
}

std::shared_ptr<SeenDialog> AnswerNextDialog(const QString& buttonObjectName) {
    struct Watch {
        SeenDialog seen;
        DialogAnswerer answerer;
    };
    // The result points at the seen member but shares ownership of the whole Watch, so dropping it
    // also ends the answerer. The action holds a plain pointer, because a shared one stored inside
    // the answerer would keep the Watch alive forever.
    auto watch = std::make_shared<Watch>();
    SeenDialog* seen = &watch->seen;
    const DialogAnswer answer(buttonObjectName);
    // The dialog is described first, since the answer closes it.
    watch->answerer.then([seen, answer](QDialog* dialog) {
        *seen = DescribeDialog(dialog);
        answer(dialog);
    });
    return std::shared_ptr<SeenDialog>(watch, seen);
}

void ArrangeFixture(const QString& path, const std::function<void(QSqlDatabase&)>& arrange) {
    // The block destroys db before removeDatabase, which needs the connection to be unused. The
    // path in the name keeps fixtures with different files apart.
    const QString connection = "arrange-" + path;
    {
        QSqlDatabase db = FixtureConnection(path, connection);
        db.transaction();
        arrange(db);
        if (!db.commit())
            qFatal("cannot arrange fixture rows: %s", qPrintable(db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void AddNumberedEmployees(QSqlDatabase& db, int count) {
    // Numbers are padded to two digits, so 7 gives E07 and text order equals number order up to
    // 99; 100 gives E100.
    for (int i = 0; i < count; ++i)
        AddFixtureEmployee(db, QString("E%1").arg(i, 2, 10, QChar('0')),
                           QString("Employee %1").arg(i, 2, 10, QChar('0')));
}

// dir is declared before path and so exists when the file is created in it.
WindowFixture::WindowFixture() : path(CreateFixtureDatabase(dir)) {}

// Defined here because destroying form needs the complete frmSchedule, which the header only
// declares.
WindowFixture::~WindowFixture() = default;

bool WindowFixture::open(WindowShown shown) {
    form = std::make_unique<frmSchedule>(path);
    if (!form->ok()) {
        qWarning("the window did not open: %s", qPrintable(form->error()));
        return false;
    }
    if (shown == WindowShown::Hidden)
        return true;
    if (shown == WindowShown::Active) {
        if (ShowActive(form.get()))
            return true;
        qWarning("the window did not become active");
        return false;
    }
    form->show();
    if (QTest::qWaitForWindowExposed(form.get()))
        return true;
    qWarning("the window was not shown");
    return false;
}

std::unique_ptr<WindowFixture> OpenWindowFixture(const std::function<void(QSqlDatabase&)>& arrange,
                                                 WindowShown shown) {
    auto fixture = std::make_unique<WindowFixture>();
    if (arrange)
        ArrangeFixture(fixture->path, arrange);
    if (!fixture->open(shown))
        return nullptr;
    return fixture;
}

std::unique_ptr<WindowFixture> OpenWindowWithEmployees(int count, WindowShown shown) {
    return OpenWindowFixture([count](QSqlDatabase& db) { AddNumberedEmployees(db, count); }, shown);
}

bool ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QStringList ItemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList ItemTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

void ClickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    // tabRect is in the tab bar's coordinates, so the click goes to the bar and not to the tab
    // widget.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void ClickListRow(QListWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void TypeInto(MaskedEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    QApplication::processEvents();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    field->setCursorPosition(0);
    if (text != "-")
        QTest::keyClicks(field, QString(text).remove(':').remove(' '));
    QTest::keyClick(field, Qt::Key_Tab);
}

void PaintCells(ShiftGrid* grid, int row, int firstCell, int lastCell) {
    GridPicture* picture = grid->Picture();
    QTest::mousePress(picture, Qt::LeftButton, {}, picture->cellCentre(firstCell, row));
    QTest::mouseMove(picture, picture->cellCentre(lastCell, row));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, picture->cellCentre(lastCell, row));
}

bool MapIsEmpty(const ShiftMap& map) {
    for (int row = 0; row < map.rowCount(); ++row)
        for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
            if (map.cell(hour, row) != 0)
                return false;
    return true;
}

QString WorkedRuns(const ShiftMap& map, int row) {
    // Turns a count of quarters since midnight into a time: 38 gives 38 / 4 = 9 hours and 38 % 4 *
    // 15 = 30 minutes, so 09:30.
    const auto text = [](int quarter) {
        return QString("%1:%2")
            .arg(quarter / 4, 2, 10, QChar('0'))
            .arg(quarter % 4 * 15, 2, 10, QChar('0'));
    };
    QStringList runs;
    int start = -1;
    // Goes one step past the last quarter, 95, without reading the map there: 96 counts as not set
    // and closes a run that lasts until midnight. With quarters 34 to 37 set, the run starts at 34
    // and closes at 38, the first one not set, which gives 08:30-09:30.
    for (int quarter = 0; quarter <= 96; ++quarter) {
        const bool set = quarter < 96 && map.quarter(quarter / 4, quarter % 4, row);
        if (set && start < 0)
            start = quarter;
        if (!set && start >= 0) {
            runs << text(start) + "-" + text(quarter);
            start = -1;
        }
    }
    return runs.join(',');
}

void AddCaseComparisonRows() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "AB1"
                          << "AB1" << true;
    QTest::newRow("ASCII case") << "AB1"
                                << "ab1" << true;
    QTest::newRow("ASCII case beside an accent") << u"émile"_qs << u"éMILE"_qs << true;
    QTest::newRow("accented capital") << u"émile"_qs << u"ÉMILE"_qs << false;
    QTest::newRow("full width") << "E001" << u"\uFF25001"_qs << false;
    QTest::newRow("right-to-left mark before") << "E001" << u"\u200FE001"_qs << false;
    QTest::newRow("right-to-left mark after") << "E001" << u"E001\u200F"_qs << false;
    QTest::newRow("decomposed accent") << u"\u00E9mile"_qs << u"e\u0301mile"_qs << false;
    QTest::newRow("sharp s") << u"straße"_qs << "STRASSE" << false;
    QTest::newRow("Kelvin sign") << "k1" << u"\u212A1"_qs << false;
    QTest::newRow("dotted capital I") << "i1" << u"\u01301"_qs << false;
    QTest::newRow("trailing blank") << "AB1"
                                    << "AB1 " << false;
}
