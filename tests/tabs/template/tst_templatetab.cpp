#include "app/frmschedule.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/template/templatetab.h"
#include "testsupport.h"
#include "widgets/listroutines.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// How the test answers the dialogs the tab opens.
const DialogAnswer Yes("cmd1");
const DialogAnswer No("cmd2");
const DialogAnswer AnyKey(Qt::Key_Space);
const DialogAnswer CancelName("cmdCancel");

// Types a name into the Schedule Name dialog and clicks its OK.
DialogAnswer TypeName(const QString& name) {
    // The lambda returns nothing, which QVERIFY needs because it leaves the enclosing function
    // with a plain return. If the name box is missing, the dialog is therefore left without its OK
    // click. An empty name sends no keys and goes straight to OK.
    return [name](QDialog* dialog) {
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtName);
        QTest::keyClicks(txtName, name);
        DialogAnswer("cmdOK")(dialog);
    };
}

// Qt keeps connections in a registry by name. Two fixtures alive together would share this one
// name, so a test holds a single Fixture and its destructor frees the name for the next test.
const QString FixtureName = "templatetab-fixture";

// The shared window fixture with a connection of its own to the database, and the main window
// on the Template tab.
struct Fixture : WindowFixture {
    // This handle counts as a user of the connection and has to be let go before the connection
    // can be removed from Qt's registry.
    QSqlDatabase db;

    Fixture() { db = FixtureConnection(path, FixtureName); }
    // The order matters. The window goes first, while the fixture's database is still there. Then
    // the connection is closed, and the handle is replaced by an empty one, because removeDatabase
    // complains about a connection that is still in use if a QSqlDatabase still refers to it.
    ~Fixture() {
        form.reset();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FixtureName);
    }

    // A template with one shift on one weekday (0 = Sunday), times "HH:MM:SS".
    qint64 addTemplate(const QString& name, const QString& dayStem = "Mon",
                       const QString& in = "08:00:00", const QString& out = "12:00:00") {
        // The weekday stem becomes part of the column names, since SQL placeholders can stand for
        // values but not for columns: "Mon" gives MonIn1 and MonOut1. The remaining day columns
        // are not named in the insert and so keep their defaults, which the tests read back as
        // null. Returns the new record's id, which employee fixtures use as their week slot.
        QSqlQuery query(db);
        query.prepare(
            QString("Insert into ScheduleTemplate (TempName, %1In1, %1Out1) values (?, ?, ?)")
                .arg(dayStem));
        query.addBindValue(name);
        query.addBindValue(in);
        query.addBindValue(out);
        if (!query.exec())
            qFatal("cannot add fixture template");
        return query.lastInsertId().toLongLong();
    }

    // The call is qualified because open(name) below hides the base class's open(). The form's own
    // error is checked before the result of showing it, so a failed start reports its message
    // instead of a bare "not shown". Templates are added before this call so that the lists
    // contain them when the tab appears.
    void openWindow() {
        const bool shown = WindowFixture::open();
        QVERIFY2(form->ok(), qPrintable(form->error()));
        QVERIFY(shown);
        form->tabSchedule->setCurrentIndex(TemplateTabIndex);
    }

    // Reaches through the form, so it is valid only between openWindow() and the destruction of
    // the window.
    TemplateTab& tab() const { return *form->templateTab; }

    // Reads one column of a template, found by name, over the fixture's connection. An absent
    // record gives the text "no such template" and not a null value, so a test that expects an
    // empty column with isNull() fails when the whole record is missing.
    QVariant field(const QString& name, const QString& fieldName) {
        QSqlQuery query(db);
        query.prepare("Select " + fieldName + " from ScheduleTemplate where TempName = ?");
        query.addBindValue(name);
        query.exec();
        return query.next() ? query.value(0) : QVariant("no such template");
    }

    // The order is that of the record ids, so a new template comes last, and a renamed one keeps
    // its place if its record was updated and not replaced.
    QStringList storedNames() {
        QSqlQuery query("Select TempName from ScheduleTemplate Order by SchedTempId", db);
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    // Gives the template ids of an employee's two week slots, in the order week 1, week 2. A null
    // column converts to 0 and so looks the same as a stored 0, both meaning no template here. An
    // unknown employee gives an empty list, which differs from {0, 0}.
    QList<qint64> weekSlots(const QString& userid) {
        QSqlQuery query(db);
        query.prepare("Select SchTempIdWeek1, SchTempIdWeek2 from UserInfo where Userid = ?");
        query.addBindValue(userid);
        query.exec();
        if (!query.next())
            return {};
        return {query.value(0).toLongLong(), query.value(1).toLongLong()};
    }

    // Runs on the fixture's connection, not the window's. That matters for BEGIN IMMEDIATE and
    // ROLLBACK: the transaction belongs to this connection, and the window's writes run into it.
    void exec(const QString& sql) {
        QSqlQuery query(db);
        if (!query.exec(sql))
            qFatal("fixture statement failed");
    }

    // Opens a template as a click in the template list does.
    void open(const QString& name) {
        // Changing the current item is what makes the tab load the template. If the open template
        // has unsaved edits, the save question appears inside this call, so its answer must be
        // queued before it.
        const auto found = tab().lstSchedules->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        tab().lstSchedules->setCurrentItem(found.first());
    }

    // Drags along a row of the Template grid from one hour's first cell to the last cell
    // before another hour, as the user paints.
    void paint(int row, int fromHour, int toHour) {
        const int c = form->session->templates().TemplateCellsPerHour;
        PaintCells(tab().grid, row, fromHour * c, toHour * c - 1);
    }

    // Edits the open template with the mouse: Monday 12:00-17:00 painted (fixture templates
    // work Monday until 12:00 at most, so the press starts adding).
    void editMonday() {
        paint(1, 12, 17);
        QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
    }

    bool mondayEdited() const { return form->session->templates().TemplateMap.cell(16, 1) == 15; }

    // Paints three one-hour shifts into an empty Monday and acknowledges the two-shift message.
    void breakMondaysLimit() {
        DialogAnswerer script({AnyKey});
        for (int hour : {1, 3, 5})
            paint(1, hour, hour + 1);
        QVERIFY(script.allAnswered());
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(script.seen().first().message, QString("There can only be 2 shifts per day"));
        QCOMPARE(form->session->templates().TemplateEditState, int(ShiftLimitError));
    }

    // Types a name into txtTempName over what it holds and leaves the box for cmdNew.
    void typeTemplateName(const QString& typed) {
        // Leaving the box is what submits the name. The focus goes to cmdNew because the two lists
        // are disabled during the shift limit lock and a disabled widget cannot take it. The
        // explicit Delete empties the box even when the typed text is empty, and the wait lets the
        // focus change take effect before the caller looks at the result.
        QLineEdit* name = tab().txtTempName;
        focus(name);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, typed);
        QCOMPARE(name->text(), typed);
        tab().cmdNew->setFocus();
        QTRY_VERIFY(!name->hasFocus());
    }

    // Gives a control the keyboard focus; a dialog that has just closed may still hold the
    // activation for a moment.
    void focus(QWidget* control) {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
    }
};

