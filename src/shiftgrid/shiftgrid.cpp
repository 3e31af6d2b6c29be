#include "shiftgrid/shiftgrid.h"

#include "core/displaysettings.h"
#include "core/editstate.h"
#include "core/shiftmap.h"
#include "core/timetext.h"
#include "dialogs/dialogsupport.h"
#include "dialogs/frmkmessage.h"
#include "shiftgrid/gridpicture.h"
#include "widgets/focusreason.h"
#include "widgets/listroutines.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int HourLabelCount = 24;
constexpr int TemplateRows = 7;
// The grid picture sits at -30,-30 twips inside its container, hiding its own edge.
constexpr int PictureOffsetTwips = 30;
// The Template grid keeps its designed height for its seven rows.
constexpr int TemplatePictureTwips = 1425;
// The Day grid's frame is only as wide as the hours shown: a thin black border leaves room for
// the closing hour line at its right edge and draws the line's second pixel.
constexpr int ContainerFrameStyles[2] = {QFrame::Panel | QFrame::Sunken,
                                         QFrame::Box | QFrame::Plain};
constexpr int ContainerBorderPixels[2] = {2, 1};
constexpr int ScrollLargeChange = 8;
constexpr int FieldCount = 4;
// The key code a masked box reports for Tab (Enter is 13).
constexpr int TabKey = 9;

struct TwipsBox {
    int left, top, width, height;
};

// Places and names of one grid's controls, in twips inside the tab control.
struct GridLayout {
    const char* containerName;
    TwipsBox container;
    const char* accessibleContainer;
    const char* pictureName;
    const char* accessibleGrid;
    const char* labelName;
    TwipsBox firstLabel;
    const char* scrollName;
    TwipsBox scroll;
    const char* fieldNames[FieldCount];
    TwipsBox fields[FieldCount];
    const char* fieldLabelNames[FieldCount];
    int fieldLabelTop;
    int fieldLabelHeight;
    bool fieldLabelsBordered;
};

// Indexed by the grid's kind, as are ContainerFrameStyles and ContainerBorderPixels, so the
// entries must stay in the order of the Kind values: Template first, then Day.
const GridLayout Layouts[2] = {
    {"picUnderTemplate",
     {2250, 2610, 5805, 1425},
     QT_TRANSLATE_NOOP("ShiftGrid", "Template grid frame"),
     "picTemplate",
     QT_TRANSLATE_NOOP("ShiftGrid", "Template grid"),
     "lblTCol",
     {2250, 2370, 720, 225},
     "hscHrs",
     {2250, 4095, 5805, 255},
     {"mebTFrom1", "mebTTo1", "mebTFrom2", "mebTTo2"},
     {{4215, 1890, 855, 315},
      {5235, 1890, 855, 315},
      {6255, 1890, 855, 315},
      {7215, 1890, 855, 315}},
     {"lblTFrom1", "lblTTo1", "lblTFrom2", "lblTTo2"},
     1470,
     285,
     false},
    {"picUnderTable",
     {2250, 1500, 5835, 2625},
     QT_TRANSLATE_NOOP("ShiftGrid", "Day grid frame"),
     "picTable",
     QT_TRANSLATE_NOOP("ShiftGrid", "Day grid"),
     "lblCol",
     {2280, 1260, 720, 240},
     "hscHours",
     {2250, 4140, 5805, 255},
     {"mebFrom1", "mebTo1", "mebFrom2", "mebTo2"},
     {{4170, 825, 855, 315}, {5190, 825, 840, 315}, {6150, 825, 870, 315}, {7170, 825, 855, 315}},
     {"Label5", "Label3", "Label4", "Label2"},
     405,
     285,
     true},
};

// The macro only marks the texts for translation; tr looks them up when the controls are built,
// under the same "ShiftGrid" context.
const char* const FieldCaptions[FieldCount] = {
    QT_TRANSLATE_NOOP("ShiftGrid", "From:"), QT_TRANSLATE_NOOP("ShiftGrid", "To:"),
    QT_TRANSLATE_NOOP("ShiftGrid", "From:"), QT_TRANSLATE_NOOP("ShiftGrid", "To:")};
