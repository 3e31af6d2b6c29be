#include "app/frmschedule.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "tabs/template/templatetab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

namespace {

// The colour of a quarter nobody works, which is also the paint colour of a drag that erases.
const QColor White(Qt::white);

// Marks runs written as "hh:mm-hh:mm", separated by commas. The parts are cut out at fixed
// positions 0, 3, 6 and 9, so hours need two digits: "09:15-09:45" gives 9, 15, 9 and 45. An empty
// string marks nothing, which lets a data row start from an empty grid.
void MarkRuns(ShiftMap& map, int row, const QString& runs) {
    for (const QString& run : runs.split(',', Qt::SkipEmptyParts))
        MarkShift(map, row, run.left(2).toInt(), run.mid(3, 2).toInt(), run.mid(6, 2).toInt(),
                  run.mid(9, 2).toInt());
}

// The grid cell that holds a time ("hh:mm", hours may pass 24) at a number of cells per hour.
int Cell(const QString& time, int cellsPerHour) {
    // The division rounds down to the cell that contains the time. "12:45" is 765 minutes: cell 51
    // at 4 per hour, but cell 25 at 2 per hour, which is the half hour starting at 12:30.
    const int minutes =
        time.left(time.indexOf(':')).toInt() * 60 + time.mid(time.indexOf(':') + 1).toInt();
    return minutes * cellsPerHour / 60;
}

// Leaves the button down, so a test can look at the state in the middle of a drag before it calls
// Release. Aiming through cellCentre keeps the same cell and row numbers usable at any zoom.
void Press(ShiftGrid* grid, int cell, int row) {
    QTest::mousePress(grid->Picture(), Qt::LeftButton, {}, grid->Picture()->cellCentre(cell, row));
}

// The cell may lie outside the day. The scrolling test passes cells far past 24:00 and below 0 to
// pull the pointer over either edge.
void MoveTo(ShiftGrid* grid, int cell, int row) {
    QTest::mouseMove(grid->Picture(), grid->Picture()->cellCentre(cell, row));
}

void Release(ShiftGrid* grid, int cell, int row) {
    QTest::mouseRelease(grid->Picture(), Qt::LeftButton, {},
                        grid->Picture()->cellCentre(cell, row));
}

// The window's point over a cell, for events that go through the window as the platform's do.
QPoint WindowPoint(ShiftGrid* grid, int cell, int row) {
    // The picture sits inside a container and is shifted by scrolling, so the point goes through
    // screen coordinates instead of adding up the offsets of the parents.
    QWindow* window = grid->Picture()->window()->windowHandle();
    return window->mapFromGlobal(
        grid->Picture()->mapToGlobal(grid->Picture()->cellCentre(cell, row)));
}

// A pointer movement with the buttons QTest holds (none after a release), through the window.
void HoverTo(ShiftGrid* grid, int cell, int row) {
    QTest::mouseMove(grid->Picture()->window()->windowHandle(), WindowPoint(grid, cell, row));
}

// Types into a field and stays in it.
void TypeWithoutLeaving(MaskedEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    // Entering a field queues work of its own. It is run here so that it cannot change the
    // selection or the cursor halfway through the typing below.
    QApplication::processEvents();
    field->selectAll();
    // With the whole text selected, one Backspace empties the field.
    QTest::keyClick(field, Qt::Key_Backspace);
    // Typing has to begin at the first place of the mask, or the digits would land in the wrong
    // positions.
    field->setCursorPosition(0);
    // The colon and the space belong to the mask and are not typed: "10:00 PM" is sent as
    // "1000PM".
    QTest::keyClicks(field, QString(text).remove(':').remove(' '));
}

// Records the rectangles a widget is asked to paint.
class PaintRecorder : public QObject {
public:
    // The union of the rectangles from all paint events since the filter was installed. It is
    // never reset.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->rect();
        // Returning false lets the event go on to the widget, which still paints itself.
        return false;
    }
};

// The colour drawn at the middle of a quarter-hour of a row.
QColor QuarterColour(ShiftGrid* grid, const QString& time, int row) {
    // Works in quarters whatever the zoom, so tests can ask about 09:15 even when a cell covers
    // half an hour.
    GridPicture* picture = grid->Picture();
    const int c = picture->cellsPerHour();
    const int quarter = Cell(time, 4);
    // Turns the middle of the quarter into cell units. "09:15" is quarter 37: at 4 cells per hour
    // x is 37.5, and at 2 per hour it is 18.75, the middle of the later half of cell 18.
    const double x = (quarter + 0.5) * c / 4.0;
    // Grabbing renders the picture afresh and in full, so hours scrolled out of the container can
    // be read too.
    const QImage image = picture->grab().toImage();
    return image.pixelColor(picture->pixelX(x),
                            (picture->pixelY(row) + picture->pixelY(row + 1)) / 2);
}

// Reads just the first count labels. Callers pass the number of hours shown, because the labels
// after those are hidden.
QStringList Captions(const ShiftGrid* grid, int count) {
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions << grid->Labels()[i]->text();
    return captions;
}

// The order is From 1, To 1, From 2, To 2. Masked texts keep the blanks, so an empty field reads
// "__:__" in the 24-hour format instead of an empty string.
QStringList FieldTexts(const ShiftGrid* grid) {
    return {grid->From1()->maskedText(), grid->To1()->maskedText(), grid->From2()->maskedText(),
            grid->To2()->maskedText()};
}