// Gives an empty string when nothing is selected, so a test can compare with "" without handling
// row -1 itself.
QString SelectedText(const QListWidget* list) {
    const int row = SelectedRow(list);
    return row < 0 ? QString() : list->item(row)->text();
}

const QString SaveQuestion = "Do you want to save the current template?";

} // namespace

class TemplateTabTest : public QObject {
    Q_OBJECT
private slots:
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void listsShowTemplatesByNameAndFilterInStoredOrder();

    void newTemplateIsSavedAndOpened();
    void newTemplateReachesAFilledFilterWhenSavedOnLeaving();
    void typedMidnightEndIsSaved_data();
    void typedMidnightEndIsSaved();
    void duplicateNameShowsTheDialogAgain_data();
    void duplicateNameShowsTheDialogAgain();
    void emptyNameAbandonsNew();
    void cancelledNameDialogLeavesNothingOpen();

    void openingLoadsTheTemplateAndKeepsTheWeekday();
    void renameIsWrittenAtOnce();
    void renameReverts_data();
    void renameReverts();
    void deleteReleasesEmployeesOfBothSlots();
    void deleteAnsweredNoKeepsEverything();

    void saveAndCancelFollowTheEditState_data();
    void saveAndCancelFollowTheEditState();
    void cancelEmptiesTheTab();
    void shiftLimitErrorLocksTheTab();
    void leavingInShiftLimitErrorAndComingBack();
    void renameDuringTheLockKeepsTheOpenTemplateSelected();

    void saveQuestionOnLeavingTheTab_data();
    void saveQuestionOnLeavingTheTab();
    void saveQuestionOnChoosingAnotherTemplate_data();
    void saveQuestionOnChoosingAnotherTemplate();
    void yesWhileCreatingOpensTheNewTemplate();
    void saveQuestionOnNew_data();
    void saveQuestionOnNew();
    void saveQuestionOnClosing_data();
    void saveQuestionOnClosing();

    void failedSaveKeepsTheEdits_data();
    void failedSaveKeepsTheEdits();
    void failedRenameAndDeleteChangeNothing();

    void focusKeys_data();
    void focusKeys();
};

// The QRect column only carries four numbers, x, y, width and height in twips; the test converts
// them to pixels. Captions matter for labels and buttons, and the empty ones belong to controls
// that have no caption to compare.
void TemplateTabTest::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::newRow("lblSched") << "lblSched" << QRect(180, 750, 2565, 285) << "Schedule";
    QTest::newRow("lstSchedules") << "lstSchedules" << QRect(180, 1050, 2565, 1035) << "";
    QTest::newRow("cmdNew") << "cmdNew" << QRect(2880, 1050, 975, 435) << "&New";
    QTest::newRow("cmdDelete") << "cmdDelete" << QRect(2880, 1590, 975, 435) << "&Delete";
    QTest::newRow("lblETemp") << "lblETemp" << QRect(4215, 750, 2565, 285) << "Editing Template";
    QTest::newRow("txtTempName") << "txtTempName" << QRect(4215, 1080, 2565, 285) << "";
    QTest::newRow("lstDays") << "lstDays" << QRect(180, 2625, 1995, 1425) << "";
}

void TemplateTabTest::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    Fixture f;
    f.openWindow();
    // The search goes through the whole tree below the canvas, so the parent is compared
    // separately: a control nested in some inner container would be found but have its geometry
    // measured from the wrong origin.
    auto* control = f.form->tabCanvas(TemplateTabIndex)->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), f.form->tabCanvas(TemplateTabIndex));
    QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QVERIFY(!control->accessibleName().isEmpty());
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QVERIFY(label->frameShape() == QFrame::Box);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), caption);
    }
}

void TemplateTabTest::listsShowTemplatesByNameAndFilterInStoredOrder() {
    Fixture f;
    f.addTemplate("gamma");
    f.addTemplate("Beta");
    f.addTemplate("alpha");
    f.openWindow();
    TemplateTab& tab = f.tab();
    // The names were stored as gamma, Beta, alpha. Sorting that ignores case gives alpha, Beta,
    // gamma, while a plain character sort would put the capital B first. The filter below keeps
    // the stored order, with "All" in front.
    QCOMPARE(ItemTexts(tab.lstSchedules), QStringList({"alpha", "Beta", "gamma"}));
    QCOMPARE(SelectedRow(tab.lstSchedules), -1);
    QCOMPARE(ItemTexts(tab.lstDays), QStringList({"Sunday", "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"}));
    QCOMPARE(tab.txtTempName->maxLength(), 20);
    QVERIFY(tab.txtTempName->isHidden() && tab.lblETemp->isHidden());
    QVERIFY(!tab.cmdDelete->isEnabled());

    // Only empty lists and filters are filled.
    tab.FillTemplateList(tab.lstSchedules);
    QCOMPARE(tab.lstSchedules->count(), 3);
    // The spy counts how often the filter's selection changes. Filling it moves the index once, to
    // "All" at 0, and the second call leaves the count at 1 because a filled filter is not filled
    // again. Repeated changes would make whatever listens to the filter run more often than
    // needed.
    QSignalSpy filterRuns(f.form->cboSchedules, &QComboBox::currentIndexChanged);
    tab.FillTemplateFilter();
    QCOMPARE(ItemTexts(f.form->cboSchedules), QStringList({"All", "gamma", "Beta", "alpha"}));
    QCOMPARE(f.form->cboSchedules->currentIndex(), 0);
    QCOMPARE(filterRuns.count(), 1);
    tab.FillTemplateFilter();
    QCOMPARE(f.form->cboSchedules->count(), 4);
    QCOMPARE(filterRuns.count(), 1);
}