const char* const FieldAccessibleNames[FieldCount] = {
    QT_TRANSLATE_NOOP("ShiftGrid", "Shift 1 from"), QT_TRANSLATE_NOOP("ShiftGrid", "Shift 1 to"),
    QT_TRANSLATE_NOOP("ShiftGrid", "Shift 2 from"), QT_TRANSLATE_NOOP("ShiftGrid", "Shift 2 to")};

// Fields 0..3 are From 1, To 1, From 2, To 2.
ShiftFieldKind FieldKind(int field) {
    return field % 2 == 0 ? ShiftFieldKind::From : ShiftFieldKind::To;
}

// Zoom levels by the zoom combo's index.
struct ZoomLevel {
    // Four cells per hour make a cell a quarter of an hour, two make it half an hour; the map
    // keeps quarters at either zoom.
    const char* caption;
    int hoursShown;
    int cellsPerHour;
};
const ZoomLevel ZoomLevels[] = {
    {QT_TRANSLATE_NOOP("ShiftGrid", "8 hours"), 8, 4},
    {QT_TRANSLATE_NOOP("ShiftGrid", "16 hours"), 16, 2},
    {QT_TRANSLATE_NOOP("ShiftGrid", "24 hours"), 24, 2},
};
// zoom_Click checks the combo's index against this count before it reads ZoomLevels, so it must
// match the number of entries.
constexpr int ZoomLevelCount = 3;
// At this zoom the hour labels read "9:00" rather than "9".
constexpr int HoursShownWithMinutes = 8;

} // namespace

ShiftGrid::ShiftGrid(DisplaySettings& display, Kind kind, ShiftGridBinding binding, QWidget* canvas,
                     QComboBox* zoom)
    : zoom(zoom), display(display), bound(std::move(binding)), kind_(kind) {
    rows_ = kind == Template ? TemplateRows : 0;
    buildGrid(canvas);
    buildTimeFields(canvas);
    setUpUndo(canvas);
    connect(zoom, &QComboBox::currentIndexChanged, this, &ShiftGrid::zoom_Click);
}

void ShiftGrid::SetShownTest(std::function<bool()> test) {
    // field_LostFocus asks this test whether the grid's tab is still the one shown. Without a test
    // the tab counts as shown.
    shown_ = std::move(test);
}