// The Template tab current with a template being created, so the grid is editable.
ShiftGrid* OpenTemplateGrid(frmSchedule& form, int zoomIndex = 0) {
    form.tabSchedule->setCurrentIndex(TemplateTabIndex);
    form.session->templates().TemplateMode = TemplateMode::Creating;
    form.RefreshCurrentTab();
    form.cboTZoom->setCurrentIndex(zoomIndex);
    return form.templateTab->grid;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row of it.
class TestShiftGrid : public QObject {
    Q_OBJECT
private slots:
    void controlsArePlaced();
    void paintDrag_data();
    void paintDrag();
    void mapAndFieldsFollowTheDrag();
    void autoScroll_data();
    void autoScroll();
    void thirdShiftLocksTheRow();
    void notEditableWithoutTemplate();
    void zoomGeometry_data();
    void zoomGeometry();
    void zoomBackRestoresQuarterWidth();
    void drawing_data();
    void drawing();
    void farRowsOfALargeGrid();
    void typedTimes_data();
    void typedTimes();
    void fieldsKeepTypedTextsUntilRefilled();
    void hourFormatRefillsFields();
    void enterAndTabMoveOn();
    void fieldEnteredFullTakesTyping_data();
    void fieldEnteredFullTakesTyping();
    void rowListSelection();
    void dayGridPressSelectsTheName();
    void dayGridTypedTimesMarkTheRow();
    void dayGridThirdShift();
    void pressLeavesTheFieldFirst();
    void releaseTakenByAQuestion();
    void tabSwitchTakesTheTypedTime();
    void dayFieldsAfterAnotherTab();
    void largeDayGridPaintsWhatIsShown();
};

// Compares the controls with their places in twips, both for the Template tab and for the Day tab,
// and makes sure that they carry names for screen readers.
void TestShiftGrid::controlsArePlaced() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    struct Expected {
        const char* name;
        QRect twips;
    };
    // Each rectangle is x, y, width and height in twips, converted to pixels before the
    // comparison, so rounding is the same on both sides.
    const Expected expected[] = {
        {"picUnderTemplate", TwipsRect(2250, 2610, 5805, 1425)},
        {"lblTCol(0)", TwipsRect(2250, 2370, 720, 225)},
        {"hscHrs", TwipsRect(2250, 4095, 5805, 255)},
        {"mebTFrom1", TwipsRect(4215, 1890, 855, 315)},
        {"mebTTo2", TwipsRect(7215, 1890, 855, 315)},
        {"lblTFrom2", TwipsRect(6255, 1470, 855, 285)},
        {"picUnderTable", TwipsRect(2250, 1500, 5835, 2625)},
        {"lblCol(0)", TwipsRect(2280, 1260, 720, 240)},
        {"mebTo1", TwipsRect(5190, 825, 840, 315)},
        {"mebFrom2", TwipsRect(6150, 825, 870, 315)},
        {"Label4", TwipsRect(6150, 405, 870, 285)},
    };
    for (const Expected& control : expected) {
        // Controls are found by object name; names such as "lblTCol(0)" are matched as plain text,
        // brackets included.
        auto* widget = form.findChild<QWidget*>(control.name);
        QVERIFY2(widget, control.name);
        QVERIFY2(!widget->accessibleName().isEmpty(), control.name);
        // Hour labels are moved by the tab's layout; their top and height stay.
        if (QString(control.name).startsWith("lbl") && QString(control.name).contains("Col")) {
            QCOMPARE(widget->y(), control.twips.y());
            QCOMPARE(widget->height(), control.twips.height());
            continue;
        }
        QCOMPARE(widget->geometry(), control.twips);
    }
    ShiftGrid* grid = form.templateTab->grid;
    QCOMPARE(grid->Picture()->objectName(), QString("picTemplate"));
    QCOMPARE(grid->Picture()->accessibleName(), QString("Template grid"));
    // The picture starts 30 twips up and left of its container's corner. The same 30 comes back in
    // the scrolled positions checked by other tests.
    QCOMPARE(grid->Picture()->pos(), QPoint(Px(-30), Px(-30)));
    // At the first zoom a quarter is 180 twips wide, and a day has 96 of them: 96 * 180 = 17280.
    QCOMPARE(grid->Picture()->size(), QSize(Px(17280), Px(1425)));
    QCOMPARE(grid->From1()->accessibleName(), QString("Shift 1 from"));
    QCOMPARE(grid->To2()->accessibleName(), QString("Shift 2 to"));
    QCOMPARE(grid->Scroll()->accessibleName(), QString("First hour shown"));
    // There is one label for each hour of the day, however many of them the zoom shows.
    QCOMPARE(grid->Labels().size(), 24);
    QCOMPARE(form.dayTab->grid->Picture()->accessibleName(), QString("Day grid"));
    QCOMPARE(grid->FieldLabels()[1]->text(), QString("To:"));
}

// Each row gives the zoom index, the runs already in the row, the grid row, where the button goes
// down, where the pointer moves and the runs expected after the release.
void TestShiftGrid::paintDrag_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("expected");

    // The same drags run at each zoom. A drag includes the whole cell under the pointer, so
    // stopping at 10:00 ends at 10:15 with quarter-hour cells and at 10:30 with half-hour cells.
    for (int zoom : {0, 1, 2}) {
        const bool quarters = zoom == 0;
        const QByteArray at =
            quarters ? ", 4 per hour" : QByteArray(", 2 per hour zoom ") + QByteArray::number(zoom);
        // Going back blanks the cells the pointer leaves: 10:15 to 13:00 is painted first and is
        // white again at the end.
        QTest::newRow("09:00 to 12:45 and back to 10:00" + at)
            << zoom << "" << 2 << "09:00" << QStringList{"12:45", "10:00"}
            << (quarters ? "09:00-10:15" : "09:00-10:30");
        QTest::newRow("press only" + at) << zoom << "" << 0 << "09:00" << QStringList{}
                                         << (quarters ? "09:00-09:15" : "09:00-09:30");
        // Pressing a worked cell makes the whole drag an erasing one. Moving back does not restore
        // what was erased: the pointer ends at 10:30, yet the gap still reaches to 11:15, the end
        // of the farthest cell touched.
        QTest::newRow("erasing from a worked cell, back towards the anchor" + at)
            << zoom << "08:00-12:00" << 3 << "10:00" << QStringList{"11:00", "10:30"}
            << (quarters ? "08:00-10:00,11:15-12:00" : "08:00-10:00,11:30-12:00");
        // A shrinking drag does not remember what lay underneath. The hours from 12:00 to 13:15
        // were worked before, but they are left blank once the pointer has passed over them and
        // gone back to 11:00.
        QTest::newRow("over part of an existing shift and back" + at)
            << zoom << "12:00-14:00" << 4 << "10:00" << QStringList{"13:00", "11:00"}
            << (quarters ? "10:00-11:15,13:15-14:00" : "10:00-11:30,13:30-14:00");
    }
    QTest::newRow("one move paints the whole span")
        << 0 << "" << 1 << "09:00" << QStringList{"12:45"} << "09:00-13:00";
    // The pressed cell stays part of the span when the pointer goes left, so the run ends at 12:15
    // and not at 12:00.
    QTest::newRow("leftwards") << 0 << "" << 1 << "12:00" << QStringList{"09:00"} << "09:00-12:15";
    QTest::newRow("leftwards, shrinking")
        << 0 << "" << 1 << "12:00" << QStringList{"09:00", "11:00"} << "11:00-12:15";
    // When the pointer crosses the pressed cell, the side it leaves is cleared. The run painted
    // from 09:00 disappears and just 12:00 to 13:15 remains.
    QTest::newRow("left, then across the anchor to the right")
        << 0 << "" << 1 << "12:00" << QStringList{"09:00", "13:00"} << "12:00-13:15";
    QTest::newRow("right, then across the anchor to the left")
        << 0 << "" << 1 << "12:00" << QStringList{"14:00", "11:00"} << "11:00-12:15";
    QTest::newRow("erasing the only shift")
        << 0 << "09:00-10:00" << 6 << "09:00" << QStringList{"09:45"} << "";
    // Blank cells beyond the shift stay blank: the choice between adding and erasing is made at
    // the press and not again for each cell.
    QTest::newRow("erasing a drag that passed the shift's end")
        << 0 << "09:00-10:00" << 6 << "09:30" << QStringList{"11:00"} << "09:00-09:30";
    // In a half-hour cell the later quarter decides. Here 09:15 is worked, so the press erases; in
    // the next row just 09:00 is worked, so the press adds and fills the whole cell.
    QTest::newRow("half-hour cell with its later quarter worked erases")
        << 1 << "09:15-09:30" << 0 << "09:00" << QStringList{} << "";
    QTest::newRow("half-hour cell with only its earlier quarter worked adds")
        << 1 << "09:00-09:15" << 0 << "09:00" << QStringList{} << "09:00-09:30";
}