void TemplateTabTest::newTemplateIsSavedAndOpened() {
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    TemplateTab& tab = f.tab();
    f.open("Day");
    tab.lstDays->setCurrentRow(3);
    {
        DialogAnswerer script({TypeName("Night")});
        tab.cmdNew->click();
        QVERIFY(script.allAnswered());
        QCOMPARE(script.seen().first().title, QString("Schedule Name"));
    }
    QCOMPARE(SelectedRow(tab.lstDays), 3);
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QCOMPARE(SelectedRow(tab.lstSchedules), -1);
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Creating);
    QCOMPARE(f.form->session->templates().NewTemplateName, QString("Night"));
    QCOMPARE(tab.lblETemp->text(), QString("Creating Template"));
    QVERIFY(tab.lblETemp->isVisible() && tab.txtTempName->isVisible());
    QCOMPARE(tab.txtTempName->text(), QString("Night"));
    QVERIFY(!tab.cmdDelete->isEnabled());
    QVERIFY(!f.form->cmdSave->isEnabled() && !f.form->cmdCancel->isEnabled());
    QCOMPARE(f.storedNames(), QStringList({"Day"}));

    f.editMonday();
    QVERIFY(f.form->cmdSave->isEnabled() && f.form->cmdCancel->isEnabled());
    QSignalSpy filterRuns(f.form->cboSchedules, &QComboBox::currentIndexChanged);
    f.form->cmdSave->click();

    QCOMPARE(f.storedNames(), QStringList({"Day", "Night"}));
    QCOMPARE(f.field("Night", "MonIn1").toString(), QString("12:00:00"));
    QCOMPARE(f.field("Night", "MonOut1").toString(), QString("17:00:00"));
    QVERIFY(f.field("Night", "MonIn2").isNull());
    QVERIFY(f.field("Night", "SunIn1").isNull());
    QCOMPARE(ItemTexts(tab.lstSchedules), QStringList({"Day", "Night"}));
    QCOMPARE(SelectedText(tab.lstSchedules), QString("Night"));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Editing);
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Night"));
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Saved));
    QCOMPARE(tab.lblETemp->text(), QString("Editing Template"));
    QVERIFY(tab.cmdDelete->isEnabled());
    QVERIFY(!f.form->cmdSave->isEnabled() && !f.form->cmdCancel->isEnabled());
    QVERIFY(f.mondayEdited());
    QCOMPARE(ItemTexts(f.form->cboSchedules), QStringList({"All", "Day", "Night"}));
    QCOMPARE(f.form->cboSchedules->currentIndex(), 0);
    QCOMPARE(filterRuns.count(), 1);
}

void TemplateTabTest::newTemplateReachesAFilledFilterWhenSavedOnLeaving() {
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    // Fills the filter before the new template exists. The save on leaving must therefore refresh
    // a list that already has items, where a second plain fill would do nothing.
    f.tab().FillTemplateFilter();
    {
        DialogAnswerer script({TypeName("Night")});
        f.tab().cmdNew->click();
        QVERIFY(script.allAnswered());
    }
    f.editMonday();
    DialogAnswerer script({Yes});
    f.form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen().first().message, SaveQuestion);
    QCOMPARE(f.storedNames(), QStringList({"Day", "Night"}));
    QCOMPARE(ItemTexts(f.form->cboSchedules), QStringList({"All", "Day", "Night"}));
    QCOMPARE(ItemTexts(f.tab().lstSchedules), QStringList({"Day", "Night"}));
}

void TemplateTabTest::typedMidnightEndIsSaved_data() {
    QTest::addColumn<QString>("to");
    QTest::newRow("24:00") << "24:00";
    QTest::newRow("00:00") << "00:00";
}

// A new template's Saturday typed 16:00 to midnight, the end written either way.
void TemplateTabTest::typedMidnightEndIsSaved() {
    QFETCH(QString, to);
    Fixture f;
    f.openWindow();
    TemplateTab& tab = f.tab();
    {
        DialogAnswerer script({TypeName("Late")});
        tab.cmdNew->click();
        QVERIFY(script.allAnswered());
    }
    const int friday = 5;
    const int saturday = 6;
    f.focus(tab.lstDays);
    ClickListRow(tab.lstDays, saturday);
    ShiftGrid* grid = tab.grid;
    QVERIFY(grid->From1()->isEnabled());
    TypeInto(grid->From1(), "16:00");
    TypeInto(grid->To1(), to);
    QCOMPARE(grid->To1()->maskedText(), QString("00:00"));
    QCOMPARE(WorkedRuns(f.form->session->templates().TemplateMap, saturday),
             QString("16:00-24:00"));
    QVERIFY(f.form->cmdSave->isEnabled());

    ClickListRow(tab.lstDays, friday);
    QCOMPARE(grid->From1()->maskedText(), QString("__:__"));
    ClickListRow(tab.lstDays, saturday);
    QCOMPARE(grid->From1()->maskedText(), QString("16:00"));
    QCOMPARE(grid->To1()->maskedText(), QString("00:00"));

    f.form->cmdSave->click();
    QCOMPARE(f.storedNames(), QStringList({"Late"}));
    QCOMPARE(f.field("Late", "SatIn1").toString(), QString("16:00:00"));
    QCOMPARE(f.field("Late", "SatOut1").toString(), QString("00:00:00"));
    QVERIFY(f.field("Late", "SatIn2").isNull());
    QVERIFY(f.field("Late", "FriIn1").isNull());
}