void ShiftGrid::buildGrid(QWidget* canvas) {
    const GridLayout& layout = Layouts[kind_];
    auto* frame = new QFrame(canvas);
    frame->setObjectName(layout.containerName);
    frame->setAccessibleName(tr(layout.accessibleContainer));
    frame->setFrameStyle(ContainerFrameStyles[kind_]);
    frame->setLineWidth(ContainerBorderPixels[kind_]);
    PlaceTwips(frame, layout.container.left, layout.container.top, layout.container.width,
               layout.container.height);
    // The picture is clipped by the frame's inside, so it cannot cover the frame's border.
    auto* inside = new QWidget(frame);
    inside->setObjectName(QStringLiteral("%1Inside").arg(layout.containerName));
    inside->setAccessibleName(tr(layout.accessibleContainer));
    auto* box = new QVBoxLayout(frame);
    // A thinner border keeps the rows as far down as the thicker one, level with the names.
    const int rowsDown = ContainerBorderPixels[Template] - ContainerBorderPixels[kind_];
    // This comes to 2 - 2 = 0 pixels for the Template grid and 2 - 1 = 1 pixel for the Day grid.
    box->setContentsMargins(0, rowsDown, 0, rowsDown);
    box->addWidget(inside);
    container = frame;

    picture = new GridPicture(inside);
    picture->setObjectName(layout.pictureName);
    picture->setAccessibleName(tr(layout.accessibleGrid));
    // The picture keeps this pointer and reads the map at each paint, so the map object must stay
    // where it is while the picture lives; changed cells need a repaint but no new setMap.
    picture->setMap(&map());
    picture->setBarRows(barRows());
    picture->move(Px(-PictureOffsetTwips), Px(-PictureOffsetTwips));
    connect(picture, &GridPicture::mousePressed, this, &ShiftGrid::MouseDown);
    connect(picture, &GridPicture::mouseMoved, this, &ShiftGrid::MouseMove);
    connect(picture, &GridPicture::mouseReleased, this, &ShiftGrid::MouseUp);

    QLabel* first = new QLabel(QStringLiteral("0"), canvas);
    PlaceTwips(first, layout.firstLabel.left, layout.firstLabel.top, layout.firstLabel.width,
               layout.firstLabel.height);
    // This first label is the pattern from which newHourLabel copies the look and place of the
    // others.
    labels.push_back(first);
    first->setObjectName(QStringLiteral("%1(0)").arg(layout.labelName));
    first->setAccessibleName(first->text());
    first->setAlignment(Qt::AlignCenter);
    first->setFont(SansFont(DialogPoints));
    first->setAutoFillBackground(true);
    QPalette grey = first->palette();
    grey.setColor(QPalette::Window, HourLabelColour);
    first->setPalette(grey);

    scroll = new QScrollBar(Qt::Horizontal, canvas);
    scroll->setObjectName(layout.scrollName);
    scroll->setAccessibleName(tr("First hour shown"));
    PlaceTwips(scroll, layout.scroll.left, layout.scroll.top, layout.scroll.width,
               layout.scroll.height);
    // With 8 hours shown the first hour runs from 0 to 16, so the last position ends at midnight.
    scroll->setRange(0, HoursPerDay - hoursShown());
    scroll->setSingleStep(1);
    scroll->setPageStep(ScrollLargeChange);
    // valueChanged follows both the arrows and the dragged slider.
    connect(scroll, &QScrollBar::valueChanged, this, &ShiftGrid::scroll_Change);
}

void ShiftGrid::buildTimeFields(QWidget* canvas) {
    const GridLayout& layout = Layouts[kind_];
    MaskedEdit** targets[FieldCount] = {&from1, &to1, &from2, &to2};
    for (int i = 0; i < FieldCount; ++i) {
        const TwipsBox& place = layout.fields[i];
        auto* label = new QLabel(tr(FieldCaptions[i]), canvas);
        label->setObjectName(layout.fieldLabelNames[i]);
        label->setAccessibleName(label->text());
        label->setAlignment(Qt::AlignCenter);
        label->setFont(SansFont(DialogPoints));
        if (layout.fieldLabelsBordered)
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        PlaceTwips(label, place.left, layout.fieldLabelTop, place.width, layout.fieldLabelHeight);
        fieldLabels.push_back(label);

        auto* field = new MaskedEdit(canvas);
        field->setObjectName(layout.fieldNames[i]);
        field->setAccessibleName(tr(FieldAccessibleNames[i]));
        field->setMask(display.TimeMask);
        field->setSelectOnEntry(true);
        field->setFont(SansFont(DialogPoints));
        PlaceTwips(field, place.left, place.top, place.width, place.height);
        field->installEventFilter(this);
        connect(field, &MaskedEdit::enterOrTabPressed, this,
                [this, i](int key) { field_KeyPress(i, key); });
        connect(field, &MaskedEdit::lostFocus, this, [this, i] { field_LostFocus(i); });
        *targets[i] = field;
    }
}

// --- The row list and the stored times ---

QListWidget* ShiftGrid::rowList() const {
    return rowList_;
}

int ShiftGrid::namesTop() const {
    if (kind_ == Template)
        return 0;
    // The Day list's entries stand for a window of the map rows, and the names scroll bar's value
    // is the map row of its first entry.
    return namesScroll_ ? namesScroll_->value() : 0;
}