void TestShiftGrid::paintDrag() {
    QFETCH(int, zoom);
    QFETCH(QString, initial);
    QFETCH(int, row);
    QFETCH(QString, press);
    QFETCH(QStringList, moves);
    QFETCH(QString, expected);
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form, zoom);
    QVERIFY(grid);
    MarkRuns(form.session->templates().TemplateMap, row, initial);
    const int otherRow = (row + 3) % 7;
    MarkRuns(form.session->templates().TemplateMap, otherRow, "01:00-02:00");
    grid->Redraw();
    const int c = form.session->templates().TemplateCellsPerHour;
    QCOMPARE(c, zoom == 0 ? 4 : 2);

    Press(grid, Cell(press, c), row);
    QVERIFY(grid->drag().Painting);
    for (const QString& move : moves)
        MoveTo(grid, Cell(move, c), row);
    Release(grid, Cell(moves.isEmpty() ? press : moves.last(), c), row);

    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, row), expected);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, otherRow), QString("01:00-02:00"));
    QVERIFY(!grid->drag().Painting);
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
    QCOMPARE(form.templateTab->lstDays->currentRow(), row);
    // The fields show the row's first shift after the release.
    const QString first = expected.section(',', 0, 0);
    const QStringList fields = FieldTexts(grid);
    QCOMPARE(fields[0], first.isEmpty() ? QString("__:__") : first.left(5));
    QCOMPARE(fields[1],
             first.isEmpty() ? QString("__:__") : first.mid(6).replace("24:00", "00:00"));
}

void TestShiftGrid::mapAndFieldsFollowTheDrag() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    Press(grid, Cell("09:00", 4), 1);
    QCOMPARE(grid->drag().DragRow, 1);
    QCOMPARE(grid->drag().PaintColour, WorkedColour);
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
    MoveTo(grid, Cell("12:45", 4), 5); // the pointer's row is ignored after the press
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 1), QString("09:00-13:00"));
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 5), QString());
    QCOMPARE(FieldTexts(grid), (QStringList{"09:00", "13:00", "__:__", "__:__"}));
    QCOMPARE(grid->drag().DragEnd, Cell("12:45", 4) + 1);
    QCOMPARE(grid->drag().MapExtent, Cell("12:45", 4));
    QCOMPARE(QuarterColour(grid, "12:45", 1), WorkedColour);
    MoveTo(grid, Cell("10:00", 4), 1);
    QCOMPARE(QuarterColour(grid, "12:45", 1), White);
    QCOMPARE(QuarterColour(grid, "10:00", 1), WorkedColour);
    QCOMPARE(FieldTexts(grid), (QStringList{"09:00", "10:15", "__:__", "__:__"}));
    Release(grid, Cell("10:00", 4), 1);
}

// The scroll bar's maximum is 24 less the hours shown: 16 for 8 hours and 8 for 16 hours. The last
// column is the run left after dragging back past the start of the day, which keeps the pressed
// cell at 07:00.
void TestShiftGrid::autoScroll_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("leftRuns");
    QTest::newRow("8 hours") << 0 << 16 << "00:00-07:15";
    QTest::newRow("16 hours") << 1 << 8 << "00:00-07:30";
}

void TestShiftGrid::autoScroll() {
    QFETCH(int, zoom);
    QFETCH(int, maximum);
    QFETCH(QString, leftRuns);
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form, zoom);
    QVERIFY(grid);
    QCOMPARE(grid->Scroll()->maximum(), maximum);
    const int c = form.session->templates().TemplateCellsPerHour;
    const int quarter = form.session->templates().TemplateQuarterTwips;
    Press(grid, Cell("07:00", c), 1);
    const int beyond = 30 * c;
    for (int move = 1; move <= maximum + 3; ++move) {
        MoveTo(grid, beyond, 1);
        QCOMPARE(grid->ScrollValue(), std::min(move, maximum));
    }
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 1), QString("07:00-24:00"));
    QCOMPARE(int(form.session->templates().TemplateMap.cell(24, 1)), 0);
    QCOMPARE(grid->Picture()->x(), Px(-maximum * quarter * 4 - 30));
    QCOMPARE(grid->Labels()[0]->text(),
             zoom == 0 ? QString("%1:00").arg(maximum) : QString::number(maximum));

    MoveTo(grid, -5, 1);
    QCOMPARE(grid->ScrollValue(), maximum - 1);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 1), leftRuns);
    Release(grid, -5, 1);
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
}

void TestShiftGrid::thirdShiftLocksTheRow() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    MarkRuns(form.session->templates().TemplateMap, 2, "08:00-09:00,12:00-13:00");
    MarkRuns(form.session->templates().TemplateMap, 3, "08:00-09:00");
    grid->Redraw();

    auto message = AnswerNextDialog();
    Press(grid, Cell("15:00", 4), 2);
    MoveTo(grid, Cell("15:45", 4), 2);
    Release(grid, Cell("15:45", 4), 2);
    QVERIFY(message->seen);
    QCOMPARE(message->title, QString("Error"));
    QCOMPARE(message->message, QString("There can only be 2 shifts per day"));
    QCOMPARE(form.session->templates().TemplateEditState, int(ShiftLimitError));
    QCOMPARE(grid->drag().InvalidRow, 2);
    QCOMPARE(QuarterColour(grid, "08:30", 2), InvalidRowColour);
    QCOMPARE(QuarterColour(grid, "15:30", 2), InvalidRowColour);
    QCOMPARE(QuarterColour(grid, "08:30", 3), WorkedColour);
    QVERIFY(!grid->drag().Painting);

    // A press on another row changes nothing; its release repeats the message.
    auto repeated = AnswerNextDialog();
    Press(grid, Cell("18:00", 4), 3);
    QVERIFY(!grid->drag().Painting);
    QCOMPARE(QuarterColour(grid, "08:30", 2), InvalidRowColour);
    MoveTo(grid, Cell("19:00", 4), 3);
    Release(grid, Cell("19:00", 4), 3);
    QVERIFY(repeated->seen);
    QCOMPARE(repeated->message, QString("There can only be 2 shifts per day"));
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 3), QString("08:00-09:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(ShiftLimitError));
    QCOMPARE(grid->drag().InvalidRow, 2);

    // A zoom change keeps the row red.
    form.cboTZoom->setCurrentIndex(2);
    QCOMPARE(QuarterColour(grid, "08:30", 2), InvalidRowColour);
    form.cboTZoom->setCurrentIndex(0);

    // Painting the invalid row is in red; erasing the third shift mends it.
    Press(grid, Cell("15:00", 4), 2);
    QCOMPARE(grid->drag().PaintColour, White);
    QVERIFY(!grid->drag().PaintAdd);
    QCOMPARE(QuarterColour(grid, "08:30", 2), InvalidRowColour);
    MoveTo(grid, Cell("15:45", 4), 2);
    Release(grid, Cell("15:45", 4), 2);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 2),
             QString("08:00-09:00,12:00-13:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
    QCOMPARE(QuarterColour(grid, "08:30", 2), WorkedColour);
}