void TemplateTabTest::duplicateNameShowsTheDialogAgain_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("same") << "Night";
    QTest::newRow("lower case") << "night";
    QTest::newRow("upper case") << "NIGHT";
    // An apostrophe ends a text literal in SQL, so this row also proves that the lookup for
    // existing names copes with one inside the name.
    QTest::newRow("apostrophe") << "Joe's";
}

void TemplateTabTest::duplicateNameShowsTheDialogAgain() {
    QFETCH(QString, typed);
    Fixture f;
    f.addTemplate("Night");
    f.addTemplate("Joe's");
    f.openWindow();
    DialogAnswerer script({TypeName(typed), AnyKey, TypeName("Late")});
    f.tab().cmdNew->click();
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen().size(), 3);
    QCOMPARE(script.seen()[1].title, QString("Error"));
    QCOMPARE(script.seen()[1].message, QString("Template name already exists!"));
    QCOMPARE(script.seen()[2].title, QString("Schedule Name"));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Creating);
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Late"));
    QCOMPARE(f.storedNames(), QStringList({"Night", "Joe's"}));
}

void TemplateTabTest::emptyNameAbandonsNew() {
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    f.open("Day");
    QVERIFY(!MapIsEmpty(f.form->session->templates().TemplateMap));
    DialogAnswerer script({TypeName(""), AnyKey});
    f.tab().cmdNew->click();
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen()[1].title, QString("Error"));
    QCOMPARE(script.seen()[1].message, QString("No template name was given!"));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QCOMPARE(SelectedRow(f.tab().lstSchedules), -1);
    QVERIFY(f.tab().txtTempName->isHidden());
    QVERIFY(!f.tab().cmdDelete->isEnabled());
    QCOMPARE(f.storedNames(), QStringList({"Day"}));
}

void TemplateTabTest::cancelledNameDialogLeavesNothingOpen() {
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    f.open("Day");
    DialogAnswerer script({CancelName});
    f.tab().cmdNew->click();
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Unchanged));
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QCOMPARE(SelectedRow(f.tab().lstSchedules), -1);
    QVERIFY(f.tab().txtTempName->isHidden() && f.tab().lblETemp->isHidden());
    QCOMPARE(f.storedNames(), QStringList({"Day"}));
}

void TemplateTabTest::openingLoadsTheTemplateAndKeepsTheWeekday() {
    Fixture f;
    f.addTemplate("Day", "Mon", "08:00:00", "12:00:00");
    f.addTemplate("Night", "Sun", "22:00:00", "00:00:00");
    f.openWindow();
    f.open("Day");
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Editing);
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Day"));
    QCOMPARE(f.tab().txtTempName->text(), QString("Day"));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(8, 1), uint8_t(15));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(12, 1), uint8_t(0));
    f.tab().lstDays->setCurrentRow(3);

    f.open("Night");
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Night"));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(8, 1), uint8_t(0));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(22, 0), uint8_t(15));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(23, 0), uint8_t(15));
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Unchanged));
    QCOMPARE(SelectedRow(f.tab().lstDays), 3);
}

void TemplateTabTest::renameIsWrittenAtOnce() {
    Fixture f;
    const qint64 dayId = f.addTemplate("Day");
    f.addTemplate("Night");
    f.openWindow();
    f.tab().FillTemplateFilter();
    f.open("Day");
    QLineEdit* name = f.tab().txtTempName;
    f.focus(name);
    name->selectAll();
    QTest::keyClicks(name, "Early");
    f.tab().lstDays->setFocus();
    QTRY_VERIFY(!name->hasFocus());

    QCOMPARE(f.storedNames(), QStringList({"Early", "Night"}));
    QCOMPARE(f.field("Early", "SchedTempId").toLongLong(), dayId);
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Early"));
    QCOMPARE(ItemTexts(f.tab().lstSchedules), QStringList({"Early", "Night"}));
    QCOMPARE(SelectedRow(f.tab().lstSchedules), -1);
    QCOMPARE(ItemTexts(f.form->cboSchedules), QStringList({"All", "Early", "Night"}));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Editing);

    // A later save writes to the record under its new name.
    f.editMonday();
    f.form->cmdSave->click();
    QCOMPARE(f.field("Early", "MonOut1").toString(), QString("17:00:00"));
    QCOMPARE(f.storedNames(), QStringList({"Early", "Night"}));
}

void TemplateTabTest::renameReverts_data() {
    QTest::addColumn<bool>("creating");
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << false << "";
    QTest::newRow("taken") << false << "Night";
    QTest::newRow("taken in other case") << false << "night";
    QTest::newRow("unchanged") << false << "Day";
    // The check for taken names ignores case and also meets the template's own record, so changing
    // only the case of a name is turned back as well.
    QTest::newRow("own name in other case") << false << "DAY";
    // "Early" is free, yet it is turned back, because a template that is still being created has
    // no record to rename.
    QTest::newRow("while creating") << true << "Early";
}

void TemplateTabTest::renameReverts() {
    QFETCH(bool, creating);
    QFETCH(QString, typed);
    Fixture f;
    f.addTemplate("Day");
    f.addTemplate("Night");
    f.openWindow();
    QString original = "Day";
    if (creating) {
        DialogAnswerer script({TypeName("Late")});
        f.tab().cmdNew->click();
        QVERIFY(script.allAnswered());
        original = "Late";
    } else {
        f.open("Day");
    }
    QLineEdit* name = f.tab().txtTempName;
    f.focus(name);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, typed);
    QCOMPARE(name->text(), typed);
    f.tab().lstDays->setFocus();
    QTRY_VERIFY(!name->hasFocus());

    QCOMPARE(name->text(), original);
    QCOMPARE(f.form->session->templates().CurrentTemplateName, original);
    QCOMPARE(f.storedNames(), QStringList({"Day", "Night"}));
}

