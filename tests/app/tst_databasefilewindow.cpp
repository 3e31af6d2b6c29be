#include "app/frmschedule.h"
#include "core/calendar.h"
#include "data/records.h"
#include "data/schema.h"
#include "session/plansession.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "tabs/template/templatetab.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

// The database file taken away, replaced or put back while the window shows unsaved edits.
namespace {

const QDate JuneSunday(1996, 6, 2);
const QString SaveQuestion = QStringLiteral("Do you want to save the current schedules?");

bool moveOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The week row of e1 for the week of 2 June 1996 in the file at path.
std::optional<WeekRecord> storedWeek(const QString& path) {
    std::optional<WeekRecord> row;
    {
        QSqlDatabase db = FixtureConnection(path, "filewindow-check");
        row = FindWeekRecord(db, "e1", JuneSunday);
        db.close();
    }
    QSqlDatabase::removeDatabase("filewindow-check");
    return row;
}

} // namespace

class DatabaseFileWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> window;
    frmSchedule* form = nullptr;
    QString aside;

    QString movedText() const {
        return "The database file " + QDir::toNativeSeparators(window->path) +
               " was moved or deleted.";
    }

    // Employee e1 on the Week tab, the week of 2 June 1996 shown, its Tuesday typed.
    void editAWeek() {
        window = OpenWindowFixture([](QSqlDatabase& db) { AddFixtureEmployee(db, "e1", "Adam"); });
        QVERIFY(window);
        form = window->form.get();
        aside = QDir(window->dir.path()).filePath("aside.mdb");
        form->tabSchedule->setCurrentIndex(WeekTabIndex);
        QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(QDate::currentDate()));
        MaskedEdit* box = form->weekTab->mebWeekDate;
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        box->setCursorPosition(0);
        QTest::keyClicks(box, "06021996");
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_COMPARE(form->session->week().WeekDate, JuneSunday);
        WeekGridPicture* grid = form->weekTab->picWeekTable;
        QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(4, 0));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(4, 0));
        QTRY_VERIFY(form->weekTab->mebPicHour->hasFocus());
        QTest::keyClicks(form->weekTab->mebPicHour, "07001500");
        QTest::keyClick(form->weekTab->mebPicHour, Qt::Key_Return);
        QCOMPARE(form->session->week().WeekEditState, int(Changed));
    }

    // The edits are still there to be saved.
    void expectEditsKept() {
        QCOMPARE(form->session->week().WeekEditState, int(Changed));
        QVERIFY(form->cmdSave->isEnabled());
        QCOMPARE(form->session->week().WeekDate, JuneSunday);
        QCOMPARE(form->session->week().WeekTable[0].text(4), QString("07:00 - 15:00"));
    }

    // Save, answered as the user does; gives the messages it showed.
    QList<SeenDialog> save(int messages) {
        QStringList answers;
        for (int i = 0; i < messages; ++i)
            answers << QString();
        const DialogAnswerer dialogs(answers);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        return dialogs.seen();
    }