void TestShiftGrid::notEditableWithoutTemplate() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    form.tabSchedule->setCurrentIndex(TemplateTabIndex);
    ShiftGrid* grid = form.templateTab->grid;
    QCOMPARE(form.session->templates().TemplateMode, TemplateMode::None);
    Press(grid, Cell("09:00", 4), 1);
    MoveTo(grid, Cell("11:00", 4), 1);
    Release(grid, Cell("11:00", 4), 1);
    QVERIFY(!grid->drag().Painting);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 1), QString());
    QVERIFY(form.session->templates().TemplateEditState != Changed);
}

// The quarter width and the hours shown balance out, so the visible part keeps its width: 180 * 4
// * 8, 90 * 4 * 16 and 60 * 4 * 24 are all 5760 twips. With 8 hours there is room for ":00" after
// the hour; the other zooms show the bare number.
void TestShiftGrid::zoomGeometry_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("hours24");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<int>("hoursShown");
    QTest::addColumn<int>("cellsPerHour");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<QString>("scrolledCaptions"); // first hour 3

    QTest::newRow("8 hours, 24-hour")
        << 0 << true << 180 << 8 << 4 << "0:00 1:00 2:00 3:00 4:00 5:00 6:00 7:00"
        << "3:00 4:00 5:00 6:00 7:00 8:00 9:00 10:00";
    QTest::newRow("8 hours, 12-hour")
        << 0 << false << 180 << 8 << 4 << "12:00 1:00 2:00 3:00 4:00 5:00 6:00 7:00"
        << "3:00 4:00 5:00 6:00 7:00 8:00 9:00 10:00";
    QTest::newRow("16 hours, 24-hour")
        << 1 << true << 90 << 16 << 2 << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"
        << "3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";
    QTest::newRow("16 hours, 12-hour")
        << 1 << false << 90 << 16 << 2 << "12 1 2 3 4 5 6 7 8 9 10 11 12 1 2 3"
        << "3 4 5 6 7 8 9 10 11 12 1 2 3 4 5 6";
    // The whole day is visible at this zoom, so there is nothing to scroll, and the empty text
    // makes the test stop before its scrolling part.
    QTest::newRow("24 hours, 24-hour")
        << 2 << true << 60 << 24 << 2
        << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23"
        << "";
    QTest::newRow("24 hours, 12-hour")
        << 2 << false << 60 << 24 << 2 << "12 1 2 3 4 5 6 7 8 9 10 11 12 1 2 3 4 5 6 7 8 9 10 11"
        << "";
}

void TestShiftGrid::zoomGeometry() {
    QFETCH(int, zoom);
    QFETCH(bool, hours24);
    QFETCH(int, quarter);
    QFETCH(int, hoursShown);
    QFETCH(int, cellsPerHour);
    QFETCH(QString, captions);
    QFETCH(QString, scrolledCaptions);
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form, zoom);
    QVERIFY(grid);
    form.chkHours->setChecked(hours24);
    QCOMPARE(form.session->display().HourFormat, hours24 ? 24 : 12);

    QCOMPARE(form.session->templates().TemplateQuarterTwips, quarter);
    QCOMPARE(form.session->templates().TemplateHoursShown, hoursShown);
    QCOMPARE(form.session->templates().TemplateCellsPerHour, cellsPerHour);
    QCOMPARE(grid->Picture()->width(), Px(quarter * 96));
    QCOMPARE(grid->Picture()->scaleWidth(), cellsPerHour * 24);
    QCOMPARE(grid->Scroll()->maximum(), 24 - hoursShown);
    QCOMPARE(grid->Scroll()->pageStep(), 8);
    QCOMPARE(grid->Scroll()->singleStep(), 1);
    QCOMPARE(Captions(grid, hoursShown).join(' '), captions);
    const int left = Twips(grid->Container()->x());
    for (int i = 0; i < 24; ++i) {
        QLabel* label = grid->Labels()[i];
        QCOMPARE(label->isVisible(), i < hoursShown);
        if (i >= hoursShown)
            continue;
        QCOMPARE(label->width(), Px(4 * quarter));
        QCOMPARE(label->x(), Px(left + 4 * quarter * i - 2 * quarter));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        // The caption is whole, with a pixel to spare on each side.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) + 2 <= label->width(),
                 qPrintable(label->text()));
    }
    if (scrolledCaptions.isEmpty())
        return;
    grid->SetScrollValue(3);
    QCOMPARE(Captions(grid, hoursShown).join(' '), scrolledCaptions);
    QCOMPARE(grid->Picture()->x(), Px(-3 * quarter * 4 - 30));
    QTest::mouseClick(grid->Scroll(), Qt::LeftButton, {},
                      QPoint(grid->Scroll()->width() - 3, grid->Scroll()->height() / 2));
    QCOMPARE(grid->ScrollValue(), 4);
}

void TestShiftGrid::zoomBackRestoresQuarterWidth() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    const QList<QPair<int, int>> steps = {{2, 60}, {0, 180}, {1, 90}, {2, 60}, {1, 90}, {0, 180}};
    for (const auto& [index, quarter] : steps) {
        form.cboTZoom->setCurrentIndex(index);
        QCOMPARE(form.session->templates().TemplateQuarterTwips, quarter);
    }
    QCOMPARE(Captions(grid, 8).join(' '), QString("0:00 1:00 2:00 3:00 4:00 5:00 6:00 7:00"));
    for (int i = 8; i < 24; ++i)
        QVERIFY(!grid->Labels()[i]->isVisible());
    // Zoom choices are ignored while start-up runs.
    form.session->display().Loading = true;
    form.cboTZoom->setCurrentIndex(2);
    QCOMPARE(form.session->templates().TemplateQuarterTwips, 180);
    form.session->display().Loading = false;
}