void TemplateTabTest::deleteReleasesEmployeesOfBothSlots() {
    Fixture f;
    const qint64 night = f.addTemplate("Night");
    const qint64 day = f.addTemplate("Day");
    AddFixtureEmployee(f.db, "E1", "Both slots", night, night);
    AddFixtureEmployee(f.db, "E2", "Odd weeks", night, day);
    AddFixtureEmployee(f.db, "E3", "Even weeks", day, night);
    AddFixtureEmployee(f.db, "E4", "Other template", day, day);
    AddFixtureEmployee(f.db, "E5", "No template", 0, 0);
    f.exec("Insert into UserSchedule (Userid, StartDate, MonIn1, MonOut1) "
           "values ('E1', '1996-06-02', '08:00:00', '12:00:00')");
    f.openWindow();
    f.tab().FillTemplateFilter();
    f.open("Night");
    f.editMonday();

    DialogAnswerer script({Yes});
    f.tab().cmdDelete->click();
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen().first().title, QString("Warning"));
    QCOMPARE(script.seen().first().message,
             QString("Are you sure you want to delete the Night template?"));

    QCOMPARE(f.storedNames(), QStringList({"Day"}));
    QCOMPARE(f.weekSlots("E1"), QList<qint64>({0, 0}));
    QCOMPARE(f.weekSlots("E2"), QList<qint64>({0, day}));
    QCOMPARE(f.weekSlots("E3"), QList<qint64>({day, 0}));
    QCOMPARE(f.weekSlots("E4"), QList<qint64>({day, day}));
    QCOMPARE(f.weekSlots("E5"), QList<qint64>({0, 0}));
    QSqlQuery weeks("Select count(*) from UserSchedule", f.db);
    QVERIFY(weeks.next());
    QCOMPARE(weeks.value(0).toInt(), 1);
    // The kept list of employees holds the released slots too.
    QStringList keptSlots;
    for (const EmployeeRecord& employee : f.form->session->Employees)
        keptSlots
            << QString("%1 %2 %3").arg(employee.userid).arg(employee.week1).arg(employee.week2);
    QCOMPARE(keptSlots,
             QStringList({QString("E1 0 0"), QString("E3 %1 0").arg(day), QString("E5 0 0"),
                          QString("E2 0 %1").arg(day), QString("E4 %1 %1").arg(day)}));

    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Unchanged));
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QCOMPARE(ItemTexts(f.tab().lstSchedules), QStringList({"Day"}));
    QCOMPARE(ItemTexts(f.form->cboSchedules), QStringList({"All", "Day"}));
    QVERIFY(!f.tab().cmdDelete->isEnabled());
    QVERIFY(!f.form->cmdSave->isEnabled());
}

void TemplateTabTest::deleteAnsweredNoKeepsEverything() {
    Fixture f;
    const qint64 night = f.addTemplate("Night");
    AddFixtureEmployee(f.db, "E1", "Both slots", night, night);
    f.openWindow();
    f.open("Night");
    DialogAnswerer script({No});
    f.tab().cmdDelete->click();
    QVERIFY(script.allAnswered());
    QCOMPARE(f.storedNames(), QStringList({"Night"}));
    QCOMPARE(f.weekSlots("E1"), QList<qint64>({night, night}));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Editing);
    QCOMPARE(SelectedText(f.tab().lstSchedules), QString("Night"));
}

// In the first three rows cancelBefore is the opposite of the expected Cancel state, so a refresh
// that does nothing cannot pass. The two ShiftLimitError rows start from both settings and expect
// the same one back, because in that state the refresh disables Save but leaves Cancel as it finds
// it.
void TemplateTabTest::saveAndCancelFollowTheEditState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("cancelBefore");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Changed") << int(Changed) << false << true << true;
    QTest::newRow("Unchanged") << int(Unchanged) << true << false << false;
    QTest::newRow("Saved") << int(Saved) << true << false << false;
    QTest::newRow("ShiftLimitError keeps an enabled Cancel")
        << int(ShiftLimitError) << true << false << true;
    QTest::newRow("ShiftLimitError keeps a disabled Cancel")
        << int(ShiftLimitError) << false << false << false;
}

void TemplateTabTest::saveAndCancelFollowTheEditState() {
    QFETCH(int, state);
    QFETCH(bool, cancelBefore);
    QFETCH(bool, save);
    QFETCH(bool, cancel);
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    f.open("Day");
    f.form->cmdCancel->setEnabled(cancelBefore);
    f.form->session->templates().TemplateEditState = EditState(state);
    f.form->RefreshCurrentTab();
    QCOMPARE(f.form->cmdSave->isEnabled(), save);
    QCOMPARE(f.form->cmdCancel->isEnabled(), cancel);
    QVERIFY(f.form->cmdSave->isVisible() && f.form->cmdCancel->isVisible());
    QVERIFY(f.form->cboTZoom->isVisible() && f.form->chkHours->isVisible());
    QVERIFY(!f.form->cboSchedules->isVisible() && !f.form->cmdPrint->isVisible());
}

void TemplateTabTest::cancelEmptiesTheTab() {
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    f.open("Day");
    f.editMonday();
    f.form->cmdCancel->click();
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Unchanged));
    QCOMPARE(SelectedRow(f.tab().lstSchedules), -1);
    QVERIFY(f.tab().txtTempName->isHidden());
    QVERIFY(!f.form->cmdSave->isEnabled() && !f.form->cmdCancel->isEnabled());
    QCOMPARE(f.field("Day", "MonIn1").toString(), QString("08:00:00"));
}