int ShiftGrid::selectedMapRow() const {
    const int selected = SelectedRow(rowList());
    // With the names scrolled to 10, the selected entry 2 is map row 12.
    return selected < 0 ? -1 : selected + namesTop();
}

std::optional<QTime>& ShiftGrid::storedTime(int field) const {
    std::optional<QTime>* stored[FieldCount] = {&display.TimeFrom1, &display.TimeTo1,
                                                &display.TimeFrom2, &display.TimeTo2};
    return *stored[field];
}

QVector<MaskedEdit*> ShiftGrid::fields() const {
    return {from1, to1, from2, to2};
}

// --- Geometry, zoom, scrolling and hour labels ---

QLabel* ShiftGrid::newHourLabel(int index) {
    QLabel* first = labels.front();
    auto* label = new QLabel(first->text(), first->parentWidget());
    label->setObjectName(QStringLiteral("%1(%2)").arg(Layouts[kind_].labelName).arg(index));
    label->setAccessibleName(label->text());
    label->setAlignment(first->alignment());
    label->setFont(first->font());
    label->setAutoFillBackground(true);
    label->setPalette(first->palette());
    label->setGeometry(first->geometry());
    // The copy lies exactly on the first label, so it stays hidden until layoutLabels gives it its
    // own place.
    label->hide();
    return label;
}

void ShiftGrid::StartUp() {
    while (labels.size() < HourLabelCount)
        labels.push_back(newHourLabel(labels.size()));
    if (kind_ == Day)
        rows_ = barRows();
    placePicture();
}

void ShiftGrid::SetRowCount(int rows) {
    if (kind_ == Template)
        return;
    rows_ = std::max(0, rows);
    placePicture();
}

void ShiftGrid::SetTopRow(int topRow) {
    // Moves the picture up behind the frame. The horizontal place is kept here, just as
    // placePicture and scroll_Change keep the vertical one, so the two directions scroll
    // independently.
    picture->move(picture->x(), Px(-topRow * rowTwips() - PictureOffsetTwips));
}

int ShiftGrid::RowCount() const {
    return rows_;
}

// Sizes the picture for the whole day, not just the hours shown; the frame clips the rest. With
// quarterTwips at 180 an hour takes 720 twips, and a first hour of 3 puts the left edge at -3 x
// 720 - 30 = -2190.
void ShiftGrid::placePicture() {
    const int heightTwips = kind_ == Template ? TemplatePictureTwips : rows_ * rowTwips();
    picture->resize(Px(quarterTwips() * 4 * HoursPerDay), Px(heightTwips));
    picture->setScale(cellsPerHour(), rows_);
    picture->setBarRows(barRows());
    picture->move(Px(-ScrollValue() * quarterTwips() * 4 - PictureOffsetTwips), picture->y());
}

QString ShiftGrid::hourCaption(int hour) const {
    QString caption = QString::number(hour % display.HourFormat);
    if (display.HourFormat == Hours12 && caption == QLatin1String("0"))
        caption = QStringLiteral("12");
    if (hoursShown() == HoursShownWithMinutes)
        caption += QStringLiteral(":00");
    return caption;
}

void ShiftGrid::captionLabels(int firstHour) {
    // The labels stay in place while the picture scrolls beneath them, so a scroll has to change
    // nothing but their texts.
    for (int i = 0; i < hoursShown() && i < labels.size(); ++i) {
        labels[i]->setText(hourCaption(i + firstHour));
        labels[i]->setAccessibleName(labels[i]->text());
    }
}

void ShiftGrid::layoutLabels(int firstHour) {
    const int quarter = quarterTwips();
    const int containerLeft = Twips(container->x());
    captionLabels(firstHour);
    for (int i = 0; i < hoursShown() && i < labels.size(); ++i) {
        QLabel* label = labels[i];
        // Each label is one hour wide and starts half an hour early, which centres it on its hour
        // line. With quarterTwips at 180, label 1 runs from 360 to 1080 beside the container's
        // left edge, around 720.
        const int left = containerLeft + 4 * quarter * i - 2 * quarter;
        label->setGeometry(Px(left), label->y(), Px(4 * quarter), label->height());
        label->show();
    }
    // Qt lowers the bar's value when it exceeds the new maximum, and scroll_Change then follows
    // through valueChanged.
    scroll->setMaximum(HoursPerDay - hoursShown());
}