void TestShiftGrid::drawing_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("8 hours") << 0;
    QTest::newRow("16 hours") << 1;
    QTest::newRow("24 hours") << 2;
}

void TestShiftGrid::drawing() {
    QFETCH(int, zoom);
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form, zoom);
    QVERIFY(grid);
    MarkRuns(form.session->templates().TemplateMap, 0, "09:15-09:45");
    grid->Redraw();
    // Quarters are drawn at quarter precision, also in half-hour cells.
    QCOMPARE(QuarterColour(grid, "09:00", 0), White);
    QCOMPARE(QuarterColour(grid, "09:15", 0), WorkedColour);
    QCOMPARE(QuarterColour(grid, "09:30", 0), WorkedColour);
    QCOMPARE(QuarterColour(grid, "09:45", 0), White);
    QCOMPARE(QuarterColour(grid, "09:15", 1), White);

    GridPicture* picture = grid->Picture();
    const int c = picture->cellsPerHour();
    const QImage image = picture->grab().toImage();
    const int rowMiddle = (picture->pixelY(4) + picture->pixelY(5)) / 2;
    QCOMPARE(image.pixelColor(picture->pixelX(10 * c), rowMiddle), QColor(Qt::black));
    QCOMPARE(image.pixelColor(picture->pixelX(10 * c + c / 2.0), rowMiddle), HalfHourLineColour);
    const int between = picture->pixelX(10 * c + c / 4.0);
    QCOMPARE(image.pixelColor(between, rowMiddle), White);
    QCOMPARE(image.pixelColor(between, picture->pixelY(5)), QColor(Qt::black));

    // A cleared picture shows only the lines until it is redrawn.
    grid->ClearToGridLines();
    QCOMPARE(QuarterColour(grid, "09:15", 0), White);
    grid->Redraw();
    QCOMPARE(QuarterColour(grid, "09:15", 0), WorkedColour);
}

// Uses a picture without a window, at row numbers in the thousands, where a rounding error in the
// row height would add up to whole rows.
void TestShiftGrid::farRowsOfALargeGrid() {
    const int rows = 5000;
    ShiftMap map(rows + 1);
    MarkRuns(map, 4321, "09:00-10:00");
    GridPicture picture;
    // The picture is given the address of the map, so the map is declared first and outlives it.
    picture.setMap(&map);
    picture.setScale(4, rows);
    picture.setBarRows(rows);
    picture.resize(Px(17280), rows * Px(195));
    // Only the exposed band of rows is painted, into an image of that band's size.
    const QRect band(0, picture.pixelY(4320), picture.width(), 3 * Px(195));
    QImage image(band.size(), QImage::Format_RGB32);
    // Green appears nowhere in the grid, so an area left unpainted cannot pass for white or for a
    // worked cell.
    image.fill(Qt::green);
    // Rendering puts the top left corner of the band at the image's origin. That is why band.top()
    // is taken off the row's position below.
    picture.render(&image, QPoint(), QRegion(band));
    const int middle = (picture.pixelY(4321) + picture.pixelY(4322)) / 2 - band.top();
    QCOMPARE(image.pixelColor(picture.pixelX(Cell("09:15", 4) + 0.5), middle), WorkedColour);
    QCOMPARE(image.pixelColor(picture.pixelX(Cell("10:15", 4) + 0.5), middle), White);
    // One row higher is row 4320, which has no shift. This catches a bar drawn one row off.
    const int above = middle - Px(195);
    QCOMPARE(image.pixelColor(picture.pixelX(Cell("09:15", 4) + 0.5), above), White);
    // The way back from pixels to grid units: one pixel below the top of row 4321 is that row plus
    // one part of its height.
    QCOMPARE(picture.toUser(QPointF(0, picture.pixelY(4321) + 1)).y(), 4321 + 1.0 / Px(195));
}

void TestShiftGrid::typedTimes_data() {
    QTest::addColumn<bool>("hours24");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QStringList>("typing"); // "field:text", fields 0..3 = From 1 .. To 2
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");

    QTest::newRow("snapped to quarters")
        << true << "" << QStringList{"0:09:05", "1:17:20"} << "09:00-17:15" << true;
    QTest::newRow("to midnight as 00:00")
        << true << "" << QStringList{"0:22:00", "1:00:00"} << "22:00-24:00" << true;
    QTest::newRow("to midnight as 12:00 AM")
        << false << "" << QStringList{"0:10:00 PM", "1:12:00 AM"} << "22:00-24:00" << true;
    QTest::newRow("an end of 23:55 snaps to midnight")
        << true << "" << QStringList{"0:22:00", "1:23:55"} << "22:00-24:00" << true;
    QTest::newRow("to midnight as 24:00")
        << true << "" << QStringList{"0:22:00", "1:24:00"} << "22:00-24:00" << true;
    QTest::newRow("whole day to 24:00")
        << true << "" << QStringList{"0:00:00", "1:24:00"} << "00:00-24:00" << true;
    QTest::newRow("second shift to 24:00")
        << true << "" << QStringList{"0:08:00", "1:12:00", "2:20:00", "3:24:00"}
        << "08:00-12:00,20:00-24:00" << true;
    QTest::newRow("24:00 is no start")
        << true << "08:00-09:00" << QStringList{"0:24:00", "1:00:00"} << "08:00-09:00" << false;
    QTest::newRow("24:15 is no end")
        << true << "" << QStringList{"0:22:00", "1:24:15"} << "" << false;
    QTest::newRow("24:00 AM is no end")
        << false << "" << QStringList{"0:10:00 PM", "1:24:00 AM"} << "" << false;
    QTest::newRow("To before From is ignored")
        << true << "06:00-07:00" << QStringList{"0:10:00", "1:09:00"} << "06:00-07:00" << false;
    QTest::newRow("touching shifts merge")
        << true << "" << QStringList{"0:08:00", "1:12:00", "2:12:00", "3:16:00"} << "08:00-16:00"
        << true;
    QTest::newRow("12-hour text without AM or PM is empty")
        << false << "" << QStringList{"0:10:00", "1:11:00 PM"} << "" << false;
    QTest::newRow("a start from 23:53 is no start")
        << true << "08:00-09:00" << QStringList{"0:23:55", "1:00:00"} << "08:00-09:00" << false;
    QTest::newRow("a start of 23:50 snaps to 23:45")
        << true << "08:00-09:00" << QStringList{"0:23:50", "1:00:00"} << "23:45-24:00" << true;
    QTest::newRow("second shift added to the shown first")
        << true << "08:00-09:00" << QStringList{"2:13:00", "3:14:00"} << "08:00-09:00,13:00-14:00"
        << true;
    QTest::newRow("an incomplete first shift leaves the second alone")
        << true << "" << QStringList{"0:10:00", "1:09:00", "2:13:00", "3:14:00"} << "13:00-14:00"
        << true;
    QTest::newRow("emptying the only shift leaves the row")
        << true << "08:00-09:00" << QStringList{"0:-", "1:-"} << "08:00-09:00" << false;
    QTest::newRow("an emptied second shift goes at the next accepted change")
        << true << "08:00-09:00,13:00-14:00" << QStringList{"2:-", "3:-", "1:09:30"}
        << "08:00-09:30" << true;
    QTest::newRow("retyping the shown time changes nothing")
        << true << "08:00-09:00" << QStringList{"0:08:00", "1:09:00"} << "08:00-09:00" << false;
}