void TemplateTabTest::shiftLimitErrorLocksTheTab() {
    Fixture f;
    f.addTemplate("Day", "Sun");
    f.addTemplate("Night", "Sun");
    f.openWindow();
    TemplateTab& tab = f.tab();
    QTabWidget* tabs = f.form->tabSchedule;
    f.open("Night");
    f.breakMondaysLimit();

    QVERIFY(!tab.lstSchedules->isEnabled() && !tab.lstDays->isEnabled());
    QVERIFY(!f.form->cmdSave->isEnabled() && f.form->cmdCancel->isEnabled());
    QCOMPARE(f.form->session->display().SavedDayIndex, 1);
    QCOMPARE(f.form->session->templates().SavedTemplateIndex, 1);
    for (int i : {DayTabIndex, WeekTabIndex, ReportsTabIndex}) {
        ClickTab(f.form->tabSchedule, i);
        QCOMPARE(tabs->currentIndex(), int(TemplateTabIndex));
    }
    QVERIFY(tabs->isTabEnabled(EmployeesTabIndex));
    QCOMPARE(tab.grid->Picture()->colourAt(5 * 4 + 0.5, 1.5), QColor(255, 0, 0));

    // Erasing the third shift mends the row and lifts the lock.
    f.paint(1, 5, 6);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Changed));
    QVERIFY(tab.lstSchedules->isEnabled() && tab.lstDays->isEnabled());
    for (int i : {DayTabIndex, WeekTabIndex, ReportsTabIndex})
        QVERIFY(tabs->isTabEnabled(i));
    QCOMPARE(SelectedRow(tab.lstDays), 1);
    QCOMPARE(SelectedText(tab.lstSchedules), QString("Night"));
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Night"));
    QVERIFY(f.form->cmdSave->isEnabled() && f.form->cmdCancel->isEnabled());

    // Cancel during the lock empties the tab and lifts the lock.
    {
        DialogAnswerer script({AnyKey});
        f.paint(1, 5, 6);
        QVERIFY(script.allAnswered());
    }
    QCOMPARE(f.form->session->templates().TemplateEditState, int(ShiftLimitError));
    f.form->cmdCancel->click();
    QVERIFY(tab.lstSchedules->isEnabled() && tabs->isTabEnabled(DayTabIndex));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Unchanged));
    QCOMPARE(SelectedRow(tab.lstSchedules), -1);
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QVERIFY(!f.form->cmdSave->isEnabled() && !f.form->cmdCancel->isEnabled());
    QVERIFY(f.field("Night", "MonIn1").isNull());
}

// What happens here is the program's own choice: the lock stays while the Employees tab is
// shown, and the return to the Template tab, which empties it, lifts the lock at once.
void TemplateTabTest::leavingInShiftLimitErrorAndComingBack() {
    Fixture f;
    f.addTemplate("Day", "Sun");
    f.openWindow();
    f.open("Day");
    f.breakMondaysLimit();
    QTabWidget* tabs = f.form->tabSchedule;
    DialogAnswerer script;
    ClickTab(f.form->tabSchedule, EmployeesTabIndex);
    QCOMPARE(tabs->currentIndex(), int(EmployeesTabIndex));
    QVERIFY(!tabs->isTabEnabled(DayTabIndex));
    ClickTab(f.form->tabSchedule, DayTabIndex);
    QCOMPARE(tabs->currentIndex(), int(EmployeesTabIndex));

    ClickTab(f.form->tabSchedule, TemplateTabIndex);
    QCOMPARE(tabs->currentIndex(), int(TemplateTabIndex));
    QVERIFY(script.allAnswered());
    QVERIFY(script.seen().isEmpty());
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Unchanged));
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QVERIFY(f.tab().lstSchedules->isEnabled() && f.tab().lstDays->isEnabled());
    for (int i : {DayTabIndex, WeekTabIndex, ReportsTabIndex})
        QVERIFY(tabs->isTabEnabled(i));
    QVERIFY(!f.form->cmdSave->isEnabled() && !f.form->cmdCancel->isEnabled());
    QCOMPARE(f.tab().grid->Picture()->invalidRow(), -1);
    QVERIFY(f.field("Day", "MonIn1").isNull());
}

void TemplateTabTest::renameDuringTheLockKeepsTheOpenTemplateSelected() {
    Fixture f;
    f.addTemplate("Day", "Sun");
    f.addTemplate("Night", "Sun");
    f.openWindow();
    f.open("Day");
    f.breakMondaysLimit();
    f.typeTemplateName("Zulu");
    QCOMPARE(ItemTexts(f.tab().lstSchedules), QStringList({"Night", "Zulu"}));

    f.paint(1, 5, 6);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Changed));
    QCOMPARE(SelectedText(f.tab().lstSchedules), QString("Zulu"));
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Zulu"));
    // The edits stay: the template is not read again.
    QCOMPARE(f.form->session->templates().TemplateMap.cell(1, 1), uint8_t(15));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(5, 1), uint8_t(0));
}

void TemplateTabTest::saveQuestionOnLeavingTheTab_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TemplateTabTest::saveQuestionOnLeavingTheTab() {
    QFETCH(bool, yes);
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    f.open("Day");
    f.editMonday();
    {
        DialogAnswerer script({yes ? Yes : No});
        ClickTab(f.form->tabSchedule, EmployeesTabIndex);
        QVERIFY(script.allAnswered());
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(script.seen().first().title, QString("Warning"));
        QCOMPARE(script.seen().first().message, SaveQuestion);
    }
    QCOMPARE(f.form->tabSchedule->currentIndex(), int(EmployeesTabIndex));
    QCOMPARE(f.field("Day", "MonOut1").toString(), QString(yes ? "17:00:00" : "12:00:00"));
    QCOMPARE(f.form->session->templates().TemplateEditState, int(yes ? Saved : Unchanged));

    // Whatever the answer, the next entry shows an empty tab with nothing open.
    DialogAnswerer none;
    ClickTab(f.form->tabSchedule, TemplateTabIndex);
    QCOMPARE(f.form->tabSchedule->currentIndex(), int(TemplateTabIndex));
    TemplateTab& tab = f.tab();
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
    QCOMPARE(tab.grid->Picture()->colourAt(16 * 4 + 0.5, 1.5), QColor(Qt::white));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Unchanged));
    QCOMPARE(ItemTexts(tab.lstSchedules), QStringList({"Day"}));
    QCOMPARE(SelectedRow(tab.lstSchedules), -1);
    QVERIFY(tab.txtTempName->isHidden() && tab.lblETemp->isHidden());
    QVERIFY(!tab.cmdDelete->isEnabled());
    QVERIFY(!f.form->cmdSave->isEnabled() && !f.form->cmdCancel->isEnabled());

    // Opening the template again shows what is stored: the edits only after Yes.
    f.open("Day");
    QCOMPARE(f.form->session->templates().TemplateMap.cell(8, 1), uint8_t(15));
    QCOMPARE(f.mondayEdited(), yes);
    QVERIFY(none.allAnswered());
}