void ShiftGrid::LayoutHourLabels() {
    layoutLabels(ScrollValue());
}

void ShiftGrid::scroll_Change(int value) {
    captionLabels(value);
    picture->move(Px(-value * quarterTwips() * 4 - PictureOffsetTwips), picture->y());
}

void ShiftGrid::SetScrollValue(int firstHour) {
    scroll->setValue(firstHour);
}

int ShiftGrid::ScrollValue() const {
    return scroll->value();
}

void ShiftGrid::FillZoomCombo() {
    if (zoom->count() > 0)
        return;
    // Adding the first item to an empty combo selects it, so zoom_Click can be called from here;
    // it returns at once while state.Loading is set.
    for (const ZoomLevel& level : ZoomLevels)
        zoom->addItem(tr(level.caption));
    zoom->setCurrentIndex(0);
}

void ShiftGrid::zoom_Click(int index) {
    if (display.Loading || index < 0 || index >= ZoomLevelCount)
        return;
    const int old = hoursShown();
    hoursShown() = ZoomLevels[index].hoursShown;
    cellsPerHour() = ZoomLevels[index].cellsPerHour;
    quarterTwips() =
        static_cast<int>(std::lround(quarterTwips() / (double(hoursShown()) / double(old))));
    for (int i = 1; i < old && i < labels.size(); ++i)
        labels[i]->hide();
    placePicture();
    layoutLabels(0);
    scroll_Change(ScrollValue());
    Redraw();
}

// --- Drawing ---

void ShiftGrid::syncInvalidRow() {
    const bool locked = editState() == ShiftLimitError || lockedPress_;
    picture->setInvalidRow(locked ? drag_.InvalidRow : -1);
}

void ShiftGrid::Redraw() {
    picture->setBarRows(barRows());
    syncInvalidRow();
    // Brings the bars back after ClearToGridLines had hidden them.
    picture->setBarsShown(true);
    picture->update();
}

void ShiftGrid::ClearToGridLines() {
    // The map keeps its shifts; they are just not drawn until Redraw or the start of a stroke.
    syncInvalidRow();
    picture->setBarsShown(false);
    picture->update();
}

void ShiftGrid::DrawGridLines() {
    syncInvalidRow();
    picture->update();
}

// --- Mouse painting ---

void ShiftGrid::MouseDown(double x, double y) {
    if (!editable())
        return;
    const int cell = std::clamp(static_cast<int>(std::floor(x)), 0, picture->scaleWidth() - 1);
    const int row = static_cast<int>(std::floor(y));
    if (row < 0 || row >= rows_)
        return;
    StartPaintDrag(cell, row);
    refreshTimeFieldsFromList();
    markRowChanged(drag_.DragRow);
    editState() = Changed;
    emit refreshRequested();
}

void ShiftGrid::StartPaintDrag(int cell, int row) {
    lockedPress_ = editState() == ShiftLimitError;
    if (lockedPress_ && row != drag_.InvalidRow)
        return;
    beginStroke(row);
    drag_.PaintColour = (lockedPress_ ? InvalidRowColour : WorkedColour).rgba();
    drag_.PaintAdd = true;
    if (picture->colourAt(cell + 0.5, row + 0.5) != QColor(Qt::white)) {
        drag_.PaintColour = QColor(Qt::white).rgba();
        drag_.PaintAdd = false;
    }
    drag_.MapAnchor = drag_.MapExtent = cell;
    drag_.DragRow = row;
    PaintCell(map(), cell, row, cellsPerHour(), drag_.PaintAdd);
    drag_.DragAnchor = cell;
    drag_.DragEnd = cell + 1;
    selectPressedRow(row);
    drag_.Painting = true;
    picture->setBarsShown(true);
    syncInvalidRow();
    picture->updateRow(row);
}