void TestShiftGrid::typedTimes() {
    QFETCH(bool, hours24);
    QFETCH(QString, initial);
    QFETCH(QStringList, typing);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    form.chkHours->setChecked(hours24);
    const int row = 4;
    MarkRuns(form.session->templates().TemplateMap, row, initial);
    MarkRuns(form.session->templates().TemplateMap, 1, "01:00-02:00");
    grid->Redraw();
    form.templateTab->lstDays->setCurrentRow(row);
    QVERIFY(grid->From1()->isEnabled());
    form.session->templates().TemplateEditState = Unchanged;

    const QVector<MaskedEdit*> fields = {grid->From1(), grid->To1(), grid->From2(), grid->To2()};
    for (const QString& step : typing)
        TypeInto(fields[step.left(1).toInt()], step.mid(2));

    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, row), expected);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 1), QString("01:00-02:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(changed ? Changed : Unchanged));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestShiftGrid::fieldsKeepTypedTextsUntilRefilled() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    QListWidget* days = form.templateTab->lstDays;
    ClickListRow(days, 2);
    QCOMPARE(days->currentRow(), 2);
    TypeInto(grid->From1(), "09:05");
    TypeInto(grid->To1(), "17:20");
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 2), QString("09:00-17:15"));
    QCOMPARE(form.session->display().TimeFrom1, QTime(9, 5));
    QCOMPARE(FieldTexts(grid).mid(0, 2), (QStringList{"09:05", "17:20"}));
    // A click on the row already selected refills the fields from the map.
    ClickListRow(days, 2);
    QCOMPARE(FieldTexts(grid), (QStringList{"09:00", "17:15", "__:__", "__:__"}));
    QCOMPARE(form.session->display().TimeFrom1, QTime(9, 0));

    TypeInto(grid->From1(), "08:00");
    TypeInto(grid->To1(), "12:00");
    TypeInto(grid->From2(), "12:00");
    TypeInto(grid->To2(), "16:00");
    ClickListRow(days, 2);
    QCOMPARE(FieldTexts(grid), (QStringList{"08:00", "16:00", "__:__", "__:__"}));
    QVERIFY(!form.session->display().TimeFrom2.has_value());
}

void TestShiftGrid::hourFormatRefillsFields() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    MarkRuns(form.session->templates().TemplateMap, 3, "06:00-07:00,13:30-24:00");
    form.templateTab->lstDays->setCurrentRow(3);
    QCOMPARE(FieldTexts(grid), (QStringList{"06:00", "07:00", "13:30", "00:00"}));

    form.chkHours->setChecked(false);
    QCOMPARE(form.session->display().HourFormat, 12);
    QCOMPARE(form.session->display().TimeMask, QString("##:## ??"));
    QCOMPARE(grid->From1()->mask(), QString("##:## ??"));
    QCOMPARE(FieldTexts(grid), (QStringList{"06:00 AM", "07:00 AM", "01:30 PM", "12:00 AM"}));
    QCOMPARE(form.session->display().TimeTo2, QTime(0, 0));
    QCOMPARE(grid->Labels()[0]->text(), QString("12:00"));

    form.chkHours->setChecked(true);
    QCOMPARE(form.session->display().TimeMask, QString("##:##"));
    QCOMPARE(FieldTexts(grid), (QStringList{"06:00", "07:00", "13:30", "00:00"}));
    QCOMPARE(grid->Labels()[0]->text(), QString("0:00"));

    // Three runs: the later ones replace each other in the second pair.
    MarkRuns(form.session->templates().TemplateMap, 5, "01:00-02:00,04:00-05:00,20:00-21:00");
    grid->ShowRowTimes(5);
    QCOMPARE(FieldTexts(grid), (QStringList{"01:00", "02:00", "20:00", "21:00"}));
}

void TestShiftGrid::enterAndTabMoveOn() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    QListWidget* days = form.templateTab->lstDays;
    days->setCurrentRow(0);
    // Enter goes back to the day list for the next day; Tab leaves the list and its fields,
    // whose Tab comes back to the first field, for the control after them (the zoom box).
    QWidget* afterFields = form.cboTZoom;
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        // Both keys walk through the four fields in the same order and differ just in where they
        // go from the last one.
        const QList<QWidget*> order = {grid->From1(), grid->To1(), grid->From2(), grid->To2(),
                                       key == Qt::Key_Tab ? afterFields : days};
        grid->From1()->setFocus();
        QTRY_VERIFY(grid->From1()->hasFocus());
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }
    // With the list disabled, Enter has nowhere to return to and stays in the last field, while
    // Tab still moves on.
    days->setEnabled(false);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        grid->To2()->setFocus();
        QTRY_VERIFY(grid->To2()->hasFocus());
        QTest::keyClick(grid->To2(), key);
        QCOMPARE(QApplication::focusWidget(), key == Qt::Key_Tab ? afterFields : grid->To2());
    }
    days->setEnabled(true);
}

void TestShiftGrid::rowListSelection() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    QListWidget* days = form.templateTab->lstDays;
    MarkRuns(form.session->templates().TemplateMap, 2, "10:00-11:00");
    days->setCurrentRow(2);
    QCOMPARE(FieldTexts(grid), (QStringList{"10:00", "11:00", "__:__", "__:__"}));
    QVERIFY(grid->From1()->isEnabled());
    days->clearSelection();
    QCOMPARE(FieldTexts(grid), (QStringList{"__:__", "__:__", "__:__", "__:__"}));
    QVERIFY(!form.session->display().TimeFrom1.has_value());
    QVERIFY(!grid->From1()->isEnabled());
    QVERIFY(!grid->To2()->isEnabled());

    // With no template open the fields show the day but stay disabled.
    form.session->templates().TemplateMode = TemplateMode::None;
    days->setCurrentRow(2);
    QCOMPARE(FieldTexts(grid), (QStringList{"10:00", "11:00", "__:__", "__:__"}));
    QVERIFY(!grid->From1()->isEnabled());
}