void TemplateTabTest::saveQuestionOnChoosingAnotherTemplate_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TemplateTabTest::saveQuestionOnChoosingAnotherTemplate() {
    QFETCH(bool, yes);
    Fixture f;
    f.addTemplate("Day");
    f.addTemplate("Night", "Sun", "22:00:00", "00:00:00");
    f.openWindow();
    f.open("Day");
    f.editMonday();
    DialogAnswerer script({yes ? Yes : No});
    f.open("Night");
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen().first().message, SaveQuestion);
    QCOMPARE(f.field("Day", "MonOut1").toString(), QString(yes ? "17:00:00" : "12:00:00"));
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Night"));
    QCOMPARE(SelectedText(f.tab().lstSchedules), QString("Night"));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(22, 0), uint8_t(15));
    QCOMPARE(f.form->session->templates().TemplateMap.cell(16, 1), uint8_t(0));
    QCOMPARE(f.form->session->templates().TemplateEditState, int(yes ? Saved : Unchanged));
}

void TemplateTabTest::yesWhileCreatingOpensTheNewTemplate() {
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    {
        DialogAnswerer script({TypeName("Late")});
        f.tab().cmdNew->click();
        QVERIFY(script.allAnswered());
    }
    f.editMonday();
    DialogAnswerer script({Yes});
    f.open("Day");
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(f.storedNames(), QStringList({"Day", "Late"}));
    QCOMPARE(f.field("Late", "MonIn1").toString(), QString("12:00:00"));
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Late"));
    QCOMPARE(SelectedText(f.tab().lstSchedules), QString("Late"));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Editing);
    QVERIFY(f.mondayEdited());
}

void TemplateTabTest::saveQuestionOnNew_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TemplateTabTest::saveQuestionOnNew() {
    QFETCH(bool, yes);
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    f.open("Day");
    f.editMonday();
    DialogAnswerer script({yes ? Yes : No, CancelName});
    f.tab().cmdNew->click();
    QVERIFY(script.allAnswered());
    QCOMPARE(script.seen()[0].message, SaveQuestion);
    QCOMPARE(script.seen()[1].title, QString("Schedule Name"));
    QCOMPARE(f.field("Day", "MonOut1").toString(), QString(yes ? "17:00:00" : "12:00:00"));
    QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::None);
    QVERIFY(MapIsEmpty(f.form->session->templates().TemplateMap));
}

void TemplateTabTest::saveQuestionOnClosing_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("exitButton");
    // The close box and the Exit button must behave alike, so both answers are tried with both.
    // The last row has an invalid Monday, for which no question is expected; its "yes" value of
    // false states that nothing gets saved.
    QTest::newRow("Yes, close box") << "paint" << true << false;
    QTest::newRow("No, close box") << "paint" << false << false;
    QTest::newRow("Yes, Exit") << "paint" << true << true;
    QTest::newRow("No, Exit") << "paint" << false << true;
    QTest::newRow("three shifts in a row, Exit") << "limit" << false << true;
}

void TemplateTabTest::saveQuestionOnClosing() {
    QFETCH(QString, edit);
    QFETCH(bool, yes);
    QFETCH(bool, exitButton);
    Fixture f;
    f.addTemplate("Day", "Sun");
    f.openWindow();
    f.open("Day");
    const bool locked = edit == "limit";
    if (locked)
        f.breakMondaysLimit();
    else
        f.editMonday();
    // With an invalid row the list of answers is empty, so a save question would show up in seen()
    // below. Otherwise exactly one answer is queued.
    DialogAnswerer script(locked ? QList<DialogAnswer>{} : QList<DialogAnswer>{yes ? Yes : No});
    if (exitButton)
        f.form->cmdExit->click();
    else
        QVERIFY(f.form->close());
    QVERIFY(script.allAnswered());
    if (locked)
        QVERIFY(script.seen().isEmpty());
    else
        QCOMPARE(script.seen().first().message, SaveQuestion);
    QVERIFY(!f.form->isVisible());
    const QVariant mondayEnd = f.field("Day", "MonOut1");
    // The template works on Sunday only, so Monday's end time is null unless the edits were saved.
    // Yes gives 17:00:00; No and the invalid row leave null. The check of Sunday below shows that
    // the record's other day survives the closing.
    QCOMPARE(mondayEnd.isNull(), !yes);
    if (yes)
        QCOMPARE(mondayEnd.toString(), QString("17:00:00"));
    QCOMPARE(f.field("Day", "SunOut1").toString(), QString("12:00:00"));
}

void TemplateTabTest::failedSaveKeepsTheEdits_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("creating");
    QTest::newRow("Save button") << "save" << false;
    QTest::newRow("Save button, new template") << "save" << true;
    QTest::newRow("leaving the tab") << "leave" << false;
    QTest::newRow("choosing another template") << "choose" << false;
    QTest::newRow("choosing a template, new template") << "choose" << true;
    QTest::newRow("New") << "new" << false;
    QTest::newRow("closing") << "close" << false;
}