void ShiftGrid::markRowChanged(int row) {
    if (kind_ == Day && row < bound.rowChanged->size())
        (*bound.rowChanged)[row] = true;
}

void ShiftGrid::selectPressedRow(int row) {
    QListWidget* list = rowList();
    if (!list)
        return;
    const int item = row - namesTop();
    if (item < 0 || item >= list->count())
        return;
    list->setCurrentRow(item);
    if (kind_ == Day)
        *bound.listIndex = item;
}

void ShiftGrid::MouseMove(double x, double) {
    if (!editable())
        return;
    // Moves also arrive without a press, and ExtendPaintDrag ignores them unless a stroke is
    // running. The height is not used, so a stroke stays on the row where it began.
    ExtendPaintDrag(static_cast<int>(std::floor(x)));
    refreshTimeFieldsFromList();
}

void ShiftGrid::autoScroll(int cell) {
    const int first = scroll->value();
    const int c = cellsPerHour();
    // Scrolls one hour per move. With 8 hours of 4 cells shown from hour 6, a pointer past cell 56
    // moves the first hour to 7, and one before cell 24 moves it to 5.
    if (cell > (first + hoursShown()) * c && first < scroll->maximum())
        scroll->setValue(first + 1);
    else if (cell < first * c && first > scroll->minimum())
        scroll->setValue(first - 1);
}

void ShiftGrid::paintCells(int first, int last, bool set) {
    for (int cell = first; cell <= last; ++cell)
        PaintCell(map(), cell, drag_.DragRow, cellsPerHour(), set);
}

void ShiftGrid::ExtendPaintDrag(int x) {
    if (!drag_.Painting)
        return;
    autoScroll(x);
    const int last = std::clamp(x, 0, picture->scaleWidth() - 1);
    const int anchor = drag_.DragAnchor;
    const int end = drag_.DragEnd;
    // Take back the part of the previous span that the pointer has crossed back over.
    if (end > anchor && x <= anchor)
        paintCells(drag_.MapAnchor + 1, drag_.MapExtent, false);
    else if (end < anchor && x >= anchor)
        paintCells(drag_.MapExtent, drag_.MapAnchor - 1, false);
    if (anchor < x && x < end)
        paintCells(last, drag_.MapExtent, false);
    else if (end < x && x <= anchor)
        paintCells(drag_.MapExtent, last, false);
    // The current span, from the anchor to the pointer.
    if (x >= anchor) {
        drag_.DragEnd = x + 1;
        drag_.MapExtent = last;
        paintCells(drag_.MapAnchor, drag_.MapExtent, drag_.PaintAdd);
    } else {
        drag_.DragEnd = x;
        paintCells(last, drag_.MapAnchor, drag_.PaintAdd);
        drag_.MapExtent = last;
    }
    picture->updateRow(drag_.DragRow);
}

void ShiftGrid::MouseUp(double, double) {
    if (!editable())
        return;
    lockedPress_ = false;
    endStroke();
    Redraw();
    if (CountShifts(map(), drag_.DragRow, HoursPerDay) <= 2) {
        editState() = Changed;
    } else {
        ShowMessage(tr("There can only be 2 shifts per day"), tr("Error"), MessageInfo,
                    picture->window());
        editState() = ShiftLimitError;
        drag_.InvalidRow = drag_.DragRow;
        syncInvalidRow();
        emit refreshRequested();
    }
    drag_.Painting = false;
    DrawGridLines();
    refreshTimeFieldsFromList();
}

// --- Shift time fields ---

void ShiftGrid::ClearTimeFields() {
    for (MaskedEdit* field : fields()) {
        field->setMask(QString());
        field->clear();
        field->setMask(display.TimeMask);
        field->setFont(SansFont(DialogPoints));
    }
    for (int i = 0; i < FieldCount; ++i)
        storedTime(i).reset();
}