namespace {

// The Day tab current with today's day loaded for the fixture's employees.
ShiftGrid* OpenDayGrid(frmSchedule& form) {
    form.tabSchedule->setCurrentIndex(DayTabIndex);
    if (!QTest::qWaitFor([&] { return form.session->day().DayLoaded != 0; }))
        return nullptr;
    return form.dayTab->grid;
}

} // namespace

void TestShiftGrid::fieldEnteredFullTakesTyping_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("field"); // 0..3 = From 1 .. To 2
    QTest::addColumn<bool>("byTab");
    QTest::addColumn<bool>("atOnce"); // typed before the window has run anything queued
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("runs");
    // The three lists go together by field. Each row types one new time over the pair
    // 07:00-11:00,16:00-20:00, so 21:00 typed into To 2 must give 16:00-21:00 and leave the first
    // shift alone.
    const QStringList names{"From 1", "To 1", "From 2", "To 2"};
    const QStringList typed{"08:00", "12:00", "15:00", "21:00"};
    const QStringList runs{"08:00-11:00,16:00-20:00", "07:00-12:00,16:00-20:00",
                           "07:00-11:00,15:00-20:00", "07:00-11:00,16:00-21:00"};
    // Two grids, four fields, two ways in and two timings make 32 rows.
    for (int kind : {int(ShiftGrid::Template), int(ShiftGrid::Day)})
        for (int field = 0; field < 4; ++field)
            for (bool byTab : {true, false})
                for (bool atOnce : {false, true})
                    QTest::addRow("%s %s %s%s", kind == ShiftGrid::Template ? "Template" : "Day",
                                  qPrintable(names[field]), byTab ? "by Tab" : "clicked",
                                  atOnce ? ", typed at once" : "")
                        << kind << field << byTab << atOnce << typed[field] << runs[field];
}

// A field full of a shown time, entered by Tab or by a click, takes what is typed in place
// of that time: the digits replace it rather than falling past its end, also when they come
// before the window has run what the entry queued.
void TestShiftGrid::fieldEnteredFullTakesTyping() {
    QFETCH(int, kind);
    QFETCH(int, field);
    QFETCH(bool, byTab);
    QFETCH(bool, atOnce);
    QFETCH(QString, typed);
    QFETCH(QString, runs);
    auto window = OpenWindowWithEmployees(3);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    const bool templateGrid = kind == ShiftGrid::Template;
    ShiftGrid* grid = templateGrid ? OpenTemplateGrid(form) : OpenDayGrid(form);
    QVERIFY(grid);
    ShiftMap& map =
        templateGrid ? form.session->templates().TemplateMap : form.session->day().DayMap;
    const int row = 1;
    MarkRuns(map, row, "07:00-11:00,16:00-20:00");
    grid->Redraw();
    ClickListRow(templateGrid ? form.templateTab->lstDays : form.dayTab->lstNames, row);
    QCOMPARE(FieldTexts(grid), (QStringList{"07:00", "11:00", "16:00", "20:00"}));
    (templateGrid ? form.session->templates().TemplateEditState
                  : form.session->day().DayEditState) = Unchanged;

    const QVector<MaskedEdit*> fields = {grid->From1(), grid->To1(), grid->From2(), grid->To2()};
    MaskedEdit* box = fields[field];
    if (byTab && field == 0) {
        // As the window's Tab tour moves the focus.
        box->setFocus(Qt::TabFocusReason);
    } else if (byTab) {
        fields[field - 1]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(fields[field - 1]->hasFocus());
        QTest::keyClick(fields[field - 1], Qt::Key_Tab);
    } else {
        // Into the shown time, not past its end.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 6, box->height() / 2));
    }
    if (!atOnce) {
        QTRY_VERIFY(box->hasFocus());
        QTRY_COMPARE(box->selectedText(), box->displayText());
    }
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, QString(typed).remove(':'));
    QCOMPARE(box->maskedText(), typed);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(WorkedRuns(map, row), runs);
    QCOMPARE(templateGrid ? form.session->templates().TemplateEditState
                          : form.session->day().DayEditState,
             int(Changed));
    if (!templateGrid)
        QVERIFY(form.session->RowChanged[row]);
}

void TestShiftGrid::dayGridPressSelectsTheName() {
    auto window = OpenWindowWithEmployees(16);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenDayGrid(form);
    QVERIFY(grid);
    QCOMPARE(grid->RowCount(), 16);
    form.dayTab->vscNames->setValue(2);
    QCOMPARE(form.dayTab->lstNames->item(0)->text(), QString("Employee 02"));

    Press(grid, Cell("09:00", 4), 5);
    QCOMPARE(form.dayTab->lstNames->currentRow(), 3);
    QCOMPARE(form.session->day().DayListIndex, 3);
    QVERIFY(form.session->RowChanged[5]);
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    MoveTo(grid, Cell("10:45", 4), 5);
    Release(grid, Cell("10:45", 4), 5);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, 5), QString("09:00-11:00"));
    QCOMPARE(FieldTexts(grid), (QStringList{"09:00", "11:00", "__:__", "__:__"}));
    for (int row = 0; row < form.session->RowChanged.size(); ++row)
        QCOMPARE(form.session->RowChanged[row], row == 5);
    QVERIFY(grid->From1()->isEnabled());
}

void TestShiftGrid::dayGridTypedTimesMarkTheRow() {
    auto window = OpenWindowWithEmployees(16);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenDayGrid(form);
    QVERIFY(grid);
    form.dayTab->vscNames->setValue(2);
    ClickListRow(form.dayTab->lstNames, 3);
    QCOMPARE(form.session->day().DayListIndex, 3);
    QVERIFY(grid->From1()->isEnabled());
    TypeInto(grid->From1(), "10:10");
    TypeInto(grid->To1(), "11:00");
    QCOMPARE(WorkedRuns(form.session->day().DayMap, 5), QString("10:15-11:00"));
    QVERIFY(form.session->RowChanged[5]);
    QVERIFY(!form.session->RowChanged[3]);
    QCOMPARE(form.session->day().DayEditState, int(Changed));
}

