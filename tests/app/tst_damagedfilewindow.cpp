#include "app/databasecheck.h"
#include "app/frmschedule.h"
#include "damagedfile.h"
#include "testsupport.h"

#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QThreadPool>

// The database file is checked for damage in the background once the window shows.
class DamagedFileWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // A file with two employees whose name index is damaged as the check finds; gives the
    // damaged page.
    int damageTheFile() {
        ArrangeFixture(fixture->path, [](QSqlDatabase& db) {
            AddFixtureEmployee(db, "e1", "Adam");
            AddFixtureEmployee(db, "e2", "Bea");
        });
        return DamageIndexPage(fixture->path, "UserInfoName", IndexDamage::PageHeader);
    }

private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    // Start-up does not wait for the check: the window opens first and is shown when the
    // message comes; the message names the file and the window goes on as before.
    void damagedFileIsToldOnceTheWindowShows() {
        const int page = damageTheFile();
        bool windowShown = false;
        const DialogAnswerer dialogs({[&](QDialog* dialog) {
            windowShown = fixture->form->isVisible();
            const DialogAnswer close{QString()};
            close(dialog);
        }});
        QVERIFY(fixture->open(WindowShown::Hidden));
        frmSchedule* form = fixture->form.get();
        QVERIFY(!form->findChild<DatabaseFileCheck*>());

        // Shown, not waited for as active: the message may come first and take the focus.
        form->show();
        auto* check = form->findChild<DatabaseFileCheck*>();
        QVERIFY(check);
        QTRY_COMPARE(dialogs.count(), 1);
        QVERIFY(windowShown);
        QCOMPARE(dialogs.at(0).title, QString("Error"));
        QCOMPARE(dialogs.at(0).message,
                 QString("The database file %1 is damaged: Fragmentation of 0 bytes reported as "
                         "5 on page %2. Keep a copy of the file before you save anything.")
                     .arg(QDir::toNativeSeparators(QFileInfo(fixture->path).absoluteFilePath()))
                     .arg(page));
        QVERIFY(dialogs.allAnswered());
        QVERIFY(check->isFinished());
        QCOMPARE(ItemTexts(form->findChild<QListWidget*>("lstENames")),
                 (QStringList{"Adam", "Bea"}));
    }

    // A sound file tells nothing, and the file is checked once, not on every show.
    void soundFileTellsNothing() {
        QVERIFY(fixture->open(WindowShown::Active));
        frmSchedule* form = fixture->form.get();
        auto* check = form->findChild<DatabaseFileCheck*>();
        QVERIFY(check);
        QTRY_VERIFY(check->isFinished());
        QCOMPARE(fixture->unexpectedDialogs.count(), 0);

        form->hide();
        QVERIFY(ShowActive(form));
        QCOMPARE(form->findChildren<DatabaseFileCheck*>(), QList<DatabaseFileCheck*>{check});
    }

    // A window closed before the check ends drops its result: no message, no crash.
    void windowClosedFirstDropsTheResult() {
        damageTheFile();
        QVERIFY(fixture->open(WindowShown::Hidden));
        fixture->form->show();
        QVERIFY(fixture->form->findChild<DatabaseFileCheck*>());
        fixture->form.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(fixture->unexpectedDialogs.count(), 0);
    }
};

QTEST_MAIN(DamagedFileWindowTest)
#include "tst_damagedfilewindow.moc"