void ShiftGrid::ShowRowTimes(int row) {
    ClearTimeFields();
    if (row < 0 || row >= map().rowCount())
        return;
    const ShiftMap& shifts = map();
    MaskedEdit* fromFields[2] = {from1, from2};
    MaskedEdit* toFields[2] = {to1, to2};
    // Runs after the second replace each other in the second pair.
    int shift = 0;
    bool inside = false;
    for (int hour = 0; hour < HoursPerDay; ++hour) {
        for (int q = 0; q < 4; ++q) {
            const bool set = shifts.quarter(hour, q, row);
            const int pair = std::min(shift, 1);
            if (set && !inside) {
                const QTime start(hour, 15 * q);
                fromFields[pair]->setText(FormatTimeOfDay(start, display.HourFormat));
                storedTime(pair * 2) = start;
                inside = true;
            }
            if (!inside)
                continue;
            if (set) {
                const int endMinutes = hour * 60 + 15 * q + 15;
                const QTime end((endMinutes / 60) % HoursPerDay, endMinutes % 60);
                toFields[pair]->setText(FormatTimeOfDay(end, display.HourFormat));
                storedTime(pair * 2 + 1) = end;
            } else {
                ++shift;
                inside = false;
            }
        }
    }
}

void ShiftGrid::SetTimeFieldsEnabled(bool enabled) {
    for (MaskedEdit* field : fields())
        field->setEnabled(enabled);
}

void ShiftGrid::ShowSelectedRowTimes() {
    refreshTimeFieldsFromList();
}

void ShiftGrid::refreshTimeFieldsFromList() {
    const int row = selectedMapRow();
    if (row >= 0)
        ShowRowTimes(row);
    else
        ClearTimeFields();
}

void ShiftGrid::field_KeyPress(int field, int key) {
    if (field + 1 < FieldCount) {
        fields()[field + 1]->setFocus(Qt::TabFocusReason);
        return;
    }
    // The row list's Tab comes back to the first field, so Tab from the last one goes on in
    // the window's focus order (a Tab given to the field's parent reaches it) instead of
    // closing a loop; Enter goes back to the list for the next row.
    if (key == TabKey) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(fields()[field]->parentWidget(), &tab);
        return;
    }
    QListWidget* list = rowList();
    if (list && list->isEnabled())
        list->setFocus(Qt::TabFocusReason);
}

void ShiftGrid::field_LostFocus(int field) {
    // Focus that goes to another window or a popup and comes back does not leave the field.
    if (fields()[field]->focusLeftForAnotherWindow())
        return;
    // A tab switch hides the field before it asks to save the tab left, so a typed time is
    // still taken into the map; the switch then refreshes the tabs itself.
    const bool leavingTab = shown_ && !shown_();
    if (takeTypedTime(field) && !leavingTab)
        emit refreshRequested();
}

bool ShiftGrid::takeTypedTime(int field) {
    MaskedEdit* box = fields()[field];
    const std::optional<QTime> typed =
        ParseTimeField(box->maskedText(), display.HourFormat, FieldKind(field));
    if (!typed) {
        storedTime(field).reset();
        return false;
    }
    // An end typed "24:00" reads as midnight does in the fields, as the list would refill it.
    const QString shown = TakenTimeFieldText(box->maskedText(), *typed, display.HourFormat);
    if (shown != box->maskedText())
        box->setText(shown);
    if (typed == storedTime(field))
        return false;
    storedTime(field) = typed;
    if (!editable())
        return false;
    const int row = kind_ == Template ? SelectedRow(rowList())
                                      : (*bound.listIndex < 0 ? -1 : namesTop() + *bound.listIndex);
    return rebuildRow(row);
}