private slots:
    void cleanup() {
        window.reset();
        form = nullptr;
    }

    // Coming back to the window after its file was taken away tells of it, once.
    void activationTellsOfAMovedFileOnce() {
        editAWeek();
        QSignalSpy moved(form->session.get(), &PlanSession::fileMoved);
        QSignalSpy back(form->session.get(), &PlanSession::fileBack);
        QVERIFY(moveOver(window->path, aside));
        QWidget other;
        QVERIFY(ShowActive(&other));
        {
            const DialogAnswerer told({QString()});
            QApplication::setActiveWindow(form);
            QTRY_VERIFY(told.allAnswered());
            QCOMPARE(told.count(), 1);
            QCOMPARE(told.at(0).title, QString("Error"));
            QVERIFY2(told.at(0).message.startsWith(movedText()), qPrintable(told.at(0).message));
        }
        QVERIFY(ShowActive(form));
        // Told once, the window says nothing more when it comes back again.
        QVERIFY(ShowActive(&other));
        QVERIFY(ShowActive(form));
        expectEditsKept();
        QCOMPARE(moved.count(), 1);
        QCOMPARE(back.count(), 0);
        // Put back, the file is followed without a word, and Save goes into it.
        QVERIFY(moveOver(aside, window->path));
        QVERIFY(ShowActive(&other));
        QVERIFY(ShowActive(form));
        QCOMPARE(back.count(), 1);
        QCOMPARE(save(0).size(), 0);
        QCOMPARE(form->session->week().WeekEditState, int(Saved));
        QVERIFY(storedWeek(window->path));
        QCOMPARE(moved.count(), 1);
    }

    void removedThenPutBack() {
        editAWeek();
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(QFile::remove(window->path));
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QList<SeenDialog> seen = save(1);
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen[0].title, QString("Error"));
            QVERIFY2(seen[0].message.startsWith(movedText()), qPrintable(seen[0].message));
            QVERIFY(seen[0].message.contains("Put it back to save."));
            expectEditsKept();
        }

        // The copy put back is opened by the next Save, which writes into it.
        QVERIFY(QFile::copy(aside, window->path));
        QCOMPARE(save(0).size(), 0);
        QCOMPARE(form->session->week().WeekEditState, int(Saved));
        const std::optional<WeekRecord> row = storedWeek(window->path);
        QVERIFY(row);
        QCOMPARE(row->shifts.in(2, 1), std::optional<QTime>(QTime(7, 0)));
        QVERIFY(!storedWeek(aside));
    }

    // The file put back without write permission: Save says that it cannot be written, not
    // that it is gone, and keeps the edits; once it may be written, the next Save goes into it.
    void putBackReadOnly() {
        editAWeek();
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(QFile::remove(window->path));
        QVERIFY(QFile::copy(aside, window->path));
        QVERIFY(QFile::setPermissions(window->path, QFile::ReadOwner | QFile::ReadGroup));
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QList<SeenDialog> seen = save(1);
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen[0].title, QString("Error"));
            QCOMPARE(seen[0].message, "The database file " +
                                          QDir::toNativeSeparators(window->path) +
                                          " is read-only.");
            expectEditsKept();
        }
        QVERIFY(!storedWeek(window->path));

        QVERIFY(QFile::setPermissions(window->path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(save(0).size(), 0);
        QCOMPARE(form->session->week().WeekEditState, int(Saved));
        QVERIFY(storedWeek(window->path));
        QVERIFY(!storedWeek(aside));
    }

    // Another database moved over the file: Save says so and keeps the edits; the file now
    // there is shown on the next read and the next Save writes into it.
    void replacedByAnotherDatabase() {
        editAWeek();
        const QString other = CreateFixtureDatabase(window->dir, "other.mdb");
        ArrangeFixture(other, [](QSqlDatabase& db) {
            AddFixtureEmployee(db, "e1", "Adam");
            AddFixtureEmployee(db, "z9", "Zoe");
        });
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(moveOver(other, window->path));

        const QList<SeenDialog> seen = save(1);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].message.startsWith(movedText()), qPrintable(seen[0].message));
        QVERIFY(seen[0].message.contains("Save again to use the new file."));
        expectEditsKept();
        QVERIFY(!storedWeek(window->path));

        QCOMPARE(save(0).size(), 0);
        QCOMPARE(form->session->week().WeekEditState, int(Saved));
        QVERIFY(storedWeek(window->path));
        QVERIFY(!storedWeek(aside));
        // The Employees tab lists the staff of the file now open.
        form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
        QTRY_COMPARE(ItemTexts(form->findChild<QListWidget*>("lstENames")),
                     (QStringList{"Adam", "Zoe"}));
    }

    // ">>" with No to the save question while the file is gone: the week cannot be read, so
    // the tab goes on showing the edits as edits, and Save writes them once the file is back.
    void failedLoadAfterNoShowsTheEditsAsChanged() {
        editAWeek();
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(QFile::remove(window->path));
        {
            const DialogAnswerer dialogs({"cmd2", QString()});
            QTest::mouseClick(form->weekTab->cmdNextWeek, Qt::LeftButton);
            QTRY_VERIFY(dialogs.allAnswered());
            QCOMPARE(dialogs.count(), 2);
            QCOMPARE(dialogs.at(0).message, SaveQuestion);
            QVERIFY2(dialogs.at(1).message.startsWith(movedText()),
                     qPrintable(dialogs.at(1).message));
        }
        expectEditsKept();
        QCOMPARE(form->weekTab->mebWeekDate->maskedText(), QString("06-02-1996"));
        QVERIFY(!storedWeek(aside));

        QVERIFY(QFile::copy(aside, window->path));
        QCOMPARE(save(0).size(), 0);
        QCOMPARE(form->session->week().WeekEditState, int(Saved));
        const std::optional<WeekRecord> row = storedWeek(window->path);
        QVERIFY(row);
        QCOMPARE(row->shifts.in(2, 1), std::optional<QTime>(QTime(7, 0)));
    }

    // The same on the Day tab: ">" with No while the file is gone keeps the painted shift as
    // an edit of the day shown, which Save writes once the file is back.
    void failedDayLoadAfterNoShowsTheEditsAsChanged() {
        window = OpenWindowFixture([](QSqlDatabase& db) { AddFixtureEmployee(db, "e1", "Adam"); });
        QVERIFY(window);
        form = window->form.get();
        aside = QDir(window->dir.path()).filePath("aside.mdb");
        ClickTab(form->tabSchedule, DayTabIndex);
        const QDate day = QDate::currentDate();
        QTRY_COMPARE(form->session->day().DayDate, day);
        QTRY_COMPARE(form->session->day().DayLoaded, LoadedState);
        PaintCells(form->dayTab->grid, 0, 4 * 14, 4 * 16 - 1);
        QCOMPARE(form->session->day().DayEditState, int(Changed));
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(QFile::remove(window->path));
        {
            const DialogAnswerer dialogs({"cmd2", QString()});
            QTest::mouseClick(form->dayTab->cmdNextDay, Qt::LeftButton);
            QTRY_VERIFY(dialogs.allAnswered());
            QCOMPARE(dialogs.count(), 2);
            QCOMPARE(dialogs.at(0).message, SaveQuestion);
            QVERIFY2(dialogs.at(1).message.startsWith(movedText()),
                     qPrintable(dialogs.at(1).message));
        }
        QCOMPARE(form->session->day().DayDate, day);
        QCOMPARE(form->session->day().DayEditState, int(Changed));
        QVERIFY(form->cmdSave->isEnabled());
        QCOMPARE(WorkedRuns(form->session->day().DayMap, 0), QString("14:00-16:00"));

        QVERIFY(QFile::copy(aside, window->path));
        QCOMPARE(save(0).size(), 0);
        QCOMPARE(form->session->day().DayEditState, int(Saved));
        ArrangeFixture(window->path, [&](QSqlDatabase& db) {
            const std::optional<WeekRecord> row = FindWeekRecord(db, "e1", WeekStartDate(day));
            QVERIFY(row);
            QCOMPARE(row->shifts.in(day.dayOfWeek() % 7, 1), std::optional<QTime>(QTime(14, 0)));
        });
    }

    // The Week tab left with No while the file is gone: its edits could not be replaced by the
    // week as stored, so it shows no week rather than them as if they were stored.
    void failedReloadOfATabLeftShowsNoEdits() {
        editAWeek();
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(QFile::remove(window->path));
        {
            const DialogAnswerer dialogs({"cmd2", QString()});
            form->tabSchedule->setCurrentIndex(DayTabIndex);
            QTRY_VERIFY(dialogs.allAnswered());
            QCOMPARE(dialogs.count(), 2);
            QCOMPARE(dialogs.at(0).message, SaveQuestion);
            QVERIFY2(dialogs.at(1).message.startsWith(movedText()),
                     qPrintable(dialogs.at(1).message));
        }
        QCOMPARE(form->session->week().WeekTable[0].text(4), QString());
        QCOMPARE(form->session->week().WeekLoaded, 0);
        QVERIFY(form->session->week().WeekEditState != Changed);
    }

    // Exit with Yes while the file is gone: the window stays open with the edits; once the
    // file is back, Exit with Yes saves into it and closes.
    void exitWithTheFileGoneKeepsTheWindow() {
        editAWeek();
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(QFile::remove(window->path));
        {
            const DialogAnswerer dialogs({"cmd1", QString()});
            form->cmdExit->click();
            QCOMPARE(dialogs.count(), 2);
            QCOMPARE(dialogs.at(0).message, SaveQuestion);
            QVERIFY2(dialogs.at(1).message.startsWith(movedText()),
                     qPrintable(dialogs.at(1).message));
        }
        QVERIFY(form->isVisible());
        expectEditsKept();

        QVERIFY(QFile::copy(aside, window->path));
        {
            const DialogAnswerer dialogs({"cmd1"});
            form->cmdExit->click();
            QCOMPARE(dialogs.count(), 1);
        }
        QVERIFY(!form->isVisible());
        QVERIFY(storedWeek(window->path));
    }

    // The Employees tab changes employees by their row in the file: once another database is
    // opened, it lists the employees of that one, so a Delete removes whom it names, not the
    // employee who has that row in the new file.
    void employeesListedAgainFromTheNewFile() {
        window = OpenWindowFixture([](QSqlDatabase& db) { AddFixtureEmployee(db, "e1", "Adam"); });
        QVERIFY(window);
        form = window->form.get();
        auto* names = form->findChild<QListWidget*>("lstENames");
        QCOMPARE(form->CurrentTab(), int(EmployeesTabIndex));
        QCOMPARE(ItemTexts(names), QStringList{"Adam"});
        const QString other = CreateFixtureDatabase(window->dir, "other.mdb");
        ArrangeFixture(other, [](QSqlDatabase& db) {
            AddFixtureEmployee(db, "z9", "Zoe"); // the row Adam has in the first file
            AddFixtureEmployee(db, "e1", "Adam");
        });
        QVERIFY(moveOver(other, window->path));

        // Choosing Adam reads his templates, and that read finds the other file.
        {
            const DialogAnswerer dialogs({QString()});
            names->setCurrentRow(0);
            QCOMPARE(dialogs.count(), 1);
            QVERIFY2(dialogs.at(0).message.startsWith(movedText()),
                     qPrintable(dialogs.at(0).message));
        }
        QTRY_COMPARE(ItemTexts(names), (QStringList{"Adam", "Zoe"}));

        names->setCurrentRow(0);
        {
            const DialogAnswerer dialogs({"cmd1"});
            form->findChild<QPushButton*>("cmdEDelete")->click();
            QCOMPARE(dialogs.count(), 1);
            QCOMPARE(dialogs.at(0).message, QString("Are you sure you want to delete Adam?"));
        }
        QCOMPARE(ItemTexts(names), QStringList{"Zoe"});
        ArrangeFixture(window->path, [](QSqlDatabase& db) {
            QCOMPARE(QueryEmployees(db, AllEmployeesQuery).size(), 1);
            QCOMPARE(QueryEmployees(db, AllEmployeesQuery).first().userid, QString("z9"));
        });
    }

    // Another file opened while the Week tab keeps its edits: the Employees tab lists the
    // staff of the file now open all the same.
    void employeesListedFromTheNewFileWhileEditsAreKept() {
        editAWeek();
        const QString other = CreateFixtureDatabase(window->dir, "other.mdb");
        ArrangeFixture(other, [](QSqlDatabase& db) {
            AddFixtureEmployee(db, "e1", "Adam");
            AddFixtureEmployee(db, "z9", "Zoe");
        });
        QVERIFY(moveOver(other, window->path));
        QCOMPARE(save(1).size(), 1);
        expectEditsKept();

        const DialogAnswerer dialogs({"cmd2"});
        form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.at(0).message, QString("Do you want to save the current schedules?"));
        QTRY_COMPARE(ItemTexts(form->findChild<QListWidget*>("lstENames")),
                     (QStringList{"Adam", "Zoe"}));
    }

    // The Template tab keeps its edits the same way.
    void templateEditsKept() {
        window = OpenWindowFixture([](QSqlDatabase& db) { InsertTemplate(db, "Early", {}); });
        QVERIFY(window);
        form = window->form.get();
        aside = QDir(window->dir.path()).filePath("aside.mdb");
        form->tabSchedule->setCurrentIndex(TemplateTabIndex);
        TemplateTab* tab = form->templateTab;
        QTRY_COMPARE(tab->lstSchedules->count(), 1);
        tab->lstSchedules->setCurrentRow(0);
        QCOMPARE(form->session->templates().CurrentTemplateName, QString("Early"));
        const int cells = form->session->templates().TemplateCellsPerHour;
        PaintCells(tab->grid, 1, 12 * cells, 17 * cells - 1); // Monday 12:00-17:00
        QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
        QVERIFY(QFile::copy(window->path, aside));
        QVERIFY(QFile::remove(window->path));

        const QList<SeenDialog> seen = save(1);
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].message.startsWith(movedText()));
        QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
        QVERIFY(form->cmdSave->isEnabled());

        QVERIFY(QFile::copy(aside, window->path));
        QCOMPARE(save(0).size(), 0);
        QCOMPARE(form->session->templates().TemplateEditState, int(Saved));
        ArrangeFixture(window->path, [](QSqlDatabase& db) {
            const std::optional<TemplateRecord> stored = FindTemplateByName(db, "Early");
            QVERIFY(stored);
            QCOMPARE(stored->shifts.in(1, 1), std::optional<QTime>(QTime(12, 0)));
        });
    }
};

QTEST_MAIN(DatabaseFileWindowTest)
#include "tst_databasefilewindow.moc"