void TemplateTabTest::failedSaveKeepsTheEdits() {
    QFETCH(QString, how);
    QFETCH(bool, creating);
    Fixture f;
    f.addTemplate("Day");
    f.addTemplate("Night");
    f.openWindow();
    if (creating) {
        DialogAnswerer script({TypeName("Late")});
        f.tab().cmdNew->click();
        QVERIFY(script.allAnswered());
    } else {
        f.open("Day");
    }
    f.editMonday();
    f.exec("BEGIN IMMEDIATE");

    const QList<DialogAnswer> question = {Yes, AnyKey};
    if (how == "save") {
        DialogAnswerer script({AnyKey});
        f.form->cmdSave->click();
        QVERIFY(script.allAnswered());
        QCOMPARE(script.seen().first().title, QString("Error"));
        QCOMPARE(script.seen().first().message, LockedFileMessage(f.path));
    } else {
        DialogAnswerer script(question);
        if (how == "leave")
            f.form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
        else if (how == "choose")
            f.open("Night");
        else if (how == "new")
            f.tab().cmdNew->click();
        else
            f.form->close();
        QVERIFY(script.allAnswered());
        QCOMPARE(script.seen()[0].message, SaveQuestion);
        QCOMPARE(script.seen()[1].title, QString("Error"));
        QCOMPARE(script.seen()[1].message, LockedFileMessage(f.path));
    }
    f.exec("ROLLBACK");

    QCOMPARE(f.form->tabSchedule->currentIndex(), int(TemplateTabIndex));
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Changed));
    QVERIFY(f.mondayEdited());
    QVERIFY(f.form->cmdSave->isEnabled() && f.form->cmdCancel->isEnabled());
    QCOMPARE(f.storedNames(), QStringList({"Day", "Night"}));
    QCOMPARE(f.field("Day", "MonOut1").toString(), QString("12:00:00"));
    QCOMPARE(f.form->session->templates().TemplateMode,
             creating ? TemplateMode::Creating : TemplateMode::Editing);
    QCOMPARE(f.form->session->templates().CurrentTemplateName, QString(creating ? "Late" : "Day"));
    QCOMPARE(SelectedText(f.tab().lstSchedules), QString(creating ? "" : "Day"));

    // Once the lock is gone the same edits are saved.
    f.form->cmdSave->click();
    QCOMPARE(f.form->session->templates().TemplateEditState, int(Saved));
    QCOMPARE(f.field(creating ? "Late" : "Day", "MonOut1").toString(), QString("17:00:00"));
}

void TemplateTabTest::failedRenameAndDeleteChangeNothing() {
    Fixture f;
    const qint64 day = f.addTemplate("Day");
    AddFixtureEmployee(f.db, "E1", "Both slots", day, day);
    f.openWindow();
    f.open("Day");
    f.exec("BEGIN IMMEDIATE");
    {
        DialogAnswerer script({AnyKey});
        QLineEdit* name = f.tab().txtTempName;
        f.focus(name);
        name->selectAll();
        QTest::keyClicks(name, "Early");
        f.tab().lstDays->setFocus();
        QTRY_VERIFY(script.allAnswered());
        QCOMPARE(script.seen().first().title, QString("Error"));
        QCOMPARE(script.seen().first().message, LockedFileMessage(f.path));
        QCOMPARE(name->text(), QString("Day"));
        QCOMPARE(f.form->session->templates().CurrentTemplateName, QString("Day"));
    }
    {
        DialogAnswerer script({Yes, AnyKey});
        f.tab().cmdDelete->click();
        QVERIFY(script.allAnswered());
        QCOMPARE(script.seen()[1].message, LockedFileMessage(f.path));
        QCOMPARE(f.form->session->templates().TemplateMode, TemplateMode::Editing);
        QCOMPARE(SelectedText(f.tab().lstSchedules), QString("Day"));
    }
    f.exec("ROLLBACK");
    QCOMPARE(f.storedNames(), QStringList({"Day"}));
    QCOMPARE(f.weekSlots("E1"), QList<qint64>({day, day}));
}

// Enter and Tab share the same route through the form. From the name box the target depends on
// Save: with unsaved edits the focus goes to cmdSave, otherwise to the weekday list.
void TemplateTabTest::focusKeys_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("target");
    QTest::newRow("cmdDelete Tab") << "cmdDelete" << int(Qt::Key_Tab) << false << "lstSchedules";
    // New leads into the list as Delete does, so that Tab from the name box reaches Save.
    QTest::newRow("cmdNew Tab, Save enabled")
        << "cmdNew" << int(Qt::Key_Tab) << true << "lstSchedules";
    QTest::newRow("cmdNew Tab, Save disabled")
        << "cmdNew" << int(Qt::Key_Tab) << false << "lstSchedules";
    QTest::newRow("txtTempName Enter, Save enabled")
        << "txtTempName" << int(Qt::Key_Return) << true << "cmdSave";
    QTest::newRow("txtTempName Tab, Save disabled")
        << "txtTempName" << int(Qt::Key_Tab) << false << "lstDays";
    QTest::newRow("txtTempName Enter, Save disabled")
        << "txtTempName" << int(Qt::Key_Return) << false << "lstDays";
    QTest::newRow("lstDays Tab") << "lstDays" << int(Qt::Key_Tab) << false << "mebTFrom1";
}

void TemplateTabTest::focusKeys() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, edited);
    QFETCH(QString, target);
    Fixture f;
    f.addTemplate("Day");
    f.openWindow();
    f.open("Day");
    f.tab().lstDays->setCurrentRow(1);
    // Painting is what enables Save, so the "edited" column decides between the "Save enabled" and
    // "Save disabled" rows.
    if (edited)
        f.editMonday();
    auto* from = f.form->findChild<QWidget*>(control);
    auto* to = f.form->findChild<QWidget*>(target);
    QVERIFY(from && to);
    // A disabled widget cannot take the focus. Checking this first separates a wrong starting
    // state from a wrong reaction to the key.
    QVERIFY(to->isEnabled());
    f.focus(from);
    QTest::keyClick(from, Qt::Key(key));
    // On failure the message names the widget that holds the focus, which shows where the key
    // really led.
    QTRY_VERIFY2(to->hasFocus(),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QString("nothing")));
}

// Supplies main(), creates the QApplication that the widgets need, and runs the test class. The
// .moc file is included below because a class with Q_OBJECT that is declared in a .cpp file needs
// its generated code in the same file.
QTEST_MAIN(TemplateTabTest)
#include "tst_templatetab.moc"