// The stored values are shared with the other grid's fields: a field taking the focus reads
// its own grid's four fields again, so that they mirror what this grid shows.
void ShiftGrid::syncStoredTimes() {
    const QVector<MaskedEdit*> shown = fields();
    for (int i = 0; i < FieldCount; ++i)
        storedTime(i) = ParseTimeField(shown[i]->maskedText(), display.HourFormat, FieldKind(i));
}

bool ShiftGrid::applyShift(int row, const std::optional<QTime>& from,
                           const std::optional<QTime>& to, bool clearRow) {
    const std::optional<QuarterShift> shift = TypedShift(from, to);
    if (!shift)
        return false;
    if (clearRow)
        for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
            map().cell(hour, row) = 0;
    MarkShift(map(), row, shift->start.hour(), shift->start.minute(), shift->end.hour(),
              shift->end.minute());
    markRowChanged(row);
    return true;
}

void ShiftGrid::ApplyTypedTimes(int row) {
    if (rebuildRow(row))
        emit refreshRequested();
}

bool ShiftGrid::rebuildRow(int row) {
    if (row < 0 || row >= map().rowCount())
        return false;
    const ShiftRow before = ReadShiftRow(map(), row);
    const bool first = applyShift(row, display.TimeFrom1, display.TimeTo1, true);
    const bool second = applyShift(row, display.TimeFrom2, display.TimeTo2, !first);
    if (!first && !second)
        return false;
    pushRowEdit(tr("typed time of %1").arg(rowName(row)), row, before);
    editState() = Changed;
    Redraw();
    return true;
}

// --- Row list ---

void ShiftGrid::ConnectRowList(QListWidget* list, QScrollBar* namesScroll) {
    // A former list is disconnected first, so its selection no longer drives this grid.
    if (rowList_)
        disconnect(rowList_, nullptr, this, nullptr);
    rowList_ = list;
    namesScroll_ = namesScroll;
    if (!list)
        return;
    connect(list, &QListWidget::itemSelectionChanged, this, &ShiftGrid::RowListClicked);
    // A click on the entry already selected changes no selection but is still a click.
    list->viewport()->installEventFilter(this);
    // eventFilter notes the selection before the list handles the press. If the press changes it,
    // itemSelectionChanged has already called RowListClicked, so the comparison avoids a second
    // call.
    connect(list, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        if (rowList_ && rowList_->row(item) == selectionBeforePress_)
            RowListClicked();
    });
}

void ShiftGrid::RowListClicked() {
    const int index = SelectedRow(rowList());
    if (kind_ == Template) {
        if (index < 0) {
            ClearTimeFields();
            SetTimeFieldsEnabled(false);
            return;
        }
        ShowRowTimes(index);
        if (editable())
            SetTimeFieldsEnabled(true);
        return;
    }
    if (index < 0 || index + namesTop() >= rows_) {
        ClearTimeFields();
        SetTimeFieldsEnabled(false);
        *bound.listIndex = index;
        return;
    }
    ShowRowTimes(index + namesTop());
    if (editable())
        SetTimeFieldsEnabled(true);
    *bound.listIndex = index;
}

bool ShiftGrid::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first: events also come while the list is being destroyed, when it
    // must no longer be used as a list.
    if (event->type() == QEvent::MouseButtonPress && rowList_ && watched == rowList_->viewport())
        selectionBeforePress_ = SelectedRow(rowList_);
    // Focus that comes back from another window or a popup does not enter the field anew.
    if (event->type() == QEvent::FocusIn && fields().contains(watched) &&
        !FocusGoesToAnotherWindow(static_cast<QFocusEvent*>(event)->reason()))
        syncStoredTimes();
    // The base class returns false, so the list and the fields still handle the event themselves.
    return QObject::eventFilter(watched, event);
}

// --- The hour format ---

void ShiftGrid::HourFormatChanged(bool current) {
    if (!current) {
        refreshTimeFieldsFromList();
        return;
    }
    // Here the fields are left alone when no row is selected, whereas the branch above clears
    // them.
    const int row = selectedMapRow();
    if (row >= 0)
        ShowRowTimes(row);
}