void TestShiftGrid::dayGridThirdShift() {
    auto window = OpenWindowWithEmployees(3);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenDayGrid(form);
    QVERIFY(grid);
    MarkRuns(form.session->day().DayMap, 1, "08:00-09:00,12:00-13:00");
    grid->Redraw();
    auto message = AnswerNextDialog();
    Press(grid, Cell("15:00", 4), 1);
    Release(grid, Cell("15:00", 4), 1);
    QVERIFY(message->seen);
    QCOMPARE(message->message, QString("There can only be 2 shifts per day"));
    QCOMPARE(form.session->day().DayEditState, int(ShiftLimitError));
    QCOMPARE(grid->drag().InvalidRow, 1);
    QCOMPARE(QuarterColour(grid, "08:30", 1), InvalidRowColour);
    QVERIFY(form.session->RowChanged[1]);
}

void TestShiftGrid::pressLeavesTheFieldFirst() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    ClickListRow(form.templateTab->lstDays, 2);
    TypeInto(grid->From1(), "03:00");
    TypeWithoutLeaving(grid->To1(), "05:00");
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 2), QString());

    // The grid takes the focus, so the field's leave handling runs before the paint.
    Press(grid, Cell("06:00", 4), 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid->Picture()));
    Release(grid, Cell("06:00", 4), 2);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 2),
             QString("03:00-05:00,06:00-06:15"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
}

void TestShiftGrid::releaseTakenByAQuestion() {
    auto window = OpenWindowWithEmployees(3);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenDayGrid(form);
    QVERIFY(grid);
    Press(grid, Cell("01:00", 4), 0);
    Release(grid, Cell("01:00", 4), 0);
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    TypeWithoutLeaving(form.dayTab->mebDate, "06041996");

    // The press leaves the date box, whose save question opens while the button is down; the
    // button is let go over the blocked window and the question answered No.
    const DialogAnswerer question({[&](QDialog* dialog) {
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {},
                            WindowPoint(grid, Cell("02:00", 4), 1));
        DialogAnswer("cmd2")(dialog);
    }});
    Press(grid, Cell("02:00", 4), 1);
    QVERIFY(question.allAnswered());
    QCOMPARE(question.at(0).message, QString("Do you want to save the current schedules?"));
    QCOMPARE(form.session->day().DayDate, QDate(1996, 6, 4));
    QVERIFY(grid->drag().Painting);

    // The first movement without a button ends the press; hovering paints nothing.
    HoverTo(grid, Cell("04:00", 4), 1);
    QVERIFY(!grid->drag().Painting);
    HoverTo(grid, Cell("05:00", 4), 1);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, 1), QString("02:00-02:15"));
    QCOMPARE(form.session->day().DayEditState, int(Changed));
}

void TestShiftGrid::tabSwitchTakesTheTypedTime() {
    auto window = OpenWindowWithEmployees(0);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenTemplateGrid(form);
    QVERIFY(grid);
    ClickListRow(form.templateTab->lstDays, 2);
    form.session->templates().TemplateEditState = Unchanged;
    form.RefreshCurrentTab();
    TypeInto(grid->From1(), "09:00");
    TypeWithoutLeaving(grid->To1(), "10:00");
    auto question = AnswerNextDialog("cmd2");
    ClickTab(form.tabSchedule, EmployeesTabIndex);
    QTRY_VERIFY(question->seen);
    QCOMPARE(question->message, QString("Do you want to save the current template?"));
    QCOMPARE(form.tabSchedule->currentIndex(), int(EmployeesTabIndex));
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 2), QString("09:00-10:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Unchanged));
}

void TestShiftGrid::dayFieldsAfterAnotherTab() {
    auto window = OpenWindowWithEmployees(3);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenDayGrid(form);
    QVERIFY(grid);
    MarkRuns(form.session->day().DayMap, 1, "08:00-12:00,13:00-17:00");
    grid->Redraw();
    ClickListRow(form.dayTab->lstNames, 1);
    QCOMPARE(FieldTexts(grid), (QStringList{"08:00", "12:00", "13:00", "17:00"}));

    // The Template tab empties the shared stored values; the Day fields still show the row.
    ClickTab(form.tabSchedule, TemplateTabIndex);
    QCOMPARE(form.tabSchedule->currentIndex(), int(TemplateTabIndex));
    form.chkHours->setChecked(false);
    ClickTab(form.tabSchedule, DayTabIndex);
    QCOMPARE(form.tabSchedule->currentIndex(), int(DayTabIndex));
    QCOMPARE(grid->From1()->mask(), QString("##:## ??"));
    QCOMPARE(FieldTexts(grid), (QStringList{"08:00 AM", "12:00 PM", "01:00 PM", "05:00 PM"}));

    // Changing one field keeps the shifts the other fields show.
    TypeInto(grid->To1(), "11:00 AM");
    QCOMPARE(WorkedRuns(form.session->day().DayMap, 1), QString("08:00-11:00,13:00-17:00"));
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    QVERIFY(form.session->RowChanged[1]);
}

void TestShiftGrid::largeDayGridPaintsWhatIsShown() {
    const int employees = 5000;
    auto window = OpenWindowWithEmployees(employees);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ShiftGrid* grid = OpenDayGrid(form);
    QVERIFY(grid);
    QCOMPARE(grid->RowCount(), employees);
    QCOMPARE(grid->Picture()->height(), employees * Px(195));
    const int last = employees - 1;
    MarkRuns(form.session->day().DayMap, last, "01:00-02:00");
    PaintRecorder recorder;
    grid->Picture()->installEventFilter(&recorder);
    QScrollBar* names = form.dayTab->vscNames;
    names->setValue(names->maximum());
    grid->Redraw();

    // Only the part inside the frame is painted, however tall the grid.
    const QImage shown = grid->Container()->grab().toImage();
    QVERIFY(!recorder.painted.isEmpty());
    const QRect visible(grid->Picture()->mapFrom(grid->Container(), QPoint(0, 0)),
                        grid->Container()->size());
    QVERIFY2(
        visible.contains(recorder.painted.boundingRect()),
        qPrintable(QString("painted %1 px high").arg(recorder.painted.boundingRect().height())));
    const QPoint lastRow = grid->Picture()->mapTo(
        grid->Container(), grid->Picture()->cellCentre(Cell("01:30", 4), last));
    QCOMPARE(shown.pixelColor(lastRow), WorkedColour);

    // The last row is painted as any other, and its name is the last one listed.
    Press(grid, Cell("03:00", 4), last);
    Release(grid, Cell("03:00", 4), last);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, last), QString("01:00-02:00,03:00-03:15"));
    QCOMPARE(form.dayTab->lstNames->currentRow(), form.dayTab->lstNames->count() - 1);
    QVERIFY(form.session->RowChanged[last]);
}

// Supplies the main function, with the QApplication that widgets need. The class with Q_OBJECT is
// declared in a source file and not in a header, so the code moc generates for it is included at
// the end.
QTEST_MAIN(TestShiftGrid)
#include "tst_shiftgrid.moc"
